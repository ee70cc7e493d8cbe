/*
 * Turns a throw noticed in the late tick into a shared flag raised 1.2 seconds later.
 */
#include "weapons/CyborgGunHolder.h"

#include "weapons/CyborgGun.h"

namespace fh {

bool CyborgGunHolder::throwingGunCompleted = false;
bool CyborgGunHolder::hasSpawned = false;

void CyborgGunHolder::Describe(TypeBuilder<CyborgGunHolder>& t) {
  t.shared("throwingGunCompleted", &CyborgGunHolder::throwingGunCompleted)
      .shared("hasSpawned", &CyborgGunHolder::hasSpawned);
}

void CyborgGunHolder::OnLateTick() {
  // Without hasSpawned, each tick with throwingGun still true would start another routine.
  if (CyborgGun::throwingGun && !hasSpawned) {
    StartRoutine(*this, WaitAndSpawnNewGun());
    throwingGunCompleted = false;
    hasSpawned = true;
  }
}

Routine CyborgGunHolder::WaitAndSpawnNewGun() {
  co_await WaitSeconds(1.2f);
  throwingGunCompleted = true;
}

FH_REGISTER(CyborgGunHolder)

}  // namespace fh
