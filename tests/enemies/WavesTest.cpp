/*
 * Plays the standard-mode wave schedule on a hand-built scene, with two EnemiesManager objects
 * linked to each other and grunts from a test template. Build sets the scene up, RunUntil then
 * advances it in fixed steps, and the callback it runs after each frame kills enemies or records
 * what is shown. How that callback kills decides the outcome: emptying both lists lets the waves
 * pass on their timers, while sparing one enemy holds a wave open. The tests read the managers'
 * wave, timers and lists directly, so Build must come before the other helpers.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "enemies/EnemiesManager.h"
#include "engine/store/SettingsStore.h"
#include "tests/enemies/EnemyFixture.h"

namespace fh::test {
namespace {

// The pair of standard-mode wave controllers with their banner, language
// and hero, as the game scene holds them; they spawn the fixture "Grunt".
class StandardWaves : public EnemyTest {
 protected:
  // A coarse step: an 80 s wave is about 800 frames. Changes can only be seen on a step, so the
  // tests bracket them, as with 79.5 s and then 1 s more around the 80 s mark.
  static constexpr float kDt = 0.1f;

  // Builds the scene; a language code other than "" is stored first.
  void Build(const std::string& language = "") {
    if (!language.empty()) engine->store().SetString("GameLanguage", language);
    GameObject* h = Scene::Create("Hero");
    h->tag = "Player";
    hero = h->AddComponent<PlayerScript>();
    hero->maxhealth = 100;
    // A child of the hero, 4 units above it, so it moves along with the hero.
    bossPoint = Scene::Create("Boss Spawn Point", &h->transform());
    bossPoint->transform().localPosition = Vec3(0, 4, 0);
    hero->bossSpawnPoint = bossPoint;

    auto* lang = Scene::Create("GameLanguage")->AddComponent<GameLanguage>();
    GameObject* banner = Scene::Create("Wave Text");
    text = banner->AddComponent<Text>();
    text->text = "unset";
    anim = banner->AddComponent<Animator>();

    first = Scene::Create("EnemiesManager")->AddComponent<EnemiesManager>();
    second = Scene::Create("EnemiesManager Ranged")->AddComponent<EnemiesManager>();
    for (EnemiesManager* m : {first, second}) {
      m->enemy = TemplateRef{"templates/test/grunt"};
      // Half extents around the origin: x runs from -5 to 5 and y from -3 to 3.
      m->spawnArea = Vec2(5, 3);
      m->WaveText = text;
      m->textAnim = anim;
      m->gameLanguage = lang;
    }
    // Only the first manager starts active; the second has to be woken by the schedule at wave 3.
    first->isFirstScript = true;
    first->active = true;
    first->spawnTimer = 0.7f;
    first->Boss = TemplateRef{"templates/test/boss"};
    first->enemiesManager = second;
    second->spawnTimer = 1;
    second->enemiesManager = first;
  }

  // Removes the enemies a manager spawned, as kills would, but its first `keep`.
  static void Kill(EnemiesManager& m, size_t keep = 0) {
    // `keep` spares slots from the front of the list, whether or not they still hold an enemy.
    for (size_t i = keep; i < m.spawnedEnemies.size(); ++i)
      if (m.spawnedEnemies[i]) Scene::Remove(m.spawnedEnemies[i].get());
  }
  static int Alive(const EnemiesManager& m) {
    int n = 0;
    // A reference to a removed enemy tests false, so the size of the list alone could overcount.
    for (auto& r : m.spawnedEnemies) n += r ? 1 : 0;
    return n;
  }

  // Runs frames, calling `each` after every frame, until `done` holds or
  // `limit` seconds of game time have passed. False on the limit.
  bool RunUntil(const std::function<bool()>& done, float limit, const std::function<void()>& each = {}) {
    // The limit counts from the current game time, not from the start of the scene. `done` is
    // tested after the frame and after `each`, so it sees the kills just made and is not asked
    // before the first frame.
    const float end = Time::time() + limit;
    while (Time::time() < end) {
      engine->RunFrame(kDt);
      if (each) each();
      if (done()) return true;
    }
    return false;
  }
  // Plays on with every enemy killed at once, until the wave is reached.
  void ClearTo(float wave) {
    // Both lists are emptied because from wave 3 on an enemy of either manager holds back both.
    ASSERT_TRUE(RunUntil([&] { return first->wave == wave; }, 600, [&] { Kill(*first); Kill(*second); }))
        << "wave " << wave << " not reached";
  }

  PlayerScript* hero = nullptr;
  GameObject* bossPoint = nullptr;
  Text* text = nullptr;
  Animator* anim = nullptr;
  EnemiesManager* first = nullptr;
  EnemiesManager* second = nullptr;
};

TEST_F(StandardWaves, KillingEveryEnemyEarlyDoesNotShortenAWave) {
  Build();
  int spawned = 0;
  // Counting and killing in the same callback keeps a grunt from being counted again on the next
  // frame. At 0.7 s apart, 79.5 s gives about 113 spawns, so the bound of 100 leaves some slack.
  auto killAndCount = [&] { spawned += Alive(*first); Kill(*first); };
  EXPECT_FALSE(RunUntil([&] { return first->wave != 1; }, 79.5f, killAndCount));
  EXPECT_GE(spawned, 100) << "it kept spawning at 0.7 s the whole time";
  EXPECT_TRUE(RunUntil([&] { return first->wave == 2; }, 1, killAndCount)) << "wave 2 after 80 s";
  engine->RunFrame(kDt);
  EXPECT_EQ(EnemiesManager::publicWaveFloat, 2) << "published on the next tick";
}

TEST_F(StandardWaves, AnEnemyNeverKilledHoldsItsWaveOpenAndNothingSpawnsMeanwhile) {
  Build();
  // The spawn timer must still run at 79.9 s and stop within the next half second. Sparing slot 0
  // throughout leaves one grunt alive at that point.
  ASSERT_FALSE(RunUntil([&] { return !first->timerActive; }, 79.9f, [&] { Kill(*first, 1); }));
  ASSERT_TRUE(RunUntil([&] { return !first->timerActive; }, 0.5f, [&] { Kill(*first, 1); }));
  const int grunts = CountNamed("Grunt");
  EXPECT_EQ(grunts, 1);
  EXPECT_FALSE(RunUntil([&] { return first->wave != 1; }, 300));
  EXPECT_EQ(CountNamed("Grunt"), 1) << "no spawning while the wave waits to be cleared";
  Kill(*first);
  EXPECT_TRUE(RunUntil([&] { return first->wave == 2; }, 0.5f));
}

TEST_F(StandardWaves, FromWaveThreeNeitherManagerAdvancesWhileEitherHasEnemies) {
  for (bool survivorOfFirst : {true, false}) {
    // The framework has already run SetUp once for the whole test; running it again for each case
    // gives Build a fresh start.
    SetUp();
    Build();
    ClearTo(3);
    EXPECT_TRUE(second->active) << "woken at the start of wave 3";
    EnemiesManager& holder = survivorOfFirst ? *first : *second;
    EnemiesManager& other = survivorOfFirst ? *second : *first;
    // Both spawn for their 100 s; one enemy of `holder` survives.
    EXPECT_FALSE(RunUntil([&] { return first->wave != 3 || second->wave != 3; }, 200, [&] {
      Kill(other);
      Kill(holder, 1);
    }));
    // The 200 s limit is twice the spawning time, so by now both have stopped spawning and the
    // manager with no enemies left is waiting for the other.
    EXPECT_FALSE(first->timerActive);
    EXPECT_FALSE(second->timerActive);
    EXPECT_EQ(Alive(other), 0);
    Kill(holder);
    EXPECT_TRUE(RunUntil([&] { return first->wave == 4 && second->wave == 4; }, 0.5f));
    EXPECT_TRUE(first->timerActive && second->timerActive) << "both spawn again";
  }
}

TEST_F(StandardWaves, ScheduleBannersAndTheBossInEachLanguage) {
  struct Case { std::string language; std::vector<std::string> banners; };
  const Case cases[] = {
      {"en", {"Wave 1", "Wave 2", "Wave 3", "Wave 4", "Wave 5", "boss"}},
      {"tr", {"dalga 1", "dalga 2", "dalga 3", "dalga 4", "dalga 5", "boss"}},
      {"de", {"boss"}},  // another code: only the boss banner, in any language
  };
  for (const Case& c : cases) {
    SetUp();
    Build(c.language);
    std::vector<std::string> shown;
    std::map<float, float> firstInterval, secondInterval;  // wave -> interval half-way through it
    bool secondWoke = false;
    int spawnsAfterBoss = 0;
    auto watch = [&] {
      // Records a banner only when it changes. The "unset" text from Build marks that no banner
      // has been written yet, which is how the "de" case can end with the boss banner alone.
      if (text->text != "unset" && (shown.empty() || shown.back() != text->text)) shown.push_back(text->text);
      // (Around a wave change the second manager's interval can lag a frame.)
      if (first->wave <= 5 && first->waveTimer >= 40 && first->waveTimer < 40 + kDt) {
        firstInterval[first->wave] = first->spawnTimer;
        if (second->active) secondInterval[second->wave] = second->spawnTimer;
      }
      // Latched during the run, because the second manager is inactive again by the end.
      secondWoke = secondWoke || second->active;
      // Must come before the kills below, which would bring the count to zero.
      if (first->wave == 6) spawnsAfterBoss += Alive(*first) + Alive(*second);
      Kill(*first);
      Kill(*second);
    };
    // Move the hero on the way: the boss comes where its point is at wave 6.
    ASSERT_TRUE(RunUntil([&] { return first->wave == 5; }, 600, watch)) << c.language;
    hero->transform().setPosition({3, -2});
    bossPoint->transform().setRotation(30);
    ASSERT_TRUE(RunUntil([&] { return first->wave == 6; }, 200, watch)) << c.language;
    // The frame that reached wave 6 may have counted leftovers of wave 5, so the count starts over
    // here.
    spawnsAfterBoss = 0;
    // The condition never holds, so this simply plays the full 30 s.
    RunUntil([] { return false; }, 30, watch);

    EXPECT_EQ(shown, c.banners) << c.language;
    EXPECT_TRUE(secondWoke) << c.language << ": the second manager wakes at wave 3 in any language";
    // Whole maps are compared, so a wave that was missed or sampled under the wrong number fails
    // too.
    EXPECT_EQ(firstInterval, (std::map<float, float>{{1, 0.7f}, {2, 0.65f}, {3, 0.65f}, {4, 0.62f}, {5, 0.61f}}));
    EXPECT_EQ(secondInterval, (std::map<float, float>{{3, 1}, {4, 0.9f}, {5, 0.85f}}));

    EXPECT_EQ(CountNamed("Test Boss"), 1) << "exactly once";
    GameObject* boss = Named("Test Boss");
    ASSERT_NE(boss, nullptr);
    // The hero's (3, -2) plus the point's offset (0, 4). A position taken when the scene was built
    // would give (0, 4) instead.
    EXPECT_EQ(boss->transform().position(), Vec3(3, 2, 0));
    EXPECT_FLOAT_EQ(boss->transform().rotation(), 30);
    EXPECT_FALSE(first->active);
    EXPECT_FALSE(second->active);
    EXPECT_EQ(second->wave, 6);
    EXPECT_EQ(EnemiesManager::publicWaveFloat, 6);
    EXPECT_EQ(spawnsAfterBoss, 0) << "no ordinary enemies once the boss is in";
  }
}

TEST_F(StandardWaves, EnemiesAppearAnywhereInTheRectangleAroundTheOrigin) {
  Build();
  hero->transform().setPosition({20, 20});  // the rectangle does not follow the hero
  // Starting from 0 is harmless as the rectangle contains the origin; if nothing spawned, the last
  // two checks would fail.
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  RunUntil([] { return false; }, 60, [&] {
    for (auto& r : first->spawnedEnemies) {
      Vec3 p = r->transform().position();
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      EXPECT_EQ(p.z, 0);
    }
    Kill(*first);
  });
  EXPECT_GE(minX, -5);
  EXPECT_LE(maxX, 5);
  EXPECT_GE(minY, -3);
  EXPECT_LE(maxY, 3);
  // About 85 grunts appear in 60 s. Spread evenly, a tenth of them would land left of -4, so
  // missing that strip altogether is very unlikely.
  EXPECT_LT(minX, -4) << "the whole rectangle is used";
  EXPECT_GT(maxY, 2);
}

}  // namespace
}  // namespace fh::test
