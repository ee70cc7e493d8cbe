#pragma once
// Navigation on a Recast/Detour mesh. Game x-y maps to the mesh's ground plane.
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

// The walkable surface of a scene: a rectangle minus obstacles (colliders
// marked navObstacle, and polygons given here). The mesh is built by Recast
// when the scene loads.
class NavSurface : public Component {
 public:
  Vec2 min{-10, -10}, max{10, 10};  // walkable rectangle, world units
  float agentRadius = 0.3f;         // obstacles and edges are grown by it
  std::vector<std::vector<Vec2>> obstacles;  // extra obstacle polygons
  static void Describe(TypeBuilder<NavSurface>& t);
};

class NavAgent : public Component {
 public:
  float speed = 3.5f;
  float acceleration = 8;
  float stoppingDistance = 0;
  float radius = 0.3f;
  bool updateRotation = true;   // the game switches these off at creation
  bool updateUpAxis = true;

  void SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  bool hasPath() const;
  float remainingDistance() const;
  Vec3 velocity() const;
  bool isStopped = false;

  static void Describe(TypeBuilder<NavAgent>& t);
  void* state = nullptr;  // owned by the navigation system
 protected:
  Vec3 destination_;
  bool hasDestination_ = false;
};

}  // namespace fh
