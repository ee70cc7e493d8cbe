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
// caller's default. Only a file that SQLite calls not a database, or that
// fails its integrity check, is kept aside under a new name and replaced by a
// fresh one. A file locked by another process is waited for; when still
// locked, play goes on with what was read and writing is retried. A folder or
// disk that refuses writes gives a session that reads the stored values and
// says once that progress will not be saved; nothing is moved.
//
// Changes a lock still keeps out at quit are not lost: they go to a side
// file beside the store (settings.db.pending, written whole under a
// temporary name and renamed), which the next start merges before anything
// reads the values and removes once they are in the store. A side file that
// cannot be read as one (damaged, a link, not a file) is kept aside under a
// new name and the start goes on without it.
#include <map>
#include <optional>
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
  // The quit path: writes what is pending, waiting for another process's
  // lock as patiently as opening does, and keeps in the side file what the
  // lock still keeps out. True when every change is in the store. Later
  // changes are not saved; the destructor calls it when nobody did.
  bool Finish();
  // Where changes kept out by a lock at quit wait for the next start.
  std::string sidePath() const { return path_.empty() ? "" : path_ + ".pending"; }
  // A line for the player about the last game's changes kept aside (merged
  // at this start); empty when there were none.
  const std::string& keptAsideNotice() const { return keptNotice_; }
  // Number of keys waiting for the next commit.
  size_t pendingCount() const { return dirty_.size(); }

  // The run journal kept beside the settings (engine/journal): appended
  // lines reach the file in the same commit as the frame's settings writes,
  // with the number of frames the journal holds, so a killed process loses
  // at most the frame it cut.
  void AppendJournal(const std::string& lines, long long frames);
  void ClearJournal();
  const std::string& journalText() const { return journal_; }
  long long journalFrames() const { return journalFrames_; }
  // The journal of the last run that ended (finished or left), whole with
  // its end line, for the title's "watch last run"; kept for the session
  // only. A copy of the store (the demo's) starts without one.
  void SetLastJournal(std::string text) { lastJournal_ = std::move(text); }
  const std::string& lastJournal() const { return lastJournal_; }

  const std::map<std::string, Value>& values() const { return values_; }
  json Dump() const;  // {"key": value, ...}
  const std::string& path() const { return path_; }
  // Set once this session's changes can no longer reach the disk (read-only
  // folder, full disk, a file we could not read): the reason, for the player.
  const std::string& notSavingReason() const { return notSaving_; }
  // True while another process holds the file and writes wait for a retry.
  bool waitingForLock() const { return mode_ == Mode::Retrying; }

  // How long opening waits for another process's lock, and how often a
  // locked file is tried again during play (tests shorten them).
  static int openBusyTimeoutMs;
  static int retryIntervalMs;

 private:
  // What went wrong with the file: damaged (keep it aside), held by another
  // process, or refusing writes (left where it is).
  enum class Failure { None, Broken, Busy, Unwritable };
  enum class Mode { Memory, Writable, Retrying, NotSaving };
  static Failure Classify(int rc);
  void Open();
  Failure OpenAndRead(std::string& why);
  Failure SetUpWriting(std::string& why);
  bool Load(sqlite3* db, std::string& why, int& rc);
  bool LoadJournal(sqlite3* db);  // an absent table (an older file) is no journal
  void JournalWritten();
  void RewriteJournal();
  void ReadOnlyFallback();
  void KeepAsideAndRecreate(const std::string& why);
  void Set(const std::string& key, Value v);
  int WriteDirty(std::string& why);
  bool RetryLocked(int busyMs);
  void Close();
  void StopSaving(const std::string& why);
  void Saved();
  bool ReadSideFile(std::map<std::string, std::optional<Value>>& changes);
  void MergeSideFile();
  bool WriteSideFile();

  std::string dir_, path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* journalAdd_ = nullptr;
  sqlite3_stmt* journalFramesSet_ = nullptr;
  sqlite3_stmt* journalClear_ = nullptr;
  sqlite3_stmt* journalFramesClear_ = nullptr;
  std::string journal_;          // the whole journal
  std::string journalPending_;   // lines not yet committed
  long long journalFrames_ = 0;
  std::string lastJournal_;
  bool journalDirty_ = false;    // frames or lines to write
  bool journalCleared_ = false;  // the stored journal goes first
  std::map<std::string, Value> values_;
  std::map<std::string, bool> dirty_;  // key -> still present (false: deleted)
  Mode mode_ = Mode::Memory;
  std::string notSaving_;
  bool statementsReady_ = false;
  bool lockLogged_ = false;
  long long nextRetryMs_ = 0;
  bool finished_ = false;
  bool sideMerged_ = false;  // the side file's changes are among dirty_: remove it once saved
  std::string keptNotice_;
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
