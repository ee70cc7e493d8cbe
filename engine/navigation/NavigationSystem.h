#pragma once
// The navigation service: builds the scene's mesh with Recast and moves the
// navigation agents with Detour after the frame ticks (see Navigation.h).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/navigation/Navigation.h"

namespace fh {

// What the mesh is built from, in game x-y.
struct NavMeshInput {
  Vec2 min, max;
  float agentRadius = 0.3f;
  std::vector<std::vector<Vec2>> obstacles;  // polygons, any winding, convex or not
};

// A built mesh with its query object (Detour types stay inside).
class NavMesh {
 public:
  // Builds the mesh; on failure returns null and says why in error.
  static std::unique_ptr<NavMesh> Build(const NavMeshInput& input, std::string& error);
  ~NavMesh();

  int polygonCount() const;
  // Nearest point of the mesh; false when the mesh is empty.
  bool NearestPoint(Vec2 p, Vec2& out) const;
  // Corner points of the shortest path (start and end included); empty when
  // there is none. A point off the mesh is replaced by its nearest point.
  std::vector<Vec2> FindPath(Vec2 from, Vec2 to) const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  NavMesh() = default;
  std::unique_ptr<Impl> impl_;
};

class NavigationSystem : public System {
 public:
  explicit NavigationSystem(Engine& engine);
  ~NavigationSystem() override;

  void AfterFrameTicks(float dt) override;
  void OnSceneLoaded() override;  // builds the mesh; throws DataError
  void OnSceneUnloading() override;

  // The current mesh, built first if the surface or its obstacles changed;
  // null when the scene has no surface. Throws DataError.
  const NavMesh* mesh();

  // Ticks between two full re-plans of an agent's path (staggered over the
  // agents); between them the kept corridor follows the destination.
  int replanInterval = 50;

  // ---- used by the components ----
  void Attach(NavSurface& s);
  void Detach(NavSurface& s);
  void Attach(NavAgent& a);
  void Detach(NavAgent& a);

 private:
  void EnsureMesh();
  bool PlansNow(const nav_detail::AgentState& s) const;  // a full plan is due (or none was made)
  void UpdateAgent(nav_detail::AgentState& s, float dt);

  Engine& engine_;
  std::vector<NavSurface*> surfaces_;
  std::vector<std::unique_ptr<nav_detail::AgentState>> agents_;  // creation order
  std::unique_ptr<NavMesh> mesh_;
  bool dirty_ = true;
  unsigned builtObstacleVersion_ = 0;
  long long tick_ = 0;
  struct DestinationCache;
  std::unique_ptr<DestinationCache> destCache_;
};

}  // namespace fh
