#pragma once
// Removes its object `destroyTime` seconds of game time after it starts:
// for short-lived objects such as spent casings.
#include "engine/core/Behaviour.h"

namespace fh {

class destroyScript : public Behaviour {
 public:
  float destroyTime = 0;  // seconds

  void OnStart() override;

  static void Describe(TypeBuilder<destroyScript>& t);
};

}  // namespace fh
