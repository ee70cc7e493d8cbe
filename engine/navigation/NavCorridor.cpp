/*
 * Keeps a path as a run of polygons, the first for the position and the last for the target, and
 * repairs it as either end moves. Each move walks the mesh surface from the old point and merges
 * the polygons it visited into the path. The path must be filled by reset or setCorridor first:
 * while it is empty, moves return false and the visibility step does nothing.
 */
#include "engine/navigation/NavCorridor.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <cstring>

namespace fh {

namespace {
constexpr int kMaxVisited = 16;  // polygons a move may walk, as Detour's corridor
}  // namespace

void NavCorridor::reset(dtPolyRef ref, const float* pos) {
  dtVcopy(pos_, pos);
  dtVcopy(target_, pos);
  path_[0] = ref;
  npath_ = 1;
}

void NavCorridor::setCorridor(const float* target, const dtPolyRef* polys, int npath) {
  // A longer path loses its far end, while the target stays as given.
  if (npath > kMaxPath) npath = kMaxPath;
  if (npath < 0) npath = 0;
  dtVcopy(target_, target);
  std::memcpy(path_, polys, sizeof(dtPolyRef) * static_cast<size_t>(npath));
  npath_ = npath;
}

// Returns the number of polygons visited; callers take a negative count as failure and leave the
// corridor unchanged.
int NavCorridor::Walk(dtPolyRef from, const float* start, const float* end, const NavQueryContext& q, float* result,
                      dtPolyRef* visited, int maxVisited) {
  if (q.graph) return q.search->MoveAlongSurface(*q.graph, from, start, end, result, visited, maxVisited);
  int n = 0;
  if (dtStatusFailed(q.query->moveAlongSurface(from, start, end, q.filter, result, visited, &n, maxVisited))) return -1;
  return n;
}

bool NavCorridor::movePosition(const float* npos, const NavQueryContext& q) {
  if (!npath_) return false;
  float result[3];
  dtPolyRef visited[kMaxVisited];
  // Filled only by the graph's walk; it stays 0 on the Detour route.
  dtPolyRef inside = 0;
  const int nvisited = q.graph ? q.search->MoveAlongSurface(*q.graph, path_[0], pos_, npos, result, visited,
                                                            kMaxVisited, &inside)
                               : Walk(path_[0], pos_, npos, q, result, visited, kMaxVisited);
  if (nvisited < 0) return false;
  // With path A B C, a walk over A B leaves B C, and a sidestep over A D gives D A B C. The height
  // code below needs this done first, as it reads the new first polygon.
  npath_ = dtMergeCorridorStartMoved(path_, npath_, kMaxPath, visited, nvisited);
  // Stay on top of the mesh: the height of the point in the first polygon
  // (kept as it was where the point lies outside it).
  float h = pos_[1];
  if (q.graph && q.graph->flat) {
    const PolyGraph& g = *q.graph;
    if (inside && inside == path_[0]) {
      h = g.height;  // the walk found the point inside that polygon already
    } else if (g.Contains(path_[0])) {
      const int p = g.IndexOf(path_[0]);
      // firstVert marks where each polygon's vertices begin: entries 8 and 12 mean four vertices,
      // starting at float 24.
      const int first = g.firstVert[p];
      if (dtPointInPolygon(result, &g.verts[first * 3], g.firstVert[p + 1] - first)) h = g.height;
    }
  } else {
    q.query->getPolyHeight(path_[0], result, &h);
  }
  result[1] = h;
  dtVcopy(pos_, result);
  return true;
}

bool NavCorridor::moveTargetPosition(const float* npos, const NavQueryContext& q) {
  if (!npath_) return false;
  float result[3];
  dtPolyRef visited[kMaxVisited];
  const int nvisited = Walk(path_[npath_ - 1], target_, npos, q, result, visited, kMaxVisited);
  if (nvisited < 0) return false;
  // Mirrors the start: path A B C with a walk over C D becomes A B C D, and one over C B becomes A
  // B.
  npath_ = dtMergeCorridorEndMoved(path_, npath_, kMaxPath, visited, nvisited);
  dtVcopy(target_, result);
  return true;
}

void NavCorridor::optimizePathVisibility(const float* next, float range, const NavQueryContext& q) {
  if (!npath_) return;
  float goal[3];
  dtVcopy(goal, next);
  float dist = dtVdist2D(pos_, goal);
  if (dist < 0.01f) return;  // too close to be worth a ray
  // A little past the point, at most range.
  dist = dtMin(dist + 0.01f, range);
  float delta[3];
  dtVsub(delta, goal, pos_);
  // Stretches the ray to about the full range: for a point 5 away and a range of 30, dist is 5.01
  // and the ray ends roughly 29.9 away.
  dtVmad(goal, pos_, delta, range / dist);
  constexpr int kMaxRes = 32;
  dtPolyRef res[kMaxRes];
  float t, norm[3];
  int nres = 0;
  q.query->raycast(path_[0], pos_, goal, q.filter, &t, norm, res, &nres, kMaxRes);
  // Shortens the path only when the ray crossed into another polygon and met no wall before its
  // last hundredth. Path A B C D with a ray over A E D becomes A E D.
  if (nres > 1 && t > 0.99f) npath_ = dtMergeCorridorStartShortcut(path_, npath_, kMaxPath, res, nres);
}

}  // namespace fh
