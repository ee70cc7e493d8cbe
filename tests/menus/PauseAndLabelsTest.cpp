// The pause, its panels and the pause key in the real scenes, and the
// translation of every label the scenes show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/data/AssetLoader.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

namespace fs = std::filesystem;

// An object by its path of names from a top-level object, shown or not.
GameObject* Find(const std::string& path) {
  // The object found so far; null on the first turn, which makes that turn search the top-level
  // objects and later turns the children of the last match.
  GameObject* o = nullptr;
  size_t start = 0;
  while (true) {
    const size_t cut = path.find('/', start);
    // With the path "Pause Canvas/Settings" the first turn has cut = 12 and takes "Pause Canvas";
    // the second starts at 13, finds no slash and takes the rest.
    const std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    GameObject* next = nullptr;
    if (!o) {
      // Objects already marked removed may still be listed, so they are skipped. Of several
      // top-level objects with the same name the last one wins.
      for (GameObject* g : Scene::Objects())
        if (g->name == part && !g->removed() && !g->transform().parent()) next = g;
    } else {
      for (Transform* t : o->transform().children())
        if (t->gameObject().name == part) next = &t->gameObject();
    }
    // One missing name ends the search, so callers that dereference the result need a path that
    // exists.
    if (!next) return nullptr;
    o = next;
    if (cut == std::string::npos) return o;
    start = cut + 1;
  }
}

// False for a missing object as well as for an inactive one, so a passing EXPECT_FALSE does not
// prove that the path exists.
bool Shown(const std::string& path) {
  GameObject* o = Find(path);
  return o && o->activeInHierarchy();
}

// Googletest builds a new fixture for each test, so each starts with its own headless engine.
// Within one test the scenes share that engine.
class PauseKey : public ::testing::Test {
 protected:
  void Open(const std::string& scene) {
    engine.LoadSceneNow(scene);
    Frames(engine, 3);
  }
  // One frame with the key down, then one with it up, so that two calls in a row are two presses
  // and not one long hold.
  void Escape() {
    Input::state().pause = true;
    engine.RunFrame(1.0f / 60);
    Input::state().pause = false;
    engine.RunFrame(1.0f / 60);
  }
  Engine engine{HeadlessOptions()};
};

TEST_F(PauseKey, PausesResumesAndClosesTheTopPanelInBothGameScenes) {
  for (const std::string scene : {"boss", "endless"}) {
    Open(scene);
    Escape();
    EXPECT_TRUE(Shown("Pause Canvas/Pause Panel")) << scene;
    EXPECT_EQ(Time::timeScale(), 0) << scene;

    ASSERT_TRUE(CallOperation(*Find("Pause Canvas"), "settingsOpen"));
    Escape();  // closes the settings over the pause panel, nothing more
    EXPECT_FALSE(Shown("Pause Canvas/Settings/Settings Panel")) << scene;
    EXPECT_TRUE(Shown("Pause Canvas/Pause Panel")) << scene;
    EXPECT_EQ(Time::timeScale(), 0) << scene;

    // Only the pause panel is left now, so this press resumes the game and time runs again.
    Escape();
    EXPECT_FALSE(Shown("Pause Canvas/Pause Panel")) << scene;
    EXPECT_EQ(Time::timeScale(), 1) << scene;
  }
}

TEST_F(PauseKey, DoesNothingOnTheDeathScreen) {
  Open("boss");
  GameObject* hero = Scene::FindAllWithTag("Player").at(0);
  // Deals one hit per frame until the death screen is up, so the test needs no knowledge of the
  // hero's health; 200 tries keep it from looping for good. The screen is told by its Canvas
  // component being enabled, not by the object being active.
  for (int i = 0; i < 200 && !Find("Death Canvas")->GetComponent<Canvas>()->enabled; ++i) {
    CallOperation(*hero, "TakeDamage");
    engine.RunFrame(1.0f / 60);
  }
  ASSERT_TRUE(Find("Death Canvas")->GetComponent<Canvas>()->enabled);
  // Time must already stand still here, or the last check could not show that the key left it
  // frozen.
  ASSERT_EQ(Time::timeScale(), 0);
  Escape();
  EXPECT_FALSE(Shown("Pause Canvas/Pause Panel"));
  EXPECT_EQ(Time::timeScale(), 0) << "a dead hero stays frozen";
}

TEST_F(PauseKey, ClosesTheMenusPanelsAndLeavesTheTitleAlone) {
  Open("Menu");
  // With no panel open the key has nothing to close, and the title must stay loaded.
  Escape();
  EXPECT_EQ(engine.activeScene(), "Menu");
  for (const std::string op : {"standart", "endless", "marketPanelOpen", "settingsOpen"}) {
    ASSERT_TRUE(CallOperation(*Find("Menu Canvas"), op));
    engine.RunFrame(1.0f / 60);
    Escape();
    // All four panels are checked after each press, not just the one that was opened, so a key
    // that closes one panel and opens another fails too.
    for (const std::string panel : {"Standard Panel", "Endless Panel", "Market Panel", "Settings/Settings Panel"})
      EXPECT_FALSE(Shown("Menu Canvas/" + panel)) << op << ": " << panel;
  }
  // A notice over the settings panel (an exported progress code) closes first.
  ASSERT_TRUE(CallOperation(*Find("Menu Canvas"), "settingsOpen"));
  ASSERT_TRUE(CallOperation(*Find("Menu Canvas/Settings/Progress"), "ExportProgress"));
  engine.RunFrame(1.0f / 60);
  ASSERT_TRUE(Shown("Menu Canvas/Settings/Progress/Progress Notice"));
  Escape();
  EXPECT_FALSE(Shown("Menu Canvas/Settings/Progress/Progress Notice"));
  EXPECT_TRUE(Shown("Menu Canvas/Settings/Settings Panel"));
  Escape();
  EXPECT_FALSE(Shown("Menu Canvas/Settings/Settings Panel"));
  EXPECT_EQ(engine.activeScene(), "Menu");
}

// Every "defaultText" of a label in the game's scenes and templates, also
// the ones given through template overrides.
void CollectLabels(const json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    for (auto& [k, v] : j.items()) {
      // Matches "Say" itself or a key that ends in "/Say": "Title/Say" has 9 characters and is
      // compared from position 5. The length test comes first because size() - 4 would wrap round
      // on a shorter key.
      const bool sayOverride = k == "Say" || (k.size() > 4 && k.compare(k.size() - 4, 4, "/Say") == 0);
      if (sayOverride && v.is_object() && v.contains("defaultText")) out.insert(v["defaultText"].get<std::string>());
    }
    if (j.contains("type") && j["type"] == "Say" && j.contains("defaultText"))
      out.insert(j["defaultText"].get<std::string>());
    if (j.contains("type") && j["type"] == "AdCardContent")  // the advert card's texts
      for (const char* k : {"title", "tagline", "play"})
        if (j.contains(k)) out.insert(j[k].get<std::string>());
    // Goes into every value, also below an object that has just matched, since labels can be
    // nested at any depth. The set keeps a repeated text once.
    for (auto& [k, v] : j.items()) CollectLabels(v, out);
  } else if (j.is_array()) {
    for (auto& v : j) CollectLabels(v, out);
  }
}

TEST(Labels, EveryLabelOfTheGameHasItsTurkishText) {
  std::set<std::string> labels;
  const fs::path root = AssetLoader::DefaultBuiltinDir();
  for (const char* dir : {"scenes", "templates"})
    for (auto& f : fs::recursive_directory_iterator(root / dir))
      if (f.path().extension() == ".json") {
        std::ifstream in(f.path());
        CollectLabels(json::parse(in), labels);
      }
  // Guards against a wrong folder or a changed file format: with no labels collected the loop
  // below would pass without checking anything.
  ASSERT_GT(labels.size(), 20u);
  GameLanguage language;
  // Fills the word table, so it has to run before the first lookup.
  language.WordDefine();
  for (const std::string& l : labels)
    EXPECT_NE(GameLanguage::FindInDict(language.langID, l), "Untranslated") << "label \"" << l << "\"";
}

TEST(Labels, TextsTheEngineDrawsFollowTheLanguage) {
  struct Case { std::string stored, text, shown; };
  const Case cases[] = {
      {"tr", "ADVERT", "REKLAM"},
      {"tr", "PLAY FREE", "BEDAVA OYNA"},
      {"tr", "Reward in 3 s", "Reward in 3 s"},  // not in the table: as written, never "Untranslated"
      {"en", "ADVERT", "ADVERT"},
  };
  for (const Case& c : cases) {
    Engine e(HeadlessOptions());
    // The language is stored before the component is created and the frame runs, so that it is
    // there when the component starts. A new engine for each case keeps one case's objects out of
    // the next.
    e.store().SetString("GameLanguage", c.stored);
    Scene::Create("Language")->AddComponent<GameLanguage>();
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(UIText::Translate(c.text), c.shown) << c.stored << " / " << c.text;
  }
}

// The scan of the scenes accepts any translation; this test pins the exact wording, so changing
// one of these entries in the table has to be matched here.
TEST(Labels, ThePartsOwnEntriesKeepTheirTexts) {
  GameLanguage language;
  language.WordDefine();
  const std::pair<const char*, const char*> entries[] = {
      {"Standart", "normal"}, {"Endless", "sonsuz"}, {"exit", "\u00e7\u0131k\u0131s"},
      {"select", "se\u00e7"},  // with its cedilla: "sec" was a slip
      {"buy", "sat\u0131n al"}, {"mystery character", "gizemli karakter"}, {"coming soon!", "yak\u0131nda gelecek!"},
      {"resume", "devam et"}, {"restart", "yeniden oyna"}, {"game paused", "oyun durdu"}, {"game over", "oyun bitti"},
      {"earn 2x", "2x kazan"}, {"settings", "ayarlar"}, {"BACK", "geri"}, {"music", "m\u00fczik"}, {"language", "dil"},
      {"congratulations you finished the game", "tebrikler oyunu bitirdiniz"}};
  for (auto& [en, tr] : entries) EXPECT_EQ(GameLanguage::FindInDict(language.langID, en), tr) << en;
}

}  // namespace
}  // namespace fh::test
