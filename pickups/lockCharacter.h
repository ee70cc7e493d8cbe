#pragma once
// The hero-unlock shop. Its behaviour arrives with the shop; the shared
// unlock flags live here already.
#include "engine/core/Behaviour.h"

namespace fh {

class lockCharacter : public Behaviour {
 public:
  static int enchantress;  // copy of "enchantress22222": 1 bought, 0 locked
  static int spearman;     // copy of "spearman22222"
  static void Describe(TypeBuilder<lockCharacter>& t);
};

}  // namespace fh
