// Runs the real game binary on the real "boss" scene with the scenarios
// tests/scenarios/hero_walk_*.json: the stored index places each hero, the
// joystick walks it right for a second, then up-left for about half a
// second, and the dumps show where it stands and which way it faces.
#include <gtest/gtest.h>

#include <cmath>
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

const json* Hero(const json& dump) {
  const json* found = nullptr;
  for (const json& o : dump["objects"])
    if (o["tag"] == "Player") {
      if (found) return nullptr;  // more than one hero
      found = &o;
    }
  return found;
}

bool FlipX(const json& hero) {
  for (const json& c : hero["components"])
    if (c["type"] == "SpriteRenderer") return c["flipX"].get<bool>();
  ADD_FAILURE() << "hero without a SpriteRenderer";
  return false;
}

TEST(HeroWalkScenario, StoredIndexPlacesTheHeroAndTheJoystickWalksAndTurnsIt) {
  struct Case { const char* file; const char* hero; };
  const Case cases[] = {{"warrior", "Warrior"}, {"spearman", "Spearman"},
                        {"enchanter", "Enchanter"}, {"cyborg", "Cyborg"}};
  for (const Case& c : cases) {
    fs::path dir = fs::path(testing::TempDir()) / (std::string("fh_hero_walk_") + c.file);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path scenario = fs::path(FH_TEST_FIXTURES) / ".." / "scenarios" / (std::string("hero_walk_") + c.file + ".json");
    std::string cmd = "cd '" + dir.string() + "' && " + FH_BINARY + " --headless --seed 1 --profile profile --scenario '" +
                      scenario.string() + "' --dump end.json 2> stderr.txt";
    int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << c.file << ": see " << (dir / "stderr.txt");

    // After one second of full right push from the spawn point (0, -1) at level 1's speed 2.
    json right = ReadJson(dir / "hero_walk_right.json");
    const json* h = Hero(right);
    ASSERT_TRUE(h) << c.file << ": exactly one hero";
    EXPECT_EQ((*h)["name"], c.hero);
    EXPECT_NEAR((*h)["position"][0].get<float>(), 2.0f, 0.05f) << c.file;
    EXPECT_NEAR((*h)["position"][1].get<float>(), -1.0f, 0.05f) << c.file;
    EXPECT_FALSE(FlipX(*h)) << c.file;
    EXPECT_TRUE(right["shared"]["PlayerScript"]["isleft"].get<bool>()) << c.file;
    EXPECT_EQ(right["shared"]["PlayerScript"]["instance"], json({{"name", c.hero}, {"id", (*h)["id"]}}))
        << c.file << ": the published hero is this object";

    // A half push up and to the left moves at the same full speed, along the diagonal.
    json end = ReadJson(dir / "end.json");
    h = Hero(end);
    ASSERT_TRUE(h) << c.file;
    float dx = (*h)["position"][0].get<float>() - 2.0f, dy = (*h)["position"][1].get<float>() + 1.0f;
    EXPECT_NEAR(dx, -dy, 1e-3) << c.file;
    EXPECT_NEAR(std::hypot(dx, dy), 2.0f * 0.48f, 0.05f) << c.file;
    EXPECT_TRUE(FlipX(*h)) << c.file;
    EXPECT_FALSE(end["shared"]["PlayerScript"]["isleft"].get<bool>()) << c.file;
    EXPECT_EQ((*h)["scale"], json::array({1.0, 1.0, 1.0})) << c.file << ": turned by the picture, not the scale";

    // The camera stands on the hero.
    for (const json& o : end["objects"])
      if (o["name"] == "Main Camera") {
        EXPECT_FLOAT_EQ(o["position"][0].get<float>(), (*h)["position"][0].get<float>());
        EXPECT_FLOAT_EQ(o["position"][1].get<float>(), (*h)["position"][1].get<float>());
      }
  }
}

}  // namespace
