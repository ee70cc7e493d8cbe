#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>

#include "tests/store/StoreTestUtil.h"

namespace fh {
namespace {

using storetest::ProfileDir;
using storetest::ReadFile;
using storetest::WriteFile;

// Runs SQL on the database file behind the store's back.
void Sql(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* msg = nullptr;
  int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &msg);
  std::string text = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(h);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// ------------------------------------------------------------- values

TEST(SettingsStoreValues, RoundTripAcrossReopenAndPresence) {
  ProfileDir dir;
  {
    SettingsStore s(dir.path());
    s.SetInt("coinAmount", -2147483647 - 1);
    s.SetInt("characterInt", 3);
    s.SetFloat("musicVolume", 0.1f);
    s.SetFloat("SFXVolume", -80.0f);
    s.SetString("GameLanguage", "tr");
    s.SetString("empty", "");
    s.SetString("text", "Işık ve gölge\n'quoted' \"x\"");
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(s.pendingCount(), 0u);
  }
  SettingsStore s(dir.path());
  EXPECT_EQ(s.GetInt("coinAmount", 5), -2147483647 - 1);
  EXPECT_EQ(s.GetInt("characterInt"), 3);
  EXPECT_EQ(s.GetFloat("musicVolume"), 0.1f);  // bit-exact through the file
  EXPECT_EQ(s.GetFloat("SFXVolume"), -80.0f);
  EXPECT_EQ(s.GetString("GameLanguage"), "tr");
  EXPECT_TRUE(s.HasKey("empty"));
  EXPECT_EQ(s.GetString("empty", "default"), "");
  EXPECT_EQ(s.GetString("text"), "Işık ve gölge\n'quoted' \"x\"");
  EXPECT_EQ(s.values().size(), 7u);
  EXPECT_TRUE(dir.KeptAside().empty());

  // Absent keys: not present, and every read yields the caller's default.
  EXPECT_FALSE(s.HasKey("warriorXP"));
  EXPECT_EQ(s.GetInt("warriorXP", 42), 42);
  EXPECT_EQ(s.GetFloat("warriorXP", 1.5f), 1.5f);
  EXPECT_EQ(s.GetString("warriorXP", "none"), "none");
  EXPECT_EQ(s.GetInt("warriorXP"), 0);
}

TEST(SettingsStoreValues, TypeMismatchYieldsDefaultAlsoAfterReopen) {
  ProfileDir dir;
  {
    SettingsStore s(dir.path());
    s.SetInt("i", 7);
    s.SetFloat("f", 2.5f);
    s.SetString("s", "12");
    s.Commit();
  }
  SettingsStore s(dir.path());
  EXPECT_EQ(s.GetFloat("i", -1), -1);
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetInt("f", -1), -1);
  EXPECT_EQ(s.GetString("f", "d"), "d");
  EXPECT_EQ(s.GetInt("s", -1), -1);  // no parsing of strings into numbers
  EXPECT_EQ(s.GetFloat("s", -1), -1);

  // Writing another type replaces the key's type.
  s.SetString("i", "seven");
  EXPECT_EQ(s.pendingCount(), 1u);
  s.Commit();
  SettingsStore again(dir.path());
  EXPECT_EQ(again.GetInt("i", -1), -1);
  EXPECT_EQ(again.GetString("i"), "seven");
}

TEST(SettingsStoreValues, RowsHandEditedToAnotherTypeAreIgnored) {
  ProfileDir dir;
  {
    SettingsStore s(dir.path());
    s.SetInt("good", 1);
    s.SetInt("bad", 2);
    s.Commit();
  }
  Sql(dir.db(), "UPDATE settings SET value = 'two' WHERE key = 'bad'");
  testing::internal::CaptureStderr();
  SettingsStore s(dir.path());
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.GetInt("good"), 1);
  EXPECT_FALSE(s.HasKey("bad"));
  EXPECT_NE(log.find("ignored 1 row"), std::string::npos) << log;
  EXPECT_TRUE(dir.KeptAside().empty());
}

TEST(SettingsStoreValues, EmptyDirectoryKeepsEverythingInMemory) {
  SettingsStore s("");
  s.SetInt("a", 1);
  EXPECT_TRUE(s.Commit());
  EXPECT_EQ(s.pendingCount(), 0u);
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_EQ(s.Dump(), json::parse(R"({"a":1})"));
}

// ------------------------------------------------------------- commit policy

TEST(SettingsStoreCommit, UnchangedWritesLeaveNothingPending) {
  ProfileDir dir;
  SettingsStore s(dir.path());
  auto frame = [&](int coins) {
    s.SetInt("coinAmount", coins);
    s.SetInt("characterInt", 2);
    s.SetFloat("musicVolume", -10.0f);
    s.SetFloat("nan", std::nanf(""));
    s.SetString("GameLanguage", "en");
  };
  frame(10);
  EXPECT_EQ(s.pendingCount(), 5u);
  EXPECT_TRUE(s.Commit());
  EXPECT_EQ(s.pendingCount(), 0u);

  frame(10);
  EXPECT_EQ(s.pendingCount(), 0u) << "same values, NaN included, must not be pending";
  frame(11);
  EXPECT_EQ(s.pendingCount(), 1u);
  s.SetFloat("characterInt", 2.0f);  // same number, other type: a change
  EXPECT_EQ(s.pendingCount(), 2u);
  s.DeleteKey("absent");
  EXPECT_EQ(s.pendingCount(), 2u);
  s.DeleteKey("GameLanguage");
  EXPECT_EQ(s.pendingCount(), 3u);
  EXPECT_TRUE(s.Commit());
  EXPECT_EQ(s.pendingCount(), 0u);

  SettingsStore again(dir.path());
  EXPECT_EQ(again.GetInt("coinAmount"), 11);
  EXPECT_EQ(again.GetFloat("characterInt"), 2.0f);
  EXPECT_FALSE(again.HasKey("GameLanguage"));
  EXPECT_TRUE(std::isnan(again.GetFloat("nan")));
}

TEST(SettingsStoreCommit, WritesOnlyTheKeysThatChanged) {
  ProfileDir dir;
  {
    SettingsStore s(dir.path());
    s.SetInt("changed", 1);
    s.SetInt("untouched", 1);
    s.Commit();

    // Someone else edits "untouched" in the file; our store still holds 1.
    Sql(dir.db(), "UPDATE settings SET value = 99 WHERE key = 'untouched'");
    s.SetInt("untouched", 1);  // unchanged for the store
    s.SetInt("changed", 2);
    EXPECT_EQ(s.pendingCount(), 1u);
    s.Commit();
  }
  SettingsStore s(dir.path());
  EXPECT_EQ(s.GetInt("changed"), 2);
  EXPECT_EQ(s.GetInt("untouched"), 99) << "an unchanged key was rewritten";
}

// ------------------------------------------------------------- killed process

// Forks a child that runs body(store, reportFd), then waits for `reports`
// ints from it, SIGKILLs it and returns the last int reported.
int RunAndKill(const std::string& dir, int reports, const std::function<void(SettingsStore&, int)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return -1000;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    {
      SettingsStore s(dir);
      body(s, fds[1]);
      for (;;) pause();  // wait for the kill; the store is never closed
    }
  }
  close(fds[1]);
  int last = -1000;
  for (int i = 0; i < reports; ++i)
    if (read(fds[0], &last, sizeof last) != sizeof last) break;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  return last;
}

void Report(int fd, int v) {
  if (write(fd, &v, sizeof v) != sizeof v) _exit(3);
}

TEST(SettingsStoreCrash, KilledChildKeepsTheLastCommittedFrame) {
  ProfileDir dir;
  RunAndKill(dir.path(), 1, [](SettingsStore& s, int fd) {
    s.SetInt("frame", 1);
    s.SetString("hero", "warrior");
    s.Commit();
    s.SetInt("frame", 2);
    s.SetFloat("lastWrite", 0.5f);  // committed right before the kill
    s.Commit();
    s.SetInt("frame", 3);  // this frame never commits
    s.SetString("hero", "cyborg");
    s.SetInt("uncommitted", 1);
    Report(fd, 0);
  });
  SettingsStore s(dir.path());
  EXPECT_EQ(s.GetInt("frame"), 2);
  EXPECT_EQ(s.GetString("hero"), "warrior");
  EXPECT_EQ(s.GetFloat("lastWrite"), 0.5f);
  EXPECT_FALSE(s.HasKey("uncommitted"));
  EXPECT_TRUE(dir.KeptAside().empty());
}

TEST(SettingsStoreCrash, KillInTheMiddleOfCommittingFramesLosesNoCommittedFrame) {
  ProfileDir dir;
  int last = RunAndKill(dir.path(), 200, [](SettingsStore& s, int fd) {
    for (int frame = 1;; ++frame) {
      s.SetInt("frame", frame);
      s.SetString("frameText", std::to_string(frame));
      s.Commit();
      Report(fd, frame);
    }
  });
  ASSERT_EQ(last, 200);
  SettingsStore s(dir.path());
  int frame = s.GetInt("frame", -1);
  EXPECT_GE(frame, last);
  EXPECT_EQ(s.GetString("frameText"), std::to_string(frame)) << "a frame was committed by halves";
  EXPECT_TRUE(dir.KeptAside().empty());
}

// ------------------------------------------------------------- broken files

struct BrokenCase {
  const char* name;
  std::function<void(const std::string& db)> make;
  std::function<std::shared_ptr<void>(const std::string& db)> hold;  // keeps the file busy while opening
};

std::string Garbage(size_t n) {
  std::string s(n, '\0');
  unsigned x = 12345;
  for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  return s;
}

void ValidStore(const std::string& db, const char* journal) {
  Sql(db, std::string("PRAGMA journal_mode=") + journal +
              "; CREATE TABLE settings(key TEXT PRIMARY KEY, type INTEGER, value);"
              "INSERT INTO settings VALUES('coinAmount', 1, 500)");
}

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class SettingsStoreRecovery : public testing::TestWithParam<BrokenCase> {};

TEST_P(SettingsStoreRecovery, KeepsTheFileAsideAndStartsFreshWithDefaults) {
  ProfileDir dir;
  GetParam().make(dir.db());
  std::string before = ReadFile(dir.db());
  std::shared_ptr<void> holder = GetParam().hold ? GetParam().hold(dir.db()) : nullptr;

  testing::internal::CaptureStderr();
  {
    SettingsStore s(dir.path());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("kept it as"), std::string::npos) << log;
    EXPECT_EQ(s.GetInt("coinAmount", 7), 7);
    EXPECT_TRUE(s.values().empty());
    s.SetInt("coinAmount", 8);
    EXPECT_TRUE(s.Commit());
  }
  holder.reset();

  auto aside = dir.KeptAside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), before) << "the broken file must be kept as it was";
  SettingsStore s(dir.path());
  EXPECT_EQ(s.GetInt("coinAmount"), 8);
  EXPECT_EQ(dir.KeptAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreRecovery,
    testing::Values(
        BrokenCase{"GarbageBytes", [](const std::string& db) { WriteFile(db, Garbage(8192)); }, nullptr},
        BrokenCase{"ShortText", [](const std::string& db) { WriteFile(db, "not a database\n"); }, nullptr},
        BrokenCase{"TruncatedDatabase",
                   [](const std::string& db) {
                     ValidStore(db, "DELETE");
                     Sql(db, "CREATE TABLE filler(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                             "WHERE i < 2000) INSERT INTO filler SELECT randomblob(100) FROM n");
                     std::string bytes = ReadFile(db);
                     WriteFile(db, bytes.substr(0, bytes.size() / 2));
                   },
                   nullptr},
        BrokenCase{"WrongTableLayout",
                   [](const std::string& db) { Sql(db, "CREATE TABLE settings(name TEXT, data BLOB)"); }, nullptr},
        BrokenCase{"Directory", [](const std::string& db) { std::filesystem::create_directory(db); }, nullptr},
        BrokenCase{"LockedByAnotherConnection", [](const std::string& db) { ValidStore(db, "DELETE"); },
                   [](const std::string& db) -> std::shared_ptr<void> {
                     sqlite3* h = nullptr;
                     sqlite3_open(db.c_str(), &h);
                     sqlite3_exec(h, "BEGIN EXCLUSIVE; UPDATE settings SET value = 1", nullptr, nullptr, nullptr);
                     return std::shared_ptr<void>(h, [](void* p) { sqlite3_close(static_cast<sqlite3*>(p)); });
                   }}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- unwritable

void ExpectPlayGoesOnInMemory(const std::string& dir) {
  testing::internal::CaptureStderr();
  SettingsStore s(dir);
  for (int frame = 0; frame < 5; ++frame) {
    s.SetInt("coinAmount", frame);
    s.SetString("GameLanguage", "tr");
    EXPECT_FALSE(s.Commit());
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s.GetInt("coinAmount"), 4);
  EXPECT_EQ(s.GetString("GameLanguage"), "tr");
  size_t first = log.find("cannot be written");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("settings store", first + 1), std::string::npos) << "logged more than once:\n" << log;
}

TEST(SettingsStoreUnwritable, ProfileBelowARegularFile) {
  ProfileDir dir;
  WriteFile(dir.path() + "/file", "x");
  ExpectPlayGoesOnInMemory(dir.path() + "/file/profile");
}

TEST(SettingsStoreUnwritable, ReadOnlyDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes through directory permissions";
  ProfileDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
  ExpectPlayGoesOnInMemory(dir.path());
  EXPECT_TRUE(dir.KeptAside().empty());
}

}  // namespace
}  // namespace fh
