// The settings panel's "export progress" and "import progress" buttons,
// pressed in the real game binary: a code carried through the clipboard or
// the file into a fresh profile, "cancel", and codes that are refused.
#include <gtest/gtest.h>

#include <functional>

#include "engine/store/ProgressCode.h"
#include "engine/store/SettingsStore.h"
#include "progress/ProgressKeys.h"
#include "tests/core/ScenarioRun.h"

namespace fh::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const json* Text(const json& dump, const std::string& name) {
  const json* o = DumpObject(dump, name);
  const json* t = o ? DumpComponent(*o, "Text") : nullptr;
  return t ? &(*t)["text"] : nullptr;
}

bool Shown(const json& dump, const std::string& name) {
  const json* o = DumpObject(dump, name);
  return o && (*o)["active"] == true;
}

class ProgressButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    NameProgressKeys();
    dir = ProcessFolder("progress_buttons");
  }
  // Plays the title for 40 frames on a profile, with these presets and
  // steps (the settings panel is opened at frame 5); its last frame is
  // dumped to <profile>.json.
  json Title(const std::string& profile, const std::vector<json>& steps, const json& settings = json::object()) {
    json s = {{"frames", 40}, {"settings", settings}, {"steps", {{{"frame", 5}, {"press", "Settings Button"}}}}};
    for (const json& step : steps) s["steps"].push_back(step);
    std::ofstream(dir / (profile + "_scenario.json")) << s.dump();
    const std::string cmd = "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --profile " + profile +
                            " --scenario " + profile + "_scenario.json --dump " + profile + ".json 2>> stderr.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadDump(dir / (profile + ".json"));
  }
  std::string List(const std::string& profile) {
    const std::string cmd = "cd '" + dir.string() + "' && " + FH_BINARY + " settings list --profile " + profile +
                            " > list.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return ReadText(dir / "list.txt");
  }
  static json Press(int frame, const std::string& button) { return {{"frame", frame}, {"press", button}}; }
  static json Clip(int frame, const std::string& text) { return {{"frame", frame}, {"clipboard", text}}; }
  fs::path dir;
};

const json kProgress = {{"coinAmount", 4560}, {"warriorLevel", 7}, {"warriorXP", 12}, {"spearman22222", 1},
                        {"spearmanLevel22", 3}, {"GameLanguage", "tr"}, {"musicVolume", 0.25}};

TEST_F(ProgressButtons, ExportThenImportIntoAFreshProfileGivesTheSameList) {
  // A link in the file's place is replaced, not followed.
  fs::create_directories(dir / "a");
  std::ofstream(dir / "elsewhere.txt") << "keep";
  fs::create_symlink(dir / "elsewhere.txt", dir / "a" / "progress-code.txt");
  const json a = Title("a", {Press(10, "Export Progress")}, kProgress);
  const std::string code = a["device"]["clipboard"];
  EXPECT_EQ(code.rfind("FH1-", 0), 0u) << code;
  EXPECT_EQ(ReadText(dir / "a" / "progress-code.txt"), code + "\n");
  EXPECT_FALSE(fs::is_symlink(dir / "a" / "progress-code.txt"));
  EXPECT_EQ(ReadText(dir / "elsewhere.txt"), "keep");
  ASSERT_TRUE(Shown(a, "Progress Notice"));
  EXPECT_EQ(*Text(a, "Progress Notice Code"), code);
  EXPECT_NE(Text(a, "Progress Notice Text")->get<std::string>().find("panoya kopyaland\u0131"), std::string::npos)
      << "said in the player's language";

  // From the clipboard: the question shows what the code holds, and only
  // "replace" imports it; the title loads again with it.
  const json b = Title("b", {Clip(2, code), Press(10, "Import Progress"), {{"frame", 11}, {"dump", "asked.json"}},
                             Press(20, "Replace")});
  const json asked = ReadDump(dir / "asked.json");
  ASSERT_TRUE(Shown(asked, "Progress Question"));
  const std::string holds = *Text(asked, "Progress Question Text");
  for (const char* part : {"4560", "warrior 7", "spearman 3", "cyborg 1"})
    EXPECT_NE(holds.find(part), std::string::npos) << holds;
  EXPECT_EQ(asked["settings"]["coinAmount"], 0) << "nothing imported before \"replace\"";
  EXPECT_FALSE(Shown(b, "Settings Panel")) << "the title loaded again";
  EXPECT_EQ(b["settings"]["coinAmount"], 4560);
  EXPECT_EQ(List("b"), List("a"));

  // A clipboard without a code: the file beside the store is read instead.
  Title("c", {});
  fs::copy_file(dir / "a" / "progress-code.txt", dir / "c" / "progress-code.txt");
  Title("c", {Clip(2, "hello"), Press(10, "Import Progress"), Press(20, "Replace")});
  EXPECT_EQ(List("c"), List("a"));
}

TEST_F(ProgressButtons, CancelAndRefusedCodesChangeNothing) {
  const auto codeOf = [](const std::function<void(SettingsStore&)>& fill) {
    SettingsStore s("");
    s.SetInt("coinAmount", 10);
    fill(s);
    return ExportProgress(s);
  };
  const std::string good = codeOf([](SettingsStore&) {});
  std::string damaged = good;
  damaged[damaged.size() - 1] = damaged.back() == '0' ? '1' : '0';
  Title("p", {}, {{"coinAmount", 300}});
  const std::string before = List("p");

  const json cancelled = Title("p", {Clip(2, good), Press(10, "Import Progress"),
                                     Press(20, "Progress Question/Box/Close")});
  EXPECT_FALSE(Shown(cancelled, "Progress Question"));
  EXPECT_EQ(List("p"), before) << "cancel";

  struct Case { const char* name; std::string code; const char* language; const char* says; };
  const Case cases[] = {
      {"damaged checksum", damaged, "en", "this code is damaged"},
      {"newer version", "FH2" + good.substr(3), "tr", "daha yeni bir s\u00fcr\u00fcm\u00fcnden"},
      {"level 99", codeOf([](SettingsStore& s) { s.SetInt("warriorLevel", 99); }), "en", "does not allow"},
      {"negative coins", codeOf([](SettingsStore& s) { s.SetInt("coinAmount", -5); }), "tr", "izin vermedi\u011fi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json d = Title("p", {Clip(2, c.code), Press(10, "Import Progress"), Press(20, "Replace")},
                         {{"GameLanguage", c.language}});
    EXPECT_FALSE(Shown(d, "Progress Question")) << "refused before any question";
    ASSERT_TRUE(Shown(d, "Progress Notice"));
    const std::string said = *Text(d, "Progress Notice Text");
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_NE(said.find(c.language == std::string("tr") ? "hi\u00e7bir \u015fey" : "nothing was changed"),
              std::string::npos)
        << said;
    // The language preset is the one change of the run: put it back.
    Title("p", {}, {{"GameLanguage", "en"}});
    EXPECT_EQ(List("p"), before);
  }
}

}  // namespace
}  // namespace fh::test
