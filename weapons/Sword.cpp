#include "weapons/Sword.h"

namespace fh {

bool Sword::isAttack = false;
Ref<GameObject> Sword::closestEnemy;

void Sword::Describe(TypeBuilder<Sword>& t) {
  t.shared("isAttack", &Sword::isAttack).shared("closestEnemy", &Sword::closestEnemy);
}

FH_REGISTER(Sword)

}  // namespace fh
