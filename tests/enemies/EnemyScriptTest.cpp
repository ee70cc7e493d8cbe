/*
 * Builds enemies with the fixture, steps the engine and checks facing, firing, shield, damage,
 * death, drops and wave stats. Enemies read the current wave from the managers' static
 * publicWaveFloat, which the tests set directly; it is 0 in a fresh engine, and 0 matches no row,
 * so the fixture's stats then stay. Some 0.25 s after its start an enemy's health is refreshed to
 * maxhealth, so tests that measure health losses first let 0.3 s pass. Health at 0 does nothing by
 * itself: the next frame tick starts the death, and the drops and the removal follow later.
 */
#include <cmath>

#include "enemies/EnemiesManager.h"
#include "enemies/EndlessEnemiesManager.h"
#include "engine/audio/Audio.h"
#include "tests/enemies/EnemyFixture.h"
#include "weapons/CyborgBullet.h"
#include "weapons/Spear.h"
#include "weapons/Sword.h"
#include "weapons/WandBullet.h"
#include "weapons/explosion.h"

namespace fh::test {
namespace {

using EnemyBehaviour = EnemyTest;

TEST_F(EnemyBehaviour, FacesItsTargetAndKeepsItsFacingWhenLevelInX) {
  struct Case { float enemyX, heroX; bool flipBefore, flipAfter; };
  const Case cases[] = {
      {0, 3, true, false},   // target to the right: faces right
      {0, -3, false, true},  // target to the left: mirrored
      {2, 2, true, true},    // level in x: unchanged either way
      {2, 2, false, false},
  };
  for (const Case& c : cases) {
    // A second SetUp replaces the engine and with it the last case's scene, so only one hero and
    // one enemy exist per case. References taken before this call are dead after it.
    SetUp();
    PlayerScript& hero = Hero({c.heroX, 5});
    EnemyScript& e = Enemy({c.enemyX, 0}, &hero.gameObject());
    // The first two cases start facing the wrong way, so an enemy that never turns fails them; the
    // last two start both ways to show that neither facing is preferred.
    e.spriteRenderer->flipX = c.flipBefore;
    Frames(3);
    EXPECT_EQ(e.spriteRenderer->flipX, c.flipAfter) << "enemy x " << c.enemyX << ", hero x " << c.heroX;
  }
}

TEST_F(EnemyBehaviour, RangedEnemyFiresOnlyWithinRangeAndItsCounterWaitsOutside) {
  PlayerScript& hero = Hero({1.5f, 0});
  EnemyScript& e = Enemy({0, 0}, &hero.gameObject(), true);
  e.shootRange = 2;
  e.fireRate = 1;
  e.bullet = TemplateRef{"templates/test/shot"};
  // The enemy serves as its own muzzle, which is enough because only the number of shots is
  // counted.
  e.firePoint = &e.gameObject();

  Frames(1);
  EXPECT_EQ(CountNamed("Test Shot"), 1) << "the counter starts at 0: the first tick in range fires";
  EXPECT_EQ(e.anim->triggerCount("attack"), 1);
  Seconds(0.5f);
  const float left = e.fireCounter;
  // 25 frames of 0.02 s take 0.5 off a reload of 1; the tolerance allows for one frame more or
  // less.
  EXPECT_NEAR(left, 0.5f, 0.03f);

  hero.transform().setPosition({2, 0});  // exactly at shootRange: not below it
  Seconds(3);
  EXPECT_EQ(CountNamed("Test Shot"), 1);
  // Compared exactly, since a counter that is left alone keeps its very bits. The 3 s outside
  // would have run it down several times over.
  EXPECT_EQ(e.fireCounter, left) << "out of range the counter does not move";

  hero.transform().setPosition({1.9f, 0});
  // About 0.5 is left on the counter: 0.4 s leaves 0.1 and no shot, and the next 0.2 s cross zero.
  // A counter that had run on outside would fire at once, and one that had started over at 1 would
  // still be waiting at 0.6 s.
  Seconds(0.4f);
  EXPECT_EQ(CountNamed("Test Shot"), 1);
  Seconds(0.2f);
  EXPECT_EQ(CountNamed("Test Shot"), 2) << "back in range it goes on from where it stopped";
}

TEST_F(EnemyBehaviour, ShieldHoldsTheEnemyThroughAWaveChangeAndReleasesAtTheNewSpeed) {
  PlayerScript& hero = Hero({5, 0});
  EnemyScript& e = Enemy({0, 0}, &hero.gameObject());
  // Wave 1 gives a melee enemy a Maxspeed of 0.8, which replaces the fixture's 1 and reaches the
  // agent within the two frames.
  EnemiesManager::publicWaveFloat = 1;
  Frames(2);
  EXPECT_FLOAT_EQ(e.agent->speed, 0.8f);

  GameObject* shield = Scene::Create("Shield");
  shield->tag = "Shield";
  auto* box = shield->AddComponent<BoxCollider2D>();
  box->isTrigger = true;
  box->size = Vec2(2, 2);
  // The shield is created at the origin, on top of the enemy, but the contact is only reported
  // once physics has ticked.
  Frames(2);
  EXPECT_TRUE(e.shield);
  EXPECT_EQ(e.agent->speed, 0);

  EnemiesManager::publicWaveFloat = 2;  // Maxspeed rises to 0.85
  Frames(10);
  EXPECT_FLOAT_EQ(e.Maxspeed, 0.85f);
  // Maxspeed keeps following the wave while speed is what the shield holds at 0. Keeping the two
  // apart is what lets the release pick up the new wave's value.
  EXPECT_EQ(e.speed, 0);
  EXPECT_EQ(e.agent->speed, 0) << "held by the shield whatever the wave says";

  Scene::Remove(shield);
  // Removing the shield clears the flag at once, with no frame between; the agent gets its speed
  // back on the next frame, at 0.85 and not the 0.8 it had when it was caught.
  EXPECT_FALSE(e.shield);
  Frames(1);
  EXPECT_FLOAT_EQ(e.agent->speed, 0.85f);
}

TEST_F(EnemyBehaviour, RedAreaCostsHalfAPointOnEveryPhysicsTick) {
  PlayerScript& hero = Hero({5, 0});
  EnemyScript& e = Enemy({0, 0}, &hero.gameObject());
  Seconds(0.3f);  // past the health refresh
  ASSERT_EQ(e.health, 8);

  GameObject* area = Scene::Create("Lava");
  area->tag = "redArea";
  auto* box = area->AddComponent<BoxCollider2D>();
  box->isTrigger = true;
  box->size = Vec2(3, 3);
  Frames(10, 0.02f);  // ten physics ticks
  // Ten ticks at 0.5 cost 5 of the 8 points. Each tick also sets off the hit trigger, hence the 10
  // below.
  EXPECT_FLOAT_EQ(e.health, 3);
  EXPECT_EQ(e.anim->triggerCount("hit"), 10);
}

// A weapon object as the weapons leave it for the enemies: inactive, so
// that the weapon's own ticks stay out of the test.
template <class W>
GameObject* Weapon(const std::string& tag) {
  GameObject* o = Scene::Create(tag + " hitbox");
  o->SetActive(false);
  o->tag = tag;
  o->AddComponent<W>();
  return o;
}
// The weapon classes each carry their own enemyDamage. Instantiating this for a class gives a
// plain function of one common signature, so that one table can hold them all.
template <class W>
void SetDamage(GameObject* o, float damage) { o->GetComponent<W>()->enemyDamage = damage; }

TEST_F(EnemyBehaviour, EachWeaponTagCostsItsDamageAndAHitToExactlyZeroKills) {
  struct Kind { std::string tag; GameObject* (*make)(const std::string&); void (*set)(GameObject*, float); };
  const Kind kinds[] = {
      {"Sword", Weapon<Sword>, SetDamage<Sword>},
      {"explosion", Weapon<explosion>, SetDamage<explosion>},
      {"WandBullet", Weapon<WandBullet>, SetDamage<WandBullet>},
      {"CyborgBullet", Weapon<CyborgBullet>, SetDamage<CyborgBullet>},
      {"Spear", Weapon<Spear>, SetDamage<Spear>},
  };
  for (const Kind& k : kinds) {
    SetUp();
    PlayerScript& hero = Hero({5, 0});
    EnemyScript& e = Enemy({0, 0}, &hero.gameObject());
    auto* sfx = e.gameObject().AddComponent<AudioSource>();
    e.spearmanDamageSFX = sfx;
    Seconds(0.3f);

    GameObject* w = k.make(k.tag);
    k.set(w, 3);
    // Calling the hook directly gives exactly one report per hit, which real overlaps would not
    // promise. The first hit takes 8 to 5, the second takes 5 to exactly 0.
    e.OnTriggerBegin(ContactWith(*w, ColliderKind::Box, true));
    EXPECT_FLOAT_EQ(e.health, 5) << k.tag;
    EXPECT_EQ(e.anim->triggerCount("hit"), 1) << k.tag;
    EXPECT_EQ(sfx->playCount(), k.tag == "Spear" ? 1 : 0) << k.tag << ": only the spear plays the sound";

    k.set(w, 5);
    e.OnTriggerBegin(ContactWith(*w, ColliderKind::Box, true));
    EXPECT_EQ(e.health, 0) << k.tag;
    EXPECT_FALSE(e.dying()) << "the death step waits for the next frame tick";
    // The hook only lowers the health; this frame's tick sees that it is no longer above 0 and
    // starts the death.
    Frames(1);
    EXPECT_TRUE(e.dying()) << k.tag << ": health exactly 0 kills";
    EXPECT_EQ(e.anim->triggerCount("death"), 1);
    EXPECT_FALSE(e.bc->enabled());
  }
}

TEST_F(EnemyBehaviour, ContactHurtsTheHeroOnlyFromALivingMeleeEnemyAgainstTheCapsule) {
  PlayerScript& hero = Hero({5, 0});
  GameObject& other = *Scene::Create("Not the hero");
  other.tag = "enemy";
  Seconds(0.3f);  // past the hero's own health refill
  struct Case { bool ranged; bool trigger; GameObject* who; ColliderKind kind; bool hurts; const char* what; };
  const Case cases[] = {
      {false, false, &hero.gameObject(), ColliderKind::Capsule, true, "melee, solid contact with the capsule"},
      {false, true, &hero.gameObject(), ColliderKind::Capsule, true, "melee, trigger contact with the capsule"},
      {false, false, &hero.gameObject(), ColliderKind::Box, false, "solid contact with another collider of the hero"},
      {true, false, &hero.gameObject(), ColliderKind::Capsule, false, "a ranged enemy never hurts by contact"},
      {true, true, &hero.gameObject(), ColliderKind::Capsule, false, "a ranged enemy never hurts by contact"},
      {false, false, &other, ColliderKind::Capsule, false, "not tagged Player"},
  };
  for (const Case& c : cases) {
    // Each case gets its own enemy, placed well away from the hero so that no real contact adds
    // damage to the one reported by hand. The hero is shared and keeps its losses, so its health
    // is read anew before each report.
    EnemyScript& e = Enemy({0, 3}, &hero.gameObject(), c.ranged);
    Frames(1);
    const float before = hero.health;
    Contact contact = ContactWith(*c.who, c.kind);
    // Both hooks get the same kind of report; the case only chooses which one receives it.
    if (c.trigger) e.OnTriggerPersist(contact); else e.OnCollisionPersist(contact);
    EXPECT_EQ(hero.health, before - (c.hurts ? 1 : 0)) << c.what;

    e.health = 0;  // dying or at 0 health, nobody is hurt
    Frames(1);
    ASSERT_TRUE(e.dying());
    e.OnTriggerPersist(contact);
    e.OnCollisionPersist(contact);
    // The expected value is the same as before the death, so neither of the two extra reports may
    // cost anything, even in the cases that hurt while the enemy lived.
    EXPECT_EQ(hero.health, before - (c.hurts ? 1 : 0)) << c.what << " (dying)";
    Scene::Remove(&e.gameObject());
  }
}

TEST_F(EnemyBehaviour, MeleeEnemyOverlappingTheHeroCostsDamageOnEveryPhysicsTick) {
  PlayerScript& hero = Hero({0, 0}, 1);
  // Trigger boxes: the overlap lasts instead of pushing the bodies apart.
  Enemy({0.3f, 0}, &hero.gameObject(), false, true);
  // The ranged enemy overlaps the hero just as much; if it hurt by contact too, the 20 ticks would
  // cost 40 points instead of 20.
  Enemy({-0.3f, 0}, &hero.gameObject(), true, true);
  Seconds(0.3f);
  const float start = hero.health;
  Frames(20, 0.02f);
  EXPECT_FLOAT_EQ(hero.health, start - 20) << "one TakeDamage per physics tick, from the melee enemy only";
}

TEST_F(EnemyBehaviour, DyingEnemyStaysPutAndDropsOnceAfterItsDeathClipAndAPause) {
  PlayerScript& hero = Hero({-4, 0});
  EnemyScript& e = Enemy({0, 0}, &hero.gameObject(), true);
  e.bullet = TemplateRef{"templates/test/shot"};
  e.firePoint = &e.gameObject();
  // With this range and a reload of 0.1 s a living enemy would keep firing wherever the hero
  // stands in this test, so an unchanged shot count after the death means that shooting has
  // stopped.
  e.shootRange = 100;
  e.fireRate = 0.1f;
  e.deathClip.path = "animations/test_death.clip.json";
  e.deathClip.clip = LoadClipAsset(e.deathClip.path);
  ASSERT_FLOAT_EQ(e.deathClip.length(), 0.5f);
  e.Exp = TemplateRef{"templates/test/drop_orb"};
  e.shouldDropItem = true;
  e.itemsToDrop = {TemplateRef{"templates/test/drop_coin"}};
  e.itemDropPercent = 100;
  e.itemsToDropChest = {TemplateRef{"templates/test/drop_chest"}};
  e.chestDropPercent = 100;
  GameObject* coinPoint = Scene::Create("Coin Spawn Point", &e.transform());
  // The point is a child of an enemy standing at the origin, so its local offset is also the world
  // position at which the coin is expected.
  coinPoint->transform().localPosition = Vec3(0.5f, -0.25f, 0);
  e.coinSpawnPoint = coinPoint;

  Seconds(0.3f);
  e.health = 0;
  Frames(1);
  ASSERT_TRUE(e.dying());
  const float diedAt = Time::time();
  const int shots = CountNamed("Test Shot");
  EXPECT_EQ(e.speed, 0);
  EXPECT_EQ(e.Maxspeed, 0);
  EXPECT_EQ(e.agent->speed, 0);
  EXPECT_FALSE(e.shouldShoot);
  const bool facing = e.spriteRenderer->flipX;

  hero.transform().setPosition({4, 0});  // the other side: a living enemy would turn
  EnemiesManager::publicWaveFloat = 5;    // a living enemy would take the row
  // Checked on every frame, so an early drop is caught when it happens. The clip takes 0.5 s, so
  // 0.65 s lies inside the pause after it, and the 0.12 s further down carry the enemy past its
  // end.
  while (Time::time() < diedAt + 0.65f) {
    Frames(1);
    ASSERT_EQ(CountNamed("Drop Orb"), 0) << "no drop before the clip and the pause are over";
  }
  EXPECT_EQ(e.spriteRenderer->flipX, facing);
  EXPECT_EQ(CountNamed("Test Shot"), shots);
  EXPECT_EQ(e.agent->speed, 0);
  // Wave 5 would have raised this to 18, so 8 shows that a dying enemy no longer reads the wave
  // table.
  EXPECT_EQ(e.maxhealth, 8);

  // The enemy is destroyed during the next frames and e then dangles; the Ref turns empty instead
  // and can still be tested.
  Ref<GameObject> self = &e.gameObject();
  Seconds(0.12f);
  EXPECT_FALSE(self) << "removed once it has dropped";
  EXPECT_EQ(CountNamed("Drop Orb"), 1);
  EXPECT_EQ(CountNamed("Drop Coin"), 1);
  EXPECT_EQ(CountNamed("Drop Chest"), 1);
  Vec3 coin = Named("Drop Coin")->transform().position();
  EXPECT_FLOAT_EQ(coin.x, 0.5f);
  EXPECT_FLOAT_EQ(coin.y, -0.25f);
  // Time enough for a second run of the death routine to show up as another orb.
  Seconds(2);
  EXPECT_EQ(CountNamed("Drop Orb"), 1);
}

TEST_F(EnemyBehaviour, KilledBeforeItsHealthRefreshItStaysDead) {
  PlayerScript& hero = Hero({5, 0});
  EnemyScript& e = Enemy({0, 0}, &hero.gameObject());
  // The clip of 0.5 s keeps the dying enemy in the scene through the 0.4 s below, so that e can
  // still be read after them.
  e.deathClip.path = "animations/test_death.clip.json";
  e.deathClip.clip = LoadClipAsset(e.deathClip.path);
  // 0.04 s in, well before the refresh that would set the health back to maxhealth.
  Frames(2);
  e.health = -1;
  Frames(1);
  ASSERT_TRUE(e.dying());
  Seconds(0.4f);  // the refresh at 0.25 s comes and goes
  EXPECT_EQ(e.health, -1);
  EXPECT_TRUE(e.dying());
}

TEST_F(EnemyBehaviour, ADropRollEqualToTheChanceMissesAndOneJustBelowItHits) {
  for (bool equal : {true, false}) {
    SetUp();
    PlayerScript& hero = Hero({5, 0});
    EnemyScript& e = Enemy({0, 0}, &hero.gameObject());
    e.Exp = TemplateRef{"templates/test/drop_orb"};
    e.shouldDropItem = true;
    e.itemsToDrop = {TemplateRef{"templates/test/drop_coin"}};
    e.itemsToDropChest = {TemplateRef{"templates/test/drop_chest"}};
    Frames(1);

    // Nothing else here draws random numbers: read the rolls the death
    // routine will make, then put the generator back.
    const std::mt19937 saved = engine->rng();
    const float itemRoll = Random::Range(0.0f, 100.0f);
    // The pick is drawn only when the item roll hits. Leaving it out in that case would shift the
    // sequence, and chestRoll would not be the number the routine compares.
    if (!equal) Random::Range(0, 1);  // the item's pick comes before the chest's roll
    const float chestRoll = Random::Range(0.0f, 100.0f);
    engine->rng() = saved;
    // nextafter gives the smallest float above the roll, so the two passes differ by a single step
    // and tell a strict comparison from one that accepts equality.
    e.itemDropPercent = equal ? itemRoll : std::nextafter(itemRoll, 101.0f);
    e.chestDropPercent = equal ? chestRoll : std::nextafter(chestRoll, 101.0f);

    e.health = 0;
    // There is no death clip here, so only the pause has to pass before the drops.
    Seconds(0.5f);
    EXPECT_EQ(CountNamed("Drop Orb"), 1) << "every enemy leaves its orb";
    EXPECT_EQ(CountNamed("Drop Coin"), equal ? 0 : 1) << "roll " << itemRoll << (equal ? " equal to" : " below") << " the chance";
    EXPECT_EQ(CountNamed("Drop Chest"), equal ? 0 : 1) << "roll " << chestRoll;
  }
}

// ---------------------------------------------------------------- stat tables

struct Stats { float speed, health, fireRate, range; };

TEST_F(EnemyBehaviour, StatTablesByWaveForMeleeAndRangedEnemies) {
  // Values that no row uses for the same stat, so a field still holding its own was not written.
  // Melee rows leave fireRate and range at 7 and 5, and a case expecting kTemplate means that no
  // row applied at all.
  const Stats kTemplate{9, 99, 7, 5};
  struct Case { bool endless; float wave; Stats melee, ranged; };
  // Ranged enemies have no row for waves 1 and 2. Fractional waves such as 2.5 and 6.5 match
  // nothing. Past the end the tables differ: the standard one leaves the stats alone at 7, while
  // the endless one gives wave 12 the same row as wave 7.
  const Case cases[] = {
      {false, 1, {0.8f, 8, 7, 5}, kTemplate},
      {false, 2, {0.85f, 9, 7, 5}, kTemplate},
      {false, 3, {0.9f, 12, 7, 5}, {0.75f, 9, 4, 1.7f}},
      {false, 4, {1, 16, 7, 5}, {0.82f, 12, 3.7f, 1.8f}},
      {false, 5, {1.1f, 18, 7, 5}, {0.95f, 15, 3.5f, 2}},
      {false, 0, kTemplate, kTemplate},
      {false, 2.5f, kTemplate, kTemplate},
      {false, 7, kTemplate, kTemplate},
      {true, 1, {0.8f, 8, 7, 5}, kTemplate},
      {true, 4, {1, 16, 7, 5}, {0.8f, 12, 3.7f, 1.8f}},
      {true, 5, {1.05f, 18, 7, 5}, {0.9f, 15, 3.5f, 2}},
      {true, 6, {1.12f, 19, 7, 5}, {1, 18, 3.3f, 2.1f}},
      {true, 7, {1.2f, 25, 7, 5}, {1.05f, 22, 3.1f, 2.3f}},
      {true, 12, {1.2f, 25, 7, 5}, {1.05f, 22, 3.1f, 2.3f}},
      {true, 6.5f, kTemplate, kTemplate},
      {true, 0, kTemplate, kTemplate},
  };
  PlayerScript& hero = Hero({5, 0});
  for (const Case& c : cases) {
    for (bool ranged : {false, true}) {
      EnemyScript& e = Enemy({0, 0}, &hero.gameObject(), ranged);
      e.Maxspeed = kTemplate.speed;
      e.maxhealth = kTemplate.health;
      e.fireRate = kTemplate.fireRate;
      e.shootRange = kTemplate.range;
      // The other mode's wave is set to 0, so a method reading the wrong manager would find no row
      // and fail the cases that expect one.
      EnemiesManager::publicWaveFloat = c.endless ? 0 : c.wave;
      EndlessEnemiesManager::publicWaveFloat = c.endless ? c.wave : 0;
      // Called directly with no frame in between, so the stats checked come from this one call.
      if (c.endless) e.EndlessWaveManager(); else e.WaveManager();
      const Stats& want = ranged ? c.ranged : c.melee;
      const std::string what = std::string(c.endless ? "endless" : "standard") + " wave " +
                               std::to_string(c.wave) + (ranged ? " ranged" : " melee");
      EXPECT_FLOAT_EQ(e.Maxspeed, want.speed) << what;
      EXPECT_FLOAT_EQ(e.maxhealth, want.health) << what;
      EXPECT_FLOAT_EQ(e.fireRate, want.fireRate) << what;
      EXPECT_FLOAT_EQ(e.shootRange, want.range) << what;
      Scene::Remove(&e.gameObject());
    }
  }
}

TEST_F(EnemyBehaviour, AnEnemyThatLivesThroughAWaveChangeKeepsItsHealthButWalksFaster) {
  PlayerScript& hero = Hero({5, 0});
  EnemiesManager::publicWaveFloat = 2;
  EnemyScript& e = Enemy({0, 0}, &hero.gameObject());
  Frames(1);
  // Health is filled before the wave row has changed maxhealth, so it starts at the fixture's 8;
  // the refresh then copies the 9 of wave 2.
  EXPECT_EQ(e.health, 8) << "the first frame takes the template's health";
  Seconds(0.3f);
  EXPECT_EQ(e.health, 9) << "the refresh takes the wave's";
  EnemiesManager::publicWaveFloat = 3;
  Frames(1);
  // The refresh is already over, so wave 3 raises maxhealth to 12 and the speed to 0.9 but gives
  // the enemy no new health.
  EXPECT_EQ(e.health, 9);
  EXPECT_EQ(e.maxhealth, 12);
  EXPECT_FLOAT_EQ(e.agent->speed, 0.9f);
}

TEST_F(EnemyBehaviour, AtTheBossWaveEveryStandardEnemyLeavesAtOnceWithoutDrops) {
  PlayerScript& hero = Hero({5, 0});
  std::vector<Ref<GameObject>> standard;
  for (int i = 0; i < 4; ++i) {
    // Odd indices make ranged enemies, so both kinds are covered. A certain item drop is set up so
    // that leaving through the death routine would show in the counts.
    EnemyScript& e = Enemy({float(i), -3}, &hero.gameObject(), i % 2 == 1);
    e.Exp = TemplateRef{"templates/test/drop_orb"};
    e.shouldDropItem = true;
    e.itemsToDrop = {TemplateRef{"templates/test/drop_coin"}};
    e.itemDropPercent = 100;
    standard.emplace_back(&e.gameObject());
  }
  EnemyScript& endless = Enemy({0, 3}, &hero.gameObject());
  endless.waveTable = EnemyScript::WaveTable::Endless;
  EnemiesManager::publicWaveFloat = 5;
  // Wave 5 is still an ordinary wave; running it first shows that the change to 6 is what removes
  // them.
  Frames(5);

  EnemiesManager::publicWaveFloat = 6;
  Frames(1);
  for (auto& r : standard) EXPECT_FALSE(r) << "gone within one frame";
  EXPECT_TRUE(endless.gameObject().activeSelf() && !endless.gameObject().removed())
      << "an enemy of the endless table does not read the standard wave";
  // Longer than the pause before a drop, so a late one would be counted too.
  Seconds(2);
  EXPECT_EQ(CountNamed("Drop Orb"), 0);
  EXPECT_EQ(CountNamed("Drop Coin"), 0);
}

TEST_F(EnemyBehaviour, AWaveTableOtherThanStandardOrEndlessIsASceneDataError) {
  // Caught by hand because the message matters: it has to name both the file and the field so that
  // the bad data can be found. FAIL is reached only if Instantiate returns, and it leaves the test
  // without throwing, so the handler does not swallow it.
  try {
    Scene::Instantiate(TemplateRef{"templates/test/bad_wave_table"}, Vec3(), 0);
    FAIL() << "expected a scene-data error";
  } catch (const DataError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("templates/test/bad_wave_table.json"), std::string::npos) << what;
    EXPECT_NE(what.find("EnemyScript.waveTable"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace fh::test
