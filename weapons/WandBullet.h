#pragma once
// The wand's projectile: faces the closest enemy once when it starts, flies
// straight ahead and vanishes on hitting an enemy or after 3.5 seconds. With
// `menu` set it is a menu display of the wand's damage and never moves.
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"

namespace fh {

class WandBullet : public Behaviour {
 public:
  float speed = 8;               // flight speed, world units per second
  float enemyDamage = 10;        // damage of one hit, from the Enchanter's level
  float rotationModifier = 360;  // degrees subtracted from the aim angle
  Ref<Text> DamageStat;
  bool menu = false;
  Ref<GameLanguage> language;

  void LevelSystem();

  void OnStart() override;
  void OnTick() override;
  void OnTriggerBegin(const Contact& c) override;

  static void Describe(TypeBuilder<WandBullet>& t);

 private:
  Ref<GameObject> closestEnemy_;
};

}  // namespace fh
