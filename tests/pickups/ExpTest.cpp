/*
 * Checks what happens when the hero touches an Exp pickup, both the ordinary orb and the reward
 * that ends a run. The tests place pickups and tagged bodies in a headless engine, step frames of
 * 0.02 s and read the results from PlayerScript::warriorXP, the time scale and the canvas of the
 * finish panel. The enemy flag decides the outcome: with it an orb gives 1 point, without it 50
 * points, a shown panel and a frozen game.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"
#include "pickups/Exp.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

class Orbs : public ::testing::Test {
 protected:
  void SetUp() override { engine.emplace(HeadlessOptions()); }

  // A body that can touch an orb: the Warrior's hero or anything else.
  GameObject* Toucher(const std::string& tag, Vec3 at) {
    GameObject* o = Scene::Create(tag);
    o->tag = tag;
    o->transform().setPosition(at);
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CapsuleCollider2D>();
    if (tag == "Player") {
      auto* ps = o->AddComponent<PlayerScript>();
      ps->isWarrior = true;
      ps->maxhealth = 150;
    }
    return o;
  }
  Exp& Orb(Vec3 at, bool fromEnemy) {
    GameObject* o = Scene::Create(fromEnemy ? "Orb" : "Reward");
    // Built inactive, so that enemy is set before the orb first becomes active.
    o->SetActive(false);
    o->transform().setPosition(at);
    o->AddComponent<CircleCollider2D>()->isTrigger = true;
    auto* e = o->AddComponent<Exp>();
    e->enemy = fromEnemy;
    o->SetActive(true);
    return *e;
  }
  Canvas& FinishPanel() {
    auto* c = Scene::Create("FinishPanel")->AddComponent<Canvas>();
    // Only the canvas is off; the object itself stays active and can be found by its name.
    c->enabled = false;
    return *c;
  }
  void Frames(int n) { test::Frames(*engine, n, 0.02f); }

  std::optional<Engine> engine;
};

TEST_F(Orbs, OnlyTheHeroTakesAnOrbAndItGrantsOnePoint) {
  Canvas& panel = FinishPanel();
  Toucher("enemy", {0, 0});
  Toucher("EnemyBullet", {0, 0.2f});
  Exp& orb = Orb({0, 0}, true);
  Ref<GameObject> orbObj = &orb.gameObject();
  Frames(10);
  EXPECT_TRUE(orbObj) << "touched by others, the orb stays";
  EXPECT_EQ(PlayerScript::warriorXP, 0);
  EXPECT_FALSE(orb.FinishPanel) << "an ordinary orb never looks for the panel";
  EXPECT_FALSE(orb.inFramePass()) << "so it leaves the frame pass";

  Toucher("Player", {3, 0});
  Frames(2);
  // The orb is brought to the hero, who stands 3 units away from the bodies at the origin.
  orbObj->transform().setPosition({3, 0});
  Frames(2);
  EXPECT_FALSE(orbObj);
  EXPECT_EQ(PlayerScript::warriorXP, 1);
  EXPECT_FALSE(panel.enabled);
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Orbs, TheBossRewardFinishesTheRunWithFiftyPoints) {
  Canvas& panel = FinishPanel();
  Exp& reward = Orb({5, 0}, false);
  Ref<GameObject> rewardObj = &reward.gameObject();
  GameObject* hero = Toucher("Player", {0, 0});
  // The hero still stands 5 units away, so these frames let the reward find the panel before the
  // touch.
  Frames(2);
  EXPECT_EQ(reward.FinishPanel.get(), &panel.gameObject()) << "found by name while empty";
  EXPECT_TRUE(reward.inFramePass());

  hero->transform().setPosition({5, 0});
  Frames(2);
  EXPECT_FALSE(rewardObj);
  EXPECT_TRUE(panel.enabled);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(PlayerScript::warriorXP, 50);
  Frames(5);  // frozen: nothing more happens
  EXPECT_EQ(PlayerScript::warriorXP, 50);
}

}  // namespace
}  // namespace fh::test
