#pragma once
// An ordinary enemy: chases its target over the navigation mesh, hurts the
// hero by contact (melee) or with projectiles (ranged), takes damage from
// the weapons by the tag of what touches it, and dies with its animation,
// leaving an experience orb and, by chance, an item and a chest.
//
// Its speed, full health and, when ranged, fire interval and range follow
// the stat table of the current wave on every frame tick. Which table (the
// standard mode's or the endless mode's) is scene data: the field
// `waveTable` of the enemy template each mode's wave controllers copy.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"

namespace fh {

class PlayerScript;

class EnemyScript : public Behaviour {
 public:
  // Which stat table the enemy follows: the standard mode's waves
  // (EnemiesManager) or the endless mode's (EndlessEnemiesManager).
  enum class WaveTable { Standard, Endless };

  Ref<GameObject> targetDestination;
  Ref<GameObject> targetGameobject;
  float speed = 0;
  float Maxspeed = 0;
  float health = 0;
  float maxhealth = 0;
  bool shouldShoot = false;
  TemplateRef bullet;
  Ref<GameObject> firePoint;
  float fireRate = 0;
  float fireCounter = 0;
  float shootRange = 0;
  Ref<BoxCollider2D> bc;             // taken at creation
  ClipRef deathClip;
  Ref<Rigidbody2D> rb;               // taken at creation
  static Ref<EnemyScript> instance;  // the enemy that started last
  static int kills;  // enemies that reached their death step in this run (the end screens show it)
  bool IsEnemy = true;               // a marker; nothing reads it
  Ref<SpriteRenderer> spriteRenderer;  // taken at creation
  Ref<Animator> anim;                  // taken at creation
  Ref<PlayerScript> playerScript;      // set by the spawner
  TemplateRef Exp;
  bool shouldDropItem = false;
  std::vector<TemplateRef> itemsToDrop;
  float itemDropPercent = 0;
  Ref<GameObject> coinSpawnPoint;
  std::vector<TemplateRef> itemsToDropChest;
  float chestDropPercent = 0;
  Ref<NavAgent> agent;               // taken at creation
  bool shield = false;
  Ref<AudioSource> spearmanDamageSFX;

  WaveTable waveTable = WaveTable::Standard;

  // Alive until the death step; dying until the object is removed.
  bool dying() const { return dying_; }

  // Called by the wave controller right after copying the enemy in.
  void SetTarget(GameObject* target);

  // The stat tables of the two modes (the enemy applies the one of its
  // `waveTable` as the first step of each frame tick while alive).
  void WaveManager();
  void EndlessWaveManager();

  void Death();
  Routine WaitAndHealth();
  Routine waitAndDeath();

  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;
  void OnPhysicsTick() override;
  void OnTriggerBegin(const Contact& c) override;
  void OnTriggerEnd(const Contact& c) override;
  void OnTriggerPersist(const Contact& c) override;
  void OnCollisionPersist(const Contact& c) override;

  static void Describe(TypeBuilder<EnemyScript>& t);

 private:
  // Subtracts the enemyDamage of the weapon behaviour on the touching
  // object, and plays the hit.
  void HitBy(float damage);
  // One stat row; a ranged row that is absent leaves ranged enemies alone.
  struct StatRow {
    float meleeSpeed, meleeHealth;
    bool hasRanged;
    float rangedSpeed, rangedHealth, rangedFireRate, rangedShootRange;
  };
  void ApplyRow(const StatRow& row);
  float lastFlash_ = -1e9f;  // game time of the last hit flash shown
  bool CanHurtByContact() const { return health > 0 && !dying_ && !shouldShoot; }
  void HurtHero(GameObject& hero);
  // The enemy's two colliders (the solid body and the trigger hurt box) may
  // both meet one other collider, which then reports twice. Each other
  // collider counts once: its trigger begin when it first touches either,
  // its end when it leaves the last, and one persist per physics tick.
  bool FirstBegin(const Contact& c);
  bool LastEnd(const Contact& c);
  bool FirstPersistThisTick(const Contact& c);

  bool dying_ = false;
  struct Overlap { const Component* other; int colliders; };
  std::vector<Overlap> overlaps_;               // trigger contacts, by other collider
  std::vector<const Component*> persisted_;     // other colliders heard this physics tick
};

}  // namespace fh
