#include "hero/PlayerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autopilot/Sight.h"
#include "engine/core/Input.h"
#include "engine/platform/Device.h"
#include "progress/Heroes.h"
#include "weapons/CyborgGun.h"
#include "weapons/CyborgGunHolder.h"
#include "weapons/Spear.h"
#include "weapons/Sword.h"
#include "progress/Tags.h"
#include "progress/Names.h"

namespace fh {

Ref<PlayerScript> PlayerScript::instance;
bool PlayerScript::isleft = true;
bool PlayerScript::death = false;
bool PlayerScript::deaths = false;
bool PlayerScript::hasSpawned = false;
// Static, so the counters are shared by all PlayerScript objects and outlive each of them. They
// hold 0 only until XpManagerforStart() loads them; level 0 has no row in kLevels.
int PlayerScript::warriorXP = 0, PlayerScript::warriorXPMax = 0, PlayerScript::warriorLevel = 0;
int PlayerScript::enchanterXP = 0, PlayerScript::enchanterXPMax = 0, PlayerScript::enchanterLevel = 0;
int PlayerScript::cyborgXP = 0, PlayerScript::cyborgXPMax = 0, PlayerScript::cyborgLevel = 0;
int PlayerScript::spearmanXP = 0, PlayerScript::spearmanXPMax = 0, PlayerScript::spearmanLevel = 0;

// ---------------------------------------------------------------- level table

namespace {

// speed, enemy hit, boss hit, ability cooldown, Warrior health, others' health
constexpr HeroLevelStats kLevels[10] = {
    {2.0f, 1.0f, 3.0f, 15.0f, 150.0f, 100.0f},   // 1
    {2.05f, 1.0f, 3.0f, 14.0f, 150.0f, 100.0f},  // 2
    {2.11f, 0.96f, 3.0f, 12.5f, 155.0f, 105.0f}, // 3
    {2.15f, 0.95f, 2.9f, 12.5f, 155.0f, 105.0f}, // 4
    {2.15f, 0.9f, 2.9f, 12.0f, 160.0f, 110.0f},  // 5
    {2.2f, 0.9f, 2.8f, 12.0f, 160.0f, 110.0f},   // 6
    {2.2f, 0.85f, 2.75f, 11.0f, 160.0f, 115.0f}, // 7
    {2.25f, 0.85f, 2.75f, 11.0f, 165.0f, 120.0f},// 8
    {2.25f, 0.8f, 2.7f, 10.0f, 165.0f, 120.0f},  // 9
    {2.25f, 0.75f, 2.7f, 9.0f, 165.0f, 125.0f},  // 10
};

// Experience needed for the next level grows by this much at every level-up.
constexpr int kWarriorXPStep = 125;
constexpr int kOtherXPStep = 105;
// Used when no amount is stored yet. From there the Warrior needs 100, 225, then 350 points for
// levels 2, 3 and 4; the other heroes need 100, 205, then 310.
constexpr int kDefaultXPMax = 100;
constexpr int kBossXP = 50;

// One hero's progress: its flag, its roster entry (which holds its settings
// keys), its three statics and its menu widgets.
struct HeroProgress {
  bool PlayerScript::*flag;
  const HeroEntry* hero;
  int* xp;
  int* xpMax;
  int* level;
  Ref<Slider> PlayerScript::*slider;
  Ref<Text> PlayerScript::*levelText;
  int xpStep;
};

// Always walked in this order: Warrior, Enchanter, Cyborg, Spearman.
const HeroProgress kHeroes[4] = {
    {&PlayerScript::isWarrior, HeroByIndex(1), &PlayerScript::warriorXP, &PlayerScript::warriorXPMax,
     &PlayerScript::warriorLevel, &PlayerScript::warriorSlider, &PlayerScript::warriorLevelText, kWarriorXPStep},
    {&PlayerScript::isEnchanter, HeroByIndex(3), &PlayerScript::enchanterXP, &PlayerScript::enchanterXPMax,
     &PlayerScript::enchanterLevel, &PlayerScript::enchanterSlider, &PlayerScript::enchanterLevelText, kOtherXPStep},
    {&PlayerScript::isCyborg, HeroByIndex(4), &PlayerScript::cyborgXP, &PlayerScript::cyborgXPMax,
     &PlayerScript::cyborgLevel, &PlayerScript::cyborgSlider, &PlayerScript::cyborgLevelText, kOtherXPStep},
    {&PlayerScript::isSpearman, HeroByIndex(2), &PlayerScript::spearmanXP, &PlayerScript::spearmanXPMax,
     &PlayerScript::spearmanLevel, &PlayerScript::spearmanSlider, &PlayerScript::spearmanLevelText, kOtherXPStep},
};

// Moves `what` to the world position of `where`; nothing when either is missing.
void MoveTo(const Ref<GameObject>& what, const Ref<GameObject>& where) {
  if (what && where) what->transform().setPosition(where->transform().position());
}

void SetFlipX(const Ref<SpriteRenderer>& s, bool on) {
  if (s) s->flipX = on;
}

// Up to seven significant digits, no trailing zeros: 2.05, 150.
std::string General(float v) {
  char buf[32];
  // A float such as 2.11f is not exactly 2.11; seven digits round the difference away and %g drops
  // the zeros, so the menu shows "2.11".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

template <class T>
Ref<T> FindComponentByName(const char* name) {
  // Gives an empty Ref when no active object has this name or it lacks the component. Callers test
  // their field and ask again on a later tick, which is how they pick up objects that are switched
  // on late.
  GameObject* o = Scene::FindActive(name);
  return o ? Ref<T>(o->GetComponent<T>()) : Ref<T>();
}

}  // namespace

const HeroLevelStats* HeroStatsForLevel(int level) {
  // Levels count from 1 and rows from 0: level 3 reads kLevels[2], with speed 2.11. Callers must
  // test for null.
  if (level < 1 || level > 10) return nullptr;
  return &kLevels[level - 1];
}

// ---------------------------------------------------------------- start and ticks

void PlayerScript::OnStart() {
  // Death() sets the time scale to 0, and a hero that starts afterwards must not inherit a stopped
  // clock.
  Time::setTimeScale(1);
  // Must come before the first tick. XpManagerforUpdate() writes the counters to Settings, so
  // running it on the initial zeros would overwrite the stored progress of this hero.
  XpManagerforStart();
  enchanterDiscTimerCount = 0;
  spearmanTimerCount = 0;
  // The shield counts down, while the disc and the spin count up from 0. LevelSystem() has not run
  // yet, so the first wait is the field's initial 15 seconds; at level 10 the later ones are 9.
  shieldTimerCount = shieldTimer;
  moveJoystick = Scene::FindObjectOf<Joystick>();
  rb = gameObject().GetComponent<Rigidbody2D>();
  anim = gameObject().GetComponent<Animator>();
  instance = this;
  // maxhealth still has its scene value here, because the level's value is first applied in a
  // tick. It has to be above zero, or the first tick in a run finds health at 0 and calls Death().
  health = maxhealth;
  StartRoutine(*this, WaitAndHealth());
}

void PlayerScript::OnTick() {
  // 1-2. level stats, stored progress and level-ups
  LevelSystem();
  XpManagerforUpdate();
  // 3. the Cyborg's gun picture
  if (isCyborg && inGame) CyborgGunPicture();
  // 4. in-run level display
  if (inGame) inGameLevel();
  // 5. a pickup may have lifted health above the maximum
  if (health > maxhealth) health = maxhealth;
  // 6. the menu's stat lines
  if (!inGame) StatLines();
  // 7. the Cyborg faces its gun's target while it fires
  if (isCyborg) {
    closestEnemy = CyborgGun::closestEnemy;
    if (CyborgGun::isAttack) FaceClosestEnemy();
  }
  // 8. the Warrior's shield, then it faces the sword's target while it strikes
  if (isWarrior) {
    WarriorShield();
    closestEnemy = Sword::closestEnemy;
    if (Sword::isAttack) FaceClosestEnemy();
  }
  // 9. health bars not found yet
  HealthBarLookups();
  // 10. the menu's heroes stop here
  if (!inGame) return;
  // 11. death and a granted revive
  if (!DeathCanvas) DeathCanvas = FindComponentByName<Canvas>(names::DeathCanvas);
  if (health <= 0) Death();
  if (deaths) {
    death = false;
    if (DeathCanvas) DeathCanvas->enabled = false;
    Time::setTimeScale(1);
    StartRoutine(*this, WaitAndRevive());
    deaths = false;
  }
  // 12. health bar
  ShowHealth();
  // 13. the Spearman turns to the spear's target, then its spin
  if (isSpearman) {
    closestEnemy = Spear::closestEnemy;
    if (Spear::isAttack) SpearmanFaceEnemy();
    SpearmanSpin();
  }
  // 14. the Enchanter's disc
  if (isEnchanter) EnchanterDisc();
}

void PlayerScript::OnLateTick() {
  // The Cyborg's replacement gun, once the thrown gun's flight is over.
  if (!isCyborg || !inGame) return;
  if (!CyborgGunHolder::throwingGunCompleted) return;
  if (hasSpawned) return;
  // Set before the routine starts, because throwingGunCompleted can stay true over many frames and
  // each would otherwise schedule another gun. It is not cleared here; until it is, no further gun
  // is scheduled.
  hasSpawned = true;
  StartRoutine(*this, WaitAndNewGun());
}

void PlayerScript::OnPhysicsTick() {
  if (!inGame || !canMove) return;
  if (!moveJoystick) return;
  moveX = moveJoystick->Horizontal();
  moveY = moveJoystick->Vertical();
  // The walk animation follows the larger joystick deflection; 0 at rest.
  if (anim) anim->SetFloat("Speed", std::max(std::fabs(moveX), std::fabs(moveY)));

  // Any deflection moves at full speed; the joystick at rest stops at once.
  Vec2 dir(moveX, moveY);
  float len = dir.length();
  // Dividing by the length keeps only the direction. A deflection of (0.3, 0.4) has length 0.5 and
  // becomes (0.6, 0.8), so at speed 2 the velocity is (1.2, 1.6), again of length 2. The small
  // limit avoids a division by zero at rest.
  dir = len > 0.00001f ? dir * (1.0f / len) : Vec2();
  if (rb) rb->setVelocity(dir * speed);

  // Only the horizontal part turns the hero. Moving straight up or down, or standing still, keeps
  // the last facing.
  if (moveX > 0) TurnRight();
  else if (moveX < 0) TurnLeft();
}

// ---------------------------------------------------------------- facing

void PlayerScript::TurnRight() {
  // Mirroring the whole object takes its children along, so no sprite or anchor needs moving. This
  // path leaves isleft as it was.
  if (positionRotate) {
    transform().localScale = Vec3(1, 1, 1);
    return;
  }
  // Set even when an attack blocks the flip below, so it follows the joystick and can differ from
  // the sprite while the hero attacks.
  isleft = true;
  if (isEnchanter) SetFlipX(spriteRenderer, false);
  if (isCyborg) {
    // During an attack FaceClosestEnemy() decides the facing in the tick; flipping here too would
    // make the two fight over flipX. The gun itself is moved by CyborgGunPicture().
    if (!CyborgGun::isAttack) SetFlipX(spriteRenderer, false);
    return;
  }
  if (isSpearman) {
    // Leaves the sprite, the holder and the spear together as SpearmanFaceEnemy() set them.
    if (Spear::isAttack) return;
    SetFlipX(spriteRenderer, false);
    MoveTo(gunHolder, gunPositionRight);
    SetFlipX(spearSprite, false);
    return;
  }
  if (isWarrior && !Sword::isAttack) {
    SetFlipX(spriteRenderer, false);
    MoveTo(gunHolder, gunPositionLeft);  // the Warrior's anchors are the other way round
    if (Shield) Shield->transform().localScale = Vec3(-1, 1, 1);
    MoveTo(swordHolder, swordPositionRight);
  }
}

// Mirror image of TurnRight(), with the same attack rules; a change to one normally needs its
// counterpart in the other.
void PlayerScript::TurnLeft() {
  if (positionRotate) {
    transform().localScale = Vec3(-1, 1, 1);
    return;
  }
  isleft = false;
  if (isEnchanter) SetFlipX(spriteRenderer, true);
  if (isCyborg) {
    if (!CyborgGun::isAttack) SetFlipX(spriteRenderer, true);
    return;
  }
  if (isSpearman) {
    if (Spear::isAttack) return;
    SetFlipX(spriteRenderer, true);
    MoveTo(gunHolder, gunPositionLeft);
    SetFlipX(spearSprite, true);
    return;
  }
  if (isWarrior && !Sword::isAttack) {
    SetFlipX(spriteRenderer, true);
    MoveTo(gunHolder, gunPositionRight);
    if (Shield) Shield->transform().localScale = Vec3(1, 1, 1);
    MoveTo(swordHolder, swordPositionLeft);
  }
}

// An unflipped sprite looks right: with the hero at x = 2 and the enemy at x = 5, flipX becomes
// false. At equal x the facing stays as it is.
void PlayerScript::FaceClosestEnemy() {
  if (!closestEnemy) return;
  float hx = transform().position().x, ex = closestEnemy->transform().position().x;
  if (hx < ex) SetFlipX(spriteRenderer, false);
  else if (hx > ex) SetFlipX(spriteRenderer, true);
}

// Used in place of FaceClosestEnemy() because the spear's sprite and holder are separate from the
// hero's sprite. Equal x changes nothing.
void PlayerScript::SpearmanFaceEnemy() {
  if (!closestEnemy) return;
  float hx = transform().position().x, ex = closestEnemy->transform().position().x;
  if (hx < ex) {
    SetFlipX(spriteRenderer, false);
    MoveTo(gunHolder, gunPositionRight);
    SetFlipX(spearSprite, false);
  } else if (hx > ex) {
    SetFlipX(spriteRenderer, true);
    SetFlipX(spearSprite, false);  // the holder stays where it is
  }
}

// Follows the hero's flipX instead of the joystick, so the gun also changes sides when the hero
// turns to a target. That turn comes later in the tick, so the gun moves on the next one.
void PlayerScript::CyborgGunPicture() {
  if (!cyborgGunSprite) cyborgGunSprite = FindComponentByName<SpriteRenderer>("Cyborg Gun sprite");
  if (!cyborgGunSprite) return;
  bool mirrored = spriteRenderer && spriteRenderer->flipX;
  cyborgGunSprite->flipY = CyborgGun::isAttack ? mirrored : false;
  MoveTo(gunHolder, mirrored ? gunPositionLeft : gunPositionRight);
}

// ---------------------------------------------------------------- health

void PlayerScript::TakeDamage() {
  // Health may drop below zero here; nothing is decided until the tick compares it with 0. The
  // amount is the level's: 1 at level 1, 0.75 at level 10.
  health -= takeEnemyDamage;
  if (anim) anim->SetTrigger("hit");
  Device::Vibrate();
}

void PlayerScript::OnTriggerBegin(const Contact& c) {
  if (c.tag() == tags::bossAttack) {
    health -= takeBossDamage;
    if (anim) anim->SetTrigger("hit");
    Device::Vibrate();
  }
  // At full health the pickup is neither used nor removed, so it stays for later. With 140 of 150
  // the sum is 170, and the next tick cuts it back to 150.
  if (c.tag() == tags::hp && health < maxhealth) {
    if (purchaseSFX) purchaseSFX->Play();
    health += kPickupHealth;
    Scene::Remove(c.other);
  }
}

// Called on every tick while health is at or below zero, so each step here has to bear repetition.
void PlayerScript::Death() {
  if (DeathCanvas) DeathCanvas->enabled = true;
  death = true;
  Time::setTimeScale(0);
}

Routine PlayerScript::WaitAndHealth() {
  co_await WaitSeconds(kHealthFillDelay);
  health = maxhealth;  // the level's maximum, applied by the ticks since the start
}

Routine PlayerScript::WaitAndRevive() {
  // Health has to be restored, or the following ticks would find it at or below zero and call
  // Death() again.
  health = maxhealth;
  death = false;
  // Enemies hurt the hero through contacts with its capsule: none for a second.
  Ref<CapsuleCollider2D> capsule = gameObject().GetComponent<CapsuleCollider2D>();
  if (capsule) capsule->setEnabled(false);
  Time::setTimeScale(1);
  co_await WaitSeconds(kReviveProtection);
  if (capsule) capsule->setEnabled(true);
}

// ---------------------------------------------------------------- experience and levels

const HeroEntry* PlayerScript::hero() const {
  for (const HeroProgress& h : kHeroes)
    if (this->*h.flag) return h.hero;
  return nullptr;
}

void PlayerScript::XpPlus() {
  // Only counts. The level-up follows in XpManagerforUpdate(), which also stores the new value.
  for (const HeroProgress& h : kHeroes)
    if (this->*h.flag) *h.xp += 1;
}

void PlayerScript::BossXpPlus() {
  for (const HeroProgress& h : kHeroes)
    if (this->*h.flag) *h.xp += kBossXP;
}

void PlayerScript::XpManagerforStart() {
  for (const HeroProgress& h : kHeroes) {
    *h.xp = Settings::GetInt(h.hero->xpKey, 0);
    *h.xpMax = Settings::GetInt(h.hero->xpMaxKey, kDefaultXPMax);
    *h.level = Settings::GetInt(h.hero->levelKey, 1);
  }
}

void PlayerScript::XpManagerforUpdate() {
  for (const HeroProgress& h : kHeroes) {
    if (!(this->*h.flag)) continue;
    Settings::SetInt(h.hero->xpKey, *h.xp);
    Settings::SetInt(h.hero->xpMaxKey, *h.xpMax);
    Settings::SetInt(h.hero->levelKey, *h.level);
    if (!inGame) {
      if (Slider* s = (this->*h.slider).get()) {
        s->value = static_cast<float>(*h.xp);
        s->maxValue = static_cast<float>(*h.xpMax);
      }
    }
    if (*h.xp >= *h.xpMax) LevelPlus();
  }
  if (!inGame) {
    for (const HeroProgress& h : kHeroes)
      if (this->*h.flag)
        if (Text* t = (this->*h.levelText).get()) t->text = std::to_string(*h.level);
  }
}

void PlayerScript::LevelPlus() {
  for (const HeroProgress& h : kHeroes) {
    // Level 10 is the last row of kLevels, so the climb ends there. Below it, a Warrior at level 1
    // with 80 of 100 points who gets 50 for a boss goes to level 2 with 0 of 225.
    if (*h.level > 9 || !(this->*h.flag)) continue;
    *h.level += 1;
    *h.xp = 0;  // points beyond the amount needed are dropped
    *h.xpMax += h.xpStep;
    // inGameLevelUp is empty until inGameLevel() has found it. A level-up before that still
    // counts, just without the animation.
    if (inGame && inGameLevelUp)
      if (Animator* a = inGameLevelUp->GetComponent<Animator>()) a->SetTrigger("ShowLevelUp");
  }
}

void PlayerScript::LevelSystem() {
  // Writes the level's row over the fields on every tick, so scene values for speed, maximum
  // health and damage last only until the first one. At level 3 a Warrior gets 155 health and a
  // 12.5 second shield wait, an Enchanter 105 health.
  auto apply = [this](int level, bool warrior, float* cooldown) {
    const HeroLevelStats* s = HeroStatsForLevel(level);
    if (!s) return;  // outside 1..10 the fields keep their values
    speed = s->speed;
    maxhealth = warrior ? s->warriorMaxHealth : s->otherMaxHealth;
    takeEnemyDamage = s->takeEnemyDamage;
    takeBossDamage = s->takeBossDamage;
    if (cooldown) *cooldown = s->cooldown;
  };
  if (isWarrior) apply(warriorLevel, true, &shieldTimer);
  if (isEnchanter) apply(enchanterLevel, false, &enchanterDiscTimer);
  if (isCyborg) apply(cyborgLevel, false, nullptr);
  if (isSpearman) apply(spearmanLevel, false, &spearmanTimer);
}

void PlayerScript::inGameLevel() {
  // Each lookup repeats until it succeeds, so the display may appear after the hero; until then
  // its part is skipped.
  if (!inGameLevelSlider) inGameLevelSlider = FindComponentByName<Slider>("Level Slider");
  if (!inGameLevelText) inGameLevelText = FindComponentByName<Text>("Level Text");
  if (!inGameLevelUp) inGameLevelUp = Scene::FindActive("Level Up Text");
  for (const HeroProgress& h : kHeroes) {
    if (!(this->*h.flag)) continue;
    if (inGameLevelSlider) {
      inGameLevelSlider->value = static_cast<float>(*h.xp);
      inGameLevelSlider->maxValue = static_cast<float>(*h.xpMax);
    }
    if (inGameLevelText) inGameLevelText->text = std::to_string(*h.level);
  }
}

// ---------------------------------------------------------------- HUD and stat lines

void PlayerScript::HealthBarLookups() {
  // The names must match the scene objects letter for letter, "Helath" included. A bar that is
  // inactive is not found and is tried again on the next tick.
  if (!healthSlider) healthSlider = FindComponentByName<Slider>("HelathSlider");
  if (!warriorHealthSlider && isWarrior) warriorHealthSlider = FindComponentByName<Slider>("warrior HelathSlider");
  if (!cyborgHealthSlider && isCyborg) cyborgHealthSlider = FindComponentByName<Slider>("cyborg HelathSlider");
}

void PlayerScript::ShowHealth() {
  // The Enchanter and the Spearman share healthSlider. A Warrior or Cyborg whose own bar is not
  // found yet does not fall back to it; nothing is shown until the bar turns up.
  Slider* bar = isWarrior ? warriorHealthSlider.get() : isCyborg ? cyborgHealthSlider.get() : healthSlider.get();
  if (!bar) return;
  bar->value = health;
  bar->maxValue = maxhealth;
}

void PlayerScript::StatLines() {
  if (!language) return;
  const std::string& code = language->currentLanguage;
  const char* speedWord;
  const char* healthWord;
  if (code == "en") {
    speedWord = "Speed : ";
    healthWord = "Health : ";
  } else if (code == "tr") {
    speedWord = "hız : ";
    healthWord = "can : ";
  } else {
    // With any other language code both lines keep the text they have.
    return;
  }
  if (SpeedStat) SpeedStat->text = speedWord + General(speed);
  if (HealthStat) HealthStat->text = healthWord + General(maxhealth);
}

// ---------------------------------------------------------------- abilities

// A press of the primary pointer less than the threshold after the last
// counted one, or the ability key. Only called while the ability is charged.
bool PlayerScript::DoubleTap() {
  if (Input::abilityPressedThisFrame()) return true;
  if (!Input::pointerPressedThisFrame()) return false;
  float now = Time::time();
  bool fire = now - lastClickTime < doubleClickTimeThreshold;
  lastClickTime = now;
  return fire;
}

void PlayerScript::WarriorShield() {
  shieldTimerCount -= Time::deltaTime();
  // The count stays at or below zero until the routine ends, so without shieldRunning_ every tick
  // would start another shield.
  if (shieldTimerCount <= 0 && !shieldRunning_) StartRoutine(*this, WaitAndCircleShield());
}

Routine PlayerScript::WaitAndCircleShield() {
  shieldRunning_ = true;
  if (shieldAnim) shieldAnim->SetBool("active", true);
  co_await WaitSeconds(0.3f);
  if (shieldAnim) shieldAnim->SetBool("active", false);
  if (CircleShield) CircleShield->SetActive(true);
  // The active time comes on top of the cooldown, which is set only afterwards. At level 1 a full
  // round takes 0.3 + 5 + 15 = 20.3 seconds.
  co_await WaitSeconds(shieldActiveTimer);
  if (CircleShield) CircleShield->SetActive(false);
  shieldTimerCount = shieldTimer;
  shieldRunning_ = false;
}

void PlayerScript::EnchanterDisc() {
  if (!enchanterYetenekPrograssBar) enchanterYetenekPrograssBar = FindComponentByName<Image>("enchanter PrograssBar");
  // Share of the cooldown that has passed: 7.5 of 15 seconds gives 0.5. The count keeps rising
  // while the charged disc is unused, so the quotient can exceed 1.
  if (enchanterYetenekPrograssBar) enchanterYetenekPrograssBar->fillAmount = enchanterDiscTimerCount / enchanterDiscTimer;
  enchanterDiscTimerCount += Time::deltaTime();
  // The order matters: DoubleTap() records each press it sees, so it may run only once the disc is
  // charged. Presses made while it charges then never count as the first of a pair.
  if (enchanterDiscTimerCount >= enchanterDiscTimer && DoubleTap()) {
    enchanterDiscTimerCount = 0;
    if (disc) disc->SetActive(true);
    StartRoutine(*this, WaitAndDisc());
  }
}

Routine PlayerScript::WaitAndDisc() {
  // Shorter than the shortest cooldown in kLevels, 9 seconds, so the disc is off again before the
  // next one is charged. Recharging already runs during these four seconds.
  co_await WaitSeconds(4.0f);
  if (disc) disc->SetActive(false);
}

// Charges and fires like the disc, but the effect is a single animation trigger, so no routine has
// to end it.
void PlayerScript::SpearmanSpin() {
  if (!spearmanYetenekPrograssBar) spearmanYetenekPrograssBar = FindComponentByName<Image>("spearman PrograssBar");
  if (spearmanYetenekPrograssBar) spearmanYetenekPrograssBar->fillAmount = spearmanTimerCount / spearmanTimer;
  spearmanTimerCount += Time::deltaTime();
  if (spearmanTimerCount >= spearmanTimer && DoubleTap()) {
    spearmanTimerCount = 0;
    if (anim) anim->SetTrigger("spin");
  }
}

Routine PlayerScript::WaitAndNewGun() {
  co_await WaitSeconds(1.6f);
  // Tested after the wait, when both are needed; if either is missing, no gun appears.
  if (!gunPrefab.empty() && gunHolder) Scene::Instantiate(gunPrefab, &gunHolder->transform());
}

// ---------------------------------------------------------------- fields

namespace {
// Builds a reader for one member: the types are deduced from the member pointer, and the value
// goes through FieldTraits. It takes the object as const, so it cannot change it.
template <class V, class C>
std::function<json(const C&)> Dumps(V C::*member) {
  return [member](const C& c) { return FieldTraits<V>::dump(c.*member); };
}
}  // namespace

void PlayerScript::Describe(TypeBuilder<PlayerScript>& t) {
  // The autopilot's view of the hero in a run: the flags say which hero it
  // is, and so how it fights.
  t.tells<Sight>([](const PlayerScript& p, Sight& s) {
    if (&p != PlayerScript::instance.get() || !p.inGame) return;
    Sight::Hero& h = s.hero;
    h.present = true;
    h.id = p.gameObject().id();
    h.pos = p.gameObject().transform().position().xy();
    h.speed = p.speed;
    h.health = p.health;
    h.maxhealth = std::max(1.0f, p.maxhealth);
    // The shared flag outlives a run left from the death screen: only this
    // hero's own health says that it is the one lying dead.
    h.dead = PlayerScript::death && p.health <= 0;
    h.healTag = tags::hp;  // a health pickup heals on touch (OnTriggerEnter)
    h.healWorth = 1.5f;
    if (p.isWarrior) {
      h.reach = 1.0f;
      h.shortReach = true;
      h.guarded = p.CircleShield && p.CircleShield->activeSelf();
    } else if (p.isSpearman) {
      h.reach = 1.4f;
      h.abilityReady = p.spearmanTimerCount >= p.spearmanTimer;
    } else if (p.isEnchanter) {
      h.reach = 2.5f;
      h.ranged = true;
      h.crowdRoom = 9;  // its wand kills slower than the endless crowd grows
      h.abilityReady = p.enchanterDiscTimerCount >= p.enchanterDiscTimer;
      h.sweeping = p.disc && p.disc->activeSelf();
    } else if (p.isCyborg) {
      h.reach = 2.5f;
      h.ranged = true;
      h.armed = false;  // between a thrown gun and the next
    }
  });
  using P = PlayerScript;
  t.shared("instance", &P::instance)
      .shared("isleft", &P::isleft)
      .shared("death", &P::death)
      .shared("deaths", &P::deaths)
      .shared("hasSpawned", &P::hasSpawned)
      .shared("warriorXP", &P::warriorXP)
      .shared("warriorXPMax", &P::warriorXPMax)
      .shared("warriorLevel", &P::warriorLevel)
      .shared("enchanterXP", &P::enchanterXP)
      .shared("enchanterXPMax", &P::enchanterXPMax)
      .shared("enchanterLevel", &P::enchanterLevel)
      .shared("cyborgXP", &P::cyborgXP)
      .shared("cyborgXPMax", &P::cyborgXPMax)
      .shared("cyborgLevel", &P::cyborgLevel)
      .shared("spearmanXP", &P::spearmanXP)
      .shared("spearmanXPMax", &P::spearmanXPMax)
      .shared("spearmanLevel", &P::spearmanLevel);

  // Scene data of the templates and the menu's hero objects.
  t.field("isWarrior", &P::isWarrior)
      .field("isSpearman", &P::isSpearman)
      .field("isEnchanter", &P::isEnchanter)
      .field("isCyborg", &P::isCyborg)
      .field("inGame", &P::inGame)
      .field("canMove", &P::canMove)
      .field("speed", &P::speed)
      .field("spriteRenderer", &P::spriteRenderer)
      .field("positionRotate", &P::positionRotate)
      .field("gunHolder", &P::gunHolder)
      .field("gunPositionRight", &P::gunPositionRight)
      .field("gunPositionLeft", &P::gunPositionLeft)
      .field("Shield", &P::Shield)
      .field("swordHolder", &P::swordHolder)
      .field("swordPositionRight", &P::swordPositionRight)
      .field("swordPositionLeft", &P::swordPositionLeft)
      .field("spearSprite", &P::spearSprite)
      .field("bossSpawnPoint", &P::bossSpawnPoint)
      .field("maxhealth", &P::maxhealth)
      .field("takeEnemyDamage", &P::takeEnemyDamage)
      .field("takeBossDamage", &P::takeBossDamage)
      .field("purchaseSFX", &P::purchaseSFX)
      .field("warriorSlider", &P::warriorSlider)
      .field("warriorLevelText", &P::warriorLevelText)
      .field("enchanterSlider", &P::enchanterSlider)
      .field("enchanterLevelText", &P::enchanterLevelText)
      .field("cyborgSlider", &P::cyborgSlider)
      .field("cyborgLevelText", &P::cyborgLevelText)
      .field("spearmanSlider", &P::spearmanSlider)
      .field("spearmanLevelText", &P::spearmanLevelText)
      .field("CircleShield", &P::CircleShield)
      .field("shieldAnim", &P::shieldAnim)
      .field("disc", &P::disc)
      .field("gunPrefab", &P::gunPrefab)
      .field("SpeedStat", &P::SpeedStat)
      .field("HealthStat", &P::HealthStat)
      .field("language", &P::language);

  // Found, counted or fixed by the behaviour itself: shown in the dump only.
  t.state("moveJoystick", Dumps(&P::moveJoystick))
      .state("rb", Dumps(&P::rb))
      .state("anim", Dumps(&P::anim))
      .state("moveX", Dumps(&P::moveX))
      .state("moveY", Dumps(&P::moveY))
      .state("cyborgGunSprite", Dumps(&P::cyborgGunSprite))
      .state("closestEnemy", Dumps(&P::closestEnemy))
      .state("health", Dumps(&P::health))
      .state("DeathCanvas", Dumps(&P::DeathCanvas))
      .state("inGameLevelSlider", Dumps(&P::inGameLevelSlider))
      .state("inGameLevelText", Dumps(&P::inGameLevelText))
      .state("inGameLevelUp", Dumps(&P::inGameLevelUp))
      .state("shieldTimer", Dumps(&P::shieldTimer))
      .state("shieldActiveTimer", Dumps(&P::shieldActiveTimer))
      .state("shieldTimerCount", Dumps(&P::shieldTimerCount))
      .state("enchanterDiscTimer", Dumps(&P::enchanterDiscTimer))
      .state("enchanterDiscTimerCount", Dumps(&P::enchanterDiscTimerCount))
      .state("enchanterYetenekPrograssBar", Dumps(&P::enchanterYetenekPrograssBar))
      .state("spearmanTimer", Dumps(&P::spearmanTimer))
      .state("spearmanTimerCount", Dumps(&P::spearmanTimerCount))
      .state("spearmanYetenekPrograssBar", Dumps(&P::spearmanYetenekPrograssBar))
      .state("lastClickTime", Dumps(&P::lastClickTime))
      .state("doubleClickTimeThreshold", Dumps(&P::doubleClickTimeThreshold))
      .state("healthSlider", Dumps(&P::healthSlider))
      .state("warriorHealthSlider", Dumps(&P::warriorHealthSlider))
      .state("cyborgHealthSlider", Dumps(&P::cyborgHealthSlider));

  t.op("TakeDamage", &P::TakeDamage).op("XpPlus", &P::XpPlus).op("BossXpPlus", &P::BossXpPlus);
}

FH_REGISTER(PlayerScript)

}  // namespace fh
