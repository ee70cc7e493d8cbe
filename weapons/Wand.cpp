#include "weapons/Wand.h"

#include <algorithm>
#include <cmath>

#include "autopilot/Sight.h"
#include "hero/PlayerScript.h"
#include "weapons/EnemySearch.h"
#include "weapons/WeaponLevels.h"

namespace fh {

void Wand::Describe(TypeBuilder<Wand>& t) {
  t.tells<Sight>([](const Wand& w, Sight& s) {
    if (!s.weapon.present && w.transform().parent()) s.weapon = {true, w.shootRange};
  });
  t.field("shouldShoot", &Wand::shouldShoot)
      .field("bullet", &Wand::bullet)
      .field("firePoint", &Wand::firePoint)
      .field("fireRate", &Wand::fireRate)
      .field("shootRange", &Wand::shootRange)
      .field("shootClip", &Wand::shootClip)
      .field("playerScript", &Wand::playerScript)
      .field("fireSFX", &Wand::fireSFX)
      .state("fireCounter", [](const Wand& w) { return json(w.fireCounter_); })
      .state("closestEnemy", [](const Wand& w) { return FieldTraits<Ref<GameObject>>::dump(w.closestEnemy_); })
      .op("LevelSystem", &Wand::LevelSystem);
}

void Wand::LevelSystem() { ApplyRangeTable(PlayerScript::enchanterLevel, shootRange); }

void Wand::OnStart() { anim_ = gameObject().GetComponent<Animator>(); }

void Wand::OnTick() {
  LevelSystem();
  FindClosestEnemy(transform().position(), SearchKind::Kept, closestEnemy_);
  GameObject* target = closestEnemy_.get();
  if (!target) return;

  // The countdown runs whether or not the target is in range, so the first
  // cast comes in the very tick an enemy comes within reach.
  if (shouldShoot) {
    fireCounter_ -= Time::deltaTime();
    if (fireCounter_ <= 0 && Distance(transform().position(), target->transform().position()) <= shootRange) {
      fireCounter_ = fireRate;
      if (anim_) anim_->SetTrigger("attack");
      if (fireSFX) fireSFX->Play();
      StartRoutine(*this, waitAndShoot());
    }
  }

  // "Speed" follows the hero's movement input: the larger of the two axes,
  // 0 at rest.
  if (anim_ && playerScript)
    anim_->SetFloat("Speed", std::max(std::fabs(playerScript->moveX), std::fabs(playerScript->moveY)));
}

// A started cast always releases its projectile, even if its target has
// died meanwhile; the projectile finds its own target when it starts.
Routine Wand::waitAndShoot() {
  co_await WaitSeconds(shootClip.length());
  if (!firePoint || bullet.empty()) co_return;
  Transform& fp = firePoint->transform();
  Scene::Instantiate(bullet, fp.position(), fp.rotation());
}

FH_REGISTER(Wand)

}  // namespace fh
