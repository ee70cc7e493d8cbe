#pragma once
// The Warrior's sword. The aiming instance (notCollider true) turns toward
// the closest enemy and strikes in range through three strike animations;
// the hitbox instance (notCollider false) sits on the collider tagged
// "Sword" and only keeps its damage current for the enemies to read.
#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"

namespace fh {

class Sword : public Behaviour {
 public:
  static bool isAttack;                // an enemy is within range
  static Ref<GameObject> closestEnemy; // the enemy the sword tracks

  Ref<Text> DamageStat;
  float enemyDamage = 10;       // damage of one touch, from the Warrior's level
  float speed = 10;             // turn rate
  float rotationModifier = 0;   // degrees subtracted from the aim angle
  bool shouldShoot = true;      // strikes enabled
  float fireRate = 1;           // seconds between strikes
  Ref<Animator> anim;           // strike triggers and idle booleans
  bool notCollider = false;     // true on the aiming instance
  float attackCount = 1;        // next strike of the cycle: 1 or 2 between ticks
  float distanceToPlayer = 0;   // distance to the target (not to the hero)
  float range = 1.5f;           // strike range
  bool menu = false;            // a menu display of the damage
  Ref<AudioSource> attackSFX;
  Ref<GameLanguage> language;

  void LevelSystem();

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<Sword>& t);

 private:
  void Strike();
  float fireCounter_ = 0;
};

}  // namespace fh
