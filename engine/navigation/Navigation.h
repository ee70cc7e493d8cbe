#pragma once
// Navigation on a Recast/Detour mesh. Game x-y maps to the mesh's ground
// plane (Recast x-z); z of the objects is kept as it is.
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

namespace nav_detail {
struct AgentState;
}

// The walkable surface of a scene: a rectangle minus obstacles (colliders
// marked navObstacle, and polygons given here), both grown by agentRadius,
// the rectangle's edges shrunk by it. Recast builds the mesh when the scene
// loads (or, for scenes built by code, before the first agent moves), and
// again when obstacle colliders are added or removed; obstacles are carved
// where they are at that moment (one that moves later is not followed).
// One surface per scene.
//
// Scene data: {"type": "NavSurface", "min": [x, y], "max": [x, y],
//   "agentRadius": 0.3, "obstacles": [[[x, y], [x, y], [x, y]], ...]}
// A mesh that cannot be built (empty rectangle, nothing walkable left) is a
// scene-data error naming the surface's object.
class NavSurface : public Component {
 public:
  Vec2 min{-10, -10}, max{10, 10};  // walkable rectangle, world units
  float agentRadius = 0.3f;         // obstacles and edges are grown by it
  std::vector<std::vector<Vec2>> obstacles;  // extra obstacle polygons (world space)
  static void Describe(TypeBuilder<NavSurface>& t);

  void OnAttach() override;
  void OnDetach() override;
};

// Walks its object along the Detour path to its destination, in game time
// (it stands still while the time scale is 0), after the frame ticks.
// - The path corridor is kept between frames and follows a moving
//   destination; it is planned anew when the destination jumps where the
//   corridor cannot follow, and refreshed regularly.
// - A destination off the mesh is replaced by the nearest point of the mesh
//   (the nearest reachable one when that lies on another island); an agent
//   off the mesh is placed on its nearest point first.
// - With a dynamic or kinematic Rigidbody2D on its object it moves by setting
//   the body's velocity toward the next corner, so physics keeps a crowd
//   apart (a body may be pushed up to its radius into the mesh's margin);
//   without one it moves its transform and never leaves the mesh.
// - It stops when the remaining path is within stoppingDistance; it never
//   overshoots its destination within one physics tick.
// Scene data: {"type": "NavAgent", "speed": 3.5, "acceleration": 8,
//   "stoppingDistance": 0, "radius": 0.3, "updateRotation": true,
//   "updateUpAxis": true, "isStopped": false}
class NavAgent : public Component {
 public:
  float speed = 3.5f;         // units per second
  float acceleration = 8;     // units per second^2; 0 or less: reaches its speed at once
  float stoppingDistance = 0;
  float radius = 0.3f;        // how far ahead the path is smoothed (30 radii)
  // Turn the object toward its movement (degrees about z, 0 along +x).
  bool updateRotation = true;
  // Kept for the game's creation step; objects always stay in the x-y plane.
  bool updateUpAxis = true;
  bool isStopped = false;     // stands still (decelerating) while set

  void SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  bool hasPath() const;
  // Length of the path still to walk; 0 without a destination, -1 while no
  // path is known (no mesh yet).
  float remainingDistance() const;
  Vec3 velocity() const;

  static void Describe(TypeBuilder<NavAgent>& t);
  void OnAttach() override;
  void OnDetach() override;

 private:
  friend class NavigationSystem;
  Vec3 destination_;
  bool hasDestination_ = false;
  nav_detail::AgentState* state_ = nullptr;  // the navigation system's, while attached
};

}  // namespace fh
