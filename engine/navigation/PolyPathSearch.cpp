/*
 * Copies a single-tile Detour mesh into flat arrays and answers path queries on that copy.
 * PolyGraph::Build fills the arrays and has to succeed first; the queries then only read them.
 * PolySearch::FindPath turns two polygon references into a corridor, StraightPath pulls a corridor
 * tight into corner points, and MoveAlongSurface walks a short move from one polygon, sliding
 * along walls. A PolySearch object keeps its node tables between calls and tells old entries from
 * new by a stamp, so one object can run only one search at a time.
 */
#include "engine/navigation/PolyPathSearch.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

namespace fh {

namespace {
constexpr float kHeuristicScale = 0.999f;  // as Detour's search: slightly under the true distance
// Bits in a node's flags; 0 means the node was not yet reached in the current search.
constexpr unsigned char kOpen = 1, kClosed = 2;
}  // namespace

// Returns false for a mesh the flat form can't express: several tiles or none, off-mesh
// connections, or references that don't split into base and index. A failure can come after arrays
// were partly filled, so the graph must not be queried then.
bool PolyGraph::Build(const dtNavMesh& mesh) {
  *this = PolyGraph{};
  const dtMeshTile* tile = nullptr;
  int tiles = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh.getTile(i); t && t->header) {
      tile = t;
      tiles++;
    }
  if (tiles != 1 || tile->header->offMeshConCount != 0) return false;
  const dtMeshHeader& h = *tile->header;
  base = mesh.getPolyRefBase(tile);
  // A single-tile mesh keeps the polygon's index in the low bits of a
  // reference, as many as the polygon count rounded up to a power of two.
  polyMask = dtNextPow2(static_cast<unsigned>(h.polyCount)) - 1;
  unsigned salt, it, ip;
  for (int i = 0; i < h.polyCount; ++i) {
    mesh.decodePolyId(base | static_cast<dtPolyRef>(i), salt, it, ip);
    // Proves that base | i and ref & polyMask undo each other, which the queries rely on. With 5
    // polygons the mask is 7, so indices 0 to 4 must decode unchanged and base must have its low
    // three bits clear.
    if (static_cast<int>(ip) != i || (base & polyMask)) return false;
  }
  polyCount = h.polyCount;
  // One entry more than there are polygons: polygon i owns the range from entry i up to entry i +
  // 1, and the extra one closes the last range.
  firstEdge.assign(polyCount + 1, 0);
  firstVert.assign(polyCount + 1, 0);
  areaCost.assign(polyCount, 1.0f);
  const dtQueryFilter filter;  // the agents' filter: every polygon passes, costs by area
  for (int i = 0; i < polyCount; ++i) {
    const dtPoly& p = tile->polys[i];
    areaCost[i] = filter.getAreaCost(p.getArea());
    firstVert[i] = static_cast<int>(verts.size() / 3);
    for (int v = 0; v < p.vertCount; ++v)
      for (int c = 0; c < 3; ++c) verts.push_back(tile->verts[p.verts[v] * 3 + c]);
    firstEdge[i] = static_cast<int>(edgeTo.size());
    for (unsigned l = p.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
      const dtLink& link = tile->links[l];
      if (!link.ref) continue;
      // A side other than 0xff marks a link across a tile border, and a foreign base a polygon
      // outside this tile; neither has an index here.
      if (link.side != 0xff || (link.ref & ~static_cast<dtPolyRef>(polyMask)) != base) return false;
      const int to = static_cast<int>(link.ref & polyMask);
      const unsigned short flags = tile->polys[to].flags;
      // Polygons the filter rejects get no incoming edge, so a search can't enter them.
      if (!(flags & filter.getIncludeFlags()) || (flags & filter.getExcludeFlags())) continue;
      // The portal is the edge of the first link to that neighbour.
      const dtLink* first = &link;
      // Two polygons may be joined by several links. All of them get the same portal, so it
      // doesn't matter which one a search or StraightPath picks.
      for (unsigned k = p.firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
        if (tile->links[k].ref == link.ref) {
          first = &tile->links[k];
          break;
        }
      const float* a = &tile->verts[p.verts[first->edge] * 3];
      const float* b = &tile->verts[p.verts[(first->edge + 1) % static_cast<int>(p.vertCount)] * 3];
      edgeTo.push_back(to);
      for (int c = 0; c < 3; ++c) {
        edgeMid.push_back((a[c] + b[c]) * 0.5f);
        edgeLeft.push_back(a[c]);
        edgeRight.push_back(b[c]);
      }
    }
  }
  firstEdge[polyCount] = static_cast<int>(edgeTo.size());
  firstVert[polyCount] = static_cast<int>(verts.size() / 3);
  // Sides: a neighbour inside the tile, or a wall (a side at the tile's
  // border has no neighbour in a single tile).
  sideTo.assign(verts.size() / 3, -1);
  for (int i = 0; i < polyCount; ++i) {
    const dtPoly& p = tile->polys[i];
    for (int j = 0; j < p.vertCount; ++j) {
      const unsigned short n = p.neis[j];
      // neis holds the neighbour's index plus one, with 0 for none.
      if (!n || (n & DT_EXT_LINK)) continue;
      const int to = n - 1;
      const unsigned short flags = tile->polys[to].flags;
      // A rejected neighbour keeps -1, so MoveAlongSurface treats that side as a wall.
      if (!(flags & filter.getIncludeFlags()) || (flags & filter.getExcludeFlags())) continue;
      sideTo[firstVert[i] + j] = to;
    }
  }
  flat = !verts.empty();
  height = flat ? verts[1] : 0;
  // The comparison is exact: one vertex at another height clears flat, and height then describes
  // only the first vertex.
  for (size_t v = 1; v < verts.size(); v += 3) flat = flat && verts[v] == height;
  return true;
}

// A point inside the polygon in x-z is returned as it is, with its own height; one outside moves
// to the nearest edge and takes the height interpolated there.
void PolyGraph::ClosestOnBoundary(int poly, const float* pos, float* out) const {
  const float* v = &verts[firstVert[poly] * 3];
  const int nv = firstVert[poly + 1] - firstVert[poly];
  // Inside first (the crossing test Detour uses): most points are.
  bool inside = false;
  for (int i = 0, j = nv - 1; i < nv; j = i++) {
    const float* vi = &v[i * 3];
    const float* vj = &v[j * 3];
    // The two comparisons must differ, so a horizontal edge is skipped and the division never has
    // a zero divisor.
    if (((vi[2] > pos[2]) != (vj[2] > pos[2])) && (pos[0] < (vj[0] - vi[0]) * (pos[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
      inside = !inside;
  }
  if (inside) {
    dtVcopy(out, pos);
    return;
  }
  float edged[DT_VERTS_PER_POLYGON], edget[DT_VERTS_PER_POLYGON];
  dtDistancePtPolyEdgesSqr(pos, v, nv, edged, edget);
  float dmin = edged[0];
  int imin = 0;
  for (int i = 1; i < nv; ++i)
    if (edged[i] < dmin) {
      dmin = edged[i];
      imin = i;
    }
  // Entry i of the distances belongs to the edge from vertex i to the next one, wrapping after the
  // last.
  dtVlerp(out, &v[imin * 3], &v[((imin + 1) % nv) * 3], edget[imin]);
}

namespace {

// Adds a corner, or updates the last one where it is the same point; false
// once the list is full or has reached the end.
bool Append(const float* pos, unsigned char flag, dtPolyRef ref, float* points, unsigned char* flags, dtPolyRef* refs,
            int& count, int max) {
  // The later flag and reference win, so a path whose start and end coincide yields one corner
  // flagged as the end, not the start.
  if (count > 0 && dtVequal(&points[(count - 1) * 3], pos)) {
    flags[count - 1] = flag;
    refs[count - 1] = ref;
    return true;
  }
  dtVcopy(&points[count * 3], pos);
  flags[count] = flag;
  refs[count] = ref;
  count++;
  if (count >= max) return false;
  return flag != DT_STRAIGHTPATH_END;
}

}  // namespace

// Funnel algorithm: the apex is the last fixed corner, and each portal narrows the left and right
// side seen from it. When one side crosses the other, the crossed side's point becomes a corner.
// Returns the number of corners written, at most max, or -1 for unusable input.
int PolyGraph::StraightPath(const float* start, const float* end, const dtPolyRef* path, int pathSize, float* points,
                            unsigned char* flags, dtPolyRef* refs, int max) const {
  if (pathSize <= 0 || max <= 0 || !Contains(path[0]) || !Contains(path[pathSize - 1])) return -1;
  int count = 0;
  float closestStart[3], closestEnd[3];
  ClosestOnBoundary(IndexOf(path[0]), start, closestStart);
  // The end's point is needed only once the funnel gets there: an agent's
  // few next corners along a long corridor never need it.
  bool haveEnd = false;
  auto endPoint = [&]() -> const float* {
    if (!haveEnd) ClosestOnBoundary(IndexOf(path[pathSize - 1]), end, closestEnd);
    haveEnd = true;
    return closestEnd;
  };
  if (!Append(closestStart, DT_STRAIGHTPATH_START, path[0], points, flags, refs, count, max)) return count;
  if (pathSize > 1) {
    float apex[3], portalLeft[3], portalRight[3];
    dtVcopy(apex, closestStart);
    // The funnel starts collapsed on the apex; a side equal to the apex accepts the next portal's
    // point without a crossing test.
    dtVcopy(portalLeft, apex);
    dtVcopy(portalRight, apex);
    int leftIndex = 0, rightIndex = 0;
    dtPolyRef leftRef = path[0], rightRef = path[0];
    for (int i = 0; i < pathSize; ++i) {
      const float* left;
      const float* right;
      if (i + 1 < pathSize) {
        // The portal to the next polygon; none (not neighbours, or off the
        // graph): the path ends at this polygon, nearest the end.
        int e = -1;
        if (Contains(path[i]) && Contains(path[i + 1])) {
          const int from = IndexOf(path[i]), to = IndexOf(path[i + 1]);
          for (int k = firstEdge[from]; k < firstEdge[from + 1]; ++k)
            if (edgeTo[k] == to) {
              e = k;
              break;
            }
        }
        if (e < 0) {
          if (!Contains(path[i])) return count;
          ClosestOnBoundary(IndexOf(path[i]), end, closestEnd);
          // Flag 0 rather than the end flag: this last corner is not the requested destination.
          Append(closestEnd, 0, path[i], points, flags, refs, count, max);
          return count;
        }
        left = &edgeLeft[e * 3];
        right = &edgeRight[e * 3];
        // Starting right at the first portal: go on to the next.
        if (i == 0) {
          float t;
          if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
        }
      } else {
        // The destination acts as a portal of zero width, which forces the funnel to close on it.
        left = right = endPoint();
      }
      if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
        if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
          dtVcopy(portalRight, right);
          // The polygon entered through this portal; 0 stands for the destination and later turns
          // into the end flag.
          rightRef = (i + 1 < pathSize) ? path[i + 1] : 0;
          rightIndex = i;
        } else {
          // The right side passed over the left one, so the path must bend at the left point.
          dtVcopy(apex, portalLeft);
          const int apexIndex = leftIndex;
          if (!Append(apex, leftRef ? 0 : DT_STRAIGHTPATH_END, leftRef, points, flags, refs, count, max)) return count;
          dtVcopy(portalLeft, apex);
          dtVcopy(portalRight, apex);
          leftIndex = rightIndex = apexIndex;
          // Resumes just behind the portal that gave the corner: if the left point came from
          // portal 2 and the crossing showed at portal 5, the loop goes on with portal 3.
          i = apexIndex;
          continue;
        }
      }
      // Mirror image of the right side, with the signs reversed.
      if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
        if (dtVequal(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
          dtVcopy(portalLeft, left);
          leftRef = (i + 1 < pathSize) ? path[i + 1] : 0;
          leftIndex = i;
        } else {
          dtVcopy(apex, portalRight);
          const int apexIndex = rightIndex;
          if (!Append(apex, rightRef ? 0 : DT_STRAIGHTPATH_END, rightRef, points, flags, refs, count, max)) return count;
          dtVcopy(portalLeft, apex);
          dtVcopy(portalRight, apex);
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
    }
  }
  Append(endPoint(), DT_STRAIGHTPATH_END, 0, points, flags, refs, count, max);
  return count;
}

// Moves a hole up from at, pulling larger parents down, and writes the entry once. The key is read
// from nodes_[i].total, so that must be set beforehand.
void PolySearch::BubbleUp(int at, int i) {
  const float t = nodes_[i].total;
  int parent = (at - 1) / 2;
  while (at > 0 && heap_[parent].total > t) {
    heap_[at] = heap_[parent];
    at = parent;
    parent = (at - 1) / 2;
  }
  heap_[at] = {t, i};
}

// Sinks the hole to the bottom along the smaller children without comparing against i, then lets
// BubbleUp lift i to its place.
void PolySearch::TrickleDown(int at, int i) {
  int child = at * 2 + 1;
  while (child < heapSize_) {
    if (child + 1 < heapSize_ && heap_[child].total > heap_[child + 1].total) child++;
    heap_[at] = heap_[child];
    at = child;
    child = at * 2 + 1;
  }
  BubbleUp(at, i);
}

void PolySearch::Push(int i) {
  heapSize_++;
  BubbleUp(heapSize_ - 1, i);
}

// The heap must not be empty. The last entry, now just past the shortened heap, refills the root.
int PolySearch::Pop() {
  const int top = heap_[0].node;
  heapSize_--;
  if (heapSize_ > 0) TrickleDown(0, heap_[heapSize_].node);
  return top;
}

// Moving up is enough because FindPath changes an open node's total only to a smaller one. The
// position is found by a linear scan.
void PolySearch::Modify(int i) {
  for (int k = 0; k < heapSize_; ++k)
    if (heap_[k].node == i) {
      BubbleUp(k, i);
      return;
    }
}

// A* over polygons. Returns the number of references written, 0 for bad input. If the end can't be
// reached, the path leads to the polygon with the lowest estimate, so a caller must compare the
// last reference with endRef.
int PolySearch::FindPath(const PolyGraph& g, dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                         const float* endPos, dtPolyRef* path, int maxPath) {
  if (maxPath <= 0 || !g.Contains(startRef) || !g.Contains(endRef)) return 0;
  if (startRef == endRef) {
    path[0] = startRef;
    return 1;
  }
  if (static_cast<int>(nodes_.size()) != g.polyCount) {
    nodes_.assign(g.polyCount, Node{});
    // A polygon is in the heap at most once, since an open one is modified rather than pushed
    // again.
    heap_.assign(g.polyCount + 1, HeapEntry{});
    stamp_ = 0;
  }
  if (++stamp_ == 0) {  // wrapped: forget every stamp
    for (Node& n : nodes_) n.stamp = 0;
    stamp_ = 1;
  }
  heapSize_ = 0;
  const int start = g.IndexOf(startRef), end = g.IndexOf(endRef);
  // Resets a node on its first use in this search, so the cost depends on the polygons reached and
  // not on the mesh size.
  auto touch = [&](int i) -> Node& {
    Node& n = nodes_[i];
    if (n.stamp != stamp_) {
      n.stamp = stamp_;
      n.flags = 0;
      n.parent = -1;
    }
    return n;
  };
  Node& s = touch(start);
  dtVcopy(s.pos, startPos);
  s.cost = 0;
  s.total = dtVdist(startPos, endPos) * kHeuristicScale;
  s.flags = kOpen;
  Push(start);
  int lastBest = start;
  float lastBestCost = s.total;

  while (heapSize_ > 0) {
    const int best = Pop();
    Node& bn = nodes_[best];
    bn.flags = static_cast<unsigned char>((bn.flags & ~kOpen) | kClosed);
    // The search stops when the end is popped, not when first seen, because a cheaper way in may
    // still turn up.
    if (best == end) {
      lastBest = best;
      break;
    }
    const int parent = bn.parent;
    for (int e = g.firstEdge[best], ee = g.firstEdge[best + 1]; e < ee; ++e) {
      const int nb = g.edgeTo[e];
      if (nb == parent) continue;
      Node& nn = touch(nb);
      // A node's position is fixed at the portal that first reached it; a cheaper route found
      // later keeps that position.
      if (nn.flags == 0) {
        dtVcopy(nn.pos, &g.edgeMid[e * 3]);
        nn.toEnd = dtVdist(nn.pos, endPos);
      }
      float cost, heuristic;
      const float cur = dtVdist(bn.pos, nn.pos) * g.areaCost[best];
      if (nb == end) {
        // The last leg inside the end polygon is real cost, so no estimate remains. With cost 4 so
        // far, a step of 2, 3 left and area cost 1, the total is 9.
        cost = bn.cost + cur + nn.toEnd * g.areaCost[nb];
        heuristic = 0;
      } else {
        cost = bn.cost + cur;
        heuristic = nn.toEnd * kHeuristicScale;
      }
      const float total = cost + heuristic;
      if ((nn.flags & kOpen) && total >= nn.total) continue;
      if ((nn.flags & kClosed) && total >= nn.total) continue;
      nn.parent = best;
      // A closed node reached more cheaply is opened again.
      nn.flags = static_cast<unsigned char>(nn.flags & ~kClosed);
      nn.cost = cost;
      nn.total = total;
      if (nn.flags & kOpen) {
        Modify(nb);
      } else {
        nn.flags |= kOpen;
        Push(nb);
      }
      if (heuristic < lastBestCost) {
        lastBestCost = heuristic;
        lastBest = nb;
      }
    }
  }

  // Walk back from the last node; keep the path's start when it is too long.
  int length = 0;
  for (int i = lastBest; i >= 0; i = nodes_[i].parent) length++;
  int at = lastBest;
  // Skips the surplus at the far end: with 10 polygons and room for 8, it steps back twice.
  for (int w = length; w > maxPath; --w) at = nodes_[at].parent;
  const int count = length < maxPath ? length : maxPath;
  for (int k = count - 1; k >= 0; --k) {
    path[k] = g.base | static_cast<dtPolyRef>(at);
    at = nodes_[at].parent;
  }
  return count;
}

// Breadth-first walk over sides near the move. The result is endPos if a visited polygon contains
// it, else the closest wall point found, or startPos if there was none. Returns the number of
// visited references, or -1 for bad input with result untouched.
int PolySearch::MoveAlongSurface(const PolyGraph& g, dtPolyRef startRef, const float* startPos, const float* endPos,
                                 float* result, dtPolyRef* visited, int maxVisited, dtPolyRef* inside) {
  if (inside) *inside = 0;
  if (!g.Contains(startRef) || maxVisited <= 0) return -1;
  if (static_cast<int>(walk_.size()) != g.polyCount) {
    walk_.assign(g.polyCount, WalkNode{});
    walkStamp_ = 0;
  }
  if (++walkStamp_ == 0) {
    for (WalkNode& n : walk_) n = WalkNode{};
    walkStamp_ = 1;
  }
  const unsigned stamp = walkStamp_;
  // Detour's walk keeps at most 64 polygons in its node pool (each one
  // looked at takes a node, kept or not) and 48 in its queue.
  constexpr int kMaxNodes = 64, kMaxQueue = 48;
  int nodes = 0;
  // Being seen only uses up a node; closed means queued. A neighbour refused at one side for its
  // distance can still be entered through another.
  auto take = [&](int i) {
    WalkNode& n = walk_[i];
    if (n.seen == stamp) return true;
    if (nodes >= kMaxNodes) return false;
    nodes++;
    n.seen = stamp;
    n.parent = -1;
    return true;
  };
  const int start = g.IndexOf(startRef);
  take(start);
  walk_[start].closed = stamp;
  int queue[kMaxQueue];
  int head = 0, tail = 0;
  queue[tail++] = start;

  float bestPos[3];
  dtVcopy(bestPos, startPos);
  float bestDist = 3.402823466e+38f;
  int best = -1;
  float searchPos[3];
  dtVlerp(searchPos, startPos, endPos, 0.5f);
  // Only sides touching the circle around the move's midpoint are crossed: a move of length 4
  // gives a radius of 2.001.
  const float searchRadSqr = dtSqr(dtVdist(startPos, endPos) / 2.0f + 0.001f);

  while (head < tail) {
    const int cur = queue[head++];
    const int first = g.firstVert[cur];
    const int nv = g.firstVert[cur + 1] - first;
    const float* v = &g.verts[first * 3];
    if (dtPointInPolygon(endPos, v, nv)) {
      best = cur;
      dtVcopy(bestPos, endPos);
      if (inside) *inside = g.base | static_cast<dtPolyRef>(cur);
      break;
    }
    for (int i = 0, j = nv - 1; i < nv; j = i++) {
      const float* vj = &v[j * 3];
      const float* vi = &v[i * 3];
      // Side j runs from vertex j to vertex i, so the neighbour is looked up by j.
      const int nb = g.sideTo[first + j];
      float tseg;
      if (nb < 0) {
        const float d = dtDistancePtSegSqr2D(endPos, vj, vi, tseg);
        if (d < bestDist) {
          dtVlerp(bestPos, vj, vi, tseg);
          bestDist = d;
          best = cur;
        }
        continue;
      }
      if (!take(nb)) continue;
      WalkNode& n = walk_[nb];
      if (n.closed == stamp) continue;
      if (dtDistancePtSegSqr2D(searchPos, vj, vi, tseg) > searchRadSqr) continue;
      // The queue is a window of a fixed array: its free room is what
      // Detour's shifting queue has.
      if (tail - head < kMaxQueue) {
        // The window has hit the array's end but has room in front: with head 10 and tail 48, 38
        // entries move down and tail becomes 38.
        if (tail == kMaxQueue) {
          for (int k = head; k < tail; ++k) queue[k - head] = queue[k];
          tail -= head;
          head = 0;
        }
        n.parent = cur;
        n.closed = stamp;
        queue[tail++] = nb;
      }
    }
  }

  int count = 0;
  if (best >= 0) {
    // From the start to the polygon reached; a long walk keeps its start.
    int length = 0;
    for (int i = best; i >= 0; i = walk_[i].parent) length++;
    // Large enough for any walk, because each polygon on the parent chain took one of the
    // kMaxNodes nodes.
    int path[kMaxNodes];
    int k = length;
    for (int i = best; i >= 0; i = walk_[i].parent) path[--k] = i;
    count = length < maxVisited ? length : maxVisited;
    for (int i = 0; i < count; ++i) visited[i] = g.base | static_cast<dtPolyRef>(path[i]);
  }
  dtVcopy(result, bestPos);
  return count;
}

}  // namespace fh
