// The autopilot in the real game scenes, in-process.
#include <gtest/gtest.h>

#include <string>

#include "autopilot/Bot.h"
#include "enemies/EnemiesManager.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "hero/PlayerScript.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

constexpr float kDt = 1.0f / 60;

struct BotRun {
  json report, objects;
};

// Plays `seconds` of the scene with hero `hero` and the given seed, or until
// `until` holds.
template <class Until>
BotRun Play(const std::string& scene, int hero, unsigned seed, float seconds, Until until) {
  EngineOptions o = test::HeadlessOptions();
  o.seed = seed;
  Engine e(o);
  e.store().SetInt("characterInt", hero);
  e.LoadSceneNow(scene);
  Bot bot({"stop", 1, {}});
  for (int f = 0; f < static_cast<int>(seconds / kDt) && !bot.finished() && !until(); ++f) {
    bot.BeforeFrame(e);
    e.RunFrame(kDt);
  }
  bot.BeforeFrame(e);  // it reads the last frame's outcome
  BotRun r{bot.Report(), json::array()};
  const json dump = e.Dump();
  for (const json& obj : dump["objects"])
    r.objects.push_back({obj["name"], obj["position"]});
  return r;
}

BotRun Play(const std::string& scene, int hero, unsigned seed, float seconds) {
  return Play(scene, hero, seed, seconds, [] { return false; });
}

TEST(Bot, PlaysTheSameRunTwiceForASeed) {
  BotRun a = Play("boss", 3, 5, 25), b = Play("boss", 3, 5, 25);
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.objects, b.objects) << "every object in the same place";
  EXPECT_GT(a.report["kills"].get<int>(), 5) << "and it did play";
  BotRun c = Play("boss", 3, 6, 25);
  EXPECT_NE(a.objects, c.objects) << "another seed, another run";
}

// Seed 2 once left an enemy pressed against a pillar, holding wave 1 open;
// the Warrior is the hero that has to fight closest.
TEST(Bot, TheWarriorClearsWaveOneOfTheStuckSeed) {
  BotRun r = Play("boss", 1, 2, 140, [] { return EnemiesManager::publicWaveFloat >= 2; });
  EXPECT_EQ(r.report["deaths"], 0);
  ASSERT_GE(r.report["waves"].size(), 2u) << r.report.dump();
  const double end = r.report["waves"][0]["end"].get<double>();
  EXPECT_LT(end, 80 + 60) << "wave 1 ended within a minute of its spawning";
}

// Once a wave's spawning is over, its last enemies hold it open: the bot
// goes and gets them rather than keeping to empty ground. A crowd as big as
// a late wave leaves is cleared well within a minute by every hero at
// level 1, without dying.
TEST(Bot, HuntsDownTheEnemiesLeftWhenSpawningEnds) {
  for (int hero : {1, 2, 3, 4}) {
    SCOPED_TRACE(hero);
    EngineOptions o = test::HeadlessOptions();
    o.seed = 4;
    Engine e(o);
    e.store().SetInt("characterInt", hero);
    e.LoadSceneNow("boss");
    Bot bot({"stop", 1, {}});
    EnemiesManager* first = nullptr;
    for (int f = 0; f < 5; ++f) {
      bot.BeforeFrame(e);
      e.RunFrame(kDt);
    }
    for (GameObject* obj : Scene::Objects())
      if (auto* m = obj->GetComponent<EnemiesManager>(); m && m->isFirstScript) first = m;
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 60; ++i) first->SpawnEnemy();
    first->waveTimer = 1e4f;  // spawning ends now
    const double end = Time::time();
    int f = 0;
    for (; f < static_cast<int>(70 / kDt) && EnemiesManager::publicWaveFloat < 2; ++f) {
      bot.BeforeFrame(e);
      e.RunFrame(kDt);
    }
    bot.BeforeFrame(e);
    const json r = bot.Report();
    EXPECT_EQ(r["deaths"], 0);
    ASSERT_GE(r["waves"].size(), 2u) << r.dump();
    const double clear = r["waves"][0]["end"].get<double>() - end;
    EXPECT_LT(clear, 45);
  }
}

// The reward lay just behind the pillar at (-12.5, 6): the bot walked
// straight at it and stood pressed against the pillar for good.
TEST(Bot, WalksRoundAPillarToTheRewardBehindIt) {
  EngineOptions o = test::HeadlessOptions();
  o.seed = 1;
  Engine e(o);
  e.store().SetInt("characterInt", 2);
  e.LoadSceneNow("boss");
  Bot bot({"stop", 1, {}});
  for (int f = 0; f < 5; ++f) {
    bot.BeforeFrame(e);
    e.RunFrame(kDt);
  }
  for (GameObject* obj : Scene::Objects())
    if (auto* m = obj->GetComponent<EnemiesManager>()) m->timerActive = false;  // no enemies
  for (GameObject* enemy : Scene::FindAllWithTag("enemy")) Scene::Remove(enemy);
  PlayerScript::instance->transform().setPosition({-11.68f, 5.38f});
  Scene::Instantiate(TemplateRef{"templates/pickups/boss_reward"}, Vec3(-13.57f, 6.05f, 0));
  for (int f = 0; f < static_cast<int>(15 / kDt) && !bot.finished(); ++f) {
    bot.BeforeFrame(e);
    e.RunFrame(kDt);
  }
  bot.BeforeFrame(e);
  EXPECT_TRUE(bot.Report()["boss"].get<bool>()) << "the reward was taken";
}

// The hero's shared death flag stays set when a run is left from the death
// screen (the interstitial advert reads it). After a restart the bot plays
// the new run: it took the new hero for dead and stood still, or pressed
// the buttons of the hidden death screen.
TEST(Bot, PlaysOnAfterRestartingFromTheDeathScreen) {
  EngineOptions o = test::HeadlessOptions();
  o.seed = 3;
  Engine e(o);
  e.store().SetInt("characterInt", 2);
  e.LoadSceneNow("boss");
  Bot bot({"restart", 0, {}});
  float walked = 0;  // by the hero in play
  auto play = [&](float seconds, auto until) {
    for (int f = 0; f < static_cast<int>(seconds / kDt) && !until(); ++f) {
      bot.BeforeFrame(e);
      const Ref<PlayerScript> hero = PlayerScript::instance;
      const Vec3 from = hero ? hero->transform().position() : Vec3();
      e.RunFrame(kDt);
      if (hero && hero == PlayerScript::instance) walked += (hero->transform().position() - from).length();
    }
    bot.BeforeFrame(e);
  };
  play(0.1f, [] { return false; });
  PlayerScript::instance->health = 0;
  play(20, [&] { return bot.Report()["runs"] == 2; });
  ASSERT_EQ(bot.Report()["runs"], 2) << "the death screen's restart was pressed";
  play(0.2f, [] { return false; });  // the scene loads again
  ASSERT_TRUE(PlayerScript::instance && PlayerScript::death);
  walked = 0;
  play(15, [] { return false; });  // the first enemies come near
  const json r = bot.Report();
  EXPECT_EQ(r["runs"], 2) << "no second restart";
  EXPECT_EQ(r["deaths"], 1);
  EXPECT_FALSE(e.GetSystem<AdService>()->cardUp()) << "no advert pressed for";
  EXPECT_GT(walked, 3.0f) << "the hero is steered";
}

}  // namespace
}  // namespace fh
