// The progress as a code: export and import through `settings`, and codes
// that are damaged, newer or out of range, which change nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/store/ProgressCode.h"
#include "engine/store/SettingsCommand.h"
#include "engine/store/SettingsStore.h"
#include "progress/ProgressKeys.h"
#include "tests/store/StoreTestUtil.h"

namespace fh {
namespace {

using storetest::ProfileDir;

// What one settings command left behind: its exit status (0 for success, 2 for a refused import)
// and the text of each stream.
struct Result {
  int status;
  std::string out, err;
};
// Runs the command in this process with string streams in place of the terminal. Only the profile
// path is passed, so successive calls share progress through the profile's files.
Result Cmd(const std::string& profile, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunSettingsCommand(args, profile, out, err);
  return {status, out.str(), err.str()};
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgressCode : public ::testing::Test {
 protected:
  // Names the keys before each test body, so that Fill, CodeOf and the imports all run with them
  // in place.
  void SetUp() override { NameProgressKeys(); }
  // A profile holding some of each kind of progress.
  void Fill(const std::string& profile) {
    // Local to Fill, so the store is closed before a command opens the same profile.
    SettingsStore s(profile);
    s.SetInt("warriorLevel", 7);
    s.SetInt("warriorXP", 123);
    s.SetInt("spearmanLevel22", 3);
    s.SetInt("coinAmount", 4560);
    s.SetInt("spearman22222", 1);
    s.SetString("GameLanguage", "tr");
    s.SetFloat("musicVolume", 0.25f);
    s.SetFloat("SFXVolume", 0.8f);
    ASSERT_TRUE(s.Commit());
  }
  // The code of a store holding these values, whatever they are.
  std::string CodeOf(const std::function<void(SettingsStore&)>& fill) {
    // Export applies no ranges: a level of 99 still becomes a well-formed code, which lets the
    // refusal cases test the import's own checks.
    SettingsStore s("");
    fill(s);
    return ExportProgress(s);
  }
};

TEST_F(ProgressCode, ExportThenImportIntoAFreshProfileGivesTheSameList) {
  ProfileDir a, b;
  Fill(a.path());
  const std::string file = a.path() + "/progress.txt";
  ASSERT_EQ(Cmd(a.path(), {"export", file}).status, 0);
  const std::string code = ReadAll(file);
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(code.rfind("FH1-", 0), 0u) << code;
  EXPECT_LT(code.size(), 400u) << "short enough to paste";
  ASSERT_EQ(Cmd(b.path(), {"import", file}).status, 0);
  EXPECT_EQ(Cmd(b.path(), {"list"}).out, Cmd(a.path(), {"list"}).out);

  // Standard output gives the same code; importing it again changes nothing.
  EXPECT_EQ(Cmd(a.path(), {"export", "-"}).out, code);
  ASSERT_EQ(Cmd(b.path(), {"import", file}).status, 0);
  EXPECT_EQ(Cmd(b.path(), {"list"}).out, Cmd(a.path(), {"list"}).out);
}

TEST_F(ProgressCode, ImportReplacesTheProgressAndForgetsARunCutShort) {
  ProfileDir a, b;
  Fill(a.path());
  const std::string file = a.path() + "/progress.txt";
  ASSERT_EQ(Cmd(a.path(), {"export", file}).status, 0);
  {
    SettingsStore s(b.path());
    s.SetInt("enchanterLevel", 9);     // progress the code does not have: replaced (gone)
    s.SetString("adUnitRevive", "x");  // not progress: kept
    s.AppendJournal("a run\n", 10);
    ASSERT_TRUE(s.Commit());
  }
  // The block above has closed its store, so the command works on what was committed, journal
  // included.
  ASSERT_EQ(Cmd(b.path(), {"import", file}).status, 0);
  SettingsStore s(b.path());
  EXPECT_FALSE(s.HasKey("enchanterLevel"));
  EXPECT_EQ(s.GetString("adUnitRevive"), "x");
  EXPECT_EQ(s.GetInt("coinAmount"), 4560);
  EXPECT_EQ(s.journalText(), "") << "the run belonged to the progress replaced";
}

TEST_F(ProgressCode, RefusedCodesSayWhyAndChangeNothing) {
  ProfileDir a, b;
  Fill(a.path());
  Fill(b.path());
  ASSERT_EQ(Cmd(a.path(), {"export", a.path() + "/good.txt"}).status, 0);
  const std::string good = ReadAll(a.path() + "/good.txt");
  std::string flipped = good;
  // Index 8 lies behind the four characters "FH1-", so the change hits the body. An 'A' becomes
  // 'B' and any other character 'A', so the code is sure to differ.
  flipped[8] = flipped[8] == 'A' ? 'B' : 'A';
  struct Case { const char* name; std::string code; const char* says; };
  // The missing piece is characters 10 to 13. The rows made by CodeOf are intact codes and are
  // refused for their values alone.
  const Case cases[] = {
      {"one letter changed", flipped, "damaged"},
      {"a piece missing", good.substr(0, 10) + good.substr(14), "damaged"},
      {"checksum cut", good.substr(0, good.size() - 3), "damaged"},
      {"newer", "FH2" + good.substr(3), "newer version"},
      {"not a code", "hello", "not a progress code"},
      {"empty", "", "not a progress code"},
      {"level 99", CodeOf([](SettingsStore& s) { s.SetInt("warriorLevel", 99); }), "out of its range (1 to 10)"},
      {"negative coins", CodeOf([](SettingsStore& s) { s.SetInt("coinAmount", -5); }), "out of its range"},
      {"level as text", CodeOf([](SettingsStore& s) { s.SetString("warriorLevel", "7"); }), "out of its range"},
      {"volume 3", CodeOf([](SettingsStore& s) { s.SetFloat("musicVolume", 3); }), "out of its range"},
      {"language", CodeOf([](SettingsStore& s) { s.SetString("GameLanguage", "xx"); }), "does not know"},
  };
  // Taken once for all cases, so a change let through by one refused code also shows in the cases
  // after it.
  const std::string before = Cmd(b.path(), {"list"}).out;
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the command reads it.
    std::ofstream(b.path() + "/code.txt", std::ios::trunc) << c.code;
    const Result r = Cmd(b.path(), {"import", b.path() + "/code.txt"});
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << c.name;
    EXPECT_EQ(Cmd(b.path(), {"list"}).out, before) << c.name;
  }
  // A file that does not exist ends with the same status as a refused code.
  EXPECT_EQ(Cmd(b.path(), {"import", b.path() + "/missing.txt"}).status, 2);
}

// A good code that the store cannot take (another process holds its write
// lock) leaves the progress and the run cut short as they were.
TEST_F(ProgressCode, AnImportTheStoreCannotSaveChangesNothing) {
  ProfileDir a, b;
  Fill(a.path());
  const std::string code = CodeOf([](SettingsStore& s) { s.SetInt("coinAmount", 99); });
  // Set before the store is made, so that the held lock does not cost the test a long wait.
  storetest::ShortWaits waits(50, 50);
  SettingsStore s(a.path());
  s.AppendJournal("a run\n", 10);
  ASSERT_TRUE(s.Commit());
  // Taken only after the store has opened and committed, so the failure falls on the import's save
  // and not on the opening.
  auto holder = storetest::HoldWriteLock(a.db());
  std::string error;
  ProgressRefusal why = ProgressRefusal::None;
  EXPECT_FALSE(ImportProgress(s, code, error, &why));
  EXPECT_EQ(why, ProgressRefusal::Save) << error;
  // First the open store's own view, then, through a second store below, the file: both must still
  // hold the old progress.
  EXPECT_EQ(s.GetInt("coinAmount"), 4560);
  EXPECT_EQ(s.GetInt("warriorLevel"), 7);
  EXPECT_EQ(s.journalText(), "a run\n");
  holder.reset();
  // With the lock gone this save succeeds, and it must not bring in the 99 coins of the failed
  // import.
  ASSERT_TRUE(s.Finish());
  SettingsStore again(a.path());
  EXPECT_EQ(again.GetInt("coinAmount"), 4560);
  EXPECT_EQ(again.journalText(), "a run\n");
}

}  // namespace
}  // namespace fh
