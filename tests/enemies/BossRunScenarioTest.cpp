// Runs the real game binary through the whole standard run with a level-10
// hero of each kind (tests/scenarios/boss_level10_*.json preset the choice
// and the level in the store), played by the autopilot, which acts only
// through the joystick, taps and buttons a player has. The four runs go side
// by side. Each must beat the boss and take its reward: the last dump shows
// "FinishPanel" drawn and the game frozen.
#include <cstdio>

#include "tests/core/ScenarioRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using fh::test::DumpComponent;
using fh::test::ReadDump;

TEST(BossRunScenario, ALevelTenHeroOfEachKindBeatsTheBossAndReachesTheFinish) {
  // A run with mustFinish clear is played and reported, not held to the finish.
  struct Run { const char* hero; bool mustFinish; };
  const Run runs[] = {{"warrior", true}, {"spearman", true}, {"enchanter", true}, {"cyborg", true}};
  const fs::path root = fh::test::ProcessFolder("boss_run");
  std::string cmd;
  for (const Run& r : runs) {
    const char* h = r.hero;
    fs::path dir = root / h;
    fs::create_directories(dir);
    cmd += "(" + fh::test::ScenarioCommand(dir, std::string("boss_level10_") + h, "--bot --dump end.json") +
           "; echo $? > rc.txt) & ";
  }
  cmd += "wait";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  for (const Run& r : runs) {
    const char* h = r.hero;
    const fs::path dir = root / h;
    std::ifstream rcFile(dir / "rc.txt");
    int rc = -1;
    rcFile >> rc;
    ASSERT_EQ(rc, 0) << h << ": see " << (dir / "stderr.txt");
    json end = ReadDump(dir / "end.json");
    ASSERT_TRUE(end.is_object()) << h;

    const float wave = end["shared"]["EnemiesManager"]["publicWaveFloat"].get<float>();
    if (!r.mustFinish) {
      std::printf("%s: reached wave %.0f, bot report %s\n", h, wave, end["bot"].dump().c_str());
      continue;
    }
    EXPECT_EQ(wave, 6) << h << ": the boss wave was reached";
    EXPECT_EQ(end["timeScale"], 0) << h << ": frozen by the finish";
    bool panelShown = false, bossAlive = false, heroAlive = false;
    for (const json& o : end["objects"]) {
      if (o["name"] == "FinishPanel") {
        const json* canvas = DumpComponent(o, "Canvas");
        panelShown = o["active"] == true && canvas && (*canvas)["enabled"] == true;
      }
      if (const json* b = DumpComponent(o, "BossScript")) bossAlive = !(*b)["dying"].get<bool>();
      if (o["tag"] == "Player")
        if (const json* ps = DumpComponent(o, "PlayerScript")) heroAlive = (*ps)["health"].get<float>() > 0;
    }
    EXPECT_TRUE(panelShown) << h << ": \"FinishPanel\" active with its canvas drawn";
    EXPECT_FALSE(bossAlive) << h << ": the boss is dying or gone";
    EXPECT_TRUE(heroAlive) << h;
    EXPECT_FALSE(end["shared"]["PlayerScript"]["death"].get<bool>()) << h;
  }
}

}  // namespace
