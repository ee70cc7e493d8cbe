// The runner's means for tests of screens, on the real menu: `press` by
// name path or by id, and the dump's rectangles of the UI elements, which
// are where a tap lands.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Headless.h"
#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

class ScreenSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.store().SetInt("enchantress22222", 1);  // the Enchanter's "Choose" is shown
    engine.LoadSceneNow("Menu");
  }
  // Runs the steps over `frames` frames, as a scenario file would.
  void Run(int frames, const std::vector<ScenarioStep>& steps) {
    Options o;
    o.headless = true;
    o.frames = frames;
    o.framesGiven = true;
    Scenario s;
    s.steps = steps;
    RunHeadless(engine, o, s);
  }
  bool Logged(const std::string& part) const {
    const auto& lines = engine.logLines();
    return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.error && l.text.find(part) != std::string::npos; });
  }
  uint64_t IdOf(const std::string& name) const { return Scene::FindActive(name)->id(); }
  json DumpedRect(const std::string& name) {
    const json dump = engine.Dump();
    for (const json& o : dump["objects"])
      if (o["name"] == name)
        for (const json& c : o["components"])
          if (c["type"] == "RectTransform") return c["rect"];
    ADD_FAILURE() << name << " not in the dump";
    return json();
  }

  Engine engine{HeadlessOptions()};
};

// Both hero panels hold an "Enchanter" card with a "Choose" button: the
// path tells them apart, and one on a hidden panel presses nothing.
TEST_F(ScreenSteps, PressTakesANamePathThatTellsButtonsOfTheSameNameApart) {
  Run(8, {{2, "press", "Standard Button"},
          {4, "press", "Endless Panel/Enchanter/Choose"},
          {6, "press", "Standard Panel/Enchanter/Choose"}});
  EXPECT_TRUE(Logged("no active object 'Endless Panel/Enchanter/Choose'"));
  EXPECT_EQ(engine.activeScene(), "boss");
  EXPECT_EQ(engine.store().GetInt("characterInt"), 3) << "the standard mode's Enchanter";
}

TEST_F(ScreenSteps, PressTakesTheIdOfTheDump) {
  const uint64_t id = IdOf("Shop Button");
  Run(4, {{2, "press", json(id)}, {3, "press", json(999999)}});
  EXPECT_NE(Scene::FindActive("Market Panel"), nullptr);
  EXPECT_TRUE(Logged("no active object 'id 999999'"));
}

// The title's first button sits left of the centre of the 1280x720 screen,
// 24 reference pixels above it; a hidden panel has no rectangle; a tap at
// the middle of the dumped rectangle presses the button.
TEST_F(ScreenSteps, TheDumpGivesEachShownElementItsRectangleWhereATapLands) {
  Run(1, {});
  EXPECT_EQ(DumpedRect("Standard Button"), json::array({350, 300, 280, 72}));
  EXPECT_TRUE(DumpedRect("Standard Panel").is_null());

  const json shop = DumpedRect("Shop Button");
  ASSERT_TRUE(shop.is_array());
  const float x = shop[0].get<float>() + shop[2].get<float>() / 2, y = shop[1].get<float>() + shop[3].get<float>() / 2;
  Run(3, {{1, "tap", json::array({x, y})}});
  EXPECT_NE(Scene::FindActive("Market Panel"), nullptr);
}

}  // namespace
}  // namespace fh::test
