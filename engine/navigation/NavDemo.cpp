// Two small behaviours for demo scenes of navigation and physics.
//   {"type": "NavFollow", "target": "<object id>"}   the object's NavAgent
//       heads for the target's position on every physics tick
//   {"type": "Orbit", "center": [x, y], "radius": 5, "speed": 2}   moves its
//       object round a circle at speed units/s (by its transform)
#include <cmath>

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

}  // namespace fh
