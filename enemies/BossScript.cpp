#include "enemies/BossScript.h"

#include "autopilot/Sight.h"
#include "enemies/WeaponHit.h"
#include "hero/Feel.h"
#include "hero/PlayerScript.h"
#include "progress/Tags.h"

namespace fh {

// Damage numbers float from the boss's chest, above an ordinary enemy's.
constexpr float kDamageNumberHeight = 1.25f;

// Set in OnStart, so a boss that starts later replaces an earlier one here.
Ref<BossScript> BossScript::instance;

namespace {

// After the death clip, the boss lingers this long before it is removed.
constexpr float kAfterDeathClip = 1;

// Null while there is no PlayerScript, so callers must test the result.
GameObject* Hero() {
  PlayerScript* hero = PlayerScript::instance.get();
  return hero ? &hero->gameObject() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void BossScript::OnCreate() {
  GameObject& o = gameObject();
  anim = o.GetComponent<Animator>();
  rb = o.GetComponent<Rigidbody2D>();
  spriteRenderer = o.GetComponent<SpriteRenderer>();
  agent = o.GetComponent<NavAgent>();
  // The first far attack comes a full interval into stage 2.
  fireCounter = fireRate;
  // Facing is done with flipX in OnTick instead. The shield push in OnCollisionBegin also counts
  // on the agent not turning the boss.
  if (agent) {
    agent->updateRotation = false;
    agent->updateUpAxis = false;
  }
}

void BossScript::OnStart() {
  // Overwrites whatever health was set before the start.
  health = maxhealth;
  instance = this;
}

// ---------------------------------------------------------------- ticks

void BossScript::OnTick() {
  HitFlash::Gate(anim.get(), lastFlash_);
  const float dt = Time::deltaTime();

  // The background music stays off while the boss lives. The tick that
  // finds the "music" object only keeps it (the look-up repeats until an
  // active one is found); the ticks after it switch it off.
  if (!music) music = Scene::FindActive("music");
  else if (!dying_) music->SetActive(false);

  if (agent) agent->speed = speed;

  GameObject* hero = Hero();
  if (hero) {
    Vec3 d = hero->transform().position() - transform().position();
    distToPlayer = Vec2(d.x, d.y).length();
  }

  if (canMove) {
    if (!targetDestination) targetDestination = hero;
    if (!targetGameobject) targetGameobject = hero;

    if (health <= 0 && stage2 && !dying_) {
      if (deathSFX) deathSFX->Play();
      dying_ = true;
      if (anim) anim->SetTrigger("death");
      StartRoutine(*this, waitAndDeath());
    }

    if (!stage2) attackCounter -= dt;

    GameObject* target = targetDestination.get();
    if (health > 0 && target) {
      Vec3 pos = transform().position();
      Vec3 targetPos = target->transform().position();
      if (stage2) FarAttack(pos, targetPos);
      // Face the target; level with it, keep the facing.
      if (pos.x < targetPos.x) {
        if (spriteRenderer) spriteRenderer->flipX = false;
        leftattack = false;
      } else if (pos.x > targetPos.x) {
        if (spriteRenderer) spriteRenderer->flipX = true;
        leftattack = true;
      }
    }

    if (health > 0 && !stage2 && attackCounter <= 0) CloseAttack();
  }

  if (!stage2 && health <= 0) {
    speed = 0;
    if (anim) {
      anim->SetBool("walk", false);
      anim->SetTrigger("rage");
    }
    StartRoutine(*this, waitAndRage());
    canMove = false;
  }
}

// Time counts only within shootRange. With a fireRate of 3, two seconds in range, any time outside
// and one more second in range give a shot. The counter then restarts at the full 3, dropping any
// overshoot.
void BossScript::FarAttack(Vec3 pos, Vec3 targetPos) {
  if (Distance(pos, targetPos) >= shootRange) return;  // the counter waits out of range
  fireCounter -= Time::deltaTime();
  if (fireCounter > 0) return;
  fireCounter = fireRate;
  if (anim) anim->SetTrigger("farAttack");
  if (firePoint && !bullet.empty())
    Scene::Instantiate(bullet, firePoint->transform().position(), firePoint->transform().rotation());
}

void BossScript::CloseAttack() {
  // The counter restarts whether or not the hero is near enough.
  attackCounter = attackRate;
  if (distToPlayer >= agroRange) return;
  if (leftattack) {
    if (anim) anim->SetTrigger("attackleft");
  } else {
    if (closeAttackSFX) closeAttackSFX->Play();
    if (anim) anim->SetTrigger("closeAttack");
  }
}

void BossScript::OnPhysicsTick() {
  if (!canMove) return;  // the rage pause: no new destination, speed 0
  // A boss without health gets no new destination, and its walk animation stops.
  if (health <= 0) {
    if (anim) anim->SetBool("walk", false);
    return;
  }
  GameObject* target = targetDestination.get();
  if (!target || !agent) return;
  Vec3 to = target->transform().position();
  agent->SetDestination(to);
  // Walking while farther from the target than the agent stops short of it.
  Vec3 d = to - transform().position();
  if (anim) anim->SetBool("walk", Vec2(d.x, d.y).length() > agent->stoppingDistance && speed > 0);
}

// ---------------------------------------------------------------- stages

Routine BossScript::waitAndRage() {
  // Refilled ahead of the wait, so that OnTick does not see empty health in stage 1 and start the
  // rage again. With a maxhealth of 1000 and a share of 0.5, stage 2 would begin at 500.
  health = maxhealth * kStage2HealthShare;
  co_await WaitSeconds(kRageSeconds);
  if (rageSFX) rageSFX->Play();
  if (bossRage) bossRage->SetActive(true);
  // No wait separates canMove from stage2, so no tick can see the boss moving again while still in
  // stage 1.
  canMove = true;
  stage2 = true;
  speed = maxSpeed;
  if (anim) anim->SetBool("stage2", true);
}

// With a death clip of 2 seconds, the music returns at 2 and the boss is removed at 3, as
// kAfterDeathClip adds 1.
Routine BossScript::waitAndDeath() {
  Transform& self = transform();
  if (!hasSpawned) {
    if (!Exp.empty()) Scene::Instantiate(Exp, self.position(), self.rotation());
    hasSpawned = true;
  }
  co_await WaitSeconds(bossDeathClip.length());
  if (bossRage) bossRage->SetActive(false);
  if (music) music->SetActive(true);
  co_await WaitSeconds(kAfterDeathClip);
  Scene::Remove(&gameObject());
}

// ---------------------------------------------------------------- contacts

void BossScript::HitBy(float damage) {
  // Health is not clamped: 5 less a hit of 8 leaves -3, which is why the checks elsewhere use <=
  // 0.
  health -= damage;
  if (anim) anim->SetTrigger("hit");
  DamageNumbers::Show(gameObject(), damage, kDamageNumberHeight);
}

void BossScript::OnTriggerBegin(const Contact& c) {
  // An empty result means the contact was no weapon hit. A damage of 0 still counts as one and
  // shows its number.
  if (auto damage = WeaponHitDamage("boss '" + gameObject().name + "'", *c.other, c.tag())) HitBy(*damage);
  // Not held by "Shield" overlaps, and "redArea" does not hurt the boss.
}

void BossScript::OnCollisionBegin(const Contact& c) {
  if (c.tag() != tags::Shield || !rb) return;
  // Toward the boss's own left; the boss is never turned, so world -x.
  float a = transform().rotation() * kDeg2Rad;
  // At rotation 0 the cosine is 1 and the sine 0, giving an impulse of (-kShieldPush, 0).
  rb->AddImpulse(Vec2(std::cos(a), std::sin(a)) * -kShieldPush);
}

// ---------------------------------------------------------------- registry

void BossScript::Describe(TypeBuilder<BossScript>& t) {
  // Big, and it hurts by touch to the last.
  t.tells<Sight>([](const BossScript& b, Sight& s) {
    Sight::Threat c;
    c.p = b.gameObject().transform().position().xy();
    if (auto* rb = b.gameObject().GetComponent<Rigidbody2D>()) c.v = rb->velocity();
    c.r = 0.8f;
    s.enemies.push_back(c);
    s.boss = true;
  });
  t.field("targetDestination", &BossScript::targetDestination)
      .field("targetGameobject", &BossScript::targetGameobject)
      .field("speed", &BossScript::speed)
      .field("maxSpeed", &BossScript::maxSpeed)
      .field("health", &BossScript::health)
      .field("maxhealth", &BossScript::maxhealth)
      .field("Exp", &BossScript::Exp)
      .field("hasSpawned", &BossScript::hasSpawned)
      .field("stage2", &BossScript::stage2)
      .field("bullet", &BossScript::bullet)
      .field("firePoint", &BossScript::firePoint)
      .field("fireRate", &BossScript::fireRate)
      .field("fireCounter", &BossScript::fireCounter)
      .field("attackRate", &BossScript::attackRate)
      .field("attackCounter", &BossScript::attackCounter)
      .field("shootRange", &BossScript::shootRange)
      .field("canMove", &BossScript::canMove)
      .state("rb", [](const BossScript& b) { return FieldTraits<Ref<Rigidbody2D>>::dump(b.rb); })
      .state("anim", [](const BossScript& b) { return FieldTraits<Ref<Animator>>::dump(b.anim); })
      .state("spriteRenderer",
             [](const BossScript& b) { return FieldTraits<Ref<SpriteRenderer>>::dump(b.spriteRenderer); })
      .field("bossDeathClip", &BossScript::bossDeathClip)
      .shared("instance", &BossScript::instance)
      .field("leftattack", &BossScript::leftattack)
      .field("agroRange", &BossScript::agroRange)
      .field("distToPlayer", &BossScript::distToPlayer)
      .field("bossRage", &BossScript::bossRage)
      .state("agent", [](const BossScript& b) { return FieldTraits<Ref<NavAgent>>::dump(b.agent); })
      .field("closeAttackSFX", &BossScript::closeAttackSFX)
      .field("deathSFX", &BossScript::deathSFX)
      .field("rageSFX", &BossScript::rageSFX)
      .field("music", &BossScript::music)
      .state("dying", [](const BossScript& b) { return json(b.dying_); });
}

FH_REGISTER(BossScript)

}  // namespace fh
