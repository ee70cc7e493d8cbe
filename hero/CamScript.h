#pragma once
// The camera follows the hero that started last: it takes the hero on its
// first frame tick after the hero exists and moves to the hero's x and y
// every late frame tick, keeping its own z. No smoothing, no offset.
#include "engine/core/Behaviour.h"

namespace fh {

class CamScript : public Behaviour {
 public:
  Ref<GameObject> target;  // the hero's object; empty until a hero starts

  void OnTick() override;
  void OnLateTick() override;

  static void Describe(TypeBuilder<CamScript>& t);
};

}  // namespace fh
