#pragma once
// A projectile's time limit, asked for on every tick: the first request
// decides. The engine keeps only the first removal request of an object, so
// a delayed removal would swallow the immediate one on a hit; a timed
// routine leaves the hit free to remove the projectile at once.
#include "engine/core/Behaviour.h"

namespace fh {

class Lifetime {
 public:
  // Removes owner's object `seconds` of game time after the first call.
  void Request(Behaviour& owner, float seconds) {
    if (started_) return;
    started_ = true;
    StartRoutine(owner, Expire(owner.gameObject(), seconds));
  }

 private:
  static Routine Expire(GameObject& obj, float seconds) {
    co_await WaitSeconds(seconds);
    Scene::Remove(&obj);
  }
  bool started_ = false;
};

}  // namespace fh
