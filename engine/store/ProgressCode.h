#pragma once
// The player's progress as a short text code that can be kept in a file or
// pasted: the keys the game names (levels, experience, coins, unlocked
// heroes, language, volumes), versioned and with a checksum.
//
//   FH1-<base64url of the keys as compact JSON>-<CRC-32 of that JSON, 8 hex digits>
//
// A code that is damaged (its checksum, its text), from a newer version or
// with a value out of its range is refused with a message, and nothing is
// changed.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace fh {

struct ProgressKey {
  enum class Type { Int, Float, String };
  std::string key;
  Type type = Type::Int;
  double min = 0, max = 0;              // Int, Float: the values allowed
  std::vector<std::string> choices;     // String: the values allowed
};

// The keys a code carries; the game names them before any export or import.
std::vector<ProgressKey>& progressKeys();

constexpr int kProgressCodeVersion = 1;

// Why a code was refused, for a message in the player's language.
enum class ProgressRefusal {
  None,
  NotCode,  // not a progress code at all
  Newer,    // from a newer version of the game
  Damaged,  // its checksum or its contents do not hold
  Range,    // a value out of its range, or a key or value the game does not know
  Save,     // good, but the store could not be written
};

// The code of the store's progress (the named keys it holds).
std::string ExportProgress(const SettingsStore& store);
// Reads a code (surrounding white space ignored); false with a message for
// the player when it is refused.
bool ReadProgressCode(const std::string& code, std::map<std::string, SettingsStore::Value>& out, std::string& error,
                      ProgressRefusal* why = nullptr);
// Reads a code and, when it is good, replaces the store's progress with it
// (named keys missing from the code are removed) and forgets a run cut
// short, which the new progress does not belong to. Commits. False with a
// message, the store unchanged, when the code is refused or cannot be saved.
bool ImportProgress(SettingsStore& store, const std::string& code, std::string& error,
                    ProgressRefusal* why = nullptr);

// The file beside the store that keeps the last code exported from the
// game's own settings panel ("" for a store in memory).
std::string ProgressCodeFile(const SettingsStore& store);

// The running game's progress, for the game's own buttons.
struct Progress {
  // The code of the player's progress now.
  static std::string Code();
  // Writes a code to ProgressCodeFile (whole or not at all, never through a
  // link). False with the reason.
  static bool SaveCodeFile(const std::string& code, std::string& why);
  // The code kept in that file; "" when there is none or it cannot be read.
  static std::string CodeFromFile();
  static std::string codeFile();
  // At the end of this frame, after everything it writes, replaces the
  // progress with a code (as ImportProgress) and, when that worked, loads
  // the active scene again so everything reads the new values. `done`
  // hears the outcome first (not called when no game runs).
  static void ImportAfterFrame(const std::string& code, std::function<void(bool ok, ProgressRefusal why)> done);
};

}  // namespace fh
