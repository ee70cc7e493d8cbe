// Template copies are counted and their chain followed before any object is
// made: a tree too wide for the memory and a template copied inside a copy of
// itself are refused, naming the file and the chain of copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Engine.h"
#include "engine/data/AssetLoader.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

namespace fs = std::filesystem;

// An overlay folder holding the given files (path -> text).
fs::path Overlay(const std::string& name, const std::map<std::string, std::string>& files) {
  fs::path dir = fs::path(testing::TempDir()) / name;
  fs::remove_all(dir);
  for (auto& [path, text] : files) {
    fs::create_directories((dir / path).parent_path());
    std::ofstream(dir / path) << text;
  }
  return dir;
}

// n copies of the template at path, as a children list.
std::string Copies(int n, const std::string& path) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += std::string(i ? ", " : "") + "{\"template\": \"" + path + "\"}";
  return out + "]";
}

// Eight small templates, each but the last holding ten copies of the next:
// ten million objects from a few hundred bytes.
std::map<std::string, std::string> WideTree() {
  std::map<std::string, std::string> files;
  for (int level = 1; level <= 8; ++level) {
    std::string text = "{\"name\": \"t" + std::to_string(level) + "\"";
    if (level < 8) text += ", \"children\": " + Copies(10, "templates/w/t" + std::to_string(level + 1));
    files["templates/w/t" + std::to_string(level) + ".json"] = text + "}";
  }
  files["scenes/wide.json"] = R"({"objects": [{"name": "Root", "children": [{"template": "templates/w/t1"}]}]})";
  return files;
}

TEST(TemplateLimits, ATreeTooWideIsRefusedBeforeAnythingIsMade) {
  Engine e(HeadlessOptions(Overlay("fh_wide", WideTree()).string()));
  const std::string error = LoadError(e, "wide");
  // t3 is the smallest copy already past the limit (111111 objects).
  ExpectMentions(error,
                 {"templates/w/t3.json: one copy makes 111111 objects", "100000",
                  "scenes/wide.json > templates/w/t1.json > templates/w/t2.json > templates/w/t3.json",
                  "would make 11111112"},
                 "wide");
  EXPECT_TRUE(Scene::Objects().empty());
  try {
    e.assets().BuildTemplate("templates/w/t2");  // a copy made during play is held to it too
    ADD_FAILURE() << "built";
  } catch (const DataError& err) {
    ExpectMentions(err.what(), {"templates/w/t3.json", "templates/w/t2.json > templates/w/t3.json"}, "copy");
  }
}

TEST(TemplateLimits, TheLimitHoldsForTheWholeLoadAndNotOneObjectLess) {
  const int limit = AssetLoader::maxObjectsPerLoad;
  AssetLoader::maxObjectsPerLoad = 21;
  // 1 + 2 copies of (1 + 9 children) = 21 objects; one more object is too many.
  const std::string leaf = R"({"name": "L", "children": )" + std::string("[{},{},{},{},{},{},{},{},{}]") + "}";
  fs::path dir = Overlay("fh_limit", {{"templates/ten.json", leaf},
                                      {"scenes/fits.json", R"({"objects": [{"name": "A", "children": )" +
                                                               Copies(2, "templates/ten") + "}]}"},
                                      {"scenes/over.json", R"({"objects": [{"name": "A", "children": )" +
                                                               Copies(2, "templates/ten") + "}, {\"name\": \"B\"}]}"}});
  {
    Engine e(HeadlessOptions(dir.string()));
    e.LoadSceneNow("fits");
    EXPECT_EQ(Scene::Objects().size(), 21u);
    ExpectMentions(LoadError(e, "over"), {"scenes/over.json: would make 22 objects", "21 allowed"}, "over");
  }
  AssetLoader::maxObjectsPerLoad = limit;
}

TEST(TemplateLimits, ALoopNamesTheFileWhereItClosesAndTheChain) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::vector<std::string> mentions;
  };
  const std::string button = R"({"name": "Button", "children": [{"name": "Label"}]})";
  const Case cases[] = {
      {"self among added children",
       {{"templates/ui/button.json", button},
        {"templates/n/self.json",
         R"({"template": "templates/ui/button", "children": [{"name": "Again", "template": "templates/n/self"}]})"},
        {"scenes/s.json", R"({"objects": [{"template": "templates/n/self"}]})"}},
       {"templates/n/self.json: object 'Button/Again': copies the template 'templates/n/self.json'",
        "copies: scenes/s.json > templates/n/self.json > templates/n/self.json"}},
      {"two templates copying each other",
       {{"templates/a.json", R"({"name": "A", "children": [{"template": "templates/b"}]})"},
        {"templates/b.json", R"({"name": "B", "children": [{"name": "X", "children": [{"template": "templates/a"}]}]})"},
        {"scenes/s.json", R"({"objects": [{"name": "Top", "children": [{"template": "templates/a"}]}]})"}},
       {"templates/b.json: object 'Top/A/B/X/A'",
        "copies: scenes/s.json > templates/a.json > templates/b.json > templates/a.json"}},
  };
  for (const Case& c : cases) {
    Engine e(HeadlessOptions(Overlay("fh_loop", c.files).string()));
    const std::string error = LoadError(e, "s");
    ExpectMentions(error, c.mentions, c.name);
    EXPECT_EQ(error.find("button.json"), std::string::npos) << c.name << ": " << error;
  }
}

// The same template many times over, and in many places, is no loop.
TEST(TemplateLimits, RepeatedCopiesThatAreNoLoopLoad) {
  fs::path dir = Overlay("fh_repeat", {{"templates/ui/button.json", R"({"name": "Button", "children": [{"name": "Label"}]})"},
                                       {"templates/panel.json", R"({"name": "Panel", "children": )" +
                                                                    Copies(3, "templates/ui/button") + "}"},
                                       {"scenes/s.json", R"({"objects": [{"template": "templates/panel"},
                                          {"template": "templates/ui/button", "children": [{"template": "templates/ui/button"}]}]})"}});
  Engine e(HeadlessOptions(dir.string()));
  e.LoadSceneNow("s");
  EXPECT_EQ(Scene::Objects().size(), 7u + 4u);
}

}  // namespace
}  // namespace fh::test
