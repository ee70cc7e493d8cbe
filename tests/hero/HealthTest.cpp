// Damage, health pickups, the clamp to the maximum, death and revive.
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Device.h"
#include "engine/ui/UI.h"
#include "tests/hero/HeroFixture.h"

namespace fh {
namespace {

using test::HeroTest;

// A trigger area with a tag, standing where the hero stands.
GameObject* Area(const char* tag, Vec3 at) {
  GameObject* o = Scene::Create(tag);
  o->tag = tag;
  o->transform().localPosition = at;
  auto* c = o->AddComponent<CircleCollider2D>();
  c->isTrigger = true;
  c->radius = 0.3f;
  return o;
}

Canvas& DeathCanvas() { return *Scene::FindActive("Death Canvas")->GetComponent<Canvas>(); }

TEST_F(HeroTest, EnemyHitsAndBossAttacksCostTheLevelsDamage) {
  Load();
  PlayerScript& p = Place("enchanter");
  Seconds(0.3f);  // started and filled: 100 of 100 at level 1
  ASSERT_FLOAT_EQ(p.health, 100);
  int shakes = Device::vibrateCount();

  p.TakeDamage();
  p.TakeDamage();
  EXPECT_FLOAT_EQ(p.health, 98);
  EXPECT_EQ(p.anim->triggerCount("hit"), 2);
  EXPECT_EQ(Device::vibrateCount(), shakes + 2);

  // A boss attack costs 3 once per contact that begins, however long it lasts.
  Area("bossAttack", p.transform().position());
  Frames(10);
  EXPECT_FLOAT_EQ(p.health, 95);
  EXPECT_EQ(p.anim->triggerCount("hit"), 3);
  EXPECT_EQ(Device::vibrateCount(), shakes + 3);

  // Damage goes on below 0.
  p.health = 0.5f;
  p.TakeDamage();
  p.TakeDamage();
  EXPECT_FLOAT_EQ(p.health, -1.5f);
}

TEST_F(HeroTest, HealthPickupLiftsAboveTheMaximumUntilTheNextFrameTick) {
  Load();
  PlayerScript& p = Place("enchanter");
  p.purchaseSFX = Scene::Create("Sound")->AddComponent<AudioSource>();
  Seconds(0.3f);

  p.health = 95;
  GameObject* pickup = Area("hp", Vec3(30, 30, 0));  // far away: the contact is delivered by hand
  Contact c;
  c.other = pickup;
  p.OnTriggerBegin(c);
  EXPECT_FLOAT_EQ(p.health, 125);
  EXPECT_TRUE(pickup->removed());
  EXPECT_EQ(p.purchaseSFX->playCount(), 1);
  Frames(1);
  EXPECT_FLOAT_EQ(p.health, 100);

  // At full health a pickup that is touched stays and plays nothing.
  GameObject* stays = Area("hp", p.transform().position());
  Frames(5);
  EXPECT_FALSE(stays->removed());
  EXPECT_EQ(p.purchaseSFX->playCount(), 1);
  EXPECT_FLOAT_EQ(p.health, 100);

  // Below full health the same touch takes it.
  p.health = 50;
  Scene::Remove(stays);
  Ref<GameObject> taken = Area("hp", p.transform().position());
  Frames(2);
  EXPECT_FALSE(taken) << "the pickup was taken";
  EXPECT_FLOAT_EQ(p.health, 80);
  EXPECT_EQ(p.purchaseSFX->playCount(), 2);
}

TEST_F(HeroTest, TemplateHealthAboveTheLevelsIsCutAndRefilledAfterAQuarterSecond) {
  Load();
  PlayerScript& p = Place("warrior");
  p.maxhealth = 500;  // the template's value; level 1 allows 150
  Frames(1);
  EXPECT_FLOAT_EQ(p.maxhealth, 150);
  EXPECT_FLOAT_EQ(p.health, 150);
  p.health = 20;
  Seconds(0.2f);
  EXPECT_FLOAT_EQ(p.health, 20);
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(p.health, 150);
}

TEST_F(HeroTest, DeathFreezesOnTheNextFrameTickAndReviveGivesASecondOfProtection) {
  Load();
  PlayerScript& p = Place("warrior");
  Seconds(0.3f);
  ASSERT_FALSE(DeathCanvas().enabled);

  p.health = 0;
  Frames(1);
  EXPECT_TRUE(DeathCanvas().enabled);
  EXPECT_TRUE(PlayerScript::death);
  EXPECT_EQ(Time::timeScale(), 0);

  // Frozen: no movement, no contact damage.
  Vec3 at = p.transform().position();
  Joystick(1, 0);
  Area("bossAttack", at);
  Frames(20);
  EXPECT_EQ(p.transform().position(), at);
  EXPECT_FLOAT_EQ(p.health, 0);
  Release();

  // The rewarded advert grants the revive: the next frame tick carries it out.
  PlayerScript::death = false;
  PlayerScript::deaths = true;
  Frames(1);
  EXPECT_FALSE(DeathCanvas().enabled);
  EXPECT_FALSE(PlayerScript::death);
  EXPECT_FALSE(PlayerScript::deaths);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(p.health, 150);
  auto* capsule = p.gameObject().GetComponent<CapsuleCollider2D>();
  EXPECT_FALSE(capsule->enabled());

  // The boss attack standing on the hero does nothing for a second...
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(p.health, 150);
  // ...then the capsule comes back and the contact begins.
  Seconds(0.2f);
  EXPECT_TRUE(capsule->enabled());
  EXPECT_FLOAT_EQ(p.health, 147);
}

TEST_F(HeroTest, DeathWithoutRevivePersistsAndRepeatsHarmlessly) {
  Load();
  PlayerScript& p = Place("cyborg");
  Seconds(0.3f);
  p.health = -40;
  Frames(5);
  EXPECT_TRUE(PlayerScript::death);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(DeathCanvas().enabled);
  EXPECT_FLOAT_EQ(p.health, -40);
}

}  // namespace
}  // namespace fh
