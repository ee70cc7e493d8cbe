/*
 * Copies a Detour mesh's polygons and the portals between them into flat arrays, then walks those
 * arrays to turn a polygon path into corner points. Build has to succeed first, as the queries
 * index its arrays. StraightPath pulls the ends onto their polygons with ClosestOnBoundary,
 * narrows a funnel portal by portal and hands its corners to Append, whose false ends the walk.
 * The arrays are copies, so a changed mesh needs a new Build.
 */
#include "engine/navigation/CornerTable.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

namespace fh {

bool CornerTable::Build(const dtNavMesh& mesh) {
  *this = CornerTable{};
  const dtMeshTile* tile = nullptr;
  int tiles = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh.getTile(i); t && t->header) {
      tile = t;
      tiles++;
    }
  // Empty tile slots have no header and do not count. With exactly one tile, all references share
  // the bits above the index, which the masks below rely on.
  if (tiles != 1 || tile->header->offMeshConCount != 0) return false;
  const dtMeshHeader& h = *tile->header;
  base = mesh.getPolyRefBase(tile);
  // A single-tile mesh keeps the polygon's index in the low bits of a
  // reference, as many as the polygon count rounded up to a power of two.
  polyMask = dtNextPow2(static_cast<unsigned>(h.polyCount)) - 1;
  unsigned salt, it, ip;
  for (int i = 0; i < h.polyCount; ++i) {
    // Checks the mask against Detour's own decoding: 5 polygons give the mask 7, and base must
    // leave those three bits clear for base | i to name polygon i.
    mesh.decodePolyId(base | static_cast<dtPolyRef>(i), salt, it, ip);
    if (static_cast<int>(ip) != i || (base & polyMask)) return false;
  }
  polyCount = h.polyCount;
  firstEdge.assign(polyCount + 1, 0);
  firstVert.assign(polyCount + 1, 0);
  const dtQueryFilter filter;  // the agents' filter: every polygon passes
  for (int i = 0; i < polyCount; ++i) {
    const dtPoly& p = tile->polys[i];
    firstVert[i] = static_cast<int>(verts.size() / 3);
    for (int v = 0; v < p.vertCount; ++v)
      for (int c = 0; c < 3; ++c) verts.push_back(tile->verts[p.verts[v] * 3 + c]);
    firstEdge[i] = static_cast<int>(edgeTo.size());
    for (unsigned l = p.firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
      const dtLink& link = tile->links[l];
      if (!link.ref) continue;
      // Side 0xff marks a link inside the tile. Any other link stops the build with the arrays
      // partly filled, so go by the result before using the table.
      if (link.side != 0xff || (link.ref & ~static_cast<dtPolyRef>(polyMask)) != base) return false;
      const int to = static_cast<int>(link.ref & polyMask);
      const unsigned short flags = tile->polys[to].flags;
      // A neighbour without a single flag bit set matches no include bit and gets no edge, so
      // StraightPath finds no portal to it.
      if (!(flags & filter.getIncludeFlags()) || (flags & filter.getExcludeFlags())) continue;
      // The portal is the edge of the first link to that neighbour.
      const dtLink* first = &link;
      for (unsigned k = p.firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
        if (tile->links[k].ref == link.ref) {
          first = &tile->links[k];
          break;
        }
      const float* a = &tile->verts[p.verts[first->edge] * 3];
      const float* b = &tile->verts[p.verts[(first->edge + 1) % static_cast<int>(p.vertCount)] * 3];
      edgeTo.push_back(to);
      for (int c = 0; c < 3; ++c) {
        edgeLeft.push_back(a[c]);
        edgeRight.push_back(b[c]);
      }
    }
  }
  firstEdge[polyCount] = static_cast<int>(edgeTo.size());
  firstVert[polyCount] = static_cast<int>(verts.size() / 3);
  return true;
}

void CornerTable::ClosestOnBoundary(int poly, const float* pos, float* out) const {
  const float* v = &verts[firstVert[poly] * 3];
  const int nv = firstVert[poly + 1] - firstVert[poly];
  // Inside first (the crossing test Detour uses): most points are.
  bool inside = false;
  for (int i = 0, j = nv - 1; i < nv; j = i++) {
    const float* vi = &v[i * 3];
    const float* vj = &v[j * 3];
    // Works in x and z only. The first half holds only when the edge's ends lie on different sides
    // of pos in z, so the division is never by zero.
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
  dtVlerp(out, &v[imin * 3], &v[((imin + 1) % nv) * 3], edget[imin]);
}

namespace {

// Adds a corner, or updates the last one where it is the same point; false
// once the list is full or has reached the end.
bool Append(const float* pos, unsigned char flag, dtPolyRef ref, float* points, unsigned char* flags, dtPolyRef* refs,
            int& count, int max) {
  // A repeated point takes no new slot, only the later flag and polygon: when start and end
  // coincide, the single corner ends up flagged as the end.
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

int CornerTable::StraightPath(const float* start, const float* end, const dtPolyRef* path, int pathSize, float* points,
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
    // Both sides start at the apex; the dtVequal tests below then let the first portal set them
    // whatever its direction.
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
          // The flag stays 0 instead of the end flag, so a caller can tell that the path stopped
          // short.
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
        left = right = endPoint();
      }
      // At or below 0 the new right point does not widen the funnel. In (x, z), with apex (0, 0),
      // left (-1, 1) and right (1, 1), a new right of (0.5, 2) gives -1.5 here and 2.5 against the
      // left, so it tightens. A new right of (-3, 2) gives -5 and -1: it has crossed the left
      // side, and (-1, 1) becomes a corner.
      if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
        if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
          dtVcopy(portalRight, right);
          // The polygon entered through this portal; 0 stands for the end point and later turns
          // into the end flag.
          rightRef = (i + 1 < pathSize) ? path[i + 1] : 0;
          rightIndex = i;
        } else {
          dtVcopy(apex, portalLeft);
          const int apexIndex = leftIndex;
          if (!Append(apex, leftRef ? 0 : DT_STRAIGHTPATH_END, leftRef, points, flags, refs, count, max)) return count;
          dtVcopy(portalLeft, apex);
          dtVcopy(portalRight, apex);
          leftIndex = rightIndex = apexIndex;
          // The loop adds one, so scanning resumes after the portal that gave the corner, and
          // portals already passed are measured again from the new apex.
          i = apexIndex;
          continue;
        }
      }
      // The right side's test with the signs turned round. It runs second, against a right side
      // this same portal may just have tightened.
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
  // The earlier calls returned true, so a slot is free. If the last corner already is the end
  // point, only its flag and polygon change.
  Append(endPoint(), DT_STRAIGHTPATH_END, 0, points, flags, refs, count, max);
  return count;
}

}  // namespace fh
