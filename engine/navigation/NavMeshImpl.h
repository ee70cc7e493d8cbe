#pragma once
// Detour side of a built mesh, shared by the mesh builder and the agents.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/PolyPathSearch.h"

namespace fh {

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
  // The nearest-polygon searches, in turn: the polygons whose bounds hold
  // the point, those within an agent's reach, the whole mesh.
  float pointExtents[3] = {1e-3f, 2, 1e-3f};
  float nearExtents[3] = {1, 1, 1};
  float allExtents[3] = {1, 1, 1};
  PolyGraph graph;                    // the agents' path search reads it
  bool hasGraph = false;              // false: Detour's own search is used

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

  // Polygon path from start to end, Detour's result (partial toward the end
  // when it cannot be reached); search is the calling thread's own, query
  // the fallback for a mesh the graph does not cover.
  int FindPolyPath(PolySearch& search, dtNavMeshQuery* q, dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                   const float* endPos, dtPolyRef* path, int maxPath) const {
    if (hasGraph) return search.FindPath(graph, startRef, endRef, startPos, endPos, path, maxPath);
    int n = 0;
    q->findPath(startRef, endRef, startPos, endPos, &filter, path, &n, maxPath);
    return n;
  }

  // Nearest polygon and point; 0 when the mesh has none.
  dtPolyRef Nearest(const float* p, float* out) const { return Nearest(query, p, out); }
  dtPolyRef Nearest(const dtNavMeshQuery* q, const float* p, float* out) const {
    dtPolyRef ref = 0;
    // Over a polygon, the nearest one is among those whose bounds hold the
    // point, and comes first among them as in the wider search: every other
    // polygon is farther. Otherwise, the wider searches.
    bool over = false;
    q->findNearestPoly(p, pointExtents, &filter, &ref, out, &over);
    if (ref && over) return ref;
    ref = 0;
    q->findNearestPoly(p, nearExtents, &filter, &ref, out);
    if (!ref) q->findNearestPoly(p, allExtents, &filter, &ref, out);
    return ref;
  }
};

}  // namespace fh
