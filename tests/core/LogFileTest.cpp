// The log file of a profile is appended to only when it is a regular file:
// a link there is never followed, nor is a pipe or a folder written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fh {
namespace {

namespace fs = std::filesystem;

// Gives the bytes unchanged; a file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(LogFile, OnlyARegularFileIsWritten) {
  const fs::path root = fs::path(testing::TempDir()) / "fh_logfile";
  struct Case {
    const char* name;
    // Puts the odd entry at `log`. It runs after the target is written, so a case may link to the
    // target or delete it.
    void (*make)(const fs::path& log, const fs::path& target);
  };
  const Case cases[] = {
      {"a link to a file", [](const fs::path& log, const fs::path& target) { fs::create_symlink(target, log); }},
      {"a dangling link", [](const fs::path& log, const fs::path& target) {
         // With its target gone the link points at nothing, so an open for writing that followed
         // it would create the file anew.
         fs::remove(target);
         fs::create_symlink(target, log);
       }},
      {"a folder", [](const fs::path& log, const fs::path&) { fs::create_directories(log); }},
      {"a pipe", [](const fs::path& log, const fs::path&) { mkfifo(log.c_str(), 0600); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty folder: a link or a pipe cannot be made where an entry already
    // stands.
    fs::remove_all(root);
    fs::create_directories(root / "profile");
    const fs::path log = root / "profile/fourheroes.log", target = root / "precious.txt";
    std::ofstream(target) << "keep me\n";
    c.make(log, target);
    testing::internal::CaptureStderr();
    {
      EngineOptions o;
      o.profileDir = (root / "profile").string();
      Engine e(o);
      Log::Info("a line for the log");
      EXPECT_EQ(e.logLines().back().text, "a line for the log") << "the lines are still kept for the dump";
    }
    // Taken after the engine's scope has closed, so output from its start to its destruction is
    // included.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not writing the log file " + log.string()), std::string::npos) << err;
    // A target created through the dangling link would land in this first branch and fail, since
    // its text would not be the kept line.
    if (fs::exists(target)) EXPECT_EQ(Read(target), "keep me\n");
    else EXPECT_FALSE(fs::exists(target)) << "a dangling link must not create its target";
  }
  // A plain file is appended to as before.
  fs::remove_all(root);
  fs::create_directories(root / "profile");
  std::ofstream(root / "profile/fourheroes.log") << "[info] earlier\n";
  {
    EngineOptions o;
    o.profileDir = (root / "profile").string();
    testing::internal::CaptureStderr();
    Engine e(o);
    Log::Info("later");
    testing::internal::GetCapturedStderr();
  }
  // Searching backwards from position 0 can match only at the very start, so 0 means the earlier
  // line still comes first and the file was not truncated.
  EXPECT_EQ(Read(root / "profile/fourheroes.log").rfind("[info] earlier\n", 0), 0u);
  EXPECT_NE(Read(root / "profile/fourheroes.log").find("[info] later\n"), std::string::npos);
}

}  // namespace
}  // namespace fh
