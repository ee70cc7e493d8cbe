/*
 * Gives each store test a private directory and access to whole files as bytes, so a test can
 * damage a file or compare it before and after. Declare a ProfileDir ahead of the stores that use
 * it: they are then destroyed first, and the directory goes last.
 */
#pragma once
// A fresh profile directory per test, removed afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

}  // namespace fh::storetest
