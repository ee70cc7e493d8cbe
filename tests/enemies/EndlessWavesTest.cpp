// The endless mode: the pair of wave controllers (schedule, intervals and
// their floors, banners, clearing) in a small scene, the real "endless"
// scene's wiring, and the clock.
#include <functional>
#include <map>
#include <vector>

#include "enemies/EndlessEnemiesManager.h"
#include "enemies/EndlessModeTimer.h"
#include "engine/store/SettingsStore.h"
#include "tests/enemies/EnemyFixture.h"

namespace fh::test {
namespace {

// The pair with the hero and a banner each; they spawn the fixture "Grunt".
class EndlessWaves : public EnemyTest {
 protected:
  // Coarse on purpose: twenty waves last close to 2000 game seconds, which is about 20,000 frames
  // at this step. The 0.5 s tolerances below amount to five frames.
  static constexpr float kDt = 0.1f;

  // Makes the hero, the language object and two managers that point at each other. The language
  // goes into the store before the component that may read it exists; an empty string leaves the
  // store alone.
  void Build(const std::string& language = "") {
    if (!language.empty()) engine->store().SetString("GameLanguage", language);
    GameObject* h = Scene::Create("Hero");
    h->tag = "Player";
    h->AddComponent<PlayerScript>()->maxhealth = 100;
    auto* lang = Scene::Create("GameLanguage")->AddComponent<GameLanguage>();
    first = Scene::Create("EndlessEnemiesManager")->AddComponent<EndlessEnemiesManager>();
    second = Scene::Create("EndlessEnemiesManager Ranged")->AddComponent<EndlessEnemiesManager>();
    for (EndlessEnemiesManager* m : {first, second}) {
      GameObject* banner = Scene::Create(m->gameObject().name + " Banner");
      m->WaveText = banner->AddComponent<Text>();
      // A marker that shows whether a manager has written its banner at all.
      m->WaveText->text = "unset";
      m->textAnim = banner->AddComponent<Animator>();
      m->enemy = TemplateRef{"templates/test/grunt"};
      m->spawnArea = Vec2(5, 3);
      m->gameLanguage = lang;
    }
    // Only the first is switched on here. The second keeps its defaults, and the tests expect it
    // to wake by itself at wave 3.
    first->isFirstScript = true;
    first->active = true;
    first->endlessEnemiesManager = second;
    second->endlessEnemiesManager = first;
  }

  // Removes the enemies from index keep onward, so keep = 1 spares the first entry of the list.
  // Entries that no longer refer to an object are skipped, and the list itself is not shortened
  // here.
  static void Kill(EndlessEnemiesManager& m, size_t keep = 0) {
    for (size_t i = keep; i < m.spawnedEnemies.size(); ++i)
      if (m.spawnedEnemies[i]) Scene::Remove(m.spawnedEnemies[i].get());
  }
  void KillAll() { Kill(*first), Kill(*second); }

  // Runs whole frames until done() holds, or gives false after limit seconds of game time. Within
  // a frame the order is engine, each, done, so done() sees the scene after each has killed
  // enemies. Game time has to be running, or the limit is not reached.
  bool RunUntil(const std::function<bool()>& done, float limit, const std::function<void()>& each = {}) {
    const float end = Time::time() + limit;
    while (Time::time() < end) {
      engine->RunFrame(kDt);
      if (each) each();
      if (done()) return true;
    }
    return false;
  }

  // Set by Build; a test that calls Build again gets a new pair here.
  EndlessEnemiesManager* first = nullptr;
  EndlessEnemiesManager* second = nullptr;
};

TEST_F(EndlessWaves, TwentyWavesOfScheduleIntervalsNeverBelowTheirFloorsAndBanners) {
  Build("en");
  std::map<float, float> firstInterval, secondInterval;  // wave -> interval half-way through it
  std::map<float, float> began;                          // wave -> game time it began
  std::vector<std::string> banners;
  // Start values above every interval in the schedule, so the first sample replaces them.
  float lowestFirst = 10, lowestSecond = 10;
  bool secondEarly = false;
  auto watch = [&] {
    const std::string& t = first->WaveText->text;
    // Stores a text only when it differs from the last one, which leaves one entry per wave.
    if (banners.empty() || banners.back() != t) banners.push_back(t);
    if (!began.count(first->wave)) began[first->wave] = Time::time();
    // (In the tick that advances, the step lands below the floor; the next
    // tick raises it before any spawn uses it.)
    if (first->waveTimer > 0) lowestFirst = std::min(lowestFirst, first->spawnTimer);
    if (second->active && second->waveTimer > 0) lowestSecond = std::min(lowestSecond, second->spawnTimer);
    secondEarly = secondEarly || (second->active && first->wave < 3);
    // A window one frame wide, far from the tick that changes waves, so the sampled interval is a
    // settled one.
    if (first->waveTimer >= 40 && first->waveTimer < 40 + kDt) {
      firstInterval[first->wave] = first->spawnTimer;
      if (second->active) secondInterval[second->wave] = second->spawnTimer;
    }
    // An enemy left alive would hold the wave, so the field is emptied every frame.
    KillAll();
  };
  // The expected lengths add up to 80 + 90 + 18 * 100 = 1970 s, so 2100 leaves some slack.
  ASSERT_TRUE(RunUntil([&] { return first->wave == 21; }, 2100, watch));
  EXPECT_EQ(EndlessEnemiesManager::publicWaveFloat, 20) << "published on the next tick";
  engine->RunFrame(kDt);
  EXPECT_EQ(EndlessEnemiesManager::publicWaveFloat, 21);

  EXPECT_EQ(firstInterval[1], 0.7f);
  // The step is 0.04: 0.7 becomes 0.66, and the next step to 0.62 is raised to the floor of 0.65.
  // The second manager goes from 1 in wave 3 to its floor of 0.8 in wave 8, five steps later.
  EXPECT_FLOAT_EQ(firstInterval[2], 0.66f) << "not yet the floor";
  EXPECT_FLOAT_EQ(secondInterval[3], 1);
  EXPECT_FLOAT_EQ(secondInterval[4], 0.96f);
  EXPECT_FLOAT_EQ(secondInterval[5], 0.92f);
  EXPECT_FLOAT_EQ(secondInterval[6], 0.88f);
  EXPECT_FLOAT_EQ(secondInterval[7], 0.84f);
  // Compared exactly, since the floor should be the value itself and not the result of repeated
  // subtraction.
  for (float w = 3; w <= 20; ++w) EXPECT_EQ(firstInterval[w], 0.65f) << "wave " << w;
  for (float w = 8; w <= 20; ++w) EXPECT_EQ(secondInterval[w], 0.8f) << "wave " << w;
  EXPECT_GE(lowestFirst, 0.65f);
  EXPECT_GE(lowestSecond, 0.8f);
  EXPECT_FALSE(secondEarly) << "idle in waves 1 and 2";
  // Spawning lengths; clearing adds a frame or two here, as every enemy dies at once.
  EXPECT_NEAR(began[2] - began[1], 80, 0.5f);
  EXPECT_NEAR(began[3] - began[2], 90, 0.5f);
  EXPECT_NEAR(began[4] - began[3], 100, 0.5f);
  EXPECT_NEAR(began[21] - began[20], 100, 0.5f) << "wave 20 like wave 3";
  ASSERT_EQ(banners.size(), 21u);
  for (int w = 1; w <= 21; ++w) EXPECT_EQ(banners[w - 1], "Wave " + std::to_string(w));
  EXPECT_EQ(second->WaveText->text, "Wave 21") << "the second shows the banner when it advances too";
}

TEST_F(EndlessWaves, BannersInEachLanguageAndNoneForAnotherWhileTheSecondStillWakes) {
  struct Case { std::string language; std::vector<std::string> banners; };
  // "de" stands for a language without banners: the marker text must survive while the waves go
  // on.
  const Case cases[] = {
      {"tr", {"dalga 1", "dalga 2", "dalga 3", "dalga 4"}},
      {"de", {"unset"}},
  };
  for (const Case& c : cases) {
    SetUp();
    Build(c.language);
    std::vector<std::string> shown;
    bool woke = false;
    // Wave 4 is due after 80 + 90 + 100 = 270 s.
    ASSERT_TRUE(RunUntil([&] { return first->wave == 4; }, 400, [&] {
      if (shown.empty() || shown.back() != first->WaveText->text) shown.push_back(first->WaveText->text);
      woke = woke || second->active;
      KillAll();
    }));
    EXPECT_EQ(shown, c.banners) << c.language;
    EXPECT_TRUE(woke) << c.language;
  }
}

TEST_F(EndlessWaves, FromWaveThreeNeitherAdvancesWhileEitherStillHasEnemies) {
  for (bool survivorOfFirst : {true, false}) {
    SetUp();
    Build("en");
    ASSERT_TRUE(RunUntil([&] { return first->wave == 3; }, 200, [&] { KillAll(); }));
    EndlessEnemiesManager& holder = survivorOfFirst ? *first : *second;
    EndlessEnemiesManager& other = survivorOfFirst ? *second : *first;
    // Wave 3 spawns for 100 s, so after 250 s only the one enemy spared in the holder's list can
    // be keeping both managers back.
    EXPECT_FALSE(RunUntil([&] { return first->wave != 3 || second->wave != 3; }, 250, [&] {
      Kill(other);
      Kill(holder, 1);
    }));
    EXPECT_FALSE(first->timerActive || second->timerActive) << "both wait, spawning nothing";
    EXPECT_EQ(CountNamed("Grunt"), 1);
    Kill(holder);
    // Five frames are enough for both to notice that the last enemy is gone.
    EXPECT_TRUE(RunUntil([&] { return first->wave == 4 && second->wave == 4; }, 0.5f));
    EXPECT_TRUE(first->timerActive && second->timerActive);
  }

  // In waves 1 and 2 an enemy left alive holds the wave too.
  SetUp();
  Build("en");
  // Well past the 80 s of wave 1.
  EXPECT_FALSE(RunUntil([&] { return first->wave != 1; }, 200, [&] { Kill(*first, 1); }));
  Kill(*first);
  EXPECT_TRUE(RunUntil([&] { return first->wave == 2; }, 0.5f));
}

TEST_F(EndlessWaves, SpawnsKeepTheTemplatesOwnRotationAnywhereInTheRectangle) {
  Build("en");
  first->enemy = TemplateRef{"templates/test/tilted_grunt"};
  float minX = 0, maxY = 0;
  // The condition is never true, so this always runs the full 30 s, and the result is of no
  // interest.
  RunUntil([] { return false; }, 30, [&] {
    for (auto& r : first->spawnedEnemies) {
      Vec3 p = r->transform().position();
      EXPECT_LE(std::abs(p.x), 5);
      EXPECT_LE(std::abs(p.y), 3);
      EXPECT_EQ(p.z, 0);
      EXPECT_FLOAT_EQ(r->transform().rotation(), 15);
      EXPECT_EQ(r->GetComponent<EnemyScript>()->targetDestination.get(), &PlayerScript::instance->gameObject());
      minX = std::min(minX, p.x), maxY = std::max(maxY, p.y);
    }
    Kill(*first);
  });
  // Some spawns must land near the edges of the 5 by 3 half-extents; enemies bunched around the
  // centre would pass the limits above but fail here.
  EXPECT_LT(minX, -4);
  EXPECT_GT(maxY, 2);
}

// The real scene: the pair, the banner, the clock, and enemies that follow
// the endless stat table (wave 12 takes the last row).
TEST(EndlessScene, HoldsThePairAndTheClockAndItsEnemiesFollowTheEndlessTable) {
  Engine e(HeadlessOptions());
  e.LoadSceneNow("endless");
  // One frame lets the managers and the clock write their first texts.
  e.RunFrame(1.0f / 60);
  std::vector<EndlessEnemiesManager*> managers;
  for (GameObject* o : Scene::Objects())
    if (auto* m = o->GetComponent<EndlessEnemiesManager>()) managers.push_back(m);
  ASSERT_EQ(managers.size(), 2u);
  // Relies on scene order: the first manager found must be the one that starts active.
  EndlessEnemiesManager& a = *managers[0];
  EndlessEnemiesManager& b = *managers[1];
  EXPECT_TRUE(a.isFirstScript && a.active);
  EXPECT_TRUE(!b.isFirstScript && !b.active);
  EXPECT_EQ(a.endlessEnemiesManager.get(), &b);
  EXPECT_EQ(b.endlessEnemiesManager.get(), &a);
  EXPECT_EQ(a.WaveText->text, "Wave 1");
  auto* clock = Scene::FindObjectOf<EndlessModeTimer>();
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(clock->timerText);
  EXPECT_EQ(clock->timerText->text, "00:00");

  // Set by hand, and no frame runs afterwards, so the managers cannot publish their own wave over
  // it before the stats are read.
  EndlessEnemiesManager::publicWaveFloat = 12;
  for (EndlessEnemiesManager* m : managers) {
    GameObject* o = Scene::Instantiate(m->enemy, Vec3(1, 1, 0));
    EnemyScript& es = *o->GetComponent<EnemyScript>();
    es.EndlessWaveManager();
    EXPECT_EQ(es.waveTable, EnemyScript::WaveTable::Endless) << m->enemy.path;
    // Shooters are the slower and weaker kind: 1.05 and 22 against 1.2 and 25.
    EXPECT_FLOAT_EQ(es.Maxspeed, es.shouldShoot ? 1.05f : 1.2f) << m->enemy.path;
    EXPECT_FLOAT_EQ(es.maxhealth, es.shouldShoot ? 22 : 25) << m->enemy.path;
  }
  EXPECT_FALSE(managers[0]->enemy.path == managers[1]->enemy.path) << "one melee, one ranged";
}

// Minutes are not turned into hours and may grow past two digits: 6000 s is 100 minutes. Fractions
// are dropped, so 59.9 still reads 00:59.
TEST(EndlessClock, TextOfMinutesAndSecondsRoundedDown) {
  struct Case { float t; const char* text; };
  const Case cases[] = {
      {0, "00:00"},         {59.9f, "00:59"},     {60, "01:00"},         {65, "01:05"},
      {3599.9f, "59:59"},   {3600, "60:00"},      {5999.5f, "99:59"},    {6000, "100:00"},
      {60000.5f, "1000:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(EndlessModeTimer::Format(c.t), c.text) << c.t;
}

TEST_F(EnemyTest, EndlessClockShowsTheTimeAtTheStartOfEachTickAndStopsWhenFrozen) {
  GameObject* o = Scene::Create("Timer Text");
  // Kept inactive until the start time is set, so no tick can run with the default.
  o->SetActive(false);
  Text* text = o->AddComponent<Text>();
  auto* clock = o->AddComponent<EndlessModeTimer>();
  clock->totalTime = 59.5f;
  o->SetActive(true);
  // The text is written from 59.5 and only then is the 0.5 s added, so the clock reads 00:59 while
  // totalTime is already 60.
  Frames(1, 0.5f);
  EXPECT_EQ(text->text, "00:59");
  EXPECT_FLOAT_EQ(clock->totalTime, 60);
  Frames(1, 0.5f);
  EXPECT_EQ(text->text, "01:00") << "the time before this tick's frame time";
  Time::setTimeScale(0);
  // These frames would add 50 s if the clock ignored the time scale.
  Frames(100, 0.5f);
  EXPECT_EQ(text->text, "01:00");
  EXPECT_FLOAT_EQ(clock->totalTime, 60.5f);
}

}  // namespace
}  // namespace fh::test
