#pragma once
// The next corners of an agent's corridor, read from a table of the mesh's
// polygons and portals built once per mesh. Every agent asks for its next
// corners on every tick, and Detour's findStraightPath looks each polygon
// and portal up again through the mesh's tiles and links on every call
// (docs/ARCHITECTURE.md gives what that costs the game's frame). The
// corners are exactly Detour's points, flags and polygons (a test compares
// them); everything else the agents do is Detour's own.
#include <DetourNavMesh.h>

#include <vector>

namespace fh {

struct CornerTable {
  dtPolyRef base = 0;     // reference of polygon 0; polygon i is base | i
  unsigned polyMask = 0;  // bits of a reference that hold the polygon's index
  int polyCount = 0;
  // Per polygon: its neighbours as a range of the edge arrays, in the order
  // Detour walks the polygon's links.
  std::vector<int> firstEdge;              // polyCount + 1 entries
  std::vector<int> edgeTo;                 // neighbour's polygon index
  std::vector<float> edgeLeft, edgeRight;  // the shared edge's ends (x, y, z) as Detour orders them
  std::vector<int> firstVert;              // per polygon (polyCount + 1): its corners in verts
  std::vector<float> verts;                // corners (x, y, z), polygon after polygon

  // False when the mesh is not the kind the table covers (several tiles,
  // off-mesh links); callers then keep Detour's own corners.
  bool Build(const dtNavMesh& mesh);
  int IndexOf(dtPolyRef ref) const { return static_cast<int>(ref & polyMask); }
  bool Contains(dtPolyRef ref) const {
    return ref && (ref & ~static_cast<dtPolyRef>(polyMask)) == base && IndexOf(ref) < polyCount;
  }

  // The point of the polygon's boundary nearest pos, or pos when inside.
  void ClosestOnBoundary(int poly, const float* pos, float* out) const;

  // The corners of the straight path along path from start to end, as
  // dtNavMeshQuery::findStraightPath gives them without options: points,
  // flags, polygons; returns how many, at most max. -1 when the path's ends
  // are not in the table.
  int StraightPath(const float* start, const float* end, const dtPolyRef* path, int pathSize, float* points,
                   unsigned char* flags, dtPolyRef* refs, int max) const;
};

}  // namespace fh
