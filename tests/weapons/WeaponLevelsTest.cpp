/*
 * Checks how a hero's level becomes weapon damage, weapon range and the bonus text of the menu.
 * The lookup functions are tested alone first, then through weapons built in code, then through
 * levels changed between two frames, and last through a fixture scene. Levels are static members
 * of PlayerScript shared by all weapons, so a test sets the ones it needs before running a frame.
 */
#include <gtest/gtest.h>

#include "hero/PlayerScript.h"
#include "weapons/CyborgBullet.h"
#include "weapons/CyborgGun.h"
#include "weapons/Spear.h"
#include "weapons/Sword.h"
#include "weapons/Wand.h"
#include "weapons/WandBullet.h"
#include "weapons/WeaponLevels.h"
#include "tests/weapons/WeaponTestSupport.h"

namespace fh {
namespace {

TEST(WeaponLevels, TablesAndShortFloat) {
  // Indexed by level minus 1: level 7 reads the seventh entries, 16 damage and 4.5 range.
  const float damage[] = {10, 10, 12, 12, 14, 14, 16, 17, 18, 19};
  const float range[] = {3, 3.5f, 4, 4, 4, 4.5f, 4.5f, 4.5f, 5, 5.5f};
  for (int level = 1; level <= 10; ++level) {
    EXPECT_EQ(DamageForLevel(level), damage[level - 1]) << level;
    EXPECT_EQ(RangeForLevel(level), range[level - 1]) << level;
  }
  // Outside 1..10 the result tests as false. That lets a weapon keep the damage its scene gave it,
  // as the level 0 and 11 cases of the next test show.
  for (int level : {0, 11, -1}) {
    EXPECT_FALSE(DamageForLevel(level)) << level;
    EXPECT_FALSE(RangeForLevel(level)) << level;
  }
  // Whole numbers get no decimal point, and 0.1f must not show the digits of its inexact binary
  // value.
  EXPECT_EQ(ShortFloat(6), "6");
  EXPECT_EQ(ShortFloat(0), "0");
  EXPECT_EQ(ShortFloat(-10), "-10");
  EXPECT_EQ(ShortFloat(2.5f), "2.5");
  EXPECT_EQ(ShortFloat(0.1f), "0.1");
}

// Each of the four damage-bearing weapons, as a menu display, shows the
// bonus of its hero's level in the current language.
TEST(WeaponLevels, MenuStatTextFollowsLevelAndLanguage) {
  // The fields initial and sceneDamage are what the text and the weapon hold before the frame;
  // expect and damage are what they must hold after it.
  struct Case { int level; const char* lang; const char* initial; float sceneDamage; const char* expect; float damage; };
  // The bonus is the damage in use minus 10: level 7 gives 16 and so +6. The plus sign is fixed
  // text, so a scene damage of 8 reads "+-2".
  const Case cases[] = {
      {7, "en", "", 10, "Damage +6", 16},
      {7, "tr", "", 10, "hasar +6", 16},
      {1, "en", "", 10, "Damage +0", 10},
      {10, "en", "", 10, "Damage +9", 19},
      {0, "en", "", 13.5f, "Damage +3.5", 13.5f},   // outside 1..10: the scene value stays
      {11, "tr", "", 8, "hasar +-2", 8},
      {7, "de", "old", 10, "old", 16},              // another language leaves the text
  };
  for (const Case& c : cases) {
    for (int kind = 0; kind < 4; ++kind) {
      Engine e(test::HeadlessOptions());
      // All four heroes get the same level, so this test cannot tell which hero a weapon follows;
      // the menu_stats test uses four different levels for that.
      PlayerScript::warriorLevel = PlayerScript::spearmanLevel = c.level;
      PlayerScript::enchanterLevel = PlayerScript::cyborgLevel = c.level;
      GameLanguage* lang = test::MakeLanguage(c.lang);
      Text* stat = test::MakeText(c.initial);
      GameObject* o = Scene::Create("weapon");
      // Points at the enemyDamage of whichever weapon type is built, so the checks after the frame
      // serve all four kinds.
      float* damage = nullptr;
      if (kind == 0) {
        auto* w = o->AddComponent<Sword>();
        w->menu = true; w->notCollider = false; w->DamageStat = stat; w->language = lang;
        w->enemyDamage = c.sceneDamage; damage = &w->enemyDamage;
      } else if (kind == 1) {
        auto* w = o->AddComponent<Spear>();
        w->menu = true; w->notCollider = true; w->DamageStat = stat; w->language = lang;
        w->enemyDamage = c.sceneDamage; damage = &w->enemyDamage;
      } else if (kind == 2) {
        auto* w = o->AddComponent<WandBullet>();
        w->menu = true; w->DamageStat = stat; w->language = lang;
        w->enemyDamage = c.sceneDamage; damage = &w->enemyDamage;
      } else {
        auto* w = o->AddComponent<CyborgBullet>();
        w->menu = true; w->DamageStat = stat; w->language = lang;
        w->enemyDamage = c.sceneDamage; damage = &w->enemyDamage;
      }
      e.RunFrame(0.02f);  // one physics tick and one frame tick
      // In the "de" case the old text stays while the damage still becomes 16: the two do not
      // depend on each other.
      EXPECT_EQ(stat->text, c.expect) << "kind " << kind << " level " << c.level << " " << c.lang;
      EXPECT_FLOAT_EQ(*damage, c.damage) << "kind " << kind << " level " << c.level;
      EXPECT_EQ(o->transform().position(), Vec3(0, 0, 0)) << "a menu display never moves";
    }
  }
}

TEST(WeaponLevels, LevelRaisedDuringARunAppliesOnTheNextTick) {
  Engine e(test::HeadlessOptions());
  // The levels sit at steps of the tables: 5 to 6 moves the range from 4 to 4.5, and 2 to 7 moves
  // the damage from 10 to 16. A rise from 3 to 4 would change neither.
  PlayerScript::enchanterLevel = 5;
  PlayerScript::cyborgLevel = 5;
  PlayerScript::warriorLevel = 2;
  auto* wand = Scene::Create("wand")->AddComponent<Wand>();
  auto* gun = Scene::Create("gun")->AddComponent<CyborgGun>();
  auto* hitbox = Scene::Create("hitbox")->AddComponent<Sword>();  // notCollider false
  e.RunFrame(0.02f);
  EXPECT_FLOAT_EQ(wand->shootRange, 4);
  EXPECT_FLOAT_EQ(gun->range, 4);
  EXPECT_FLOAT_EQ(hitbox->enemyDamage, 10);
  PlayerScript::enchanterLevel = 6;
  PlayerScript::cyborgLevel = 6;
  PlayerScript::warriorLevel = 7;
  e.RunFrame(0.02f);
  EXPECT_FLOAT_EQ(wand->shootRange, 4.5f);
  EXPECT_FLOAT_EQ(gun->range, 4.5f);
  EXPECT_FLOAT_EQ(hitbox->enemyDamage, 16) << "a hitbox keeps its damage current";
}

// The menu's stand-in weapon copies, wired by a scene as a menu would wire
// them: each shows its own hero's bonus.
TEST(WeaponLevels, MenuDamageTemplatesShowEachHerosBonus) {
  Engine e(test::HeadlessOptions(test::kWeaponFixtures));
  // Stored before the scene loads, because the language behaviour reads its code from the store
  // when it starts.
  Settings::SetString("GameLanguage", "tr");
  // Four different levels give four different bonuses, 2, 6, 9 and 0, so a display wired to the
  // wrong hero fails.
  PlayerScript::warriorLevel = 3;
  PlayerScript::spearmanLevel = 7;
  PlayerScript::enchanterLevel = 10;
  PlayerScript::cyborgLevel = 1;
  e.LoadSceneNow("menu_stats");
  e.RunFrame(0.02f);
  auto text = [](const char* name) { return Scene::FindActive(name)->GetComponent<Text>()->text; };
  EXPECT_EQ(text("Warrior Damage"), "hasar +2");
  EXPECT_EQ(text("Spearman Damage"), "hasar +6");
  EXPECT_EQ(text("Enchanter Damage"), "hasar +9");
  EXPECT_EQ(text("Cyborg Damage"), "hasar +0");
}

}  // namespace
}  // namespace fh
