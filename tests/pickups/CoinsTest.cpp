// Coins, the balance, chests and self-removal.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"
#include "pickups/Chest.h"
#include "pickups/CoinCounterScript.h"
#include "pickups/CoinScript.h"
#include "pickups/PickupCoin.h"
#include "pickups/destroyScript.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

// Gives each test its own headless engine and builds the coins and bodies that the tests bring
// into contact. SetUp fills the optional, so the engine exists before a helper calls into Scene.
class Pickups : public ::testing::Test {
 protected:
  void SetUp() override { engine.emplace(HeadlessOptions()); }

  // A body with the given tag that can touch a pickup.
  GameObject* Toucher(const std::string& tag, Vec3 at, bool trigger = false) {
    GameObject* o = Scene::Create(tag);
    o->tag = tag;
    o->transform().setPosition(at);
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<CapsuleCollider2D>()->isTrigger = trigger;
    return o;
  }
  CoinScript& Coin(Vec3 at, int worth) {
    GameObject* o = Scene::Create("Coin");
    // The coin is put together while inactive, so its collider, position and worth are already set
    // when it first becomes active.
    o->SetActive(false);
    o->transform().setPosition(at);
    o->AddComponent<CircleCollider2D>()->isTrigger = true;
    auto* c = o->AddComponent<CoinScript>();
    c->coinAmount = worth;
    o->SetActive(true);
    return *c;
  }
  void Frames(int n, float dt = 0.02f) { test::Frames(*engine, n, dt); }

  std::optional<Engine> engine;
};

TEST_F(Pickups, OnlyTheHeroCollectsACoinOnceAndAnUncollectedOneVanishesAfterTenSeconds) {
  Toucher("enemy", {0, 0});
  Toucher("EnemyBullet", {0, 0.1f}, true);
  // A Ref tests false once its object is removed, so it can still be checked after the coin is
  // gone, when the reference returned by Coin would dangle.
  Ref<GameObject> lying = &Coin({0, 0}, 5).gameObject();
  Ref<GameObject> taken = &Coin({6, 0}, 5).gameObject();
  Frames(10);
  EXPECT_TRUE(lying) << "an enemy or a projectile leaves the coin";

  // The hero carries two colliders: the coin still counts once.
  GameObject* hero = Toucher("Player", {6, 0});
  hero->AddComponent<BoxCollider2D>();
  Frames(3);
  EXPECT_FALSE(taken);
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 5);

  Frames(485);  // 9.96 s since the coin started
  EXPECT_TRUE(lying);
  // 10 + 3 + 485 frames make 498 * 0.02 = 9.96 s; these five bring the total to 503 frames, or
  // 10.06 s, just past the ten-second limit.
  Frames(5);
  EXPECT_FALSE(lying) << "the countdown ran on while enemies touched it";
  EXPECT_EQ(PickupCoin::pickUpCoinAmount, 5);
}

TEST_F(Pickups, ACoinDoesNotCountDownWhileTheGameIsFrozen) {
  Ref<GameObject> coin = &Coin({0, 0}, 1).gameObject();
  Frames(250);  // 5 s
  Time::setTimeScale(0);
  Frames(1000);  // 20 s of frozen frames
  EXPECT_TRUE(coin);
  Time::setTimeScale(1);
  // Only unfrozen frames count: 250 + 240 = 490 frames are 9.8 s, and the 15 below make 505
  // frames, or 10.1 s. Had the frozen 20 s counted, the coin would already be gone.
  Frames(240);
  EXPECT_TRUE(coin);
  Frames(15);
  EXPECT_FALSE(coin);
}

TEST_F(Pickups, TheBalanceIsLoadedStoredEveryTickAndShown) {
  GameObject* shown = Scene::Create("Balance");
  // Both counters stay inactive until their part of the test, because they write the same stored
  // balance.
  shown->SetActive(false);
  auto* text = shown->AddComponent<Text>();
  text->text = "untouched";
  auto* counter = shown->AddComponent<CoinCounterScript>();
  counter->coinText = text;
  GameObject* quiet = Scene::Create("Store Only");
  quiet->SetActive(false);
  auto* quietText = quiet->AddComponent<Text>();
  quietText->text = "untouched";
  auto* storeOnly = quiet->AddComponent<CoinCounterScript>();
  storeOnly->coinText = quietText;
  storeOnly->coin = true;

  // First run: nothing stored, the balance is 0 and written as 0.
  shown->SetActive(true);
  Frames(1);
  EXPECT_EQ(CoinCounterScript::coinAmount, 0);
  // HasKey tells a balance written as 0 from a missing key.
  ASSERT_TRUE(Settings::HasKey("coinAmount"));
  EXPECT_EQ(Settings::GetInt("coinAmount"), 0);
  EXPECT_EQ(text->text, "0");

  // While frozen, a change reaches the store and the text within a frame.
  Time::setTimeScale(0);
  CoinCounterScript::coinAmount = 1234;
  Frames(1);
  EXPECT_EQ(Settings::GetInt("coinAmount"), 1234);
  EXPECT_EQ(text->text, "1234");

  // A store-only counter never touches its text but still stores.
  shown->SetActive(false);
  quiet->SetActive(true);
  // This frame lets the counter start and load the stored 1234; if 40 were set earlier, that load
  // would overwrite it.
  Frames(1);
  CoinCounterScript::coinAmount = 40;
  Frames(1);
  EXPECT_EQ(Settings::GetInt("coinAmount"), 40);
  EXPECT_EQ(quietText->text, "untouched");
}

TEST_F(Pickups, ACounterStartingInANewSceneReadsTheStoredBalance) {
  Settings::SetInt("coinAmount", 321);
  // Zero differs from the stored 321, so the check passes only if the counter reads the store.
  CoinCounterScript::coinAmount = 0;
  Scene::Create("Balance")->AddComponent<CoinCounterScript>()->coin = true;
  Frames(1);
  EXPECT_EQ(CoinCounterScript::coinAmount, 321);
}

TEST_F(Pickups, WeaponsAndTheHeroBreakAChestIntoAHealthPickupAndOthersLeaveIt) {
  struct Case { const char* tag; bool trigger; bool breaks; };
  const Case cases[] = {
      {"Sword", true, true},         {"Spear", true, true},     {"WandBullet", true, true},
      {"CyborgBullet", true, true},  {"explosion", true, true}, {"Player", false, true},
      {"enemy", false, false},       {"EnemyBullet", true, false},
  };
  float x = 0;
  for (const Case& c : cases) {
    // The cases share one scene, so the chests stand 10 units apart, from x = 10 to x = 80, and no
    // toucher reaches another case's chest.
    x += 10;
    GameObject* o = Scene::Create("Chest");
    o->SetActive(false);
    o->transform().setPosition({x, 2});
    o->transform().localRotation = 15;
    o->AddComponent<BoxCollider2D>()->isTrigger = true;
    o->AddComponent<Chest>()->hpObject = TemplateRef{"templates/pickups/health"};
    o->SetActive(true);
    Ref<GameObject> chest = o;
    Toucher(c.tag, {x, 2}, c.trigger);
    Frames(3);
    EXPECT_EQ(!chest, c.breaks) << c.tag;
    int pickups = 0;
    for (GameObject* hp : Scene::FindAllWithTag("hp")) {
      // Pickups from earlier cases may still lie in the scene; only those at this chest's x are
      // counted.
      if (std::abs(hp->transform().position().x - x) > 0.01f) continue;
      ++pickups;
      EXPECT_NEAR(hp->transform().position().y, 2, 1e-4) << c.tag;
      EXPECT_EQ(hp->transform().rotation(), 15) << c.tag;
    }
    EXPECT_EQ(pickups, c.breaks ? 1 : 0) << c.tag;
  }
}

TEST_F(Pickups, AShortLivedObjectRemovesItselfAfterItsTime) {
  GameObject* o = Scene::Create("Spark");
  o->SetActive(false);
  o->AddComponent<destroyScript>()->destroyTime = 0.5f;
  o->SetActive(true);
  Ref<GameObject> spark = o;
  Ref<GameObject> casing = Scene::Instantiate(TemplateRef{"templates/projectiles/casing"}, {0, 0, 0}, 0);
  // 24 frames are 0.48 s, just short of the 0.5 s set above; two more reach 0.52 s. The casing
  // outlives that and is gone by frame 56, at 1.12 s.
  Frames(24);
  EXPECT_TRUE(spark);
  Frames(2);
  EXPECT_FALSE(spark);
  EXPECT_TRUE(casing);
  Frames(30);
  EXPECT_FALSE(casing) << "a spent casing leaves the floor after its fall";
}

}  // namespace
}  // namespace fh::test
