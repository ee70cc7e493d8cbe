/*
 * Checks the settings store against real files: what it returns for stored, absent and mistyped
 * keys, what counts as pending, and what survives kills, broken files, locks and places it cannot
 * write to. Many tests write through one store, close it by leaving a block and open a second on
 * the same folder, which then sees only what reached the file. A store that must die unclosed or
 * run with fewer rights lives in a forked child, driven by RunAndKill or InChild. Sql and
 * ValidStore prepare or alter the file without going through the store.
 */
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "tests/store/StoreTestUtil.h"

namespace fh {
namespace {

using storetest::HoldWriteLock;
using storetest::ProfileDir;
using storetest::ShortWaits;
using storetest::ReadFile;
using storetest::WriteFile;

// Runs SQL on the database file behind the store's back.
void Sql(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  char* msg = nullptr;
  int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &msg);
  // The message is copied and the handle closed before the assertion, because a failing ASSERT
  // returns from the function at once.
  std::string text = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(h);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// ------------------------------------------------------------- values

TEST(SettingsStoreValues, RoundTripAcrossReopenAndPresence) {
  ProfileDir dir;
  {
    // The block closes this store, so the checks below read from the file and not from its memory.
    SettingsStore s(dir.path());
    // The smallest int, written as a subtraction because 2147483648 does not fit an int and so
    // cannot simply be negated.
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
  // A stored empty string counts as present, so the default is not used.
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
  // The int 7 is not converted to 7.0; a read of another type acts as if the key were absent.
  EXPECT_EQ(s.GetFloat("i", -1), -1);
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetInt("f", -1), -1);
  EXPECT_EQ(s.GetString("f", "d"), "d");
  EXPECT_EQ(s.GetInt("s", -1), -1);  // no parsing of strings into numbers
  EXPECT_EQ(s.GetFloat("s", -1), -1);

  // Writing another type replaces the key's type.
  s.SetString("i", "seven");
  // Replacing the type of an existing key is one change, not a removal and an addition.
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
  // Only the value changes. The row's type column still says int, so the two disagree when the
  // store loads it.
  Sql(dir.db(), "UPDATE settings SET value = 'two' WHERE key = 'bad'");
  // Capture starts before the store is made, since the line about ignored rows is written while it
  // opens.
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
  // Writes the same five keys each time, as a game does each frame; only the coins vary between
  // calls.
  auto frame = [&](int coins) {
    s.SetInt("coinAmount", coins);
    s.SetInt("characterInt", 2);
    s.SetFloat("musicVolume", -10.0f);
    // NaN is unequal to itself, so a plain comparison would make this key pending again on every
    // frame.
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
  // The count from here on: coins 10 to 11 makes one, characterInt turning float makes two,
  // deleting an absent key adds none, and deleting GameLanguage makes three.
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
    // The store compares with the 1 it holds, not with the 99 now in the file, so this write is
    // not pending and the commit leaves the row alone.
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
  // -1000 lies outside what the children report, so a failed start cannot pass for a frame number.
  if (pipe(fds) != 0) return -1000;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    {
      SettingsStore s(dir);
      body(s, fds[1]);
      // The child must not leave this scope: that would close the store, and the child would then
      // go on into the rest of the test run.
      for (;;) pause();  // wait for the kill; the store is never closed
    }
  }
  // The parent gives up its copy of the write end. Otherwise a child that died early would leave
  // read waiting for ever, as the pipe would never report its end.
  close(fds[1]);
  int last = -1000;
  for (int i = 0; i < reports; ++i)
    if (read(fds[0], &last, sizeof last) != sizeof last) break;
  // The child may have run on past the last report read, so the file can hold later frames than
  // the value returned.
  kill(pid, SIGKILL);
  int status = 0;
  // Waits until the child is gone, so its locks and open files are released before the caller
  // opens the store.
  waitpid(pid, &status, 0);
  close(fds[0]);
  // A child that ended by itself, such as through _exit(3) in Report, fails here.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  return last;
}

// _exit leaves without running destructors, so even on this path the store is not closed in the
// normal way.
void Report(int fd, int v) {
  if (write(fd, &v, sizeof v) != sizeof v) _exit(3);
}

TEST(SettingsStoreCrash, KilledChildKeepsTheLastCommittedFrame) {
  ProfileDir dir;
  // The single report comes after the uncommitted writes, so the kill cannot arrive before they
  // are made.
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
  // Each frame is reported after its commit. Having read report 200, the parent knows that frame
  // 200 is in the file, while the child may already be at a later one.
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
  // Both keys are set in the same frame, so a commit that was only partly stored would show as two
  // different numbers.
  EXPECT_EQ(s.GetString("frameText"), std::to_string(frame)) << "a frame was committed by halves";
  EXPECT_TRUE(dir.KeptAside().empty());
}

// The run journal beside the settings: each frame's lines and count go in
// the frame's commit, so a kill loses at most the frame it cut.
TEST(SettingsStoreCrash, TheJournalKeepsEveryCommittedFrameAndItsSettings) {
  ProfileDir dir;
  int last = RunAndKill(dir.path(), 150, [](SettingsStore& s, int fd) {
    s.AppendJournal("header\n", 0);
    for (int frame = 1;; ++frame) {
      // The line goes in with the old count and the empty append below raises it. Frame 3 appends
      // "3 line" with count 2, then nothing with count 3, and one commit stores both together with
      // the setting.
      s.AppendJournal(std::to_string(frame) + " line\n", frame - 1);
      s.SetInt("frame", frame);
      s.AppendJournal("", frame);
      s.Commit();
      Report(fd, frame);
    }
  });
  SettingsStore s(dir.path());
  const long long frames = s.journalFrames();
  EXPECT_GE(frames, last);
  EXPECT_EQ(s.GetInt("frame"), frames) << "the journal and the settings are of the same commit";
  std::string expected = "header\n";
  // The text must be the header and one line for each counted frame, so a line that is missing,
  // doubled or cut fails the comparison.
  for (long long f = 1; f <= frames; ++f) expected += std::to_string(f) + " line\n";
  EXPECT_EQ(s.journalText(), expected);

  s.ClearJournal();
  // The clearing and a new setting share a commit; the store opened next shows that both reached
  // the file.
  s.SetInt("after", 1);
  s.Commit();
  SettingsStore again(dir.path());
  EXPECT_EQ(again.journalText(), "");
  EXPECT_EQ(again.journalFrames(), 0);
  EXPECT_EQ(again.GetInt("after"), 1);
}

// ------------------------------------------------------------- broken files

struct BrokenCase {
  // Also the suffix of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Writes the broken file at the given path before the store is opened.
  std::function<void(const std::string& db)> make;
  std::function<std::shared_ptr<void>(const std::string& db)> hold;  // keeps the file busy while opening
};

// A linear congruential generator with a fixed seed, so each run gets the same bytes. The unsigned
// product wraps by rule, and the shift skips the low bits, which repeat with short periods.
std::string Garbage(size_t n) {
  std::string s(n, '\0');
  unsigned x = 12345;
  for (char& c : s) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  return s;
}

// Builds the settings table in plain SQL with one row, 500 coins of type int. The second argument
// is SQLite's journal mode.
void ValidStore(const std::string& db, const char* journal) {
  Sql(db, std::string("PRAGMA journal_mode=") + journal +
              "; CREATE TABLE settings(key TEXT PRIMARY KEY, type INTEGER, value);"
              "INSERT INTO settings VALUES('coinAmount', 1, 500)");
}

// GoogleTest finds this by the argument's namespace and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class SettingsStoreRecovery : public testing::TestWithParam<BrokenCase> {};

TEST_P(SettingsStoreRecovery, KeepsTheFileAsideAndStartsFreshWithDefaults) {
  ProfileDir dir;
  GetParam().make(dir.db());
  // Read before the store opens, since opening moves the file away.
  std::string before = ReadFile(dir.db());
  std::shared_ptr<void> holder = GetParam().hold ? GetParam().hold(dir.db()) : nullptr;

  testing::internal::CaptureStderr();
  {
    SettingsStore s(dir.path());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("kept it as"), std::string::npos) << log;
    // The default 7 and not 500: nothing from the broken file may shine through.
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
  // The replacement file is sound, so opening it again sets no second file aside.
  EXPECT_EQ(dir.KeptAside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreRecovery,
    testing::Values(
        BrokenCase{"GarbageBytes", [](const std::string& db) { WriteFile(db, Garbage(8192)); }, nullptr},
        BrokenCase{"ShortText", [](const std::string& db) { WriteFile(db, "not a database\n"); }, nullptr},
        BrokenCase{"TruncatedDatabase",
                   [](const std::string& db) {
                     // In this mode SQLite writes to the database file itself, so all the data is
                     // there to be cut.
                     ValidStore(db, "DELETE");
                     // 2000 rows of 100 random bytes make about 200 kB. Half the file keeps its
                     // header but lacks many of its pages, so it looks like a database until it is
                     // read further.
                     Sql(db, "CREATE TABLE filler(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                             "WHERE i < 2000) INSERT INTO filler SELECT randomblob(100) FROM n");
                     std::string bytes = ReadFile(db);
                     WriteFile(db, bytes.substr(0, bytes.size() / 2));
                   },
                   nullptr},
        BrokenCase{"WrongTableLayout",
                   [](const std::string& db) { Sql(db, "CREATE TABLE settings(name TEXT, data BLOB)"); }, nullptr},
        BrokenCase{"FailsIntegrityCheck",
                   [](const std::string& db) {
                     // The table and its row stay sound; only the index made next is spoilt.
                     ValidStore(db, "DELETE");
                     // The index is built on type and so holds 1 for the only row. Its definition
                     // is then changed to value, where the row has 500, and entry and table no
                     // longer agree.
                     Sql(db, "CREATE INDEX byType ON settings(type)");
                     // An index that no longer matches its table: the file reads, the check fails.
                     Sql(db, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='CREATE INDEX byType ON "
                             "settings(value)' WHERE name='byType'");
                   },
                   nullptr}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- locked

void GameStore(const std::string& dir, int coins) {
  // The store closes on return, leaving a committed file that this process no longer holds open.
  SettingsStore s(dir);
  s.SetInt("coinAmount", coins);
  s.SetInt("warriorLevel", 3);
  ASSERT_TRUE(s.Commit());
}

TEST(SettingsStoreLocked, ABriefLockIsWaitedFor) {
  ProfileDir dir;
  GameStore(dir.path(), 500);
  auto holder = HoldWriteLock(dir.db());
  // The holder is captured by reference, so the thread must be joined before the holder goes out
  // of scope.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.reset();
  });
  testing::internal::CaptureStderr();
  {
    SettingsStore s(dir.path());
    // Joined only after the store is made, so the opening starts while the lock is held.
    release.join();
    EXPECT_EQ(s.GetInt("coinAmount"), 500);
    s.SetInt("coinAmount", 501);
    EXPECT_TRUE(s.Commit());
  }
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, "") << "waiting out a lock is not worth a log line";
  EXPECT_EQ(SettingsStore(dir.path()).GetInt("coinAmount"), 501);
}

TEST(SettingsStoreLocked, HeldForGoodPlaysFromWhatWasReadAndSavesOnceFree) {
  ProfileDir dir;
  GameStore(dir.path(), 500);
  ShortWaits waits(200, 50);
  auto holder = HoldWriteLock(dir.db());
  testing::internal::CaptureStderr();
  SettingsStore s(dir.path());
  EXPECT_EQ(s.GetInt("coinAmount"), 500) << "stored progress must stay in view";
  EXPECT_EQ(s.GetInt("warriorLevel"), 3);
  EXPECT_TRUE(s.waitingForLock());
  // Sets 510, 511 and 512. Each failed commit keeps its change in memory, and the newest value is
  // the one saved later.
  for (int frame = 0; frame < 3; ++frame) {
    s.SetInt("coinAmount", 510 + frame);
    EXPECT_FALSE(s.Commit());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
  holder.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // Nothing was set since the last failure, so this commit saves only what was left pending.
  EXPECT_TRUE(s.Commit());
  std::string log = testing::internal::GetCapturedStderr();
  size_t first = log.find("locked by another process");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("locked by another process", first + 1), std::string::npos) << "said more than once:\n" << log;
  EXPECT_TRUE(s.notSavingReason().empty());
  EXPECT_TRUE(dir.KeptAside().empty()) << "a locked file is sound: nothing is moved";
  EXPECT_EQ(SettingsStore(dir.path()).GetInt("coinAmount"), 512);
}

TEST(SettingsStoreLocked, UnreadableForGoodLeavesTheFileAndSavesNothing) {
  ProfileDir dir;
  ValidStore(dir.db(), "DELETE");  // a rollback journal: an exclusive lock shuts readers out
  // Read before the lock is taken: under POSIX, a process that closes any descriptor of a file
  // drops its own locks on that file.
  std::string before = ReadFile(dir.db());
  ShortWaits waits(200, 50);
  sqlite3* h = nullptr;
  sqlite3_open(dir.db().c_str(), &h);
  // Three values are in play: the stored 500, the 1 of this open transaction and the 3 the session
  // sets. Only the 500 may remain after the rollback.
  sqlite3_exec(h, "BEGIN EXCLUSIVE; UPDATE settings SET value = 1", nullptr, nullptr, nullptr);
  testing::internal::CaptureStderr();
  {
    SettingsStore s(dir.path());
    s.SetInt("coinAmount", 3);  // from defaults: must not land over the unread 500
    EXPECT_FALSE(s.Commit());
    EXPECT_FALSE(s.notSavingReason().empty());
  }
  std::string log = testing::internal::GetCapturedStderr();
  sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(h);
  EXPECT_NE(log.find("will not be saved"), std::string::npos) << log;
  EXPECT_TRUE(dir.KeptAside().empty());
  EXPECT_EQ(ReadFile(dir.db()), before);
  EXPECT_EQ(SettingsStore(dir.path()).GetInt("coinAmount"), 500);
}

// ------------------------------------------------------------- unwritable

// Runs fn in a child process (so it can drop privileges or limit file
// sizes) and returns what the child wrote to standard error.
std::string InChild(const std::function<void()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Redirects the descriptor itself, so both stdio output and direct writes to standard error
    // reach the pipe.
    dup2(fds[1], 2);
    fn();
    // _exit does not flush stdio, so text still buffered would be lost without this.
    std::fflush(stderr);
    // Ends the child without running the parent's destructors or the remaining tests a second
    // time.
    _exit(0);
  }
  // The read loop ends only when every write end is closed, the parent's own included.
  close(fds[1]);
  std::string out;
  char buf[512];
  // The pipe is emptied before waitpid. Waiting first could hang both sides, with the child
  // blocked on a full pipe.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A signal or a non-zero status adds a line to the output, which then shows in the message of a
  // failed check.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "\nchild failed";
  return out;
}

// In the child: the store's view after a few frames of play.
void PlayAFewFrames(const std::string& dir) {
  SettingsStore s(dir);
  // -1 means that no coins were stored; this first reading is what the result line reports.
  int coins = s.GetInt("coinAmount", -1);
  bool saved = false;
  for (int frame = 0; frame < 5; ++frame) {
    s.SetInt("coinAmount", coins + frame + 1);
    s.SetString("GameLanguage", "tr");
    // Commit stands on the left of || so that it runs on each frame, even after one has succeeded.
    saved = s.Commit() || saved;
  }
  // One line for the parent to search. A notice of 1 means a reason for not saving is set, and
  // tr=1 that the new language can be read although it was not saved.
  std::fprintf(stderr, "\nRESULT coins=%d saved=%d notice=%d tr=%d\n", coins, saved ? 1 : 0,
               s.notSavingReason().empty() ? 0 : 1, s.GetString("GameLanguage") == "tr" ? 1 : 0);
}

struct UnwritableCase {
  const char* name;
  int coins;                                         // stored coins the session must see (-1: none stored)
  std::function<std::string(const ProfileDir&)> make;  // returns the profile dir to open
  std::function<void()> inChild;                     // how the child loses write access
};

void AsNobody() {
  // Root passes over the permission bits, so the folder's mode would not stop it; other users need
  // no change.
  if (geteuid() != 0) return;  // the folder's mode already keeps us out
  // The group goes first: once the user is changed, the process no longer has the right to change
  // its group.
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(5);
}

TEST(SettingsStoreUnwritable, ReadsStoredProgressSaysOnceAndMovesNothing) {
  const UnwritableCase cases[] = {
      {"ReadOnlyFolder", 500,
       [](const ProfileDir& d) {
         chmod(d.db().c_str(), 0644);
         // Mode 0555 lets others list and enter the folder but not create files in it, such as the
         // ones SQLite puts beside a database.
         chmod(d.path().c_str(), 0555);
         return d.path();
       },
       AsNobody},
      {"ReadOnlyFolderAfterAKill", 777,  // the journal of the last frames is still beside it
       [](const ProfileDir& d) {
         InChild([&] {
           SettingsStore s(d.path());
           s.SetInt("coinAmount", 777);
           s.Commit();
           // The child kills itself with the store open, so its journal files are not tidied away.
           // InChild's result is ignored because this end is intended.
           kill(getpid(), SIGKILL);
         });
         // The reader may be another user, so the journal files need read permission as well as
         // the database.
         for (auto& e : std::filesystem::directory_iterator(d.path())) chmod(e.path().c_str(), 0644);
         chmod(d.path().c_str(), 0555);
         return d.path();
       },
       AsNobody},
      {"FullDisk", 500, [](const ProfileDir& d) { return d.path(); },
       [] {
         // With the signal ignored, a write past the limit fails with an error instead of ending
         // the process.
         signal(SIGXFSZ, SIG_IGN);
         // No regular file can grow from here on. The limit does not touch pipes, so the child can
         // still report, and the parent keeps its own limit.
         rlimit none{0, 0};
         setrlimit(RLIMIT_FSIZE, &none);
       }},
      {"DirectoryInPlaceOfTheFile", -1,
       [](const ProfileDir& d) {
         // A folder at the database's path cannot be opened as a file.
         std::filesystem::create_directory(d.db());
         return d.path();
       },
       nullptr},
      {"ProfileBelowARegularFile", -1,
       [](const ProfileDir& d) {
         // The profile path runs through a regular file, so the folder cannot be created.
         WriteFile(d.path() + "/file", "x");
         return d.path() + "/file/profile";
       },
       nullptr},
  };
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileDir dir;
    // The cases with -1 start without a store. The one expecting 777 also begins with 500, which
    // its own child then overwrites.
    if (c.coins >= 0) GameStore(dir.path(), 500);
    std::string profile = c.make(dir);
    // Files with their bytes; a lock file left empty by the attempt is no change.
    auto files = [&] {
      std::map<std::string, std::string> out;
      for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (std::string bytes = ReadFile(e.path().string()); !bytes.empty())
          out[e.path().filename().string()] = bytes;
      return out;
    };
    // Taken after make has set the scene, so only changes by the session count.
    std::map<std::string, std::string> before = files();

    std::string out = InChild([&] {
      // Access is given up in the child alone, so the parent can still compare the files and tidy
      // up.
      if (c.inChild) c.inChild();
      PlayAFewFrames(profile);
    });
    // The space after the number keeps 500 from matching a longer number such as 5000.
    EXPECT_NE(out.find("RESULT coins=" + std::to_string(c.coins) + " "), std::string::npos) << out;
    EXPECT_NE(out.find("saved=0 notice=1 tr=1"), std::string::npos) << out;
    size_t first = out.find("will not be saved");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("will not be saved", first + 1), std::string::npos) << "said more than once:\n" << out;

    // Gives the owner write access back, without which the files in the folder could not be
    // deleted later.
    chmod(dir.path().c_str(), 0700);
    std::map<std::string, std::string> after = files();
    std::string names;
    for (auto& [name, bytes] : after) names += name + " ";
    EXPECT_EQ(after.size(), before.size()) << names;
    EXPECT_TRUE(after == before) << "nothing may be moved or changed; now: " << names;
  }
}

TEST(SettingsStoreUnwritable, TheEngineShowsTheNoticeOnScreenForAWhile) {
  ProfileDir dir;
  WriteFile(dir.path() + "/file", "x");
  EngineOptions o;
  // The profile lies below a regular file, so it cannot be saved to and the engine has something
  // to announce.
  o.profileDir = dir.path() + "/file/profile";
  testing::internal::CaptureStderr();
  Engine e(o);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(e.notice().find("will not be saved"), std::string::npos);
  EXPECT_NE(e.Dump().value("notice", "").find("will not be saved"), std::string::npos);
  // 11 times 60 frames of a sixtieth of a second are 11 seconds of play, by which time the notice
  // must be gone.
  for (int i = 0; i < 11 * 60; ++i) e.RunFrame(1.0f / 60);
  EXPECT_EQ(e.notice(), "") << "a notice, not a permanent banner";
}

// ------------------------------------------------------------- format version

// A store of the first format (settings only) moves to the current one on
// open: its format number is stored, every key and value kept.
TEST(SettingsStoreFormat, AnOlderFileMovesUpKeepingEveryKey) {
  ProfileDir dir;
  const std::string db = dir.path() + "/settings.db";
  Sql(db, "CREATE TABLE settings(key TEXT PRIMARY KEY, type INTEGER, value);"
          "INSERT INTO settings VALUES('coinAmount', 1, 500), ('spearman22222', 1, 1),"
          "('musicVolume', 2, 0.5), ('GameLanguage', 3, 'tr')");
  std::map<std::string, SettingsStore::Value> before;
  {
    SettingsStore s(dir.path());
    // Taken straight after opening, so it holds the four old rows as loaded, before anything new
    // is written.
    before = s.values();
    s.AppendJournal("kept\n", 1);
    ASSERT_TRUE(s.Commit());
  }
  ASSERT_EQ(before.size(), 4u);
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // SQLite keeps this number in the file and starts it at 0. The SQL above leaves it alone, so the
  // 1 was written by the store.
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  // Must come before the close, which refuses while a statement is still open.
  sqlite3_finalize(st);
  sqlite3_close(h);
  SettingsStore again(dir.path());
  EXPECT_EQ(again.values(), before);
  EXPECT_EQ(again.journalText(), "kept\n");
  EXPECT_TRUE(dir.KeptAside().empty());
}

}  // namespace
}  // namespace fh
