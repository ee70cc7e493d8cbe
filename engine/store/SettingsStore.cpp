#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <limits>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fh {

namespace fs = std::filesystem;

namespace {

// Stored type codes; they match SQLite's own codes for the three kinds.
constexpr int kTypeInt = SQLITE_INTEGER;
constexpr int kTypeFloat = SQLITE_FLOAT;
constexpr int kTypeString = SQLITE_TEXT;

// Long enough to ride out another writer's commit, short enough not to stall
// start-up or a frame noticeably when the file is held for good.
constexpr int kBusyTimeoutMs = 200;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type INTEGER, value)";

// Errors that mean the disk or directory refuses writes: the file itself is
// fine, so it is left where it is and play goes on in memory. Any other
// failure means the file is damaged, foreign or held by someone else.
bool IsUnwritable(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

// Equal in type and value; floats compare by their bits so that writing NaN
// every frame does not count as a change every frame.
bool Same(const SettingsStore::Value& a, const SettingsStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof(float)) == 0;
  }
  return a == b;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// A name beside the database that is not taken yet.
std::string AsidePath(const std::string& path) {
  std::string base = path + ".broken-" + Timestamp();
  std::string candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

}  // namespace

SettingsStore::SettingsStore(const std::string& dir) : dir_(dir) {
  if (!dir_.empty()) Open();
}

SettingsStore::~SettingsStore() {
  Commit();
  Close();
}

void SettingsStore::Open() {
  path_ = (fs::path(dir_) / "settings.db").string();
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    LogWriteFailure("cannot create the directory " + dir_ + ": " + ec.message());
    return;
  }
  std::string why;
  switch (TryOpen(why)) {
    case OpenResult::Ok:
      return;
    case OpenResult::Unwritable:
      LogWriteFailure(why);
      return;
    case OpenResult::Broken:
      values_.clear();  // the game starts with defaults
      dirty_.clear();
      KeepAsideAndRecreate(why);
      return;
  }
}

SettingsStore::OpenResult SettingsStore::TryOpen(std::string& why) {
  std::error_code ec;
  bool existed = fs::exists(path_, ec);
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return existed ? OpenResult::Broken : OpenResult::Unwritable;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  auto fail = [&](OpenResult r) {
    if (why.empty()) why = sqlite3_errmsg(db_);
    Close();
    return r;
  };

  // Reading: any failure here means the file cannot be trusted.
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) return fail(OpenResult::Broken);
  rc = sqlite3_step(st);
  std::string check = rc == SQLITE_ROW && sqlite3_column_text(st, 0)
                          ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail(OpenResult::Broken);
  if (check != "ok") {
    why = "integrity check failed: " + check;
    return fail(OpenResult::Broken);
  }

  if (sqlite3_prepare_v2(db_, "PRAGMA table_info(settings)", -1, &st, nullptr) != SQLITE_OK)
    return fail(OpenResult::Broken);
  std::string columns;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(st, 1);
    if (!columns.empty()) columns += ",";
    columns += name ? reinterpret_cast<const char*>(name) : "";
    if (sqlite3_column_int(st, 5) != 0) columns += "*";  // part of the primary key
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(OpenResult::Broken);
  if (!columns.empty() && columns != "key*,type,value") {
    why = "unexpected layout of table settings (" + columns + ")";
    return fail(OpenResult::Broken);
  }
  if (!columns.empty() && !Load(why)) return fail(OpenResult::Broken);

  // Writing: take the write lock once so a file held by another process is
  // found now, not on the first frame.
  auto exec = [&](const char* sql) {
    rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      why = sqlite3_errmsg(db_);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc == SQLITE_OK;
  };
  // WAL keeps every commit cheap (no sync per frame) and whole across a
  // killed process.
  bool ok = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") && exec("BEGIN IMMEDIATE") &&
            exec(kCreateTable) && exec("COMMIT");
  if (!ok) return fail(IsUnwritable(rc) ? OpenResult::Unwritable : OpenResult::Broken);

  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {"BEGIN IMMEDIATE", &begin_},
      {"COMMIT", &commit_},
      {"INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", &upsert_},
      {"DELETE FROM settings WHERE key = ?1", &delete_},
  };
  for (auto& [sql, out] : statements)
    if (sqlite3_prepare_v2(db_, sql, -1, out, nullptr) != SQLITE_OK) return fail(OpenResult::Broken);
  return OpenResult::Ok;
}

bool SettingsStore::Load(std::string& why) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  int rc, skipped = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(st, 0);
    int type = sqlite3_column_int(st, 1);
    int stored = sqlite3_column_type(st, 2);
    if (!k) {
      ++skipped;
      continue;
    }
    std::string key(reinterpret_cast<const char*>(k));
    if (type == kTypeInt && stored == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v < INT_MIN || v > INT_MAX) {
        ++skipped;
        continue;
      }
      values_[key] = static_cast<int>(v);
    } else if (type == kTypeFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
      values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
    } else if (type == kTypeFloat && stored == SQLITE_NULL) {
      values_[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
    } else if (type == kTypeString && stored == SQLITE_TEXT) {
      values_[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                 static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return false;
  if (skipped)
    Log::Error("settings store " + path_ + ": ignored " + std::to_string(skipped) +
               " row(s) whose value does not match their type");
  return true;
}

void SettingsStore::KeepAsideAndRecreate(const std::string& why) {
  Close();
  std::string aside = AsidePath(path_);
  std::error_code ec;
  fs::rename(path_, aside, ec);
  if (ec) {
    Log::Error("settings store " + path_ + " is unusable (" + why + ") and could not be moved aside (" +
               ec.message() + "); play goes on with settings kept in memory");
    writeFailedLogged_ = true;
    return;
  }
  // The journal files belong to the old database; a fresh one must not pick them up.
  for (const char* suffix : {"-wal", "-journal", "-shm"}) {
    std::error_code ignored;
    if (fs::exists(path_ + suffix, ignored)) fs::rename(path_ + suffix, aside + suffix, ignored);
  }
  Log::Error("settings store " + path_ + " is unusable (" + why + "); kept it as " + aside +
             " and started a fresh one");
  std::string why2;
  if (TryOpen(why2) != OpenResult::Ok) {
    Close();
    LogWriteFailure(why2);
  }
}

void SettingsStore::Close() {
  for (sqlite3_stmt** st : {&begin_, &commit_, &upsert_, &delete_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SettingsStore::LogWriteFailure(const std::string& why) {
  if (writeFailedLogged_) return;
  writeFailedLogged_ = true;
  Log::Error("settings store " + path_ + " cannot be written (" + why +
             "); play goes on with settings kept in memory");
}

// ---------------------------------------------------------------- values

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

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
  dirty_[key] = true;
}

void SettingsStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_[key] = false;
}

json SettingsStore::Dump() const {
  json j = json::object();
  for (const auto& [key, v] : values_) std::visit([&](const auto& x) { j[key] = x; }, v);
  return j;
}

// ---------------------------------------------------------------- commit

int SettingsStore::WriteDirty(std::string& why) {
  auto run = [&](sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    why = sqlite3_errmsg(db_);
    return rc;
  };
  int rc = run(begin_);
  if (rc != SQLITE_OK) return rc;
  for (const auto& [key, present] : dirty_) {
    sqlite3_stmt* st = present ? upsert_ : delete_;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (present) {
      const Value& v = values_.at(key);
      if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(st, 2, kTypeInt);
        sqlite3_bind_int(st, 3, *i);
      } else if (const float* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(st, 2, kTypeFloat);
        sqlite3_bind_double(st, 3, *f);
      } else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, kTypeString);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
      }
    }
    if ((rc = run(st)) != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK) rc = run(commit_);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

bool SettingsStore::Commit() {
  if (dirty_.empty()) return true;
  if (!db_) {
    if (!dir_.empty()) return false;  // unwritable: already logged, values stay in memory
    dirty_.clear();                   // in-memory store: nothing to write
    return true;
  }
  std::string why;
  int rc = WriteDirty(why);
  if (rc == SQLITE_OK) {
    dirty_.clear();
    return true;
  }
  if (!IsUnwritable(rc)) {
    // Damaged or held by someone else while playing: move it aside and write
    // everything we hold into a fresh file.
    KeepAsideAndRecreate(why);
    if (!db_) return false;
    dirty_.clear();
    for (const auto& kv : values_) dirty_[kv.first] = true;
    rc = WriteDirty(why);
    if (rc == SQLITE_OK) {
      dirty_.clear();
      return true;
    }
    Close();  // do not keep making fresh files every frame
  }
  LogWriteFailure(why);
  return false;
}

// ---------------------------------------------------------------- facade

bool Settings::HasKey(const std::string& key) { return Engine::Current().store().HasKey(key); }
int Settings::GetInt(const std::string& key, int def) { return Engine::Current().store().GetInt(key, def); }
float Settings::GetFloat(const std::string& key, float def) { return Engine::Current().store().GetFloat(key, def); }
std::string Settings::GetString(const std::string& key, const std::string& def) {
  return Engine::Current().store().GetString(key, def);
}
void Settings::SetInt(const std::string& key, int v) { Engine::Current().store().SetInt(key, v); }
void Settings::SetFloat(const std::string& key, float v) { Engine::Current().store().SetFloat(key, v); }
void Settings::SetString(const std::string& key, const std::string& v) { Engine::Current().store().SetString(key, v); }

}  // namespace fh
