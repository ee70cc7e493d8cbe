/*
 * Drives a sword that either aims and strikes or only keeps its damage up to date, depending on
 * notCollider. The aiming kind finds a target, then either rests or turns and counts down to
 * Strike, which steps through the attack cycle kept in attackCount. The target and the attack flag
 * are static, so all swords share them.
 */
#include "weapons/Sword.h"

#include "autopilot/Sight.h"
#include "hero/PlayerScript.h"
#include "weapons/EnemySearch.h"
#include "weapons/WeaponLevels.h"

namespace fh {

bool Sword::isAttack = false;
Ref<GameObject> Sword::closestEnemy;

void Sword::Describe(TypeBuilder<Sword>& t) {
  // The blade itself reaches less far than the swing starts.
  t.tells<Sight>([](const Sword& w, Sight& s) {
    if (!w.notCollider || w.menu) return;
    // Caps the reported reach: the default range of 1.5 is reported as 1.0.
    s.weapon = {true, std::min(w.range, 1.0f)};
  });
  t.shared("isAttack", &Sword::isAttack)
      .shared("closestEnemy", &Sword::closestEnemy)
      .field("DamageStat", &Sword::DamageStat)
      .field("enemyDamage", &Sword::enemyDamage)
      .field("speed", &Sword::speed)
      .field("rotationModifier", &Sword::rotationModifier)
      .field("shouldShoot", &Sword::shouldShoot)
      .field("fireRate", &Sword::fireRate)
      .field("anim", &Sword::anim)
      .field("notCollider", &Sword::notCollider)
      .field("attackCount", &Sword::attackCount)
      .field("distanceToPlayer", &Sword::distanceToPlayer)
      .field("range", &Sword::range)
      .field("menu", &Sword::menu)
      .field("attackSFX", &Sword::attackSFX)
      .field("language", &Sword::language)
      .state("fireCounter", [](const Sword& s) { return json(s.fireCounter_); })
      .op("LevelSystem", &Sword::LevelSystem);
}

void Sword::LevelSystem() { ApplyDamageTable(PlayerScript::warriorLevel, enemyDamage); }

void Sword::OnStart() {
  fireCounter_ = fireRate;
  // Each sword begins its cycle with "attack1", whatever count the field held.
  attackCount = 1;
}

void Sword::OnTick() {
  LevelSystem();
  if (!notCollider) {
    if (menu) WriteDamageStat(DamageStat.get(), language.get(), enemyDamage);
    return;
  }

  FindClosestEnemy(transform().position(), SearchKind::Kept, closestEnemy);
  GameObject* target = closestEnemy.get();
  if (!target) return;

  Vec3 targetPos = target->transform().position();
  distanceToPlayer = Distance(transform().position(), targetPos);
  if (distanceToPlayer > range) {
    isAttack = false;
    transform().setRotation(0);
    // One idle boolean is set and the other cleared, so the two are not left true together when
    // the hero turns.
    if (anim) {
      if (PlayerScript::isleft) {
        anim->SetBool("idle", true);
        anim->SetBool("leftIdle", false);
      } else {
        anim->SetBool("leftIdle", true);
        anim->SetBool("idle", false);
      }
    }
    // Leaving here pauses the countdown, unlike the spear's: with 0.4 seconds left when the enemy
    // steps out of range, 0.4 seconds still remain when one is back within it.
    return;
  }

  isAttack = true;
  AimStep(transform(), targetPos, rotationModifier, Time::deltaTime() * speed);
  if (shouldShoot) {
    fireCounter_ -= Time::deltaTime();
    if (fireCounter_ <= 0) {
      fireCounter_ = fireRate;
      Strike();
    }
  }
}

// Strikes alternate: "attack1" alone, then "attack2" and "attack3" together.
void Sword::Strike() {
  if (attackCount == 1) {
    if (attackSFX) attackSFX->Play();
    if (anim) anim->SetTrigger("attack1");
    attackCount = 2;
  } else if (attackCount == 2) {
    if (attackSFX) attackSFX->Play();
    if (anim) anim->SetTrigger("attack2");
    attackCount = 3;
  }
  // A separate test, not another else, so the 3 just set above is handled in the same call.
  // Starting from 1, the first call ends at 2, and the second passes through 3 and ends at 1.
  if (attackCount == 3) {
    if (attackSFX) attackSFX->Play();
    if (anim) anim->SetTrigger("attack3");
    attackCount = 1;
  }
}

FH_REGISTER(Sword)

}  // namespace fh
