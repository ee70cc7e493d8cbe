/*
 * Drives a spear that either aims and thrusts or only keeps its damage up to date, depending on
 * notCollider. Both kinds refresh the damage each tick before the aiming one goes on to search,
 * place, turn and count down. The target and the attack flag are static, so all spears share them.
 */
#include "weapons/Spear.h"

#include "autopilot/Sight.h"
#include "hero/PlayerScript.h"
#include "weapons/EnemySearch.h"
#include "weapons/WeaponLevels.h"

namespace fh {

bool Spear::isAttack = false;
Ref<GameObject> Spear::closestEnemy;

void Spear::Describe(TypeBuilder<Spear>& t) {
  // The spear's tip.
  t.tells<Sight>([](const Spear& w, Sight& s) {
    if (!w.notCollider || w.menu) return;
    // Caps the reported reach: a range of 2 is reported as 1.4, while a range of 1 stays 1.
    s.weapon = {true, std::min(w.range, 1.4f)};
  });
  t.shared("isAttack", &Spear::isAttack)
      .shared("closestEnemy", &Spear::closestEnemy)
      .field("enemyDamage", &Spear::enemyDamage)
      .field("speed", &Spear::speed)
      .field("rotationModifier", &Spear::rotationModifier)
      .field("shouldShoot", &Spear::shouldShoot)
      .field("fireRate", &Spear::fireRate)
      .field("anim", &Spear::anim)
      .field("notCollider", &Spear::notCollider)
      .field("distanceToPlayer", &Spear::distanceToPlayer)
      .field("range", &Spear::range)
      .field("DamageStat", &Spear::DamageStat)
      .field("menu", &Spear::menu)
      .field("spearSprite", &Spear::spearSprite)
      .field("spearidlepositionleft", &Spear::spearidlepositionleft)
      .field("spearpositionleft", &Spear::spearpositionleft)
      .field("attackSFX", &Spear::attackSFX)
      .field("language", &Spear::language)
      .state("fireCounter", [](const Spear& s) { return json(s.fireCounter_); })
      .op("LevelSystem", &Spear::LevelSystem);
}

void Spear::LevelSystem() { ApplyDamageTable(PlayerScript::spearmanLevel, enemyDamage); }

void Spear::OnStart() { fireCounter_ = fireRate; }

void Spear::OnTick() {
  LevelSystem();
  // Written before the notCollider test, so a menu spear of either kind shows its damage.
  if (menu) WriteDamageStat(DamageStat.get(), language.get(), enemyDamage);
  if (!notCollider) return;

  FindClosestEnemy(transform().position(), SearchKind::Kept, closestEnemy);
  GameObject* target = closestEnemy.get();
  if (!target) return;

  Vec3 targetPos = target->transform().position();
  distanceToPlayer = Distance(transform().position(), targetPos);
  bool flipped = spearSprite && spearSprite->flipX;
  // The distance was measured before any move below, and the thrust test further down uses that
  // same value. A spear that is not mirrored keeps its position in both branches.
  if (distanceToPlayer > range) {
    if (anim) anim->SetBool("idle", true);
    if (flipped && spearidlepositionleft) transform().setPosition(spearidlepositionleft->transform().position());
    isAttack = false;
    transform().setRotation(0);
  } else {
    if (anim) anim->SetBool("idle", false);
    if (flipped && spearpositionleft) transform().setPosition(spearpositionleft->transform().position());
    isAttack = true;
    AimStep(transform(), targetPos, rotationModifier, Time::deltaTime() * speed);
  }

  // The countdown runs in and out of range, so a long pause leaves it below 0
  // and the spear thrusts the moment an enemy comes within reach.
  if (shouldShoot) {
    fireCounter_ -= Time::deltaTime();
    if (fireCounter_ <= 0 && distanceToPlayer <= range) {
      // Starts a full interval instead of adding to the old value. After 5 seconds out of range a
      // counter of 1 stands at -4; one thrust sets it back to 1, so missed thrusts are not made
      // up.
      fireCounter_ = fireRate;
      if (anim) anim->SetTrigger("attack");
      if (attackSFX) attackSFX->Play();
    }
  }
}

FH_REGISTER(Spear)

}  // namespace fh
