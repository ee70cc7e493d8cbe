#pragma once
// The one behaviour that drives all four heroes: movement under the
// joystick, facing, health and death, experience and permanent levels, the
// in-run level display, the abilities and the health bar. Four flags tell
// the heroes apart; every hero-specific step tests its own flag, in the
// order Warrior, Enchanter, Cyborg, Spearman.
#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"

namespace fh {

struct HeroEntry;

// Stats of one permanent level (1..10).
struct HeroLevelStats {
  float speed;
  float takeEnemyDamage;
  float takeBossDamage;
  float cooldown;           // shield, disc or spin; the Cyborg has none
  float warriorMaxHealth;
  float otherMaxHealth;     // Enchanter, Cyborg, Spearman
};
// The table row of a level, or null outside 1..10.
const HeroLevelStats* HeroStatsForLevel(int level);

class PlayerScript : public Behaviour {
 public:
  // ---- shared run state ----
  static Ref<PlayerScript> instance;  // the hero behaviour that started last
  static bool isleft;                 // true while the hero faces right
  static bool death;                  // the hero died and the death screen is up
  static bool deaths;                 // a revive was granted, carried out next tick
  static bool hasSpawned;             // a replacement Cyborg gun is scheduled
  static int warriorXP, warriorXPMax, warriorLevel;
  static int enchanterXP, enchanterXPMax, enchanterLevel;
  static int cyborgXP, cyborgXPMax, cyborgLevel;
  static int spearmanXP, spearmanXPMax, spearmanLevel;

  // Health a pickup restores, and the waits of the fill and revive routines.
  static constexpr float kPickupHealth = 30;
  static constexpr float kHealthFillDelay = 0.25f;
  static constexpr float kReviveProtection = 1;

  // ---- which hero (scene data) ----
  bool isWarrior = false, isSpearman = false, isEnchanter = false, isCyborg = false;
  bool inGame = false;   // false for the heroes shown in the menu
  bool canMove = false;  // the physics tick moves the hero only while set

  // ---- movement and facing ----
  float speed = 5;            // world units per second; the level's value every tick
  Ref<Joystick> moveJoystick; // found when it starts
  Ref<Rigidbody2D> rb;        // found when it starts
  Ref<Animator> anim;         // found when it starts
  Ref<SpriteRenderer> spriteRenderer;
  bool positionRotate = true; // turn by mirroring the object's scale
  float moveX = 0, moveY = 0;
  Ref<GameObject> gunHolder, gunPositionRight, gunPositionLeft;
  Ref<GameObject> Shield;
  Ref<GameObject> swordHolder, swordPositionRight, swordPositionLeft;
  Ref<SpriteRenderer> spearSprite;
  Ref<SpriteRenderer> cyborgGunSprite;  // found by name: "Cyborg Gun sprite"
  Ref<GameObject> closestEnemy;         // copied from the weapon every tick
  Ref<GameObject> bossSpawnPoint;       // read by the standard-mode waves

  // ---- health ----
  float health = 0, maxhealth = 0;
  float takeEnemyDamage = 10, takeBossDamage = 10;
  Ref<Canvas> DeathCanvas;  // found by name: "Death Canvas"
  Ref<AudioSource> purchaseSFX;

  // ---- menu experience displays (scene data of the menu heroes) ----
  Ref<Slider> warriorSlider, enchanterSlider, cyborgSlider, spearmanSlider;
  Ref<Text> warriorLevelText, enchanterLevelText, cyborgLevelText, spearmanLevelText;

  // ---- in-run level display (found by name) ----
  Ref<Slider> inGameLevelSlider;
  Ref<Text> inGameLevelText;
  Ref<GameObject> inGameLevelUp;

  // ---- abilities ----
  Ref<GameObject> CircleShield;
  Ref<Animator> shieldAnim;
  float shieldTimer = 15, shieldActiveTimer = 5, shieldTimerCount = 0;
  Ref<GameObject> disc;
  float enchanterDiscTimer = 10, enchanterDiscTimerCount = 0;
  Ref<Image> enchanterYetenekPrograssBar;  // found by name: "enchanter PrograssBar"
  float spearmanTimer = 15, spearmanTimerCount = 0;
  Ref<Image> spearmanYetenekPrograssBar;   // found by name: "spearman PrograssBar"
  float lastClickTime = 0, doubleClickTimeThreshold = 0.2f;
  TemplateRef gunPrefab;

  // ---- HUD and menu stat lines ----
  Ref<Text> SpeedStat, HealthStat;
  Ref<GameLanguage> language;
  Ref<Slider> healthSlider, warriorHealthSlider, cyborgHealthSlider;  // found by name

  void OnStart() override;
  void OnTick() override;
  void OnLateTick() override;
  void OnPhysicsTick() override;
  void OnTriggerBegin(const Contact& c) override;

  // The roster entry of the first hero flag that is set, in the order
  // above; null when none is.
  const HeroEntry* hero() const;

  // Health lost to an enemy hit (contact or projectile).
  void TakeDamage();
  // One experience point (an orb) and fifty (the boss reward).
  void XpPlus();
  void BossXpPlus();

  void XpManagerforStart();
  void XpManagerforUpdate();
  void LevelPlus();
  void LevelSystem();
  void inGameLevel();
  void Death();

  Routine WaitAndHealth();
  Routine WaitAndRevive();
  Routine WaitAndCircleShield();
  Routine WaitAndDisc();
  Routine WaitAndNewGun();

  bool shieldRoutineRunning() const { return shieldRunning_; }

  static void Describe(TypeBuilder<PlayerScript>& t);

 private:
  void TurnRight();
  void TurnLeft();
  void FaceClosestEnemy();
  void SpearmanFaceEnemy();
  void CyborgGunPicture();
  void HealthBarLookups();
  void ShowHealth();
  void StatLines();
  void WarriorShield();
  void EnchanterDisc();
  void SpearmanSpin();
  bool DoubleTap();

  bool shieldRunning_ = false;
};

}  // namespace fh
