#pragma once
// Helpers of the store tests: a fresh profile directory per test (removed
// afterwards), files, another process's lock and shorter waits for it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace fh::storetest {

class ProfileDir {
 public:
  ProfileDir() {
    std::string pattern = testing::TempDir() + "/fhstore-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable, terminated
    // buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = buf.data();
  }
  ~ProfileDir() {
    std::error_code ec;
    // Some tests make the folder read-only, and its entries could not be deleted then. The error
    // code keeps remove_all from throwing inside a destructor.
    chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string db() const { return path_ + "/settings.db"; }

  // Files named settings.db.broken-* (the main files, not their journals).
  std::vector<std::string> KeptAside() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path_)) {
      std::string name = e.path().filename().string();
      if (name.rfind("settings.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos)
        out.push_back(e.path().string());
    }
    return out;
  }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "<directory>";
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Another process's write transaction on a store of ours (WAL, as the game
// leaves it): readers still read, the write lock is taken.
inline std::shared_ptr<void> HoldWriteLock(const std::string& db) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h, "BEGIN IMMEDIATE; UPDATE settings SET value = value WHERE 0", nullptr, nullptr, nullptr);
  return std::shared_ptr<void>(h, [](void* p) { sqlite3_close(static_cast<sqlite3*>(p)); });
}

// Shorter waits for a locked store, for one test.
struct ShortWaits {
  ShortWaits(int openMs, int retryMs) {
    SettingsStore::openBusyTimeoutMs = openMs;
    SettingsStore::retryIntervalMs = retryMs;
  }
  ~ShortWaits() {
    SettingsStore::openBusyTimeoutMs = openBefore_;
    SettingsStore::retryIntervalMs = retryBefore_;
  }

 private:
  int openBefore_ = SettingsStore::openBusyTimeoutMs, retryBefore_ = SettingsStore::retryIntervalMs;
};

}  // namespace fh::storetest
