#include "pickups/lockCharacter.h"

namespace fh {

int lockCharacter::enchantress = 0;
int lockCharacter::spearman = 0;

void lockCharacter::Describe(TypeBuilder<lockCharacter>& t) {
  t.shared("enchantress", &lockCharacter::enchantress).shared("spearman", &lockCharacter::spearman);
}

FH_REGISTER(lockCharacter)

}  // namespace fh
