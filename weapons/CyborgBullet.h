#pragma once
// The gun's projectile: flies straight along the fire point's rotation at the
// moment of the shot and vanishes on hitting an enemy or after 3.5 seconds.
// With `menu` set it is a menu display of the gun's damage and never moves.
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"

namespace fh {

class CyborgBullet : public Behaviour {
 public:
  float speed = 12;        // flight speed, world units per second
  float enemyDamage = 10;  // damage of one hit, from the Cyborg's level
  Ref<Text> DamageStat;
  bool menu = false;
  Ref<GameLanguage> language;

  void LevelSystem();

  void OnPhysicsTick() override;
  void OnTriggerBegin(const Contact& c) override;

  static void Describe(TypeBuilder<CyborgBullet>& t);

};

}  // namespace fh
