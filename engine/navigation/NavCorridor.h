#pragma once
// An agent's path corridor: the polygons from the agent to its target, with
// both points, kept between frames. It behaves exactly as Detour's
// dtPathCorridor (same moves, merges and shortcuts, so the agents walk the
// same paths), but its moves run over the mesh's flat tables where the mesh
// has them, without Detour's node pool and polygon look-ups.
#include <DetourNavMeshQuery.h>

#include "engine/navigation/PolyPathSearch.h"

namespace fh {

// What a corridor move reads: the mesh's tables (null: Detour's own
// queries), the calling thread's scratch and query object, and the filter.
struct NavQueryContext {
  const PolyGraph* graph = nullptr;
  PolySearch* search = nullptr;
  dtNavMeshQuery* query = nullptr;
  const dtQueryFilter* filter = nullptr;
};

class NavCorridor {
 public:
  static constexpr int kMaxPath = 256;

  // One polygon, the agent and its target both at pos.
  void reset(dtPolyRef ref, const float* pos);
  // A new path toward target (at most kMaxPath polygons are kept).
  void setCorridor(const float* target, const dtPolyRef* polys, int npath);
  // Moves the agent's end to npos along the mesh (sliding along walls);
  // false when the walk could not start.
  bool movePosition(const float* npos, const NavQueryContext& q);
  // Moves the target's end likewise.
  bool moveTargetPosition(const float* npos, const NavQueryContext& q);
  // Shortcuts the corridor's start where next is in sight within range.
  void optimizePathVisibility(const float* next, float range, const NavQueryContext& q);

  const float* getPos() const { return pos_; }
  const float* getTarget() const { return target_; }
  const dtPolyRef* getPath() const { return path_; }
  int getPathCount() const { return npath_; }
  dtPolyRef getFirstPoly() const { return npath_ ? path_[0] : 0; }
  dtPolyRef getLastPoly() const { return npath_ ? path_[npath_ - 1] : 0; }

 private:
  // The surface walk of either end: result, visited polygons; -1 on failure.
  static int Walk(dtPolyRef from, const float* start, const float* end, const NavQueryContext& q, float* result,
                  dtPolyRef* visited, int maxVisited);

  float pos_[3] = {0, 0, 0};
  float target_[3] = {0, 0, 0};
  dtPolyRef path_[kMaxPath] = {};
  int npath_ = 0;
};

}  // namespace fh
