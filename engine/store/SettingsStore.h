#pragma once
// The persistent key-value settings store (ints, floats, strings) on SQLite.
//
// Reads and writes go to an in-memory copy; Commit() writes the keys whose
// value or type changed since the last commit, in one transaction. The
// engine commits once per frame, on quit and on SIGTERM/SIGINT, so writing
// the same value every frame costs nothing and a killed process loses at
// most the last frame's changes.
//
// A read of an absent key, or of a key stored with another type, yields the
// caller's default. A corrupt, unreadable or locked database is logged, kept
// aside under a new name and replaced by a fresh one; a disk that cannot be
// written is logged and play goes on in memory.
#include <map>
#include <string>
#include <variant>

#include "engine/core/Registry.h"  // json

struct sqlite3;
struct sqlite3_stmt;

namespace fh {

class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // Opens or creates dir/settings.db. An empty dir keeps everything in memory.
  explicit SettingsStore(const std::string& dir);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  void SetInt(const std::string& key, int v);
  void SetFloat(const std::string& key, float v);
  void SetString(const std::string& key, const std::string& v);
  void DeleteKey(const std::string& key);

  // Writes what changed since the last commit. Returns false when the disk
  // could not be written (logged once; the values stay in memory).
  bool Commit();
  // Number of keys waiting for the next commit.
  size_t pendingCount() const { return dirty_.size(); }

  const std::map<std::string, Value>& values() const { return values_; }
  json Dump() const;  // {"key": value, ...}
  const std::string& path() const { return path_; }

 private:
  void Open();
  bool Load(std::string& why);
  void KeepAsideAndRecreate(const std::string& why);
  void Set(const std::string& key, Value v);
  // How opening the file went: usable, broken (keep it aside) or not writable.
  enum class OpenResult { Ok, Broken, Unwritable };
  OpenResult TryOpen(std::string& why);
  int WriteDirty(std::string& why);
  void Close();
  void LogWriteFailure(const std::string& why);

  std::string dir_, path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::map<std::string, Value> values_;
  std::map<std::string, bool> dirty_;  // key -> still present (false: deleted)
  bool writeFailedLogged_ = false;
};

// Facade over the current engine's store, for behaviours.
struct Settings {
  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0);
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
};

}  // namespace fh
