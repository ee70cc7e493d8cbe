#pragma once
// `fourheroes settings ...`: list, read, set and delete keys of a profile's
// settings store, for players repairing a save and for tests. Works without
// an Engine.
//
//   settings list                          one "KEY<TAB>TYPE<TAB>VALUE" line per key
//   settings get KEY                       prints the value
//   settings set KEY int|float|string VALUE
//   settings delete KEY
//   settings export FILE                   the progress as a code (ProgressCode.h); - for stdout
//   settings import FILE                   replaces the progress with the code in FILE
//
// Returns 0 on success, 2 on bad input (usage or error message on err),
// 1 when the change could not be written to disk.
#include <iosfwd>
#include <string>
#include <vector>

namespace fh {

// args are the words after "settings"; profileDir holds settings.db.
int RunSettingsCommand(const std::vector<std::string>& args, const std::string& profileDir);
int RunSettingsCommand(const std::vector<std::string>& args, const std::string& profileDir, std::ostream& out,
                       std::ostream& err);

}  // namespace fh
