#include "weapons/CyborgGunHolder.h"

namespace fh {

bool CyborgGunHolder::throwingGunCompleted = false;
bool CyborgGunHolder::hasSpawned = false;

void CyborgGunHolder::Describe(TypeBuilder<CyborgGunHolder>& t) {
  t.shared("throwingGunCompleted", &CyborgGunHolder::throwingGunCompleted)
      .shared("hasSpawned", &CyborgGunHolder::hasSpawned);
}

FH_REGISTER(CyborgGunHolder)

}  // namespace fh
