#pragma once
// The physics service: owns the Box2D world of the scene, keeps it in step
// with the scene's objects and delivers contact reports (rules in Physics.h).
//
// The world has no gravity, no sleeping bodies and no continuous collision
// (time-of-impact sweeps): bodies move at most a few tenths of a unit per step
// against colliders thicker than that.
//
// Each physics tick (after all behaviours' OnPhysicsTick), PhysicsStep:
//   1. moves bodies and colliders whose objects code has moved, rebuilds
//      colliders whose shape, scale, trigger flag or place on the body changed;
//   2. steps the world by dt;
//   3. writes dynamic and kinematic bodies' poses back to their objects;
//   4. delivers the step's contact reports.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace fh {

class PhysicsSystem : public System {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  void PhysicsStep(float dt) override;
  void OnSceneUnloading() override;

  // Solver iterations per step (Box2D's recommended values by default).
  int velocityIterations = 8;
  int positionIterations = 3;

  // Number of bodies, of collider pairs touching now, of colliders in the world.
  size_t bodyCount() const;
  size_t touchingPairCount() const;
  size_t liveColliderCount() const;

  // Colliders marked navObstacle, for the navigation mesh; the version
  // changes whenever one is added or removed or the flag changes (seen at
  // the next physics step). Moving an obstacle does not change it.
  void ForEachNavObstacle(const std::function<void(const Collider2D&)>& fn) const;
  unsigned navObstacleVersion() const { return obstacleVersion_; }

  // ---- used by the components ----
  void Attach(Rigidbody2D& rb);
  void Detach(Rigidbody2D& rb);
  void Attach(Collider2D& c);
  void Detach(Collider2D& c);
  // The object's active state or the collider's enabled flag changed;
  // active is the object's new active-in-hierarchy state.
  void Refresh(Rigidbody2D& rb, bool active);
  void Refresh(Collider2D& c, bool active);

  struct Impl;

 private:
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  unsigned obstacleVersion_ = 0;
};

}  // namespace fh
