// The real game binary on tests/scenarios/comfort_options.json: the first
// half at half speed with the vibration and the damage numbers off while
// the Cyborg fights and is hurt, the second at full speed with them on and
// the HUD left-handed, all changed during the run; and on
// comfort_ui_scale.json: the title and the hero choice at UI scales 1 and
// 1.5.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/core/ScenarioRun.h"

namespace fh::test {
namespace {

int DamageNumbersShown(const nlohmann::json& dump) {
  const nlohmann::json* o = DumpObject(dump, "Damage Numbers");
  const nlohmann::json* c = o ? DumpComponent(*o, "DamageNumbers") : nullptr;
  return c ? (*c)["shown"].get<int>() : -1;
}

int DamageNumberObjects(const nlohmann::json& dump) {
  int n = 0;
  for (const nlohmann::json& o : dump["objects"]) n += o["name"] == "Damage Number";
  return n;
}

float AnchorX(const nlohmann::json& dump, const std::string& name) {
  const nlohmann::json* o = DumpObject(dump, name);
  const nlohmann::json* r = o ? DumpComponent(*o, "RectTransform") : nullptr;
  return r ? (*r)["anchorMin"][0].get<float>() : -1;
}

TEST(ComfortScenario, OptionsChangedDuringARunTakeHoldAtOnce) {
  ScenarioRun run("comfort_options");
  ASSERT_TRUE(run.ok()) << "see " << run.stderrPath();
  const nlohmann::json slow = run.Dump("slow.json"), full = run.Dump("full.json");
  ASSERT_TRUE(slow.is_object() && full.is_object());

  EXPECT_NEAR(slow["time"].get<double>(), 1200 * 0.0166667 / 2, 0.01) << "half speed";
  EXPECT_NEAR(full["time"].get<double>() - slow["time"].get<double>(), 600 * 0.0166667, 0.01);
  EXPECT_EQ(slow["timeScale"], 1) << "the game's own scale is untouched";

  EXPECT_GE(slow["device"]["vibrateCalls"].get<int>(), 3) << "the game still calls the device";
  EXPECT_EQ(slow["device"]["vibrations"], 0);
  EXPECT_GE(full["device"]["vibrations"].get<int>(), 1);

  EXPECT_EQ(DamageNumberObjects(slow), 0);
  EXPECT_EQ(DamageNumbersShown(slow), 0);
  EXPECT_GT(DamageNumbersShown(full) + DamageNumberObjects(full), 0) << "the Cyborg's hits float their damage again";

  EXPECT_EQ(AnchorX(slow, "Character Panel"), 0);
  EXPECT_EQ(AnchorX(full, "Character Panel"), 1) << "the hero panel went to the right";
  EXPECT_EQ(AnchorX(full, "Pause Button"), 0) << "the pause button went to the left";
}

// Every shown button's dumped rectangle (1280x720 pixels), by object id.
std::map<int, std::vector<float>> ButtonRects(const nlohmann::json& dump) {
  std::map<int, std::vector<float>> out;
  for (const nlohmann::json& o : dump["objects"]) {
    const nlohmann::json* r = DumpComponent(o, "RectTransform");
    if (DumpComponent(o, "Button") && r && (*r)["rect"].is_array()) out[o["id"]] = (*r)["rect"].get<std::vector<float>>();
  }
  return out;
}

TEST(ComfortScenario, UiScaleMakesTheButtonsOneAndAHalfTimesAsBig) {
  ScenarioRun run("comfort_ui_scale");
  ASSERT_TRUE(run.ok()) << "see " << run.stderrPath();
  for (const char* screen : {"title", "heroes"}) {
    const auto normal = ButtonRects(run.Dump(std::string(screen) + "_1.json"));
    const auto grown = ButtonRects(run.Dump(std::string(screen) + "_15.json"));
    EXPECT_GE(normal.size(), 6u) << screen;
    EXPECT_EQ(grown.size(), normal.size()) << screen;
    for (const auto& [id, r] : normal) {
      ASSERT_TRUE(grown.count(id)) << screen << " " << id;
      EXPECT_NEAR(grown.at(id)[2], r[2] * 1.5f, 0.01f) << screen << " " << id;
      EXPECT_NEAR(grown.at(id)[3], r[3] * 1.5f, 0.01f) << screen << " " << id;
    }
  }
}

}  // namespace
}  // namespace fh::test
