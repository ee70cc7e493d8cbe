/*
 * Runs the settings command against a temporary profile directory and checks exit code, both
 * output streams and what the store holds afterwards. Cmd passes string streams in place of the
 * console, so no process has to be started. The calls of one test share a directory, so a later
 * command sees what an earlier one saved, and a SettingsStore opened on it at the end confirms
 * that both agree.
 */
#include "engine/store/SettingsCommand.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/store/SettingsStore.h"
#include "tests/store/StoreTestUtil.h"

namespace fh {
namespace {

using storetest::ProfileDir;

struct CmdResult {
  int code;
  std::string out, err;
};

CmdResult Cmd(const std::string& dir, std::vector<std::string> args) {
  std::ostringstream out, err;
  int code = RunSettingsCommand(args, dir, out, err);
  return {code, out.str(), err.str()};
}

TEST(SettingsCommand, SetGetListDeleteAgreeWithTheStore) {
  ProfileDir dir;
  EXPECT_EQ(Cmd(dir.path(), {"set", "coinAmount", "int", "-250"}).code, 0);
  EXPECT_EQ(Cmd(dir.path(), {"set", "musicVolume", "float", "-12.5"}).code, 0);
  EXPECT_EQ(Cmd(dir.path(), {"set", "SFXVolume", "float", "0.1"}).code, 0);
  EXPECT_EQ(Cmd(dir.path(), {"set", "GameLanguage", "string", "tr"}).code, 0);
  EXPECT_EQ(Cmd(dir.path(), {"set", "note", "string", "two words"}).code, 0);
  EXPECT_EQ(Cmd(dir.path(), {"set", "name", "string", "Şövalye \xf0\x9f\x97\xa1"}).code, 0);  // UTF-8 is fine
  EXPECT_EQ(Cmd(dir.path(), {"delete", "name"}).code, 0);

  CmdResult get = Cmd(dir.path(), {"get", "musicVolume"});
  EXPECT_EQ(get.code, 0);
  EXPECT_EQ(get.out, "-12.5\n");
  EXPECT_EQ(Cmd(dir.path(), {"get", "SFXVolume"}).out, "0.1\n");  // shortest form that reads back

  CmdResult list = Cmd(dir.path(), {"list"});
  EXPECT_EQ(list.code, 0);
  // Keys come in byte order, capitals before lower case, so SFXVolume stands ahead of coinAmount.
  // The key "name" is absent because it was deleted above.
  EXPECT_EQ(list.out,
            "GameLanguage\tstring\ttr\n"
            "SFXVolume\tfloat\t0.1\n"
            "coinAmount\tint\t-250\n"
            "musicVolume\tfloat\t-12.5\n"
            "note\tstring\ttwo words\n");

  {
    // The inner scope closes this store before the next commands open the same file.
    SettingsStore s(dir.path());
    EXPECT_EQ(s.GetInt("coinAmount"), -250);
    EXPECT_EQ(s.GetFloat("SFXVolume"), 0.1f);
    EXPECT_EQ(s.GetString("note"), "two words");
  }

  // Setting another type replaces the key; delete removes it.
  EXPECT_EQ(Cmd(dir.path(), {"set", "coinAmount", "string", "x"}).code, 0);
  EXPECT_EQ(Cmd(dir.path(), {"get", "coinAmount"}).out, "x\n");
  EXPECT_EQ(Cmd(dir.path(), {"delete", "note"}).code, 0);
  SettingsStore s(dir.path());
  EXPECT_FALSE(s.HasKey("note"));
  EXPECT_EQ(s.GetString("coinAmount"), "x");
}

TEST(SettingsCommand, BadInputExitsWithTwoAndSaysWhy) {
  ProfileDir dir;
  // One good value goes in first, so the end of the test can tell an untouched store (one key,
  // still 5) from one that was changed or emptied.
  ASSERT_EQ(Cmd(dir.path(), {"set", "coinAmount", "int", "5"}).code, 0);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // 4294967296 is 2 to the 32nd: a parser that merely cut the number to 32 bits would accept it as
  // 0.
  const Case cases[] = {
      {{}, "missing action"},
      {{"frobnicate"}, "unknown action \"frobnicate\""},
      {{"list", "extra"}, "takes 0 argument(s), got 1"},
      {{"get"}, "takes 1 argument(s), got 0"},
      {{"set", "k", "int"}, "takes 3 argument(s), got 2"},
      {{"set", "k", "bool", "1"}, "unknown type \"bool\""},
      {{"set", "k", "int", "12x"}, "\"12x\" is not a 32-bit int"},
      {{"set", "k", "int", "4294967296"}, "is not a 32-bit int"},
      {{"set", "k", "int", ""}, "is not a 32-bit int"},
      {{"set", "k", "float", "abc"}, "\"abc\" is not a finite float"},
      {{"set", "k", "float", "nan"}, "is not a finite float"},
      {{"set", "", "int", "1"}, "empty key"},
      {{"set", "name", "string", "\xff\xfe"}, "not valid UTF-8"},
      {{"set", "name", "string", "ab\xc3"}, "not valid UTF-8"},       // cut short
      {{"set", "name", "string", "\xc0\xaf"}, "not valid UTF-8"},     // overlong '/'
      {{"set", "name", "string", "\xed\xa0\x80"}, "not valid UTF-8"}, // a surrogate
      {{"set", "\xff", "int", "1"}, "key is not valid UTF-8"},
      {{"get", "missing"}, "no key \"missing\""},
      {{"delete", "missing"}, "no key \"missing\""},
  };
  for (const Case& c : cases) {
    CmdResult r = Cmd(dir.path(), c.args);
    std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(r.code, 2) << shown;
    // Messages are matched as a part of the error text, so the wording around them may change
    // freely.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << " printed: " << r.err;
    // Error text must stay off the output stream, where a script would take it for a value.
    EXPECT_EQ(r.out, "") << shown;
  }
  // Nothing of that reached the store.
  SettingsStore s(dir.path());
  EXPECT_EQ(s.values().size(), 1u);
  EXPECT_EQ(s.GetInt("coinAmount"), 5);
}

}  // namespace
}  // namespace fh
