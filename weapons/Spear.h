#pragma once
// The Spearman's spear. The aiming instance (notCollider true) turns toward
// the closest enemy and thrusts in range; while its picture is mirrored it
// stands at the left-hand positions. The hitbox instance (notCollider false)
// sits on the collider tagged "Spear" and keeps its damage current.
#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"

namespace fh {

class Spear : public Behaviour {
 public:
  static bool isAttack;                // an enemy is within range
  static Ref<GameObject> closestEnemy; // the enemy the spear tracks

  float enemyDamage = 10;       // damage of one touch, from the Spearman's level
  float speed = 10;             // turn rate
  float rotationModifier = 0;   // degrees subtracted from the aim angle
  bool shouldShoot = true;      // thrusts enabled
  float fireRate = 1;           // seconds between thrusts
  Ref<Animator> anim;           // trigger "attack", boolean "idle"
  bool notCollider = false;     // true on the aiming instance
  float distanceToPlayer = 0;   // distance to the target
  float range = 2;              // thrust range
  Ref<Text> DamageStat;
  bool menu = false;            // a menu display of the damage
  Ref<SpriteRenderer> spearSprite;           // mirrored by the hero when it turns left
  Ref<GameObject> spearidlepositionleft;     // idle place while mirrored
  Ref<GameObject> spearpositionleft;         // attacking place while mirrored
  Ref<AudioSource> attackSFX;
  Ref<GameLanguage> language;

  void LevelSystem();

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<Spear>& t);

 private:
  float fireCounter_ = 0;
};

}  // namespace fh
