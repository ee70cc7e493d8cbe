/*
 * Drives an ordinary enemy from its start to its drops. Each frame tick applies the stat row of
 * the current wave, passes the speed to the agent, checks for death, then shoots and turns toward
 * the target; the physics tick renews the agent's destination. Contacts only lower health or set
 * the shield state, and the next frame tick notices health at or below zero and calls Death. From
 * then on dying_ stops the normal tick, while a routine waits for the clip, places the drops and
 * removes the object.
 */
#include "enemies/EnemyScript.h"

#include "autopilot/Sight.h"
#include "enemies/EndlessEnemiesManager.h"
#include "enemies/EnemiesManager.h"
#include "enemies/WeaponHit.h"
#include "hero/Feel.h"
#include "hero/PlayerScript.h"
#include "progress/Tags.h"

namespace fh {

Ref<EnemyScript> EnemyScript::instance;
int EnemyScript::kills = 0;

namespace {

// Health a "redArea" takes on every physics tick of the overlap.
constexpr float kRedAreaDamage = 0.5f;
// The health refresh waits this long, so that the wave's stat row stands.
constexpr float kHealthRefreshDelay = 0.25f;
// Pause between the end of the death clip and the drops.
constexpr float kAfterDeathClip = 0.2f;

}  // namespace

// ---------------------------------------------------------------- set-up

void EnemyScript::OnCreate() {
  // Components are looked up once and kept; later code tests most of them for null, so an enemy
  // may lack an animator or agent.
  GameObject& o = gameObject();
  rb = o.GetComponent<Rigidbody2D>();
  spriteRenderer = o.GetComponent<SpriteRenderer>();
  anim = o.GetComponent<Animator>();
  bc = o.GetComponent<BoxCollider2D>();
  agent = o.GetComponent<NavAgent>();
  // The agent only moves the enemy within the plane of the mesh.
  if (agent) {
    agent->updateRotation = false;
    agent->updateUpAxis = false;
  }
}

void EnemyScript::SetTarget(GameObject* target) {
  targetGameobject = target;
  targetDestination = target;
}

void EnemyScript::OnStart() {
  // The stat table has not run yet: this is the template's full health.
  health = maxhealth;
  // The routine refills health from the wave's maxhealth, so the value set above serves only for
  // the first moments.
  StartRoutine(*this, WaitAndHealth());
  speed = Maxspeed;
  instance = this;
}

// Replaces health outright, so damage taken during the delay does not count unless it already led
// to Death. Later changes of maxhealth leave health as it is.
Routine EnemyScript::WaitAndHealth() {
  co_await WaitSeconds(kHealthRefreshDelay);
  // By now the wave's row has set maxhealth. A dying enemy stays dying.
  if (!dying_) health = maxhealth;
}

// ---------------------------------------------------------------- ticks

void EnemyScript::OnTick() {
  HitFlash::Gate(anim.get(), lastFlash_);
  if (dying_) return;

  // Runs every frame, so enemies already in the field take the new speed and range when the wave
  // number changes.
  if (waveTable == WaveTable::Endless) EndlessWaveManager(); else WaveManager();
  // WaveManager may just have removed this enemy; without the check it could still die, count as a
  // kill and leave drops.
  if (gameObject().removed()) return;

  // Follows the table call so that a new Maxspeed takes effect on the same tick. A shielded enemy
  // keeps the 0 set on contact.
  if (!shield) speed = Maxspeed;
  if (agent) agent->speed = speed;

  if (health <= 0) {
    Death();
    return;
  }

  GameObject* target = targetDestination.get();
  if (!target) return;
  Vec3 pos = transform().position();
  Vec3 targetPos = target->transform().position();

  // The counter runs down only within range and stands still outside it, so a returning enemy goes
  // on with the wait that was left.
  if (shouldShoot && Distance(pos, targetPos) < shootRange) {
    fireCounter -= Time::deltaTime();
    if (fireCounter <= 0) {
      if (anim) anim->SetTrigger("attack");
      fireCounter = fireRate;
      if (firePoint && !bullet.empty())
        Scene::Instantiate(bullet, firePoint->transform().position(), firePoint->transform().rotation());
    }
  }

  // Face the target; level with it, keep the facing.
  if (spriteRenderer) {
    if (pos.x < targetPos.x) spriteRenderer->flipX = false;
    else if (pos.x > targetPos.x) spriteRenderer->flipX = true;
  }
}

void EnemyScript::OnPhysicsTick() {
  // Both kinds of persist report share this list. Without the clearing, a collider would count on
  // one tick and then be ignored for as long as it stayed in the list.
  persisted_.clear();  // this tick's contact reports come after it
  if (health <= 0 || dying_) return;
  if (agent && targetDestination) agent->SetDestination(targetDestination->transform().position());
}

// ---------------------------------------------------------------- death

void EnemyScript::Death() {
  // Keeps a second call from counting another kill or starting a second routine with its own
  // drops.
  if (dying_) return;
  dying_ = true;
  ++kills;
  if (anim) anim->SetTrigger("death");
  speed = 0;
  // Maxspeed goes to 0 as well because the end of a shield contact copies it back into speed.
  Maxspeed = 0;
  // Set directly, since OnTick returns early for a dying enemy and no longer hands speed to the
  // agent.
  if (agent) agent->speed = 0;
  shouldShoot = false;
  if (bc) bc->setEnabled(false);
  StartRoutine(*this, waitAndDeath());
}

Routine EnemyScript::waitAndDeath() {
  // The two waits add up: a clip of 1 s puts the drops at about 1.2 s after Death.
  co_await WaitSeconds(deathClip.length());
  co_await WaitSeconds(kAfterDeathClip);

  Transform& self = transform();
  // Every enemy leaves an orb.
  if (!Exp.empty()) Scene::Instantiate(Exp, self.position(), self.rotation());

  // With a chance of 30, a roll of 29.9 drops and 30 does not. The roll comes before the list
  // test, so it is drawn even when the list is empty.
  if (shouldDropItem) {
    // Two independent rolls in 0..100; a roll equal to the chance misses.
    if (Random::Range(0.0f, 100.0f) < itemDropPercent && !itemsToDrop.empty()) {
      // The integer upper bound is excluded, so three items give index 0, 1 or 2, each within the
      // list.
      const TemplateRef& item = itemsToDrop[Random::Range(0, static_cast<int>(itemsToDrop.size()))];
      // Only this item uses coinSpawnPoint, falling back to the enemy's own place; the orb and the
      // chest appear at the enemy itself.
      Transform& at = coinSpawnPoint ? coinSpawnPoint->transform() : self;
      Scene::Instantiate(item, at.position(), at.rotation());
    }
    if (Random::Range(0.0f, 100.0f) < chestDropPercent && !itemsToDropChest.empty()) {
      const TemplateRef& chest = itemsToDropChest[Random::Range(0, static_cast<int>(itemsToDropChest.size()))];
      Scene::Instantiate(chest, self.position(), self.rotation());
    }
  }
  // Comes last because the drops above still read this object's transform.
  Scene::Remove(&gameObject());
}

// ---------------------------------------------------------------- contacts

void EnemyScript::HitBy(float damage) {
  // Health may fall below zero here; death is left to the next frame tick, so several hits in one
  // physics step still make one kill.
  health -= damage;
  if (anim) anim->SetTrigger("hit");
  DamageNumbers::Show(gameObject(), damage);
}

// A report that names no collider cannot be matched with another: it counts.
bool EnemyScript::FirstBegin(const Contact& c) {
  if (!c.otherCollider) return true;
  // One foreign collider may touch several of this enemy's colliders and report each. The first
  // report makes the count 1 and passes, the second makes it 2 and is ignored, so a weapon hits
  // once.
  for (Overlap& o : overlaps_)
    if (o.other == c.otherCollider) return ++o.colliders == 1;
  overlaps_.push_back({c.otherCollider, 1});
  return true;
}

// Mirrors FirstBegin: with two overlaps the first end lowers the count to 1 and returns false, the
// second reaches 0, drops the entry and returns true. An end with no recorded begin passes too.
bool EnemyScript::LastEnd(const Contact& c) {
  if (!c.otherCollider) return true;
  for (size_t i = 0; i < overlaps_.size(); ++i) {
    if (overlaps_[i].other != c.otherCollider) continue;
    if (--overlaps_[i].colliders > 0) return false;
    overlaps_.erase(overlaps_.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return true;
}

// Lets each foreign collider act once per physics tick, however many of this enemy's colliders it
// touches.
bool EnemyScript::FirstPersistThisTick(const Contact& c) {
  if (!c.otherCollider) return true;
  for (const Component* o : persisted_)
    if (o == c.otherCollider) return false;
  persisted_.push_back(c.otherCollider);
  return true;
}

void EnemyScript::OnTriggerBegin(const Contact& c) {
  // Must run before any tag test, so that every begin is counted and the matching ends in
  // OnTriggerEnd come out even.
  if (!FirstBegin(c)) return;
  const std::string& tag = c.tag();
  if (tag == tags::Spear && spearmanDamageSFX) spearmanDamageSFX->Play();
  if (auto damage = WeaponHitDamage("enemy '" + gameObject().name + "'", *c.other, tag)) HitBy(*damage);
  if (tag == tags::Shield) {
    speed = 0;
    // The flag keeps OnTick from restoring Maxspeed; speed alone would be overwritten on the next
    // frame.
    shield = true;
  }
}

void EnemyScript::OnTriggerEnd(const Contact& c) {
  if (!LastEnd(c)) return;
  if (c.tag() == tags::Shield) {
    shield = false;
    speed = Maxspeed;
  }
}

void EnemyScript::HurtHero(GameObject& hero) {
  if (auto* ps = hero.GetComponent<PlayerScript>()) ps->TakeDamage();
}

void EnemyScript::OnTriggerPersist(const Contact& c) {
  if (!FirstPersistThisTick(c)) return;
  if (c.tag() == tags::redArea) {
    // Bypasses HitBy, so no damage number appears for these small steps. At 0.5 per tick, a health
    // of 8 lasts 16 physics ticks in one area.
    health -= kRedAreaDamage;
    if (anim) anim->SetTrigger("hit");
  }
  if (c.tag() == tags::Player && c.other->GetComponent<CapsuleCollider2D>() && CanHurtByContact()) HurtHero(*c.other);
}

void EnemyScript::OnCollisionPersist(const Contact& c) {
  if (!FirstPersistThisTick(c)) return;
  // Tests the kind reported with the contact, whereas the trigger version asks whether the other
  // object has a capsule collider.
  if (c.tag() == tags::Player && c.kind == ColliderKind::Capsule && CanHurtByContact()) HurtHero(*c.other);
}

// ---------------------------------------------------------------- stat tables

void EnemyScript::ApplyRow(const StatRow& row) {
  if (shouldShoot) {
    // A ranged enemy in a wave without ranged values keeps the stats it already has instead of
    // taking zeros.
    if (!row.hasRanged) return;
    Maxspeed = row.rangedSpeed;
    maxhealth = row.rangedHealth;
    fireRate = row.rangedFireRate;
    shootRange = row.rangedShootRange;
  } else {
    Maxspeed = row.meleeSpeed;
    maxhealth = row.meleeHealth;
  }
}

void EnemyScript::WaveManager() {
  static const StatRow kRows[] = {
      {0.8f, 8, false, 0, 0, 0, 0},
      {0.85f, 9, false, 0, 0, 0, 0},
      {0.9f, 12, true, 0.75f, 9, 4, 1.7f},
      {1.0f, 16, true, 0.82f, 12, 3.7f, 1.8f},
      {1.1f, 18, true, 0.95f, 15, 3.5f, 2.0f},
  };
  // The managers publish this number, counted up from 1 in whole steps, so exact comparison with
  // small integers works. Wave 4 reads kRows[3]; a number outside 1 to 6 changes nothing.
  const float w = EnemiesManager::publicWaveFloat;
  if (w == 6.0f) {
    // The boss wave: ordinary enemies leave without a death or drops.
    Scene::Remove(&gameObject());
    return;
  }
  for (int i = 1; i <= 5; ++i)
    if (w == static_cast<float>(i)) ApplyRow(kRows[i - 1]);
}

void EnemyScript::EndlessWaveManager() {
  static const StatRow kRows[] = {
      {0.8f, 8, false, 0, 0, 0, 0},
      {0.85f, 9, false, 0, 0, 0, 0},
      {0.9f, 12, true, 0.75f, 9, 4, 1.7f},
      {1.0f, 16, true, 0.8f, 12, 3.7f, 1.8f},
      {1.05f, 18, true, 0.9f, 15, 3.5f, 2.0f},
      {1.12f, 19, true, 1.0f, 18, 3.3f, 2.1f},
      {1.2f, 25, true, 1.05f, 22, 3.1f, 2.3f},  // wave 7 and every later wave
  };
  const float w = EndlessEnemiesManager::publicWaveFloat;
  for (int i = 1; i <= 6; ++i)
    if (w == static_cast<float>(i)) {
      ApplyRow(kRows[i - 1]);
      return;
    }
  // Wave 12, for example, still uses kRows[6], so stats stop growing while the waves go on.
  if (w >= 7.0f) ApplyRow(kRows[6]);
}

// ---------------------------------------------------------------- registry

void EnemyScript::Describe(TypeBuilder<EnemyScript>& t) {
  // A ranged enemy hurts only with its shots; a dying one is a kill.
  t.tells<Sight>([](const EnemyScript& e, Sight& s) {
    if (e.dying()) s.dying.push_back(e.gameObject().id());
    // An enemy at zero health but not yet dying is left out as well, for the moment between the
    // last hit and the next frame tick.
    if (e.dying() || e.health <= 0) return;
    Sight::Threat c;
    c.p = e.gameObject().transform().position().xy();
    if (auto* rb = e.gameObject().GetComponent<Rigidbody2D>()) c.v = rb->velocity();
    c.r = 0.35f;
    c.touchHurts = !e.shouldShoot;
    if (e.shouldShoot) c.shootRange = e.shootRange;
    s.enemies.push_back(c);
  });
  // Entries made with state supply only a function that writes the value out, as for the
  // components OnCreate looks up itself.
  t.field("targetDestination", &EnemyScript::targetDestination)
      .field("targetGameobject", &EnemyScript::targetGameobject)
      .field("speed", &EnemyScript::speed)
      .field("Maxspeed", &EnemyScript::Maxspeed)
      .field("health", &EnemyScript::health)
      .field("maxhealth", &EnemyScript::maxhealth)
      .field("shouldShoot", &EnemyScript::shouldShoot)
      .field("bullet", &EnemyScript::bullet)
      .field("firePoint", &EnemyScript::firePoint)
      .field("fireRate", &EnemyScript::fireRate)
      .field("fireCounter", &EnemyScript::fireCounter)
      .field("shootRange", &EnemyScript::shootRange)
      .state("bc", [](const EnemyScript& e) { return FieldTraits<Ref<BoxCollider2D>>::dump(e.bc); })
      .field("deathClip", &EnemyScript::deathClip)
      .state("rb", [](const EnemyScript& e) { return FieldTraits<Ref<Rigidbody2D>>::dump(e.rb); })
      .shared("instance", &EnemyScript::instance)
      .shared("kills", &EnemyScript::kills)
      .state("IsEnemy", [](const EnemyScript& e) { return json(e.IsEnemy); })
      .state("spriteRenderer",
             [](const EnemyScript& e) { return FieldTraits<Ref<SpriteRenderer>>::dump(e.spriteRenderer); })
      .state("anim", [](const EnemyScript& e) { return FieldTraits<Ref<Animator>>::dump(e.anim); })
      .field("playerScript", &EnemyScript::playerScript)
      .field("Exp", &EnemyScript::Exp)
      .field("shouldDropItem", &EnemyScript::shouldDropItem)
      .field("itemsToDrop", &EnemyScript::itemsToDrop)
      .field("itemDropPercent", &EnemyScript::itemDropPercent)
      .field("coinSpawnPoint", &EnemyScript::coinSpawnPoint)
      .field("itemsToDropChest", &EnemyScript::itemsToDropChest)
      .field("chestDropPercent", &EnemyScript::chestDropPercent)
      .state("agent", [](const EnemyScript& e) { return FieldTraits<Ref<NavAgent>>::dump(e.agent); })
      .field("shield", &EnemyScript::shield)
      .field("spearmanDamageSFX", &EnemyScript::spearmanDamageSFX)
      .custom(
          "waveTable",
          [](EnemyScript& e, const json& j, LoadContext& ctx) {
            // An unknown name fails the load instead of quietly leaving the enemy on its present
            // table.
            if (j == "standard") e.waveTable = WaveTable::Standard;
            else if (j == "endless") e.waveTable = WaveTable::Endless;
            else ctx.fail("expected \"standard\" (the standard mode's waves) or \"endless\"");
          },
          [](const EnemyScript& e) { return json(e.waveTable == WaveTable::Endless ? "endless" : "standard"); })
      .state("dying", [](const EnemyScript& e) { return json(e.dying_); })
      .op("WaveManager", &EnemyScript::WaveManager)
      .op("EndlessWaveManager", &EnemyScript::EndlessWaveManager)
      .op("Death", &EnemyScript::Death);
}

FH_REGISTER(EnemyScript)

}  // namespace fh
