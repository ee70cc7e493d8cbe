/*
 * Takes one gun from reload to removal. Each tick refreshes the range, picks a target, aims and
 * counts down to the next shot; once the magazine is empty, the gun is detached and flown forward
 * until a timed routine removes it. Shooting comes before the empty test, and the cartridge
 * display comes last so that it shows the count after a shot. The static flags outlive each gun,
 * so a new one clears the throw flags left by its predecessor.
 */
#include "weapons/CyborgGun.h"

#include <cmath>

#include "autopilot/Sight.h"
#include "hero/PlayerScript.h"
#include "weapons/CyborgGunHolder.h"
#include "weapons/EnemySearch.h"
#include "weapons/WeaponLevels.h"

namespace fh {

bool CyborgGun::isAttack = false;
Ref<GameObject> CyborgGun::closestEnemy;
bool CyborgGun::throwingGun = false;

void CyborgGun::Describe(TypeBuilder<CyborgGun>& t) {
  // The empty gun is thrown and bursts a step ahead of the hero: enemies
  // close by when it does are killed at once. A thrown one is no longer
  // in the hero's hand.
  t.tells<Sight>([](const CyborgGun& g, Sight& s) {
    // Leaves an earlier weapon's report in place. A thrown gun drops out because ThrowStep has
    // cleared its parent.
    if (!s.weapon.present && g.transform().parent()) s.weapon = {true, g.range, g.bulletCount > 0, g.bulletCount <= 0};
  });
  t.shared("isAttack", &CyborgGun::isAttack)
      .shared("closestEnemy", &CyborgGun::closestEnemy)
      .shared("throwingGun", &CyborgGun::throwingGun)
      .field("speed", &CyborgGun::speed)
      .field("range", &CyborgGun::range)
      .field("rotationModifier", &CyborgGun::rotationModifier)
      .field("shouldShoot", &CyborgGun::shouldShoot)
      .field("bullet", &CyborgGun::bullet)
      .field("firePoint", &CyborgGun::firePoint)
      .field("fireRate", &CyborgGun::fireRate)
      .field("bulletCount", &CyborgGun::bulletCount)
      .field("bulletCountMax", &CyborgGun::bulletCountMax)
      .field("distanceToPlayer", &CyborgGun::distanceToPlayer)
      .field("firlatmaHizi", &CyborgGun::firlatmaHizi)
      .field("gunAnim", &CyborgGun::gunAnim)
      .field("firlatClip", &CyborgGun::firlatClip)
      .field("dusenMermi", &CyborgGun::dusenMermi)
      .field("black", &CyborgGun::black)
      .field("white", &CyborgGun::white)
      .field("fireSFX", &CyborgGun::fireSFX)
      .field("firlatmaSFX", &CyborgGun::firlatmaSFX)
      .field("reloadSFX", &CyborgGun::reloadSFX)
      .field("expolisionSFX", &CyborgGun::expolisionSFX)
      .state("fireCounter", [](const CyborgGun& g) { return json(g.fireCounter_); })
      .op("LevelSystem", &CyborgGun::LevelSystem)
      .op("expolision", &CyborgGun::expolision)
      .op("lastRotation", &CyborgGun::lastRotation)
      .op("resetRotation", &CyborgGun::resetRotation);
}

void CyborgGun::LevelSystem() { ApplyRangeTable(PlayerScript::cyborgLevel, range); }

// The counter starts at a full fireRate, so at 0.3 the first shot waits for 0.3 seconds of ticks
// that have a target. Filling the magazine here replaces whatever count the field held.
void CyborgGun::OnStart() {
  if (gunAnim) gunAnim->SetTrigger("reload");
  if (reloadSFX) reloadSFX->Play();
  StartRoutine(*this, start());
  fireCounter_ = fireRate;
  anim_ = gameObject().GetComponent<Animator>();
  bulletCount = bulletCountMax;
}

// A new gun in the hand makes the hero ready for the next throw.
Routine CyborgGun::start() {
  co_await WaitSeconds(0.25f);
  throwingGun = false;
  CyborgGunHolder::throwingGunCompleted = false;
  CyborgGunHolder::hasSpawned = false;
  PlayerScript::hasSpawned = false;
}

void CyborgGun::OnTick() {
  LevelSystem();
  FindClosestEnemy(transform().position(), SearchKind::Kept, closestEnemy);
  GameObject* target = closestEnemy.get();
  // Without a target no shot is counted down, and an empty gun neither starts its throw nor moves
  // along it.
  if (!target) return;

  Vec3 targetPos = target->transform().position();
  distanceToPlayer = Distance(transform().position(), targetPos);
  bool inRange = distanceToPlayer <= range;
  if (!inRange) {
    if (gunAnim) gunAnim->SetBool("idle", true);
    isAttack = false;
    transform().setRotation(0);
  }
  if (bulletCount > 0 && inRange) {
    if (gunAnim) gunAnim->SetBool("idle", false);
    isAttack = true;
    // The factor is a share of the remaining angle: speed 10 and a 0.02 second tick give 0.2, so a
    // gun 90 degrees off ends 72 degrees off.
    AimStep(transform(), targetPos, rotationModifier, Time::deltaTime() * speed);
  }

  // The countdown runs in and out of range; the next shot comes in the very
  // tick the conditions hold again.
  if (shouldShoot) {
    fireCounter_ -= Time::deltaTime();
    if (fireCounter_ <= 0 && bulletCount > 0 && inRange) Shoot();
  }

  // The shot that empties the magazine reaches this test in the same tick. Each empty tick starts
  // another wait; the earliest to end sets throwingGun, and later ones repeat the same value.
  if (bulletCount <= 0) {
    StartRoutine(*this, WaitAndThrow());
    if (throwingGun) ThrowStep();
  }

  ShowCartridges();
}

// Uses up a cartridge even when no fire point or bullet template is set, so the magazine still
// runs down to the throw.
void CyborgGun::Shoot() {
  fireCounter_ = fireRate;
  if (firePoint) {
    Transform& fp = firePoint->transform();
    if (!bullet.empty()) Scene::Instantiate(bullet, fp.position(), fp.rotation());
    if (!dusenMermi.empty()) {
      // The casing keeps the rotation its template gives it.
      GameObject* casing = Scene::Instantiate(dusenMermi, nullptr);
      casing->transform().setPosition(fp.position());
    }
  }
  if (fireSFX) fireSFX->Play();
  if (gunAnim) gunAnim->SetTrigger("shoot");
  bulletCount -= 1;
}

Routine CyborgGun::WaitAndThrow() {
  co_await WaitSeconds(0.65f);
  throwingGun = true;
}

void CyborgGun::ThrowStep() {
  transform().SetParent(nullptr, true);
  if (firlatmaSFX) firlatmaSFX->Play();
  if (anim_) anim_->SetTrigger("SilahFirlat");
  StartRoutine(*this, WaitAndDestroy());
  MoveAlongRight(transform(), firlatmaHizi * Time::deltaTime());
}

// The first of these to finish removes the gun, which ends the others.
Routine CyborgGun::WaitAndDestroy() {
  co_await WaitSeconds(firlatClip.length());
  Scene::Remove(&gameObject());
}

void CyborgGun::ShowCartridges() {
  for (int i = 0; i < 8; ++i) {
    if (cartridges_[i]) continue;
    if (GameObject* o = Scene::FindActive("Bullet" + std::to_string(i + 1)))
      cartridges_[i] = o->GetComponent<Image>();
  }
  if (bulletCount == 8) {
    for (auto& img : cartridges_)
      if (img) img->color = white;
  } else if (bulletCount >= 0 && bulletCount <= 7 && std::floor(bulletCount) == bulletCount) {
    // The count left is also the index of the cartridge just spent: the first shot leaves 7, which
    // blackens "Bullet8", and the last leaves 0, for "Bullet1".
    if (auto& img = cartridges_[static_cast<int>(bulletCount)]) img->color = black;
  }
}

void CyborgGun::expolision() {
  if (expolisionSFX) expolisionSFX->Play();
}

void CyborgGun::lastRotation() {
  if (GameObject* target = closestEnemy.get())
    AimStep(transform(), target->transform().position(), rotationModifier, Time::deltaTime() * speed);
}

void CyborgGun::resetRotation() {
  // With zero speed, later ThrowStep calls move the gun by nothing while its removal timer runs
  // on.
  firlatmaHizi = 0;
  transform().setRotation(initialRotation_);
}

FH_REGISTER(CyborgGun)

}  // namespace fh
