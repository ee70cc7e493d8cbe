/*
 * Describes the blast's damage field and registers the behaviour.
 */
#include "weapons/explosion.h"

namespace fh {

void explosion::Describe(TypeBuilder<explosion>& t) { t.field("enemyDamage", &explosion::enemyDamage); }

FH_REGISTER(explosion)

}  // namespace fh
