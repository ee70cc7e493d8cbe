#pragma once
// The two operations every weapon shares: finding the closest enemy and
// turning toward a point.
#include "engine/core/Behaviour.h"

namespace fh {

// Whether a search starts from nothing or keeps its previous result when the
// scene holds no enemy.
enum class SearchKind { Kept, Fresh };

// Scans the active objects tagged "enemy" in listing order and stores the one
// closest to `origin` (distance over x, y and z) in `result`. The first listed
// of equally distant enemies wins. A kept search leaves `result` untouched
// when no enemy is listed; a fresh one clears it first.
void FindClosestEnemy(Vec3 origin, SearchKind kind, Ref<GameObject>& result);

// The world rotation, in degrees, that points an object's right axis from
// `from` to `to` in the x-y plane, minus `rotationModifier`.
float AimAngle(Vec3 from, Vec3 to, float rotationModifier);

// Turns `t` from its world rotation toward AimAngle(t, target) by `factor`
// (clamped to 0..1) along the shorter way round. Factor 0 leaves the rotation
// as it is; 1 or more faces the target exactly.
void AimStep(Transform& t, Vec3 target, float rotationModifier, float factor);

// Moves `t` along its own right axis (its world rotation) by `distance`.
void MoveAlongRight(Transform& t, float distance);

}  // namespace fh
