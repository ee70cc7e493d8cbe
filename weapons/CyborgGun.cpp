#include "weapons/CyborgGun.h"

namespace fh {

bool CyborgGun::isAttack = false;
Ref<GameObject> CyborgGun::closestEnemy;
bool CyborgGun::throwingGun = false;

void CyborgGun::Describe(TypeBuilder<CyborgGun>& t) {
  t.shared("isAttack", &CyborgGun::isAttack)
      .shared("closestEnemy", &CyborgGun::closestEnemy)
      .shared("throwingGun", &CyborgGun::throwingGun);
}

FH_REGISTER(CyborgGun)

}  // namespace fh
