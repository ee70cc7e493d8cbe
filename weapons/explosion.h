#pragma once
// The damage of the thrown gun's blast, read by the enemies it touches. The
// blast object itself (tag "explosion", its area and looks) is scene data.
#include "engine/core/Behaviour.h"

namespace fh {

class explosion : public Behaviour {
 public:
  float enemyDamage = 20;  // fixed, not level-dependent

  static void Describe(TypeBuilder<explosion>& t);
};

}  // namespace fh
