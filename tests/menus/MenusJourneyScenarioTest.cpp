// The real game binary on tests/scenarios/menus_journey.json: every screen
// is reached by taps on the real buttons at their screen positions (the
// deaths come from damage calls). The dump after each step shows the
// scene, the open panel and the time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const kPanels[] = {"Standard Panel", "Endless Panel", "Market Panel", "Settings Panel", "Pause Panel"};

std::set<std::string> OpenPanels(const json& dump) {
  std::set<std::string> open;
  for (const json& o : dump["objects"])
    for (const char* p : kPanels)
      if (o["name"] == p && o["active"].get<bool>()) open.insert(p);
  return open;
}

bool DeathScreenUp(const json& dump) {
  for (const json& o : dump["objects"])
    if (o["name"] == "Death Canvas")
      for (const json& c : o["components"])
        if (c["type"] == "Canvas") return c["enabled"].get<bool>();
  return false;
}

TEST(MenusJourney, EveryScreenIsReachedByTappingItsButtons) {
  const fs::path dir = fs::path(testing::TempDir()) / "fh_menus_journey";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path scenario = fs::path(FH_TEST_FIXTURES) / ".." / "scenarios" / "menus_journey.json";
  const std::string cmd = "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --seed 1 --profile profile --scenario '" +
                          scenario.string() + "' --dump end.json 2> stderr.txt";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "see " << (dir / "stderr.txt");

  struct Step { const char* dump; const char* scene; float timeScale; std::set<std::string> open; bool dead; };
  const Step steps[] = {
      {"01_title", "Menu", 1, {}, false},
      {"02_endless_panel", "Menu", 1, {"Endless Panel"}, false},
      {"03_run", "endless", 1, {}, false},
      {"04_paused", "endless", 0, {"Pause Panel"}, false},
      {"05_settings", "endless", 0, {"Pause Panel", "Settings Panel"}, false},
      {"06_volume", "endless", 0, {"Pause Panel", "Settings Panel"}, false},
      {"07_settings_closed", "endless", 0, {"Pause Panel"}, false},
      {"08_resumed", "endless", 1, {}, false},
      {"09_death", "endless", 0, {}, true},
      {"10_restarted", "endless", 1, {}, false},
      {"11_death_again", "endless", 0, {}, true},
      {"12_menu", "Menu", 1, {}, false},
      {"13_shop", "Menu", 1, {"Market Panel"}, false},
      {"14_bought", "Menu", 1, {"Market Panel"}, false},
      {"15_shop_closed", "Menu", 1, {}, false},
  };
  for (const Step& s : steps) {
    std::ifstream in(dir / (std::string(s.dump) + ".json"));
    ASSERT_TRUE(in) << s.dump;
    const json d = json::parse(in);
    EXPECT_EQ(d["scene"], s.scene) << s.dump;
    EXPECT_EQ(d["timeScale"].get<float>(), s.timeScale) << s.dump;
    EXPECT_EQ(OpenPanels(d), s.open) << s.dump;
    EXPECT_EQ(DeathScreenUp(d), s.dead) << s.dump;
  }

  // The music slider was tapped at about a fifth of its length.
  std::ifstream volumeIn(dir / "06_volume.json");
  const json volume = json::parse(volumeIn);
  const float v = volume["settings"]["musicVolume"].get<float>();
  EXPECT_GT(v, 0.1f);
  EXPECT_LT(v, 0.4f);
  EXPECT_NEAR(volume["mixer"]["music"].get<float>(), 20 * std::log10(v), 1e-3);

  // 800 coins (no coins collected in the runs) buy the Enchanter for 750.
  std::ifstream shopIn(dir / "13_shop.json"), boughtIn(dir / "14_bought.json");
  const json shop = json::parse(shopIn), bought = json::parse(boughtIn);
  EXPECT_EQ(shop["settings"]["enchantress22222"], 0);
  EXPECT_EQ(bought["settings"]["enchantress22222"], 1);
  EXPECT_EQ(bought["settings"]["coinAmount"].get<int>(), shop["settings"]["coinAmount"].get<int>() - 750);

  // "quit" ends the run before its last frame.
  std::ifstream endIn(dir / "end.json");
  const json end = json::parse(endIn);
  EXPECT_LT(end["frame"].get<int>(), 400);
}

}  // namespace
