#pragma once
// The Enchanter's wand: casts at the closest enemy within range and releases
// a projectile from its fire point when the cast clip has run its length.
// The wand itself does not turn.
#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace fh {

class PlayerScript;

class Wand : public Behaviour {
 public:
  bool shouldShoot = true;      // casting enabled
  TemplateRef bullet;           // the projectile (carries WandBullet)
  Ref<GameObject> firePoint;    // where the projectile is released
  float fireRate = 1;           // seconds between casts
  float shootRange = 3;         // casting range, from the Enchanter's level
  ClipRef shootClip;            // the cast clip; its length delays the release
  Ref<PlayerScript> playerScript;  // source of the hero's movement input
  Ref<AudioSource> fireSFX;

  void LevelSystem();

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<Wand>& t);

 private:
  Routine waitAndShoot();
  float fireCounter_ = 0;
  Ref<Animator> anim_;
  Ref<GameObject> closestEnemy_;
};

}  // namespace fh
