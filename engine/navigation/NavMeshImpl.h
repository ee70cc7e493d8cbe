#pragma once
// Detour side of a built mesh, shared by the mesh builder and the agents.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "engine/navigation/CornerTable.h"
#include "engine/navigation/NavigationSystem.h"

namespace fh {

struct NavMesh::Impl {
  struct FreeMesh {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct FreeQuery {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  // The query is declared after the mesh it reads, so it is freed first.
  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  dtQueryFilter filter;
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
  // The nearest-polygon searches, in turn: the polygons whose bounds hold
  // the point, those within an agent's reach, the whole mesh.
  float pointExtents[3] = {1e-3f, 2, 1e-3f};
  float nearExtents[3] = {1, 1, 1};
  float allExtents[3] = {1, 1, 1};
  CornerTable corners;     // the agents' next corners read it
  bool hasCorners = false;  // false: Detour's own findStraightPath is used

  // Game x-y to Detour x-z, and back.
  static void ToDt(Vec2 p, float* out) {
    out[0] = p.x;
    out[1] = 0;
    out[2] = p.y;
  }
  static Vec2 FromDt(const float* v) { return {v[0], v[2]}; }

  // Nearest polygon and point; 0 when the mesh has none.
  dtPolyRef Nearest(const float* p, float* out) const {
    dtPolyRef ref = 0;
    // Over a polygon, the nearest one is among those whose bounds hold the
    // point, and comes first among them as in the wider search: every other
    // polygon is farther. Otherwise, the wider searches.
    bool over = false;
    query->findNearestPoly(p, pointExtents, &filter, &ref, out, &over);
    if (ref && over) return ref;
    ref = 0;
    query->findNearestPoly(p, nearExtents, &filter, &ref, out);
    if (!ref) query->findNearestPoly(p, allExtents, &filter, &ref, out);
    return ref;
  }
};

}  // namespace fh
