// Runs the real game binary on the real "boss" scene with the scenario
// tests/scenarios/economy_run.json: the Warrior stands and fights, picking
// up the coins that fall at its feet, is struck down, closes the death's
// interstitial, doubles the run's coins and comes back by rewarded adverts,
// is struck down again and leaves for the menu with the doubled coins.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

const json* Component(const json& dump, const std::string& object, const std::string& type) {
  for (const json& o : dump["objects"])
    if (o["name"] == object)
      for (const json& c : o["components"])
        if (c["type"] == type) return &c;
  return nullptr;
}

bool Active(const json& dump, const std::string& object) {
  for (const json& o : dump["objects"])
    if (o["name"] == object) return o["active"].get<bool>();
  return false;
}

int Coins(const json& dump) { return dump["shared"]["PickupCoin"]["pickUpCoinAmount"].get<int>(); }

TEST(EconomyScenario, DoubledCoinsOfARunWithARevivalReachTheBalanceInTheMenu) {
  fs::path dir = fs::path(testing::TempDir()) / "fh_economy_run";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path scenario = fs::path(FH_TEST_FIXTURES) / ".." / "scenarios" / "economy_run.json";
  std::string cmd = "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --seed 1 --profile profile --scenario '" +
                    scenario.string() + "' --dump end.json 2> stderr.txt";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "see " << (dir / "stderr.txt");

  // Dead, with the interstitial of the death shown and closed.
  json dead = ReadJson(dir / "economy_dead.json");
  ASSERT_TRUE(dead["shared"]["PlayerScript"]["death"].get<bool>());
  const int runCoins = Coins(dead);
  ASSERT_GT(runCoins, 0) << "the run picked up no coin before the hero fell: the scenario needs one";
  const json& inter = dead["ads"]["placements"]["house-interstitial"];
  EXPECT_EQ(inter["shows"], 1);
  EXPECT_EQ(inter["closes"], 1);
  EXPECT_EQ(dead["timeScale"], 0);
  EXPECT_TRUE(Active(dead, "Double Coins Button"));
  EXPECT_TRUE(Active(dead, "Revive Button"));

  json doubled = ReadJson(dir / "economy_doubled.json");
  EXPECT_EQ(Coins(doubled), 2 * runCoins);
  EXPECT_FALSE(Active(doubled, "Double Coins Button"));
  EXPECT_EQ(Component(doubled, "Death Coins Text", "Text")->at("text"), std::to_string(2 * runCoins));

  // Revived: full health, time running, the offer gone for this scene.
  json revived = ReadJson(dir / "economy_revived.json");
  EXPECT_FALSE(revived["shared"]["PlayerScript"]["death"].get<bool>());
  EXPECT_EQ(revived["timeScale"], 1);
  const json* hero = Component(revived, "Warrior", "PlayerScript");
  ASSERT_TRUE(hero);
  EXPECT_EQ((*hero)["health"], (*hero)["maxhealth"]);
  EXPECT_FALSE(Active(revived, "Revive Button"));
  EXPECT_EQ(revived["ads"]["placements"]["house-revive"]["rewards"], 1);
  EXPECT_EQ(revived["ads"]["placements"]["house-coin-doubling"]["rewards"], 1);

  json again = ReadJson(dir / "economy_dead_again.json");
  EXPECT_TRUE(again["shared"]["PlayerScript"]["death"].get<bool>());
  EXPECT_EQ(again["timeScale"], 0);
  EXPECT_FALSE(Active(again, "Revive Button"));
  EXPECT_EQ(again["ads"]["placements"]["house-interstitial"]["shows"], 1) << "one interstitial per scene";

  // In the menu: the preset 100 plus the doubled coins, in the store too.
  json end = ReadJson(dir / "end.json");
  EXPECT_EQ(end["scene"], "Menu");
  EXPECT_EQ(end["shared"]["CoinCounterScript"]["coinAmount"], 100 + 2 * runCoins);
  EXPECT_EQ(end["settings"]["coinAmount"], 100 + 2 * runCoins);
  for (const json& l : end["log"])
    EXPECT_NE(l["level"], "error") << l["text"];
}

}  // namespace
