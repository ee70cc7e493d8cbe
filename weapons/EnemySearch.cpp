#include "weapons/EnemySearch.h"
#include "progress/Tags.h"

#include <cmath>
#include <limits>

namespace fh {

void FindClosestEnemy(Vec3 origin, SearchKind kind, Ref<GameObject>& result) {
  std::vector<GameObject*> enemies = Scene::FindAllWithTag(tags::enemy);
  if (kind == SearchKind::Fresh) result.reset();
  float best = std::numeric_limits<float>::infinity();
  for (GameObject* e : enemies) {
    float d = Distance(origin, e->transform().position());
    if (d < best) {
      best = d;
      result = e;
    }
  }
}

float AimAngle(Vec3 from, Vec3 to, float rotationModifier) {
  float dx = to.x - from.x, dy = to.y - from.y;
  return std::atan2(dy, dx) * 57.29578f - rotationModifier;
}

namespace {
// Signed difference b - a in degrees, folded into (-180, 180].
float DeltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}
}  // namespace

void AimStep(Transform& t, Vec3 target, float rotationModifier, float factor) {
  float k = Clamp01(factor);
  if (k <= 0.0f) return;
  float goal = AimAngle(t.position(), target, rotationModifier);
  // A rotation about one fixed axis interpolates spherically as a constant
  // angular speed along the shorter arc; at k = 1 land exactly on the goal.
  float current = t.rotation();
  float next = k >= 1.0f ? goal : current + DeltaAngle(current, goal) * k;
  t.setRotation(next);
}

void MoveAlongRight(Transform& t, float distance) {
  float r = t.rotation() * kDeg2Rad;
  Vec3 p = t.position();
  t.setPosition({p.x + std::cos(r) * distance, p.y + std::sin(r) * distance, p.z});
}

}  // namespace fh
