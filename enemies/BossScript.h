#pragma once
// The boss that ends the standard run. Stage 1: it chases the hero and makes
// close attacks to the left or right (the attack clips switch on its
// colliders tagged "bossAttack", which hurt the hero). When its health runs
// out it stands in a 4 s rage pause with half its full health back, then
// stage 2: it chases at maxSpeed and fires projectiles from firePoint. When
// its health runs out again it leaves the boss reward where it stands,
// plays its death and is removed. The scene's "music" object stays switched
// off while the boss lives.
//
// Animator parameters: triggers "closeAttack", "attackleft", "farAttack",
// "hit", and, for the clips, "rage" (the pause begins) and "death"; bools
// "walk" and "stage2" (stage 2 has begun).
#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

namespace fh {

class BossScript : public Behaviour {
 public:
  // Length of the rage pause, and what the pause gives back.
  static constexpr float kRageSeconds = 4;
  static constexpr float kStage2HealthShare = 0.5f;
  // Push of the Warrior's shield, toward the boss's own left.
  static constexpr float kShieldPush = 10;

  Ref<GameObject> targetDestination;
  Ref<GameObject> targetGameobject;
  float speed = 0;          // handed to the agent: stage 1 speed, 0 in the pause, maxSpeed in stage 2
  float maxSpeed = 0;       // stage 2 speed
  float health = 0;
  float maxhealth = 0;      // stage 1; stage 2 starts with half of it
  TemplateRef Exp;          // the boss reward
  bool hasSpawned = false;  // the reward has been placed
  bool stage2 = false;
  TemplateRef bullet;
  Ref<GameObject> firePoint;
  float fireRate = 0;       // seconds between far attacks
  float fireCounter = 0;    // set to fireRate at creation
  float attackRate = 0;     // seconds between close-attack attempts
  float attackCounter = 0;
  float shootRange = 0;
  bool canMove = true;      // false during the rage pause
  Ref<Rigidbody2D> rb;                 // taken at creation
  Ref<Animator> anim;                  // taken at creation
  Ref<SpriteRenderer> spriteRenderer;  // taken at creation
  ClipRef bossDeathClip;
  static Ref<BossScript> instance;     // the boss that started last
  bool leftattack = false;  // the hero was last seen on the left
  float agroRange = 0;      // close attacks below this distance
  float distToPlayer = 0;   // x-y distance to the hero, every frame tick
  Ref<GameObject> bossRage; // on in stage 2, off at death
  Ref<NavAgent> agent;                 // taken at creation
  Ref<AudioSource> closeAttackSFX;
  Ref<AudioSource> deathSFX;
  Ref<AudioSource> rageSFX;
  Ref<GameObject> music;    // the scene's "music", found by name

  bool dying() const { return dying_; }

  Routine waitAndRage();
  Routine waitAndDeath();

  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;
  void OnPhysicsTick() override;
  void OnTriggerBegin(const Contact& c) override;
  void OnCollisionBegin(const Contact& c) override;

  static void Describe(TypeBuilder<BossScript>& t);

 private:
  void HitBy(float damage);
  void FarAttack(Vec3 pos, Vec3 targetPos);
  void CloseAttack();

  bool dying_ = false;
  float lastFlash_ = -1e9f;  // game time of the last hit flash shown
};

}  // namespace fh
