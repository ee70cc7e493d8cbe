#pragma once
// The experience orb a dying enemy leaves, and (with `enemy` cleared) the
// boss reward: touching the reward shows "FinishPanel", freezes the game
// and grants the boss bonus of experience.
#include "engine/core/Behaviour.h"

namespace fh {

class Exp : public Behaviour {
 public:
  bool enemy = true;          // true: an orb; false: the boss reward
  Ref<GameObject> FinishPanel;  // the reward looks it up by name

  void OnStart() override;
  void OnTick() override;
  void OnTriggerBegin(const Contact& c) override;

  static void Describe(TypeBuilder<Exp>& t);
};

}  // namespace fh
