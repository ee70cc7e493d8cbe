#include "weapons/Spear.h"

namespace fh {

bool Spear::isAttack = false;
Ref<GameObject> Spear::closestEnemy;

void Spear::Describe(TypeBuilder<Spear>& t) {
  t.shared("isAttack", &Spear::isAttack).shared("closestEnemy", &Spear::closestEnemy);
}

FH_REGISTER(Spear)

}  // namespace fh
