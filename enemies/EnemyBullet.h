#pragma once
// The projectile of ranged enemies and of the boss: aimed at the hero when
// it first ticks, it flies straight and is removed on hitting the hero or
// the Warrior's shield, on leaving the camera's view, or after 3.5 s.
#include "engine/core/Behaviour.h"

namespace fh {

class EnemyBullet : public Behaviour {
 public:
  static constexpr float kLifetime = 3.5f;  // seconds of game time

  float speed = 0;   // world units per second; drawn from 3, 4 and 5 on the first frame
  Vec3 direction;    // unit vector of flight, or zero

  void OnStart() override;
  void OnTick() override;
  void OnTriggerBegin(const Contact& c) override;
  void OnLeftView() override;

  static void Describe(TypeBuilder<EnemyBullet>& t);

};

}  // namespace fh
