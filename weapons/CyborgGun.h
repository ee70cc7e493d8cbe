#pragma once
// The Cyborg's gun: fires its magazine at the closest enemy in range, one
// cartridge every fireRate seconds, blackening the HUD's cartridge images
// from "Bullet8" down; when empty it is thrown, flies off while its throw
// animation plays and is removed. The replacement is timed by
// CyborgGunHolder and placed by the hero (PlayerScript::WaitAndNewGun).
#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class CyborgGun : public Behaviour {
 public:
  static bool isAttack;                // the gun aims at an enemy in range
  static Ref<GameObject> closestEnemy; // the enemy the gun tracks
  static bool throwingGun;             // a thrown gun is under way

  float speed = 10;             // turn rate
  float range = 3;              // firing range, from the Cyborg's level
  float rotationModifier = 0;   // degrees subtracted from the aim angle
  bool shouldShoot = true;      // firing enabled
  TemplateRef bullet;           // the projectile (carries CyborgBullet)
  Ref<GameObject> firePoint;    // where projectiles and casings appear
  float fireRate = 0.3f;        // seconds between shots
  float bulletCount = 0;        // cartridges left
  float bulletCountMax = 8;     // magazine size (the display shows 8)
  float distanceToPlayer = 0;   // distance to the target
  float firlatmaHizi = 1.3f;    // flight speed of the thrown gun
  Ref<Animator> gunAnim;        // triggers "reload", "shoot"; boolean "idle"
  ClipRef firlatClip;           // the throw clip; its length is the flight's life
  TemplateRef dusenMermi;       // the spent casing
  Color black{0, 0, 0, 1};      // a spent cartridge's image
  Color white{1, 1, 1, 1};      // a loaded cartridge's image
  Ref<AudioSource> fireSFX;
  Ref<AudioSource> firlatmaSFX;
  Ref<AudioSource> reloadSFX;
  Ref<AudioSource> expolisionSFX;

  void LevelSystem();
  // Called by the gun's animations.
  void expolision();     // the blast sound
  void lastRotation();   // one more aim step toward the target
  void resetRotation();  // stops the flight and restores the initial rotation

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<CyborgGun>& t);

 private:
  void Shoot();
  void ThrowStep();
  void ShowCartridges();
  Routine start();
  Routine WaitAndThrow();
  Routine WaitAndDestroy();

  float fireCounter_ = 0;
  Ref<Animator> anim_;
  Ref<Image> cartridges_[8];  // "Bullet1" .. "Bullet8"
  float initialRotation_ = 0;
};

}  // namespace fh
