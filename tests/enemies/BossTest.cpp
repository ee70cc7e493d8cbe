// The boss in small in-process scenes: its two stages with the rage pause,
// close and far attacks, damage by weapon tag, the shield's push, its death
// with the reward, and the background music. The boss is built from engine
// components without a navigation surface, so it stands where it is put.
#include <cmath>

#include "enemies/BossHealthBar.h"
#include "enemies/BossScript.h"
#include "engine/audio/Audio.h"
#include "progress/GameLanguage.h"
#include "progress/Keys.h"
#include "tests/enemies/EnemyFixture.h"
#include "weapons/CyborgBullet.h"
#include "weapons/Spear.h"
#include "weapons/Sword.h"
#include "weapons/WandBullet.h"
#include "weapons/explosion.h"

namespace fh::test {
namespace {

class BossFight : public EnemyTest {
 protected:
  // A boss with the components and children of the real template; numbers
  // chosen for the tests. The death clip lasts 0.5 s.
  BossScript& Boss(Vec3 at) {
    GameObject* o = Scene::Create("Boss");
    o->SetActive(false);
    o->tag = "enemy";
    o->transform().setPosition(at);
    o->AddComponent<Rigidbody2D>()->mass = 2;
    o->AddComponent<BoxCollider2D>()->size = Vec2(1.5f, 1.5f);
    o->AddComponent<NavAgent>();
    o->AddComponent<SpriteRenderer>();
    o->AddComponent<Animator>();
    auto* b = o->AddComponent<BossScript>();
    b->speed = 1;
    b->maxSpeed = 2;
    b->maxhealth = 100;
    b->fireRate = 1;
    b->attackRate = 1;
    b->shootRange = 5;
    b->agroRange = 2;
    b->bullet = TemplateRef{"templates/test/shot"};
    b->firePoint = o;
    b->Exp = TemplateRef{"templates/test/drop_orb"};
    b->bossDeathClip.path = "animations/test_death.clip.json";
    b->bossDeathClip.clip = LoadClipAsset(b->bossDeathClip.path);
    GameObject* rage = Scene::Create("Boss Rage", &o->transform());
    rage->SetActive(false);
    b->bossRage = rage;
    b->closeAttackSFX = Sound("Attack Sound", o);
    b->deathSFX = Sound("Death Sound", o);
    b->rageSFX = Sound("Rage Sound", o);
    o->SetActive(true);
    return *b;
  }
  static AudioSource* Sound(const std::string& name, GameObject* parent) {
    return Scene::Create(name, &parent->transform())->AddComponent<AudioSource>();
  }
  static GameObject& Music() {
    GameObject* m = Scene::Create("music");
    m->AddComponent<AudioSource>()->group = "music";
    return *m;
  }
  // Brings the boss through the rage pause; returns after the frame in
  // which stage 2 began, before its first stage 2 tick.
  void ToStage2(BossScript& b) {
    Frames(1);
    b.health = 0;
    Frames(1);
    ASSERT_FALSE(b.canMove);
    for (int i = 0; i < 1000 && !b.stage2; ++i) Frames(1);
    ASSERT_TRUE(b.stage2);
  }
};

// A weapon object as the weapons leave it: inactive, so its own ticks stay out.
template <class W>
GameObject* Weapon(const std::string& tag, float damage) {
  GameObject* o = Scene::Create(tag + " hitbox");
  o->SetActive(false);
  o->tag = tag;
  o->AddComponent<W>()->enemyDamage = damage;
  return o;
}

TEST_F(BossFight, RagePauseStandsStillAtTimeScaleZeroThenStageTwoBeginsWithHalfHealth) {
  PlayerScript& hero = Hero({6, 0});
  BossScript& b = Boss({0, 0});
  Frames(1);
  EXPECT_EQ(b.health, 100);
  EXPECT_EQ(b.fireCounter, 1) << "set to fireRate at creation";
  EXPECT_EQ(b.targetDestination.get(), &hero.gameObject());

  b.health = -7;  // overkill does not carry into stage 2
  Frames(1);
  EXPECT_FALSE(b.canMove);
  EXPECT_FALSE(b.stage2);
  EXPECT_EQ(b.speed, 0);
  EXPECT_EQ(b.health, 50) << "exactly half of maxhealth";
  EXPECT_EQ(b.anim->GetBool("walk"), false);

  Seconds(3.9f);
  EXPECT_FALSE(b.stage2);
  Time::setTimeScale(0);
  for (int i = 0; i < 600; ++i) engine->RunFrame(kStep);
  EXPECT_FALSE(b.stage2) << "the pause is game time: it stands still while frozen";
  EXPECT_FALSE(b.bossRage->activeSelf());
  Time::setTimeScale(1);
  Seconds(0.2f);
  EXPECT_TRUE(b.stage2);
  EXPECT_TRUE(b.canMove);
  EXPECT_EQ(b.speed, 2) << "stage 2 walks at maxSpeed";
  EXPECT_EQ(b.agent->speed, 2);
  EXPECT_EQ(b.health, 50);
  EXPECT_TRUE(b.bossRage->activeSelf());
  EXPECT_EQ(b.rageSFX->playCount(), 1);
  EXPECT_FALSE(b.dying());
}

TEST_F(BossFight, DamageInTheRagePauseCountsAndARepeatedRageStartsAnotherRoutine) {
  Hero({6, 0});
  BossScript& b = Boss({0, 0});
  Frames(1);
  b.health = 0;
  Frames(1);
  Seconds(1);
  b.health -= 60;  // 50 - 60: spent again before stage 2
  Frames(1);
  EXPECT_EQ(b.health, 50) << "the rage step ran again";
  Seconds(3.1f);
  EXPECT_TRUE(b.stage2) << "stage 2 begins when the first routine ends";
  EXPECT_EQ(b.rageSFX->playCount(), 1);
  Seconds(1);
  EXPECT_EQ(b.rageSFX->playCount(), 2) << "the later routine plays the roar and applies stage 2 again";
  EXPECT_TRUE(b.bossRage->activeSelf());
  EXPECT_EQ(b.speed, 2);
  EXPECT_FALSE(b.dying());
}

TEST_F(BossFight, CloseAttacksByTheHerosSideOnlyWithinAgroRangeAndOnlyInStageOne) {
  struct Case { float heroX; const char* trigger; int sounds; };
  const Case cases[] = {
      {1.5f, "closeAttack", 1},  // on the right: the right-hand attack with its sound
      {-1.5f, "attackleft", 0},  // on the left: no sound of the boss's own
  };
  for (const Case& c : cases) {
    SetUp();
    Hero({c.heroX, 0});
    BossScript& b = Boss({0, 0});
    Frames(1);
    EXPECT_EQ(b.anim->triggerCount(c.trigger), 1) << c.trigger << ": the counter starts at 0";
    EXPECT_EQ(b.closeAttackSFX->playCount(), c.sounds);
    EXPECT_EQ(b.leftattack, c.heroX < 0);
    Seconds(2.5f);
    EXPECT_EQ(b.anim->triggerCount(c.trigger), 3) << "every attackRate seconds";
  }

  // Just outside agroRange when the counter runs out: no attack, and the
  // next attempt is a full attackRate later.
  SetUp();
  PlayerScript& hero = Hero({2, 0});
  BossScript& b = Boss({0, 0});
  Frames(1);
  EXPECT_EQ(b.anim->triggerCount("closeAttack"), 0);
  EXPECT_NEAR(b.attackCounter, 1, 1e-4);
  hero.transform().setPosition({1.9f, 0});
  Seconds(0.9f);
  EXPECT_EQ(b.anim->triggerCount("closeAttack"), 0);
  Seconds(0.15f);
  EXPECT_EQ(b.anim->triggerCount("closeAttack"), 1);

  ToStage2(b);
  const float counter = b.attackCounter;
  const int attacks = b.anim->triggerCount("closeAttack");
  Seconds(3);
  EXPECT_EQ(b.anim->triggerCount("closeAttack"), attacks) << "no close attacks in stage 2";
  EXPECT_EQ(b.attackCounter, counter) << "the counter stops from the rage on";
}

TEST_F(BossFight, StageTwoFiresAFullIntervalInAndOnlyWithinRange) {
  PlayerScript& hero = Hero({4, 0});
  BossScript& b = Boss({0, 0});
  Seconds(2);
  EXPECT_EQ(CountNamed("Test Shot"), 0) << "no far attacks in stage 1";
  ToStage2(b);
  EXPECT_EQ(CountNamed("Test Shot"), 0);
  Seconds(0.9f);
  EXPECT_EQ(CountNamed("Test Shot"), 0) << "the counter was set to fireRate at creation";
  Seconds(0.15f);
  EXPECT_EQ(CountNamed("Test Shot"), 1);
  EXPECT_EQ(b.anim->triggerCount("farAttack"), 1);

  hero.transform().setPosition({5, 0});  // at shootRange: not below it
  const float counter = b.fireCounter;
  Seconds(3);
  EXPECT_EQ(CountNamed("Test Shot"), 1);
  EXPECT_EQ(b.fireCounter, counter);
  hero.transform().setPosition({-4.5f, 0});
  Seconds(1.05f);
  EXPECT_EQ(CountNamed("Test Shot"), 2);
  EXPECT_TRUE(b.spriteRenderer->flipX) << "it turned to the hero on its left";
}

TEST_F(BossFight, WeaponTagsCostTheirDamageWhileShieldAndRedAreaDoNothing) {
  Hero({6, 0});
  BossScript& b = Boss({0, 0});
  Frames(1);
  struct Hit { GameObject* weapon; float damage; };
  const Hit hits[] = {{Weapon<Sword>("Sword", 1), 1}, {Weapon<explosion>("explosion", 2), 2},
                      {Weapon<WandBullet>("WandBullet", 3), 3}, {Weapon<CyborgBullet>("CyborgBullet", 4), 4},
                      {Weapon<Spear>("Spear", 5), 5}};
  float expected = 100;
  for (const Hit& h : hits) {
    b.OnTriggerBegin(ContactWith(*h.weapon, ColliderKind::Box, true));
    expected -= h.damage;
    EXPECT_FLOAT_EQ(b.health, expected) << h.weapon->tag;
  }
  EXPECT_EQ(b.anim->triggerCount("hit"), 5);

  GameObject* shield = Scene::Create("Shield");
  shield->tag = "Shield";
  GameObject* lava = Scene::Create("Lava");
  lava->tag = "redArea";
  for (int i = 0; i < 20; ++i) {
    b.OnTriggerBegin(ContactWith(*shield, ColliderKind::Circle, true));
    b.OnTriggerBegin(ContactWith(*lava, ColliderKind::Box, true));
    b.OnTriggerPersist(ContactWith(*lava, ColliderKind::Box, true));
  }
  Frames(1);
  EXPECT_FLOAT_EQ(b.health, 85);
  EXPECT_EQ(b.speed, 1) << "not held by the shield";
  EXPECT_EQ(b.closeAttackSFX->playCount() + b.deathSFX->playCount(), 0) << "no sound for the spear";
}

TEST_F(BossFight, TheShieldPushesTheBossTowardWorldMinusXFromEitherSide) {
  for (float shieldX : {1.2f, -1.2f}) {
    SetUp();
    Hero({6, 6});
    BossScript& b = Boss({0, 0});
    Frames(1);
    GameObject* shield = Scene::Create("Shield");
    shield->tag = "Shield";
    shield->transform().setPosition({shieldX, 0});
    b.OnCollisionBegin(ContactWith(*shield, ColliderKind::Box));
    Vec2 v = b.rb->velocity();
    EXPECT_FLOAT_EQ(v.x, -10.0f / 2) << "impulse 10 on mass 2, shield at x " << shieldX;
    EXPECT_FLOAT_EQ(v.y, 0);
  }
}

TEST_F(BossFight, DeathLeavesTheRewardOnceBringsTheMusicBackAndRemovesTheBoss) {
  GameObject& music = Music();
  Hero({6, 0});
  BossScript& b = Boss({2, 1});
  Frames(2);
  EXPECT_FALSE(music.activeSelf());
  ToStage2(b);
  EXPECT_FALSE(music.activeSelf());

  b.health = 0;
  Frames(1);
  ASSERT_TRUE(b.dying());
  EXPECT_EQ(CountNamed("Drop Orb"), 1) << "placed at once, before the death clip";
  Vec3 at = Named("Drop Orb")->transform().position();
  EXPECT_FLOAT_EQ(at.x, 2);
  EXPECT_FLOAT_EQ(at.y, 1);
  EXPECT_EQ(b.anim->triggerCount("death"), 1);
  // Hit again and again while dying.
  GameObject* sword = Weapon<Sword>("Sword", 10);
  for (int i = 0; i < 5; ++i) {
    b.OnTriggerBegin(ContactWith(*sword, ColliderKind::Box, true));
    Frames(1);
  }
  const int shots = CountNamed("Test Shot");
  Ref<GameObject> self = &b.gameObject();
  for (int i = 0; i < 200 && self; ++i) {
    Frames(1);
    EXPECT_EQ(CountNamed("Drop Orb"), 1);
  }
  EXPECT_FALSE(self) << "removed";
  EXPECT_EQ(CountNamed("Drop Orb"), 1) << "exactly one reward";
  EXPECT_EQ(CountNamed("Test Shot"), shots) << "a dying boss does not attack";
  EXPECT_TRUE(music.activeSelf()) << "on again after the death clip";
  EXPECT_FALSE(Named("Boss Rage")) << "gone with the boss";
}

TEST_F(BossFight, MusicIsOffWhileTheBossLivesAndOnFromTheEndOfItsDeathClip) {
  GameObject& music = Music();
  Hero({1, 0});
  BossScript& b = Boss({0, 0});
  ASSERT_TRUE(music.activeSelf());
  Frames(1);
  EXPECT_TRUE(music.activeSelf()) << "the first tick only finds it";
  Frames(1);
  EXPECT_FALSE(music.activeSelf()) << "off from the boss's second tick";
  // Someone switches it back on: the boss switches it off on its next tick.
  music.SetActive(true);
  Frames(1);
  EXPECT_FALSE(music.activeSelf());
  ToStage2(b);
  b.health = 0;
  Frames(1);
  Ref<GameObject> self = &b.gameObject();
  float died = Time::time();
  Seconds(0.45f);
  EXPECT_FALSE(music.activeSelf()) << "still off during the death clip";
  Seconds(0.1f);
  EXPECT_TRUE(music.activeSelf());
  EXPECT_TRUE(self) << "the boss lingers a second after the clip";
  Seconds(1);
  EXPECT_FALSE(self);
  EXPECT_GT(Time::time() - died, 1.5f);

  // With no music object the boss switches nothing and still goes.
  SetUp();
  Hero({1, 0});
  BossScript& alone = Boss({0, 0});
  ToStage2(alone);
  alone.health = 0;
  Ref<GameObject> gone = &alone.gameObject();
  Seconds(2);
  EXPECT_FALSE(gone);
}

// The real template: its attack clips switch on the "bossAttack" hit area
// on the hero's side, and the hero loses its takeBossDamage once per attack.
TEST_F(BossFight, TheRealBossHurtsTheHeroThroughItsAttackAreas) {
  for (float side : {1.0f, -1.0f}) {
    SetUp();
    PlayerScript& hero = Hero({1.4f * side, -0.3f});
    hero.takeBossDamage = 3;
    Seconds(0.3f);
    GameObject* o = Scene::Instantiate(TemplateRef{"templates/enemies/boss"}, Vec3(0, 0, 0));
    auto* b = o->GetComponent<BossScript>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(o->tag, "enemy");
    int areas = 0;
    for (Transform* c : o->transform().children())
      if (c->gameObject().tag == "bossAttack") {
        ++areas;
        EXPECT_FALSE(c->gameObject().GetComponent<BoxCollider2D>()->enabled()) << "live only during an attack";
      }
    EXPECT_EQ(areas, 2);
    const float before = hero.health;
    Seconds(b->attackRate - 0.1f);
    EXPECT_EQ(b->anim->triggerCount(side > 0 ? "closeAttack" : "attackleft"), 1);
    EXPECT_FLOAT_EQ(hero.health, before - 3) << "side " << side << ": one hit per attack";
    // The boss's health stays its own; a hero's sword could not reach the
    // far side's hit area.
    EXPECT_EQ(b->health, b->maxhealth);
  }
}

// The health bar over the HUD follows the boss through both stages, in
// both languages, and leaves with it.
TEST_F(BossFight, TheHealthBarShowsEachStagesShareAndLeavesWithTheBoss) {
  struct Case { const char* language; const char* name; const char* stage1; const char* stage2; };
  const Case cases[] = {
      {"en", "boss", "stage 1", "stage 2"},
      {"tr", "boss", "a\u015fama 1", "a\u015fama 2"},
  };
  for (const Case& c : cases) {
    SetUp();
    SCOPED_TRACE(c.language);
    Settings::SetString(keys::gameLanguage, c.language);
    Scene::Create("GameLanguage")->AddComponent<GameLanguage>();
    GameObject* hud = Scene::Instantiate(TemplateRef{"templates/boss_bar"}, Vec3(0, 0, 0));
    auto* bar = hud->GetComponent<BossHealthBar>();
    ASSERT_NE(bar, nullptr);
    auto label = [&](const char* name) {
      return hud->transform().Find("Boss Bar")->Find(name)->gameObject().GetComponent<Text>()->text;
    };
    Hero({6, 0});
    Frames(2);
    EXPECT_FALSE(bar->bar->activeSelf()) << "no boss, no bar";

    BossScript& b = Boss({0, 0});
    Frames(2);
    ASSERT_TRUE(bar->bar->activeSelf());
    EXPECT_EQ(label("Boss Name"), c.name);
    EXPECT_EQ(label("Boss Stage"), c.stage1);
    EXPECT_FLOAT_EQ(bar->fill->fillAmount, 1);
    b.health = 25;
    Frames(1);
    EXPECT_FLOAT_EQ(bar->fill->fillAmount, 0.25f) << "a quarter of maxhealth";

    b.health = 0;
    Frames(2);
    EXPECT_EQ(label("Boss Stage"), c.stage2) << "the rage pause belongs to stage 2";
    EXPECT_FLOAT_EQ(bar->fill->fillAmount, 1) << "stage 2's full health is half of maxhealth";
    Seconds(4.1f);
    ASSERT_TRUE(b.stage2);
    b.health = 10;
    Frames(1);
    EXPECT_FLOAT_EQ(bar->fill->fillAmount, 0.2f);
    EXPECT_NE(bar->fill->color, bar->stage1Color);

    b.health = -5;
    Frames(1);
    EXPECT_FLOAT_EQ(bar->fill->fillAmount, 0) << "never below empty";
    Seconds(2);
    EXPECT_FALSE(bar->bar->activeSelf()) << "gone with the boss";
  }
}

// The real template: the roar of the rage pause takes no hits (stage 2 gets
// its whole half of maxhealth), and from stage 2 on every clip, walking,
// standing, firing and flinching, keeps the body hittable to the death.
TEST_F(BossFight, TheRealBossTakesNoHitsDuringItsRoarAndEveryHitInStageTwo) {
  Hero({0, 9});  // beyond its shootRange
  GameObject* o = Scene::Instantiate(TemplateRef{"templates/enemies/boss"}, Vec3(0, 0, 0));
  auto* b = o->GetComponent<BossScript>();
  auto* body = o->GetComponent<CircleCollider2D>();
  ASSERT_TRUE(b && body);
  Frames(2);
  auto shoot = [&] {  // a shot from the left that flies through the boss's middle
    Scene::Instantiate(TemplateRef{"templates/projectiles/cyborg_bullet"}, Vec3(-2.5f, 0, 0));
    Seconds(0.4f);
  };
  shoot();
  ASSERT_LT(b->health, b->maxhealth) << "hit in stage 1";

  b->health = 0;
  Frames(2);
  ASSERT_FALSE(b->canMove) << "the rage began";
  EXPECT_FALSE(body->enabled());
  shoot();
  shoot();
  EXPECT_EQ(b->health, b->maxhealth * BossScript::kStage2HealthShare) << "no hit lands on the roaring boss";

  for (int i = 0; i < 600 && !b->stage2; ++i) Frames(1);
  ASSERT_TRUE(b->stage2);
  Frames(2);
  for (const char* trigger : {"farAttack", "hit", ""}) {
    SCOPED_TRACE(trigger);
    if (*trigger) b->anim->SetTrigger(trigger);
    const float before = b->health;
    shoot();
    EXPECT_TRUE(body->enabled());
    EXPECT_LT(b->health, before) << "stage 2 takes the hit";
  }
  b->health = 0;
  Frames(2);
  ASSERT_TRUE(b->dying());
  EXPECT_TRUE(body->enabled());
}

// A rage that begins while an attack clip has its hit area switched on
// (0.36 to 0.5 s into the clip) switches it off: close attacks belong to
// stage 1 only, and a box left on would hurt the hero through the pause,
// stage 2 and the death.
TEST_F(BossFight, ARageInsideTheAttackWindowSwitchesTheHitAreasOff) {
  for (float side : {1.0f, -1.0f}) {
    SetUp();
    PlayerScript& hero = Hero({1.4f * side, -0.3f});
    hero.takeBossDamage = 3;
    Seconds(0.3f);
    GameObject* o = Scene::Instantiate(TemplateRef{"templates/enemies/boss"}, Vec3(0, 0, 0));
    auto* b = o->GetComponent<BossScript>();
    std::vector<BoxCollider2D*> areas;
    for (Transform* c : o->transform().children())
      if (c->gameObject().tag == "bossAttack") areas.push_back(c->gameObject().GetComponent<BoxCollider2D>());
    ASSERT_EQ(areas.size(), 2u);
    auto anyOn = [&] { return areas[0]->enabled() || areas[1]->enabled(); };
    for (int i = 0; i < 300 && !anyOn(); ++i) Frames(1);
    ASSERT_TRUE(anyOn()) << "side " << side << ": the attack reached its hit window";
    Frames(2);  // well inside the window
    ASSERT_TRUE(anyOn());

    b->health = 0;
    Frames(1);
    ASSERT_FALSE(b->canMove) << "the rage began";
    const float health = hero.health;
    // The pause, then 2 s of stage 2, and the death: never on again. The
    // hero walks out of the box and back in.
    for (int i = 0; i < 300; ++i) {
      if (i == 100) hero.transform().setPosition({10, 0});
      if (i == 110) hero.transform().setPosition({1.4f * side, -0.3f});
      if (i == 250) b->health = 0;
      Frames(1);
      ASSERT_FALSE(anyOn()) << "side " << side << ", frame " << i << " after the rage began";
    }
    EXPECT_TRUE(b->stage2);
    EXPECT_TRUE(b->dying());
    EXPECT_EQ(hero.health, health) << "no hit from an attack area after the rage";
  }
}

}  // namespace
}  // namespace fh::test
