#pragma once
// Detour side of a built mesh, shared by the mesh builder and the agents.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/navigation/NavigationSystem.h"

namespace fh {

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
  float nearExtents[3] = {1, 1, 1};  // a first, cheap nearest-polygon search
  float allExtents[3] = {1, 1, 1};   // covers the whole mesh

  ~Impl() {
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
  }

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
    query->findNearestPoly(p, nearExtents, &filter, &ref, out);
    if (!ref) query->findNearestPoly(p, allExtents, &filter, &ref, out);
    return ref;
  }
};

}  // namespace fh
