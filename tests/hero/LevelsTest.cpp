// Experience, level-ups, the per-level stats, the stored progress and the
// displays that show them (menu bars, in-run level display, stat lines).
#include <map>

#include "engine/animation/Animator.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"
#include "progress/Keys.h"
#include "tests/hero/HeroFixture.h"

namespace fh {
namespace {

using test::HeroTest;

// Ties the name a hero is placed by to its three store keys and to the three static counters
// PlayerScript holds in memory, so one loop can compare store and memory for each hero in the same
// way.
struct HeroKeys {
  const char* hero;
  const char* xp;
  const char* xpMax;
  const char* level;
  // Pointers, not copies: reading through them after a tick gives the value PlayerScript holds at
  // that moment.
  int* sXp;
  int* sXpMax;
  int* sLevel;
};
// Tests pick rows by index (0 warrior, 2 cyborg, 3 spearman), so a reordered table would preset
// one hero and place another.
const HeroKeys kHeroes[] = {
    {"warrior", keys::warriorXP, keys::warriorXPMax, keys::warriorLevel, &PlayerScript::warriorXP,
     &PlayerScript::warriorXPMax, &PlayerScript::warriorLevel},
    {"enchanter", keys::enchanterXP, keys::enchanterXPMax, keys::enchanterLevel, &PlayerScript::enchanterXP,
     &PlayerScript::enchanterXPMax, &PlayerScript::enchanterLevel},
    {"cyborg", keys::cyborgXP, keys::cyborgXPMax, keys::cyborgLevel, &PlayerScript::cyborgXP,
     &PlayerScript::cyborgXPMax, &PlayerScript::cyborgLevel},
    {"spearman", keys::spearmanXP, keys::spearmanXPMax, keys::spearmanLevel, &PlayerScript::spearmanXP,
     &PlayerScript::spearmanXPMax, &PlayerScript::spearmanLevel},
};

// The trigger count is a running total, so a test compares it with the sum of the level-ups it has
// caused so far. The notice has to be in the loaded scene, as the lookup is not checked for null.
int LevelUps() {
  return Scene::FindActive("Level Up Text")->GetComponent<Animator>()->triggerCount("ShowLevelUp");
}

// Writes the store alone and leaves the static counters as they are. The tests call it before
// Load(), so the hero they place starts from these values.
void Preset(SettingsStore& s, const HeroKeys& h, int xp, int xpMax, int level) {
  s.SetInt(h.xp, xp);
  s.SetInt(h.xpMax, xpMax);
  s.SetInt(h.level, level);
}

// A tick stores the counters first and handles the level-up afterwards, so the store lags by one
// tick: it still holds 100 points at level 1 while memory already holds 0 points at level 2.
TEST_F(HeroTest, WarriorOrbLevelUpReachesTheStoreOneTickLater) {
  Preset(store(), kHeroes[0], 99, 100, 1);
  Load();
  PlayerScript& p = Place("warrior");
  Frames(1);
  p.XpPlus();
  Frames(1);
  EXPECT_EQ(PlayerScript::warriorLevel, 2);
  EXPECT_EQ(PlayerScript::warriorXP, 0);
  EXPECT_EQ(PlayerScript::warriorXPMax, 225);
  EXPECT_EQ(LevelUps(), 1);
  // The store holds what the tick wrote before the level-up...
  EXPECT_EQ(store().GetInt(keys::warriorLevel), 1);
  // The 99 preset points plus the orb's one, written before the level-up set the counter back to
  // 0.
  EXPECT_EQ(store().GetInt(keys::warriorXP), 100);
  Frames(1);
  // ...and the new values one tick later; the stats follow the new level.
  EXPECT_EQ(store().GetInt(keys::warriorLevel), 2);
  EXPECT_EQ(store().GetInt(keys::warriorXP), 0);
  EXPECT_EQ(store().GetInt(keys::warriorXPMax), 225);
  // The speed of level 2, the second entry of the speed table in LevelStatsFollowTheTable.
  EXPECT_FLOAT_EQ(p.speed, 2.05f);
}

// At 90 of 100, a reward of 10 or more completes the level. The counter then restarts at 0 however
// large the reward was, so nothing is carried towards the 205 points that level 2 asks for.
TEST_F(HeroTest, BossRewardDropsPointsBeyondTheAmountNeeded) {
  Preset(store(), kHeroes[3], 90, 100, 1);
  Load();
  PlayerScript& p = Place("spearman");
  Frames(1);
  p.BossXpPlus();
  Frames(1);
  EXPECT_EQ(PlayerScript::spearmanLevel, 2);
  EXPECT_EQ(PlayerScript::spearmanXP, 0);
  EXPECT_EQ(PlayerScript::spearmanXPMax, 205);
}

TEST_F(HeroTest, LevelTenTakes5400PointsForTheWarriorAnd4680ForTheOthers) {
  for (const HeroKeys& h : kHeroes) {
    // Booted and loaded again for each hero, because the totals below count from level 1 with no
    // notice played yet.
    Boot();
    Load();
    PlayerScript& p = Place(h.hero);
    Frames(1);
    int points = 0;
    // Nine rounds reach level 10. The guard ends the loop after 20, so a hero that stops levelling
    // fails the checks below instead of hanging the test.
    for (int guard = 0; *h.sLevel < 10 && guard < 20; ++guard) {
      // The missing points are worked out once, before the counter moves, so each round grants
      // exactly what the level needs and the tick after it does the level-up. The first round
      // grants 100, the second 225 to the Warrior or 205 to the Spearman.
      for (int n = *h.sXpMax - *h.sXp; n > 0; --n, ++points) p.XpPlus();
      Frames(1);
    }
    EXPECT_EQ(points, std::string(h.hero) == "warrior" ? 5400 : 4680) << h.hero;
    EXPECT_EQ(LevelUps(), 9) << h.hero;

    // At level 10 points keep coming, nothing else changes.
    int xpMax = *h.sXpMax;
    // The last level-up left the counter at 0, so it must read exactly 3000 afterwards: points are
    // neither capped nor spent at level 10.
    for (int i = 0; i < 3000; ++i) p.XpPlus();
    Frames(3);
    EXPECT_EQ(*h.sLevel, 10) << h.hero;
    EXPECT_EQ(*h.sXp, 3000) << h.hero;
    EXPECT_EQ(*h.sXpMax, xpMax) << h.hero;
    EXPECT_EQ(LevelUps(), 9) << h.hero;
  }
}

TEST_F(HeroTest, LevelOutsideOneToTenKeepsTheCreationValues) {
  // The pointer to member lets each row name the cooldown field of its own hero. Null marks a hero
  // without one to check, and the test then skips that comparison.
  struct Case { const char* hero; float maxhealth; float PlayerScript::*cooldown; float cooldownValue; };
  const Case cases[] = {
      {"warrior", 150, &PlayerScript::shieldTimer, 15},
      {"enchanter", 100, &PlayerScript::enchanterDiscTimer, 10},
      {"spearman", 100, &PlayerScript::spearmanTimer, 15},
      {"cyborg", 100, nullptr, 0},
  };
  // The nearest values on either side of the valid range. No row of the stat table applies to
  // them, so the fields keep their initial values, such as a speed of 5, which no level gives.
  for (int level : {0, 11}) {
    for (const Case& c : cases) {
      Boot();
      for (const HeroKeys& h : kHeroes) Preset(store(), h, 0, 100, level);
      Load();
      PlayerScript& p = Place(c.hero);
      Frames(3);
      EXPECT_FLOAT_EQ(p.speed, 5) << c.hero << " level " << level;
      EXPECT_FLOAT_EQ(p.maxhealth, c.maxhealth) << c.hero << " level " << level;
      EXPECT_FLOAT_EQ(p.takeEnemyDamage, 10) << c.hero << " level " << level;
      EXPECT_FLOAT_EQ(p.takeBossDamage, 10) << c.hero << " level " << level;
      if (c.cooldown) {
        EXPECT_FLOAT_EQ(p.*c.cooldown, c.cooldownValue) << c.hero << " level " << level;
      }
    }
  }
}

TEST_F(HeroTest, LevelStatsFollowTheTable) {
  // The Warrior's health rises at 3, 5 and 8; the others' at 3, 5, 7, 8 and 10.
  const float warriorHealth[10] = {150, 150, 155, 155, 160, 160, 160, 165, 165, 165};
  // The index is the level minus 1: at level 7 these heroes read entry 6 and get 115, while the
  // Warrior stays at 160.
  const float otherHealth[10] = {100, 100, 105, 105, 110, 110, 115, 120, 120, 125};
  const float speed[10] = {2.0f, 2.05f, 2.11f, 2.15f, 2.15f, 2.2f, 2.2f, 2.25f, 2.25f, 2.25f};
  const float cooldown[10] = {15, 14, 12.5f, 12.5f, 12, 12, 11, 11, 10, 9};
  Load();
  PlayerScript& w = Place("warrior");
  PlayerScript& s = Place("spearman");
  PlayerScript& e = Place("enchanter");
  Frames(1);
  for (int level = 1; level <= 10; ++level) {
    // Setting the static levels directly bypasses points and store, which shows that a tick takes
    // the stats from these counters.
    PlayerScript::warriorLevel = PlayerScript::spearmanLevel = PlayerScript::enchanterLevel = level;
    // Far above the points held, so no tick can level a hero up and change the level being
    // checked.
    PlayerScript::warriorXPMax = PlayerScript::spearmanXPMax = PlayerScript::enchanterXPMax = 100000;
    Frames(1);
    EXPECT_FLOAT_EQ(w.maxhealth, warriorHealth[level - 1]) << level;
    EXPECT_FLOAT_EQ(s.maxhealth, otherHealth[level - 1]) << level;
    EXPECT_FLOAT_EQ(w.speed, speed[level - 1]) << level;
    EXPECT_FLOAT_EQ(w.shieldTimer, cooldown[level - 1]) << level;
    EXPECT_FLOAT_EQ(s.spearmanTimer, cooldown[level - 1]) << level;
    EXPECT_FLOAT_EQ(e.enchanterDiscTimer, cooldown[level - 1]) << level;
  }
  // The loop has left the Warrior at level 10, so these are the damage values of that level.
  EXPECT_FLOAT_EQ(w.takeEnemyDamage, 0.75f);
  EXPECT_FLOAT_EQ(w.takeBossDamage, 2.7f);
}

TEST_F(HeroTest, PlayingOneHeroNeverOverwritesTheOthersProgress) {
  std::map<std::string, int> before;
  // The heroes get 3, 4, 5 and 6 points in table order, so a value stored under another hero's key
  // would show.
  int n = 3;
  for (const HeroKeys& h : kHeroes) {
    Preset(store(), h, n, 310, 3);
    before[h.xp] = n++;
  }
  Load();
  PlayerScript& p = Place("cyborg");
  Frames(1);
  EXPECT_EQ(PlayerScript::warriorXP, before[keys::warriorXP]) << "all twelve are loaded";
  EXPECT_EQ(PlayerScript::spearmanLevel, 3);
  for (int i = 0; i < 7; ++i) p.XpPlus();
  // If the tick stored every hero, the Warrior's key would read 999 below instead of 3.
  PlayerScript::warriorXP = 999;  // in-memory changes of other heroes stay in memory
  Frames(2);
  for (const HeroKeys& h : kHeroes) {
    bool playing = std::string(h.hero) == "cyborg";
    // The Cyborg goes from 5 to 12 points, well short of 310, so its level and its needed amount
    // must stay as preset too.
    EXPECT_EQ(store().GetInt(h.xp), before[h.xp] + (playing ? 7 : 0)) << h.hero;
    EXPECT_EQ(store().GetInt(h.xpMax), 310) << h.hero;
    EXPECT_EQ(store().GetInt(h.level), 3) << h.hero;
  }
}

TEST_F(HeroTest, EmptyStoreStartsEveryHeroAtLevelOneAndStoresOnlyThePlayingOne) {
  Load();
  Place("enchanter");
  Frames(1);
  for (const HeroKeys& h : kHeroes) {
    EXPECT_EQ(*h.sXp, 0) << h.hero;
    EXPECT_EQ(*h.sXpMax, 100) << h.hero;
    EXPECT_EQ(*h.sLevel, 1) << h.hero;
    bool playing = std::string(h.hero) == "enchanter";
    // HasKey separates a missing entry from a stored one that happens to equal the starting value,
    // which comparing numbers might not.
    EXPECT_EQ(store().HasKey(h.level), playing) << h.hero;
  }
  EXPECT_EQ(store().GetInt(keys::enchanterXPMax), 100);
}

TEST_F(HeroTest, MenuHeroShowsItsBarAndLevelAndNeverPlaysTheNotice) {
  Preset(store(), kHeroes[0], 99, 100, 1);
  Load();
  PlayerScript& p = Place("warrior");
  // With this off, the hero shows its progress on the widgets assigned below and a level-up leaves
  // the notice alone.
  p.inGame = false;
  GameObject* ui = Scene::Create("Menu Widgets");
  p.warriorSlider = ui->AddComponent<Slider>();
  p.warriorLevelText = ui->AddComponent<Text>();
  Frames(1);
  EXPECT_FLOAT_EQ(p.warriorSlider->value, 99);
  EXPECT_FLOAT_EQ(p.warriorSlider->maxValue, 100);
  EXPECT_EQ(p.warriorLevelText->text, "1");
  p.XpPlus();
  Frames(1);
  EXPECT_EQ(PlayerScript::warriorLevel, 2);
  EXPECT_EQ(p.warriorLevelText->text, "2");
  // The level text is already right in the tick of the level-up; the bar is given one more tick
  // before it is checked.
  Frames(1);
  EXPECT_FLOAT_EQ(p.warriorSlider->value, 0);
  EXPECT_FLOAT_EQ(p.warriorSlider->maxValue, 225);
  EXPECT_EQ(LevelUps(), 0);
}

TEST_F(HeroTest, InRunDisplayShowsThePlayingHerosProgress) {
  Preset(store(), kHeroes[2], 37, 415, 4);
  Load();
  PlayerScript& p = Place("cyborg");
  Frames(1);
  auto* bar = Scene::FindActive("Level Slider")->GetComponent<Slider>();
  auto* text = Scene::FindActive("Level Text")->GetComponent<Text>();
  EXPECT_FLOAT_EQ(bar->value, 37);
  EXPECT_FLOAT_EQ(bar->maxValue, 415);
  EXPECT_EQ(text->text, "4");

  // Health shows on the Cyborg's own bar, at most the maximum.
  auto* health = Scene::FindActive("cyborg HelathSlider")->GetComponent<Slider>();
  p.health = 90;
  Frames(1);
  EXPECT_FLOAT_EQ(health->value, 90);
  // 105 is the maximum health at level 4, so the range of the bar comes from the stored level. The
  // 130 set next is therefore shown as 105.
  EXPECT_FLOAT_EQ(health->maxValue, 105);
  p.health = 130;
  Frames(1);
  EXPECT_FLOAT_EQ(health->value, 105);
  EXPECT_FLOAT_EQ(Scene::FindActive("HelathSlider")->GetComponent<Slider>()->value, 0)
      << "the Enchanter's and Spearman's bar is not the Cyborg's";
}

TEST_F(HeroTest, MenuStatLinesInTheChosenLanguage) {
  struct Case { const char* hero; int level; const char* lang; const char* speed; const char* health; };
  const Case cases[] = {
      {"spearman", 5, "en", "Speed : 2.15", "Health : 110"},
      {"spearman", 5, "tr", "hız : 2.15", "can : 110"},
      {"warrior", 5, "en", "Speed : 2.15", "Health : 160"},
      {"enchanter", 2, "en", "Speed : 2.05", "Health : 100"},
      {"cyborg", 3, "de", "untouched", "untouched"},
  };
  for (const Case& c : cases) {
    Boot();
    // With 0 of 100000 points no level-up can occur, so the lines show the stats of exactly the
    // level in the case.
    for (const HeroKeys& h : kHeroes) Preset(store(), h, 0, 100000, c.level);
    Load();
    PlayerScript& p = Place(c.hero);
    p.inGame = false;
    GameObject* ui = Scene::Create("Stats");
    p.SpeedStat = ui->AddComponent<Text>();
    p.HealthStat = Scene::Create("Health Stat")->AddComponent<Text>();
    p.language = Scene::Create("Language")->AddComponent<GameLanguage>();
    Frames(1);
    p.language->currentLanguage = c.lang;
    // The language and these markers are set after a first tick, so nothing written during that
    // tick can pass for the result. A language other than "en" or "tr", here "de", must leave both
    // markers standing.
    p.SpeedStat->text = p.HealthStat->text = "untouched";
    Frames(1);
    EXPECT_EQ(p.SpeedStat->text, c.speed) << c.hero << " " << c.lang;
    EXPECT_EQ(p.HealthStat->text, c.health) << c.hero << " " << c.lang;
  }
}

}  // namespace
}  // namespace fh
