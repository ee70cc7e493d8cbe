// The behaviours of the physics and navigation demo scene
// (fixtures/scenes/physics_demo.json); the game itself has no use for them.
//   {"type": "NavFollow", "target": "<object id>"}   the object's NavAgent
//       heads for the target's position on every physics tick
//   {"type": "Orbit", "center": [x, y], "radius": 5, "speed": 2}   moves its
//       object round a circle at speed units/s (by its transform)
//   {"type": "ContactCounter"}   counts the contact reports of its object's
//       colliders; the counts show in the state dump
#include <cmath>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/navigation/Navigation.h"

namespace fh {

class NavFollow : public Behaviour {
 public:
  Ref<GameObject> target;
  void OnPhysicsTick() override {
    auto* agent = gameObject().GetComponent<NavAgent>();
    if (agent && target) agent->SetDestination(target->transform().position());
  }
  static void Describe(TypeBuilder<NavFollow>& t) { t.field("target", &NavFollow::target); }
};
FH_REGISTER(NavFollow)

class Orbit : public Behaviour {
 public:
  Vec2 center;
  float radius = 5;
  float speed = 2;
  float angle = 0;  // radians, advanced in game time
  void OnPhysicsTick() override {
    if (radius <= 0) return;
    angle += speed / radius * Time::deltaTime();
    Vec3 p = transform().position();
    transform().setPosition(Vec3(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle), p.z));
  }
  static void Describe(TypeBuilder<Orbit>& t) {
    t.field("center", &Orbit::center).field("radius", &Orbit::radius).field("speed", &Orbit::speed).field("angle", &Orbit::angle);
  }
};
FH_REGISTER(Orbit)

class ContactCounter : public Behaviour {
 public:
  int triggerBegins = 0, triggerPersists = 0, triggerEnds = 0;
  int collisionBegins = 0, collisionPersists = 0, collisionEnds = 0;
  std::string lastOther;  // name of the object of the latest begin

  void OnTriggerBegin(const Contact& c) override { ++triggerBegins; lastOther = c.other->name; }
  void OnTriggerPersist(const Contact&) override { ++triggerPersists; }
  void OnTriggerEnd(const Contact&) override { ++triggerEnds; }
  void OnCollisionBegin(const Contact& c) override { ++collisionBegins; lastOther = c.other->name; }
  void OnCollisionPersist(const Contact&) override { ++collisionPersists; }
  void OnCollisionEnd(const Contact&) override { ++collisionEnds; }

  static void Describe(TypeBuilder<ContactCounter>& t) {
    t.state("triggerBegins", [](const ContactCounter& c) { return json(c.triggerBegins); })
        .state("triggerPersists", [](const ContactCounter& c) { return json(c.triggerPersists); })
        .state("triggerEnds", [](const ContactCounter& c) { return json(c.triggerEnds); })
        .state("collisionBegins", [](const ContactCounter& c) { return json(c.collisionBegins); })
        .state("collisionPersists", [](const ContactCounter& c) { return json(c.collisionPersists); })
        .state("collisionEnds", [](const ContactCounter& c) { return json(c.collisionEnds); })
        .state("lastOther", [](const ContactCounter& c) { return json(c.lastOther); });
  }
};
FH_REGISTER(ContactCounter)

}  // namespace fh
