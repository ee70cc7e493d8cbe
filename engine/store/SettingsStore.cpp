/*
 * Keeps typed settings and a run journal in memory and mirrors them to an SQLite file. Opening
 * fills values_; getters read that map, setters change it and mark the key in dirty_, and Commit
 * writes the marked keys and pending journal text in one transaction. Classify sorts SQLite codes
 * into kinds of failure, which move mode_ between writable, retrying behind a lock and not saving.
 * A file found damaged during play is renamed and rebuilt from memory. Finish comes last: if the
 * lock still holds, it puts the marked keys into a JSON side file, which the next start merges.
 */
#include "engine/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <filesystem>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/SafeFile.h"

namespace fh {

namespace fs = std::filesystem;

namespace {

// Stored type codes; they match SQLite's own codes for the three kinds.
constexpr int kTypeInt = SQLITE_INTEGER;
constexpr int kTypeFloat = SQLITE_FLOAT;
constexpr int kTypeString = SQLITE_TEXT;

// During play a commit waits only briefly for another writer, so a frame
// never stalls noticeably; a file held for good is retried now and then.
constexpr int kPlayBusyTimeoutMs = 100;

// The value column has no declared type, so SQLite stores what was bound without converting it,
// and the type column tells Load how to read it back. The check on id holds journal_frames to a
// single row.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type INTEGER, value);"
    "CREATE TABLE IF NOT EXISTS journal(id INTEGER PRIMARY KEY, text TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS journal_frames(id INTEGER PRIMARY KEY CHECK(id = 1), frames INTEGER NOT NULL)";

// Equal in type and value; floats compare by their bits so that writing NaN
// every frame does not count as a change every frame.
bool Same(const SettingsStore::Value& a, const SettingsStore::Value& b) {
  // The int 1 and the float 1.0f differ here, so a change of type alone is written. This test also
  // guarantees that the std::get<float> below finds a float in b.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    float fb = std::get<float>(b);
    // Comparing bits also makes 0.0f and -0.0f different, so a change of sign on zero is kept.
    return std::memcmp(fa, &fb, sizeof(float)) == 0;
  }
  return a == b;
}

// Local time to the second. Two calls within one second give the same text, which AsidePath
// resolves by adding a number.
std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// The steady clock ignores changes of the system time, so setting the clock can neither hold up
// nor hasten a retry. Only differences between two results mean anything.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A name beside the database that is not taken yet.
std::string AsidePath(const std::string& path) {
  std::string base = path + ".broken-" + Timestamp();
  std::string candidate = base;
  std::error_code ec;
  // If the base name is taken, the next ones tried end in -2, then -3. A leftover -wal file also
  // counts as taken, because SQLite would pair it with a database moved to that name.
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

// "file:" URI of a path, for opening a file that must not be changed.
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  std::error_code ec;
  // Other bytes become percent escapes: a space turns into %20, and a question mark into %3F so
  // that it cannot start the query part early. The loop variable is unsigned because isalnum needs
  // a non-negative value and a byte above 0x7F must print as two digits, which is all buf has room
  // for.
  for (unsigned char c : fs::absolute(path, ec).string()) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri + "?immutable=1";
}

// sqlite3_open_v2 can leave db null when memory runs out; the text for the bare code is used then.
std::string Message(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

}  // namespace

// The long wait, in milliseconds, used for opening, for read-only attempts and for the last try in
// Finish. Being static, it applies to all stores of the process.
int SettingsStore::openBusyTimeoutMs = 3000;
// Time from the start of one try at a locked file to the next, in milliseconds.
int SettingsStore::retryIntervalMs = 1000;

SettingsStore::SettingsStore(const std::string& dir) : dir_(dir) {
  // Without a directory no file is opened and no side file is looked for.
  if (dir_.empty()) return;
  Open();
  MergeSideFile();
}

SettingsStore::~SettingsStore() {
  if (!finished_) Finish();
  Close();
}

bool SettingsStore::Finish() {
  // A second call does no work and only repeats whether keys are still unsaved, so the destructor
  // may follow an explicit Finish.
  if (finished_) return dirty_.empty();
  finished_ = true;
  // Commit in Retrying mode returns false without touching the file until nextRetryMs_ is reached.
  // RetryLocked ignores that time, so quitting gets a real attempt whenever the last one was made.
  if (!Commit() && mode_ == Mode::Retrying) RetryLocked(openBusyTimeoutMs);  // a last, patient try
  // dirty_ stays filled after the side file is written, so the result still says that the database
  // lacks these changes.
  if (mode_ == Mode::Retrying && !dirty_.empty()) WriteSideFile();
  return dirty_.empty();
}

SettingsStore::Failure SettingsStore::Classify(int rc) {
  // The low byte is the primary code. An extended code such as 517 (SQLITE_BUSY_SNAPSHOT) is 2 *
  // 256 + 5, so the mask leaves 5, SQLITE_BUSY, and it is treated as a lock.
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return Failure::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Failure::Broken;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Failure::Busy;
    default:  // read-only, full, I/O, cannot open, permission, memory, ...
      return Failure::Unwritable;
  }
}

void SettingsStore::Open() {
  path_ = (fs::path(dir_) / "settings.db").string();
  // Assumed until a step below fails; the failure branches then lower it to Retrying or NotSaving.
  mode_ = Mode::Writable;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    StopSaving("cannot create the directory " + dir_ + ": " + ec.message());
    return;
  }
  std::string why;
  switch (OpenAndRead(why)) {
    case Failure::None:
      break;
    case Failure::Broken:
      values_.clear();  // the game starts with defaults
      dirty_.clear();
      KeepAsideAndRecreate(why);
      return;
    case Failure::Busy:
      // Still locked after waiting, before anything could be read: writing
      // now would put defaults over progress we never saw.
      Close();
      values_.clear();
      StopSaving("locked by another process, could not be read: " + why);
      return;
    case Failure::Unwritable:
      Close();
      // The read may have stopped halfway, so its rows are dropped before ReadOnlyFallback reads
      // again through a handle of its own. If that works, play starts from the old progress
      // although nothing will be saved.
      values_.clear();
      ReadOnlyFallback();
      StopSaving(why);
      return;
  }
  switch (SetUpWriting(why)) {
    case Failure::None:
      sqlite3_busy_timeout(db_, kPlayBusyTimeoutMs);
      return;
    case Failure::Busy:
      // Read fine, but another process holds the write lock: play from what
      // was read and write once it lets go.
      sqlite3_busy_timeout(db_, kPlayBusyTimeoutMs);
      mode_ = Mode::Retrying;
      nextRetryMs_ = NowMs() + retryIntervalMs;
      // The lock is reported here, so a later Commit that meets the same lock does not log it
      // again.
      lockLogged_ = true;
      Log::Error("settings store " + path_ + " is locked by another process (" + why +
                 "); play goes on with what was read and saving is retried");
      return;
    case Failure::Broken:
      values_.clear();
      dirty_.clear();
      KeepAsideAndRecreate(why);
      return;
    case Failure::Unwritable:
      Close();
      // values_ is kept here: the read succeeded, and only saving is given up.
      StopSaving(why);
      return;
  }
}

// Opens the file for writing and reads every value; nothing is written yet.
SettingsStore::Failure SettingsStore::OpenAndRead(std::string& why) {
  // Opening hardly looks at the content, so a file that is not a database usually shows itself at
  // the first statement below. A failed open can still leave a handle in db_, which the callers
  // release with Close.
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = Message(db_, rc);
    return Classify(rc) == Failure::Broken ? Failure::Broken : Failure::Unwritable;
  }
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, openBusyTimeoutMs);

  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    why = Message(db_, rc);
    return Classify(rc);
  }
  rc = sqlite3_step(st);
  // A sound file yields the single row "ok"; otherwise the rows describe problems, and the first
  // one is enough for the message.
  std::string check = rc == SQLITE_ROW && sqlite3_column_text(st, 0)
                          ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  if (rc != SQLITE_ROW) why = Message(db_, rc);
  sqlite3_finalize(st);
  // SQLITE_DONE counts as None in Classify, but here it means that the check gave no verdict. It
  // is turned into Broken so that this branch cannot return success.
  if (rc != SQLITE_ROW) return Classify(rc) == Failure::None ? Failure::Broken : Classify(rc);
  if (check != "ok") {
    why = "integrity check failed: " + check;
    return Failure::Broken;
  }

  rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(settings)", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    why = Message(db_, rc);
    return Classify(rc);
  }
  // Builds a signature of the table from column 1 (name) and column 5 (place in the primary key).
  // The table made by kCreateTable gives "key*,type,value". A missing table gives no rows and so
  // an empty string, which is accepted as a new file that SetUpWriting will fill in.
  std::string columns;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(st, 1);
    if (!columns.empty()) columns += ",";
    columns += name ? reinterpret_cast<const char*>(name) : "";
    if (sqlite3_column_int(st, 5) != 0) columns += "*";  // part of the primary key
  }
  if (rc != SQLITE_DONE) why = Message(db_, rc);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return Classify(rc);
  if (!columns.empty() && columns != "key*,type,value") {
    // A database, but not one of ours: nothing of the player's is in it.
    why = "unexpected layout of table settings (" + columns + ")";
    return Failure::Broken;
  }
  if (!columns.empty() && !Load(db_, why, rc)) return Classify(rc) == Failure::None ? Failure::Broken : Classify(rc);
  // The result is ignored on purpose of the format: a file of format 0 has no journal table, and
  // its settings are still good.
  LoadJournal(db_);
  return Failure::None;
}

// The file's format version (SQLite's user_version): 0 is the first format,
// settings only; 1 adds the run journal's tables beside them. Moving up
// keeps every key and value; a file of a newer build is used as it is.
namespace {

constexpr int kFormatVersion = 1;

// Returns 0 both for a file that never had a version set and when the version cannot be read.
int UserVersion(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int v = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  return v;
}

template <class Exec>
bool MigrateTo(sqlite3* db, const std::string& path, bool fresh, Exec& exec) {
  // Runs inside the transaction that SetUpWriting opened, so the version number and the new tables
  // are committed together or not at all. A file with a higher number keeps that number.
  const int from = UserVersion(db);
  if (from > kFormatVersion) {
    Log::Info("settings store " + path + " has format " + std::to_string(from) + ", newer than this build's " +
              std::to_string(kFormatVersion) + "; its keys are used as they are");
    return true;
  }
  if (from == kFormatVersion) return true;
  // 0 -> 1: the journal tables (created above); the settings stay as they are.
  if (!exec(("PRAGMA user_version=" + std::to_string(kFormatVersion)).c_str())) return false;
  // fresh comes from an empty values_ and decides only whether the move is logged.
  if (!fresh)
    Log::Info("settings store " + path + " moved from format " + std::to_string(from) + " to " +
            std::to_string(kFormatVersion) + ", every key kept");
  return true;
}

}  // namespace

// Takes the write lock once (so a file held by another process is found
// now, not on the first frame), creates the table and prepares the writes.
SettingsStore::Failure SettingsStore::SetUpWriting(std::string& why) {
  int rc = SQLITE_OK;
  auto exec = [&](const char* sql) {
    rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      // The message is copied before the ROLLBACK, which would replace it. SQLite ends the
      // transaction itself on some errors, so autocommit is checked to see whether one is still
      // open.
      why = sqlite3_errmsg(db_);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc == SQLITE_OK;
  };
  // WAL keeps every commit cheap (no sync per frame) and whole across a
  // killed process.
  bool ok = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") && exec("BEGIN IMMEDIATE") &&
            exec(kCreateTable) && MigrateTo(db_, path_, values_.empty(), exec) && exec("COMMIT");
  if (!ok) return Classify(rc) == Failure::None ? Failure::Unwritable : Classify(rc);

  // Compiled once and reused by WriteDirty for later commits. This has to follow the COMMIT above
  // or at least the creation of the tables, since SQLite refuses to prepare a statement on a table
  // that does not exist.
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {"BEGIN IMMEDIATE", &begin_},
      {"COMMIT", &commit_},
      {"INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", &upsert_},
      {"DELETE FROM settings WHERE key = ?1", &delete_},
      {"INSERT INTO journal(text) VALUES(?1)", &journalAdd_},
      {"INSERT OR REPLACE INTO journal_frames(id, frames) VALUES(1, ?1)", &journalFramesSet_},
      {"DELETE FROM journal", &journalClear_},
      {"DELETE FROM journal_frames", &journalFramesClear_},
  };
  for (auto& [sql, out] : statements) {
    rc = sqlite3_prepare_v2(db_, sql, -1, out, nullptr);
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(db_);
      return Classify(rc) == Failure::None ? Failure::Broken : Classify(rc);
    }
  }
  // Tells RetryLocked that a later lock needs only a write, not this setup again.
  statementsReady_ = true;
  return Failure::None;
}

// Reads what it can from a file we may not write: plainly read-only first,
// then as an unchangeable file (a folder that refuses even the lock files).
void SettingsStore::ReadOnlyFallback() {
  std::error_code ec;
  // With no file there is nothing to read, and play starts with empty values.
  if (!fs::is_regular_file(path_, ec)) return;
  const std::pair<std::string, int> attempts[] = {
      {path_, SQLITE_OPEN_READONLY},
      {ImmutableUri(path_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI},
  };
  for (auto& [name, flags] : attempts) {
    sqlite3* db = nullptr;
    std::string why;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    bool ok = false;
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, openBusyTimeoutMs);
      // Load adds rows to values_ as it goes. The copy undoes a first attempt that failed halfway,
      // so the second does not mix with its rows.
      std::map<std::string, Value> before = values_;
      ok = Load(db, why, rc);
      if (!ok) values_ = std::move(before);
      if (ok) LoadJournal(db);
    }
    sqlite3_close_v2(db);
    if (ok) return;
  }
}

// Adds the table's rows to values_ without clearing it, and skips a row whose declared type and
// stored form disagree instead of failing the whole file. On an SQLite error it returns false with
// the code in rc and may leave some rows in values_, which the caller has to deal with.
bool SettingsStore::Load(sqlite3* db, std::string& why, int& rc) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    int type = sqlite3_column_int(st, 1);
    // Asked before the value is fetched, because SQLite's answer is undefined once a column has
    // been converted.
    int stored = sqlite3_column_type(st, 2);
    if (!k) {
      ++skipped;
      continue;
    }
    std::string key(reinterpret_cast<const char*>(k));
    if (type == kTypeInt && stored == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      // SQLite integers have 64 bits. A stored 3000000000 is above INT_MAX (2147483647) and is
      // skipped, not wrapped to a negative number.
      if (v < INT_MIN || v > INT_MAX) {
        ++skipped;
        continue;
      }
      values_[key] = static_cast<int>(v);
    } else if (type == kTypeFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
      double d = sqlite3_column_double(st, 2);
      // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it is skipped. A
      // stored infinity is not finite, passes this test and stays infinity.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        ++skipped;
        continue;
      }
      values_[key] = static_cast<float>(d);
    } else if (type == kTypeFloat && stored == SQLITE_NULL) {
      values_[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
    } else if (type == kTypeString && stored == SQLITE_TEXT) {
      // Built with the byte count, so text containing a zero byte is not cut short there.
      values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                 static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return false;
  rc = SQLITE_OK;
  if (skipped)
    Log::Error("settings store " + path_ + ": ignored " + std::to_string(skipped) +
               " row(s) whose value does not match their type");
  return true;
}

void SettingsStore::KeepAsideAndRecreate(const std::string& why) {
  // Our connection and its statements are released before the file gets its new name.
  Close();
  std::string aside = AsidePath(path_);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec) {
    StopSaving("unusable (" + why + ") and could not be moved aside: " + ec.message());
    return;
  }
  // The journal files belong to the old database; a fresh one must not pick them up.
  for (const char* suffix : {"-wal", "-journal", "-shm"}) {
    std::error_code ignored;
    // The files move under matching names, so the database kept aside can still be opened together
    // with its own WAL.
    if (fs::exists(path_ + suffix, ignored)) fs::rename(path_ + suffix, aside + suffix, ignored);
  }
  Log::Error("settings store " + path_ + " is unusable (" + why + "); kept it as " + aside +
             " and started a fresh one");
  std::string why2;
  // values_ and journal_ survive this when it happens during play. The new file has no tables yet,
  // so OpenAndRead skips Load, and LoadJournal returns before assigning anything. Commit and
  // RetryLocked then write the memory back into the fresh file.
  Failure f = OpenAndRead(why2);
  if (f == Failure::None) f = SetUpWriting(why2);
  if (f != Failure::None) {
    Close();
    StopSaving(why2);
    return;
  }
  sqlite3_busy_timeout(db_, kPlayBusyTimeoutMs);
  mode_ = Mode::Writable;
}

void SettingsStore::Close() {
  // Finalizing a null statement does nothing, so this also works after a setup that stopped
  // partway. The pointers are reset so that a second Close finds nothing to release.
  for (sqlite3_stmt** st :
       {&begin_, &commit_, &upsert_, &delete_, &journalAdd_, &journalFramesSet_, &journalClear_, &journalFramesClear_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  statementsReady_ = false;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SettingsStore::StopSaving(const std::string& why) {
  // The first reason stands: later calls neither replace the notice nor log again.
  if (mode_ == Mode::NotSaving) return;
  mode_ = Mode::NotSaving;
  notSaving_ = "Progress will not be saved: the settings store cannot be written (" + why + ")";
  Log::Error("settings store " + path_ + " cannot be written (" + why +
             "); progress will not be saved this session, play goes on with settings kept in memory");
}

// ---------------------------------------------------------------- side file

namespace {

// Wraps the value in an object whose one key names its type, such as {"int": 5} or {"float": 5.0}.
// A bare JSON number would lose the difference when read back.
json EncodeValue(const SettingsStore::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return {{"int", *i}};
  if (const float* f = std::get_if<float>(&v)) {
    if (std::isfinite(*f)) return {{"float", *f}};
    return {{"float", std::isnan(*f) ? "nan" : *f > 0 ? "inf" : "-inf"}};  // JSON has no such numbers
  }
  return {{"string", std::get<std::string>(v)}};
}

bool DecodeValue(const json& j, SettingsStore::Value& out) {
  // Exactly one member is allowed, so there is no doubt about which type is meant.
  if (!j.is_object() || j.size() != 1) return false;
  const std::string& type = j.begin().key();
  const json& v = j.begin().value();
  if (type == "int" && v.is_number_integer()) {
    const auto i = v.get<long long>();
    if (i < INT_MIN || i > INT_MAX) return false;
    out = static_cast<int>(i);
  } else if (type == "float" && v.is_number()) {
    // A whole number is accepted too: {"float": 2} gives 2.0f. A value such as 1e39 is refused
    // because it does not fit a float.
    const double d = v.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
  } else if (type == "float" && (v == "nan" || v == "inf" || v == "-inf")) {
    const float inf = std::numeric_limits<float>::infinity();
    out = v == "nan" ? std::numeric_limits<float>::quiet_NaN() : v == "inf" ? inf : -inf;
  } else if (type == "string" && v.is_string()) {
    out = v.get<std::string>();
  } else {
    return false;
  }
  return true;
}

// The changes of a side file: key -> value, or no value for a deleted key.
using SideChanges = std::map<std::string, std::optional<SettingsStore::Value>>;

// Fills out while checking, so a failure may leave some entries in it; ReadSideFile clears them.
bool ParseSide(const std::string& text, SideChanges& out, std::string& why) {
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    why = "not JSON";
    return false;
  }
  if (!j.is_object() || !j.contains("set") || !j["set"].is_object() || !j.contains("deleted") ||
      !j["deleted"].is_array()) {
    why = "expected {\"set\": {...}, \"deleted\": [...]}";
    return false;
  }
  for (auto& [key, v] : j["set"].items()) {
    SettingsStore::Value value;
    if (!DecodeValue(v, value)) {
      why = "bad value of key '" + key + "'";
      return false;
    }
    out[key] = std::move(value);
  }
  // Read after "set", so a key found in both lists ends up deleted.
  for (auto& key : j["deleted"]) {
    if (!key.is_string()) {
      why = "a deleted key that is not a string";
      return false;
    }
    out[key.get<std::string>()] = std::nullopt;
  }
  return true;
}

}  // namespace

// The changes of the side file, if there is one. One that cannot be read as
// such is kept aside under a new name (and said): it is never read again.
bool SettingsStore::ReadSideFile(std::map<std::string, std::optional<Value>>& changes) {
  const std::string side = sidePath();
  std::string text, why;
  if (ReadRegularFile(side, text, why) && ParseSide(text, changes, why)) return true;
  changes.clear();
  // ReadRegularFile leaves why empty only for a missing file, and ParseSide sets it on each
  // failure. An empty why therefore means there is nothing to keep aside.
  if (why.empty()) return false;  // there is none
  const std::string aside = AsidePath(side);
  std::error_code ec;
  fs::rename(side, aside, ec);
  Log::Error("settings store " + path_ + ": the changes kept aside by the last game cannot be read from " + side +
             " (" + why + ")" + (ec ? "; left where it is: " + ec.message() : "; kept it as " + aside));
  return false;
}

// At the start: brings back what the last game could not save, before
// anything reads the values.
void SettingsStore::MergeSideFile() {
  if (mode_ != Mode::Writable && mode_ != Mode::Retrying) return;  // would land over unread values
  SideChanges changes;
  if (!ReadSideFile(changes)) return;
  const std::string side = sidePath();
  // Going through Set and DeleteKey marks the real differences in dirty_, so they are written like
  // changes made in play. A value the database already holds is not marked.
  for (auto& [key, value] : changes) {
    if (value) Set(key, *value);
    else DeleteKey(key);
  }
  // Set before Commit, because Saved removes the side file only when this flag is up.
  sideMerged_ = true;
  const size_t count = changes.size();
  if (mode_ == Mode::Writable && Commit()) {
    keptNotice_ = "The last game's progress was kept aside and is saved now";
    Log::Info("settings store " + path_ + ": saved the " + std::to_string(count) +
              " change(s) the last game kept aside in " + side);
  } else {
    keptNotice_ = "The last game's progress is kept aside and will be saved";
    Log::Error("settings store " + path_ + ": the " + std::to_string(count) + " change(s) the last game kept aside in " +
               side + " are back in play and will be saved once the store can be written");
  }
}

// What was pending is in the file: a merged side file has served its turn.
void SettingsStore::Saved() {
  // Runs after the transaction has succeeded. If the process dies before the side file is removed,
  // the next start merges the same changes again, which gives the same values.
  dirty_.clear();
  if (!sideMerged_) return;
  sideMerged_ = false;
  std::error_code ec;
  fs::remove(sidePath(), ec);
}

// At quit, with the store still locked: the pending changes go to the side
// file, over any it already holds (written under a new name, then renamed,
// so a reader never meets half a file).
bool SettingsStore::WriteSideFile() {
  const std::string side = sidePath();
  SideChanges changes;
  // Our pending changes are laid over what is found here, so for a key in both ours wins and the
  // other keys survive. An unreadable side file is renamed by this call and the new one starts
  // empty.
  ReadSideFile(changes);  // another game's too, if it quit meanwhile
  std::string why;
  for (const auto& [key, present] : dirty_) {
    // A key marked true in dirty_ is present in values_: Set fills both, and DeleteKey changes the
    // mark to false when it erases the key. That is why at() finds it.
    if (present) changes[key] = values_.at(key);
    else changes[key] = std::nullopt;
  }
  json j = {{"set", json::object()}, {"deleted", json::array()}};
  for (auto& [key, value] : changes) {
    if (value) j["set"][key] = EncodeValue(*value);
    else j["deleted"].push_back(key);
  }
  // By default dump throws on text that is not valid UTF-8. The replace handler puts a substitute
  // character there, so one bad string does not cost the other changes.
  const std::string text = j.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
  if (!WriteFileAtomically(side, text, why)) {
    Log::Error("settings store " + path_ + " is still locked by another process at quit, and the " +
               std::to_string(dirty_.size()) + " unsaved change(s) could not be kept aside in " + side + " (" + why +
               "): they are lost");
    return false;
  }
  Log::Error("settings store " + path_ + " is still locked by another process at quit: kept the " +
             std::to_string(dirty_.size()) + " unsaved change(s) aside in " + side +
             "; the next start saves them");
  return true;
}

// ---------------------------------------------------------------- values

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

// A key that holds another type gives def as well; nothing is converted, so a stored 1.5f does not
// read as 1.
int SettingsStore::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void SettingsStore::SetInt(const std::string& key, int v) { Set(key, v); }
void SettingsStore::SetFloat(const std::string& key, float v) { Set(key, v); }

void SettingsStore::SetString(const std::string& key, const std::string& v) {
  auto it = values_.find(key);
  // Compares with the stored text before a Value is built, so writing the same string again makes
  // no copy.
  if (it != values_.end())
    if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == v) return;
  Set(key, v);
}

void SettingsStore::Set(const std::string& key, Value v) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (Same(it->second, v)) return;  // unchanged writes cost nothing
    it->second = std::move(v);
  } else {
    values_.emplace(key, std::move(v));
  }
  // True means write the row, false means delete it. There is one mark per key, so the last action
  // wins: ten sets between two commits cost one row, and a set followed by a delete becomes a
  // delete.
  dirty_[key] = true;
}

void SettingsStore::DeleteKey(const std::string& key) {
  // Deleting a missing key marks nothing and causes no write. A key that was set and deleted
  // before any commit still gets a DELETE, which then matches no row.
  if (values_.erase(key)) dirty_[key] = false;
}

json SettingsStore::Dump() const {
  json j = json::object();
  // Values are written bare, without the type names that EncodeValue adds, so DecodeValue cannot
  // read this form.
  for (const auto& kv : values_) std::visit([&](const auto& x) { j[kv.first] = x; }, kv.second);
  return j;
}

// ---------------------------------------------------------------- commit

int SettingsStore::WriteDirty(std::string& why) {
  // Maps SQLITE_DONE to SQLITE_OK so that callers test one code. The reset makes the statement
  // ready for new bindings and ends its hold on the database even after an error.
  auto run = [&](sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    why = sqlite3_errmsg(db_);
    return rc;
  };
  // Takes the write lock first, so a lock held elsewhere normally shows up here, before any row is
  // changed.
  int rc = run(begin_);
  if (rc != SQLITE_OK) return rc;
  for (const auto& [key, present] : dirty_) {
    sqlite3_stmt* st = present ? upsert_ : delete_;
    // SQLITE_STATIC makes no copy, so the bound text has to stay unchanged until the step. It
    // does: the strings belong to dirty_ and values_, and neither is changed in this function.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (present) {
      const Value& v = values_.at(key);
      if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(st, 2, kTypeInt);
        sqlite3_bind_int(st, 3, *i);
      } else if (const float* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(st, 2, kTypeFloat);
        // SQLite stores a bound NaN as NULL; Load turns NULL with the float type back into NaN.
        sqlite3_bind_double(st, 3, *f);
      } else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, kTypeString);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    if ((rc = run(st)) != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK && journalDirty_) {
    // Old rows go first, so text added after a ClearJournal in the same commit is kept.
    if (journalCleared_ && (rc = run(journalClear_)) == SQLITE_OK) rc = run(journalFramesClear_);
    if (rc == SQLITE_OK && !journalPending_.empty()) {
      // Adds one row with the text gathered since the last successful commit. LoadJournal joins
      // the rows in id order, so earlier rows need no rewriting.
      sqlite3_bind_text(journalAdd_, 1, journalPending_.data(), static_cast<int>(journalPending_.size()), SQLITE_STATIC);
      rc = run(journalAdd_);
    }
    // After a clear with nothing appended the row stays deleted, and LoadJournal then reports 0
    // frames.
    if (rc == SQLITE_OK && !journal_.empty()) {
      sqlite3_bind_int64(journalFramesSet_, 1, journalFrames_);
      rc = run(journalFramesSet_);
    }
  }
  if (rc == SQLITE_OK) rc = run(commit_);
  // Undoes a partial write, so the file holds either the whole batch or none of it. dirty_ and the
  // journal flags are left alone here, which lets a later try send the same batch again.
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// One try at a file another process held: finish setting up, then write.
bool SettingsStore::RetryLocked(int busyMs) {
  nextRetryMs_ = NowMs() + retryIntervalMs;
  sqlite3_busy_timeout(db_, busyMs);
  std::string why;
  // If the lock was met while opening, the statements do not exist yet and the whole setup runs
  // now. If it was met during play, only the write is repeated.
  Failure f = statementsReady_ ? Failure::None : SetUpWriting(why);
  int rc = SQLITE_OK;
  // With nothing pending no write is tried, and the store counts as free once the setup is done.
  if (f == Failure::None && (!dirty_.empty() || journalDirty_)) {
    rc = WriteDirty(why);
    f = Classify(rc);
  }
  sqlite3_busy_timeout(db_, kPlayBusyTimeoutMs);
  switch (f) {
    case Failure::None:
      Saved();
      JournalWritten();
      mode_ = Mode::Writable;
      lockLogged_ = false;
      Log::Info("settings store " + path_ + " is free again; saved");
      return true;
    case Failure::Busy:
      // Still Retrying, with the marks in place; the next try comes after nextRetryMs_.
      return false;
    case Failure::Broken:
      KeepAsideAndRecreate(why);
      if (mode_ != Mode::Writable) return false;
      // The fresh file is empty, so keys that were saved long ago have to be written again as
      // well.
      for (const auto& kv : values_) dirty_[kv.first] = true;
      RewriteJournal();
      return Commit();
    case Failure::Unwritable:
      Close();
      StopSaving(why);
      return false;
  }
  return false;
}

bool SettingsStore::Commit() {
  switch (mode_) {
    case Mode::Memory:
      dirty_.clear();  // in-memory store: nothing to write
      JournalWritten();
      return true;
    case Mode::NotSaving:
      // True only if nothing was changed since saving stopped.
      return dirty_.empty();  // already said; values stay in memory
    case Mode::Retrying:
      // If a commit fails at 5000 ms with the default interval, calls before 6000 ms return here
      // without touching the file. A frame that calls Commit therefore does not wait on the lock
      // each time.
      if (NowMs() < nextRetryMs_) return false;
      return RetryLocked(kPlayBusyTimeoutMs);
    case Mode::Writable:
      break;
  }
  if (dirty_.empty() && !journalDirty_) return true;
  std::string why;
  int rc = WriteDirty(why);
  switch (Classify(rc)) {
    case Failure::None:
      Saved();
      JournalWritten();
      return true;
    case Failure::Busy:
      mode_ = Mode::Retrying;
      nextRetryMs_ = NowMs() + retryIntervalMs;
      // One log line per lock; RetryLocked clears the flag when the file is free again.
      if (!lockLogged_) {
        lockLogged_ = true;
        Log::Error("settings store " + path_ + " is locked by another process (" + why +
                   "); changes are kept and saving is retried");
      }
      return false;
    case Failure::Broken:
      // Damaged while playing: keep it aside and write everything we hold
      // into a fresh file.
      KeepAsideAndRecreate(why);
      if (mode_ != Mode::Writable) return false;
      // Drops the delete marks, which have no rows to act on in a fresh file, before marking all
      // the values held.
      dirty_.clear();
      for (const auto& kv : values_) dirty_[kv.first] = true;
      RewriteJournal();
      rc = WriteDirty(why);
      if (rc == SQLITE_OK) {
        Saved();
        return true;
      }
      // Reached when even the fresh file could not be written. NotSaving ends the attempts for
      // this session, while the values stay usable in memory.
      Close();  // do not keep making fresh files every frame
      StopSaving(why);
      return false;
    case Failure::Unwritable:
      Close();
      StopSaving(why);
      return false;
  }
  return false;
}

// ---------------------------------------------------------------- journal

void SettingsStore::AppendJournal(const std::string& lines, long long frames) {
  // journal_ holds the whole text and journalPending_ the part not yet in the file. frames
  // replaces the old count and is not added to it, so the caller passes the total.
  journal_ += lines;
  journalPending_ += lines;
  journalFrames_ = frames;
  journalDirty_ = true;
}

void SettingsStore::ClearJournal() {
  journal_.clear();
  // Pending text is dropped as well, so lines that were never saved do not appear after the clear.
  journalPending_.clear();
  journalFrames_ = 0;
  journalCleared_ = journalDirty_ = true;
}

// A fresh file gets the whole journal in its first commit.
void SettingsStore::RewriteJournal() {
  journalPending_ = journal_;
  // journalCleared_ makes WriteDirty delete existing rows first, so sending the whole text again
  // cannot double it.
  journalCleared_ = journalDirty_ = true;
}

// Called after a successful write, or in memory mode. journal_ and the frame count stay, since
// they describe the run and not what is pending.
void SettingsStore::JournalWritten() {
  journalPending_.clear();
  journalDirty_ = journalCleared_ = false;
}

bool SettingsStore::LoadJournal(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  // Returns before journal_ is touched when the table is missing. KeepAsideAndRecreate relies on
  // this during play, as its new file has no tables when it is first read.
  if (sqlite3_prepare_v2(db, "SELECT text FROM journal ORDER BY id", -1, &st, nullptr) != SQLITE_OK) return false;
  std::string text;
  while (sqlite3_step(st) == SQLITE_ROW)
    text.append(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
  sqlite3_finalize(st);
  long long frames = 0;
  if (sqlite3_prepare_v2(db, "SELECT frames FROM journal_frames WHERE id = 1", -1, &st, nullptr) == SQLITE_OK) {
    if (sqlite3_step(st) == SQLITE_ROW) frames = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  // Replaces the journal in memory. journalPending_ stays as it is, because text that came from
  // the file need not be written back.
  journal_ = std::move(text);
  journalFrames_ = frames;
  return true;
}

// ---------------------------------------------------------------- facade

bool Settings::HasKey(const std::string& key) { return Engine::Current().store().HasKey(key); }
// These static calls keep nothing themselves and go to the store of the engine that
// Engine::Current() returns, so one must exist. The setters change memory only; the disk is
// reached through Commit or Finish.
int Settings::GetInt(const std::string& key, int def) { return Engine::Current().store().GetInt(key, def); }
float Settings::GetFloat(const std::string& key, float def) { return Engine::Current().store().GetFloat(key, def); }
std::string Settings::GetString(const std::string& key, const std::string& def) {
  return Engine::Current().store().GetString(key, def);
}
void Settings::SetInt(const std::string& key, int v) { Engine::Current().store().SetInt(key, v); }
void Settings::SetFloat(const std::string& key, float v) { Engine::Current().store().SetFloat(key, v); }
void Settings::SetString(const std::string& key, const std::string& v) { Engine::Current().store().SetString(key, v); }

}  // namespace fh
