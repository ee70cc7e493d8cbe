/*
 * Picks a speed and a direction once, on the first frame, then moves in that straight line without
 * following the hero. Contacts, leaving the view and a timer set at the start all end in removal.
 */
#include "enemies/EnemyBullet.h"

#include "autopilot/Sight.h"
#include "hero/PlayerScript.h"
#include "progress/Tags.h"

namespace fh {

void EnemyBullet::OnStart() {
  speed = static_cast<float>(Random::Range(3, 6));
  if (PlayerScript* hero = PlayerScript::instance.get()) {
    Vec3 to = hero->transform().position() - transform().position();
    float len = to.length();
    // A hero 3 right and 4 up is 5 away, giving (0.6, 0.8); the length test avoids dividing by
    // zero when both stand on one spot.
    direction = len > 0.00001f ? to * (1.0f / len) : Vec3();
  }
  Scene::Remove(&gameObject(), kLifetime);  // a hit still removes it at once
}

void EnemyBullet::OnTick() {
  Transform& t = transform();
  t.setPosition(t.position() + direction * (speed * Time::deltaTime()));
}

void EnemyBullet::OnTriggerBegin(const Contact& c) {
  // A bullet already removed may still get contact reports; without this it could hurt the hero
  // twice.
  if (gameObject().removed()) return;
  if (c.tag() == tags::Player) {
    if (auto* ps = c.other->GetComponent<PlayerScript>()) ps->TakeDamage();
    Scene::Remove(&gameObject());
  } else if (c.tag() == tags::Shield) {
    Scene::Remove(&gameObject());
  }
}

void EnemyBullet::OnLeftView() { Scene::Remove(&gameObject()); }

void EnemyBullet::Describe(TypeBuilder<EnemyBullet>& t) {
  t.tells<Sight>([](const EnemyBullet& b, Sight& s) {
    s.shots.push_back({b.gameObject().transform().position().xy(), b.direction.xy() * b.speed, 0.15f});
  });
  t.field("speed", &EnemyBullet::speed).field("direction", &EnemyBullet::direction);
}

FH_REGISTER(EnemyBullet)

}  // namespace fh
