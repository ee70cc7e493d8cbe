#pragma once
// Checks of numbers in the game's JSON files.
#include <string>

#include "engine/core/Registry.h"

namespace fh {

// Parses JSON text. A syntax error, or a number beyond what a double holds
// (1e400), is a DataError that names `where` (the file) and, for a number,
// the object (by its "name"s) and the field it stands in.
json ParseJsonText(const std::string& text, const std::string& where);

}  // namespace fh
