// A store still locked by another process when the game quits: the changes
// since the lock wait in a side file and the next start saves them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/store/SettingsCommand.h"
#include "engine/store/SettingsStore.h"
#include "tests/store/StoreTestUtil.h"

namespace fh {
namespace {

namespace fs = std::filesystem;
using storetest::HoldWriteLock;
using storetest::ProfileDir;
using storetest::ReadFile;
using storetest::ShortWaits;
using storetest::WriteFile;

// The value stored in the file itself, read behind the store's back (a
// store opened here would merge the side file first); -1 when absent.
long long StoredInt(const std::string& db, const std::string& key) {
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(h);
  return v;
}

void Progress(const std::string& dir, int coins) {
  SettingsStore s(dir);
  s.SetInt("coinAmount", coins);
  s.SetInt("warriorLevel", 3);
  s.SetString("unlockedHero", "spearman");
  ASSERT_TRUE(s.Commit());
}

// Files of the profile whose names start with prefix.
std::vector<std::string> Named(const ProfileDir& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
  return out;
}

TEST(StoreLockedAtQuit, ThePlaySinceTheLockIsSavedAtTheNextStart) {
  ProfileDir dir;
  Progress(dir.path(), 42);
  ShortWaits waits(100, 20);
  auto holder = HoldWriteLock(dir.db());
  testing::internal::CaptureStderr();
  {
    SettingsStore s(dir.path());
    ASSERT_TRUE(s.waitingForLock());
    s.SetInt("coinAmount", 777);
    s.SetFloat("musicVolume", std::nanf(""));
    s.SetFloat("SFXVolume", -0.25f);
    s.DeleteKey("unlockedHero");
    EXPECT_FALSE(s.Commit());
  }
  std::string log = testing::internal::GetCapturedStderr();
  const std::string side = dir.db() + ".pending";
  EXPECT_NE(log.find("kept the 4 unsaved change(s) aside in " + side), std::string::npos) << log;
  EXPECT_TRUE(fs::is_regular_file(side));
  EXPECT_EQ(Named(dir, "settings.db.pending.tmp"), std::vector<std::string>{}) << "the temporary name is gone";
  EXPECT_EQ(StoredInt(dir.db(), "coinAmount"), 42) << "the lock kept it out of the file";

  holder.reset();
  testing::internal::CaptureStderr();
  {
    EngineOptions o;
    o.profileDir = dir.path();
    Engine e(o);  // the first scene would read these
    EXPECT_EQ(e.store().GetInt("coinAmount"), 777);
    EXPECT_EQ(e.store().GetInt("warriorLevel"), 3) << "keys the last game did not change stay";
    EXPECT_TRUE(std::isnan(e.store().GetFloat("musicVolume", 1)));
    EXPECT_EQ(e.store().GetFloat("SFXVolume"), -0.25f);
    EXPECT_FALSE(e.store().HasKey("unlockedHero"));
    EXPECT_EQ(e.notice(), "The last game's progress was kept aside and is saved now");
  }
  log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("saved the 4 change(s) the last game kept aside"), std::string::npos) << log;
  EXPECT_NE(ReadFile(dir.path() + "/fourheroes.log").find("kept aside"), std::string::npos);
  EXPECT_FALSE(fs::exists(side)) << "removed once merged";
  EXPECT_EQ(StoredInt(dir.db(), "coinAmount"), 777);
  EXPECT_EQ(StoredInt(dir.db(), "unlockedHero"), -1);
}

// Games in a row meet the lock: each keeps its changes with those already
// aside; the side file goes only once all of them are saved.
TEST(StoreLockedAtQuit, ChangesKeptAsideTwiceAreAllSaved) {
  ProfileDir dir;
  Progress(dir.path(), 42);
  ShortWaits waits(100, 20);
  auto holder = HoldWriteLock(dir.db());
  const std::string side = dir.db() + ".pending";
  testing::internal::CaptureStderr();
  {
    SettingsStore first(dir.path());
    first.SetInt("coinAmount", 600);
  }
  {
    // Another game that started before the first quit: it has nothing to
    // merge, and its quit adds to the side file instead of writing over it.
    fs::rename(side, side + ".later");
    SettingsStore other(dir.path());
    other.SetInt("characterInt", 2);
    EXPECT_FALSE(other.Commit());
    fs::rename(side + ".later", side);
  }
  {
    SettingsStore second(dir.path());
    EXPECT_EQ(second.GetInt("coinAmount"), 600) << "merged while still locked";
    EXPECT_EQ(second.GetInt("characterInt"), 2);
    EXPECT_EQ(second.keptAsideNotice(), "The last game's progress is kept aside and will be saved");
    second.SetInt("warriorLevel", 5);
    EXPECT_FALSE(second.Commit());
    EXPECT_TRUE(fs::exists(side)) << "not saved yet, so not removed";
  }
  testing::internal::GetCapturedStderr();
  holder.reset();
  SettingsStore s(dir.path());
  EXPECT_EQ(s.GetInt("coinAmount"), 600);
  EXPECT_EQ(s.GetInt("warriorLevel"), 5);
  EXPECT_EQ(s.GetInt("characterInt"), 2);
  EXPECT_EQ(StoredInt(dir.db(), "warriorLevel"), 5);
  EXPECT_FALSE(fs::exists(side));
}

// A side file that cannot be read as one is kept aside and named; the start
// goes on with the store as it is. A link is never followed.
TEST(StoreLockedAtQuit, AnUnreadableSideFileIsKeptAsideAndNamed) {
  struct Case {
    const char* name;
    const char* text;  // null: made below
  };
  const Case cases[] = {
      {"not JSON", "{\"set\": {\"coinAmount\": {\"int\": 7"},
      {"another shape", "[1, 2, 3]"},
      {"a value of no type", R"({"set": {"coinAmount": {"long": 7}}, "deleted": []})"},
      {"an int too big", R"({"set": {"coinAmount": {"int": 9999999999}}, "deleted": []})"},
      {"a float too big", R"({"set": {"musicVolume": {"float": 1e300}}, "deleted": []})"},
      {"a deleted number", R"({"set": {}, "deleted": [3]})"},
      {"a link", nullptr},
      {"a folder", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileDir dir;
    Progress(dir.path(), 42);
    const std::string side = dir.db() + ".pending";
    const std::string target = dir.path() + "/elsewhere.json";
    const std::string valid = R"({"set": {"coinAmount": {"int": 1}}, "deleted": []})";
    if (c.text) {
      WriteFile(side, c.text);
    } else if (std::string(c.name) == "a link") {
      WriteFile(target, valid);
      fs::create_symlink(target, side);
    } else {
      fs::create_directories(side + "/inside");
    }
    testing::internal::CaptureStderr();
    {
      SettingsStore s(dir.path());
      EXPECT_EQ(s.GetInt("coinAmount"), 42);
      EXPECT_EQ(s.keptAsideNotice(), "");
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const std::vector<std::string> aside = Named(dir, "settings.db.pending.broken-");
    ASSERT_EQ(aside.size(), 1u) << log;
    EXPECT_NE(log.find("cannot be read from " + side), std::string::npos) << log;
    EXPECT_NE(log.find("kept it as " + dir.path() + "/" + aside[0]), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(fs::symlink_status(side)));
    EXPECT_EQ(StoredInt(dir.db(), "coinAmount"), 42);
    if (!c.text && std::string(c.name) == "a link") {
      EXPECT_EQ(ReadFile(target), valid) << "the link's target is untouched";
    }
  }
}

// The game itself: another process holds the store across the whole run
// and past its quit; a later start without the lock has all the progress.
TEST(StoreLockedAtQuit, TheGameKeepsItsProgressAcrossALockHeldPastQuit) {
  ProfileDir dir;
  Progress(dir.path(), 42);
  const std::string scenario = dir.path() + "/coins.json";
  WriteFile(scenario, R"({"scene": "Menu", "frames": 30, "settings": {"coinAmount": 777}})");
  auto holder = HoldWriteLock(dir.db());
  const std::string run = std::string(FH_BINARY) + " --headless --profile '" + dir.path() + "' --scenario '" +
                          scenario + "' 2> '" + dir.path() + "/stderr.txt'";
  EXPECT_EQ(std::system(run.c_str()), 0);
  EXPECT_EQ(StoredInt(dir.db(), "coinAmount"), 42);
  const std::string gameLog = ReadFile(dir.path() + "/fourheroes.log");
  EXPECT_NE(gameLog.find("aside in " + dir.db() + ".pending"), std::string::npos) << gameLog;
  holder.reset();
  const std::string get = std::string(FH_BINARY) + " settings get coinAmount --profile '" + dir.path() + "'";
  FILE* p = popen(get.c_str(), "r");
  char buf[64] = {};
  ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
  pclose(p);
  EXPECT_STREQ(buf, "777\n");
  EXPECT_EQ(StoredInt(dir.db(), "coinAmount"), 777);
}

// ------------------------------------------------------------- settings set

int Set(const std::string& dir, const std::string& value, std::string& err) {
  std::ostringstream out, errs;
  int code = RunSettingsCommand({"set", "coinAmount", "int", value}, dir, out, errs);
  err = errs.str();
  return code;
}

TEST(SettingsSetUnderALock, TheExitStatusSaysWhetherTheValueIsStored) {
  ProfileDir dir;
  Progress(dir.path(), 42);
  ShortWaits waits(300, 1000);
  std::string err;
  {
    // Held past the wait of opening, let go during the patient one at the end.
    auto holder = HoldWriteLock(dir.db());
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(450));
      holder.reset();
    });
    testing::internal::CaptureStderr();
    const int code = Set(dir.path(), "500", err);
    testing::internal::GetCapturedStderr();
    release.join();
    EXPECT_EQ(code, 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(StoredInt(dir.db(), "coinAmount"), 500);
  }
  {
    auto holder = HoldWriteLock(dir.db());  // held until after the command
    testing::internal::CaptureStderr();
    const int code = Set(dir.path(), "600", err);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("could not write " + dir.db()), std::string::npos) << err;
    EXPECT_NE(err.find("kept in " + dir.db() + ".pending"), std::string::npos) << err;
    EXPECT_EQ(StoredInt(dir.db(), "coinAmount"), 500);
  }
  EXPECT_EQ(SettingsStore(dir.path()).GetInt("coinAmount"), 600) << "saved at the next start";
}

}  // namespace
}  // namespace fh
