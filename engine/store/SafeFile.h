#pragma once
// Small files kept beside the store (the side file of unsaved changes, the
// last exported progress code), read and written without following a link:
// a link, a pipe or a folder in their place is left alone.
#include <string>

namespace fh {

// The whole of a regular file. False with an empty `why` when there is
// none; false with the reason when it cannot be read as one (a link, not a
// regular file, a read error).
bool ReadRegularFile(const std::string& path, std::string& text, std::string& why);

// Writes text under a new name beside path, then renames it over path, so a
// reader never meets half a file and a link at path is replaced, never
// followed. False with the reason; nothing is left behind then.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& why);

}  // namespace fh
