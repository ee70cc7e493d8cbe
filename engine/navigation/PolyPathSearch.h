#pragma once
// A* over the polygons of a built single-tile Detour mesh, the search the
// agents run most (a crowd re-plans many paths per tick). It finds the same
// polygon path as dtNavMeshQuery::findPath with the default filter (same
// costs, same node positions at the portals' midpoints, same open-list
// order), but reads the mesh through tables laid out once per mesh and keeps
// its scratch in flat arrays indexed by polygon, so a query allocates
// nothing, hashes nothing and needs no clearing.
//
// The tables (PolyGraph) are read-only once built and shared; each thread
// that searches owns its PolySearch.
#include <DetourNavMesh.h>

#include <vector>

namespace fh {

struct PolyGraph {
  dtPolyRef base = 0;     // reference of polygon 0; polygon i is base | i
  unsigned polyMask = 0;  // bits of a reference that hold the polygon's index
  int polyCount = 0;
  // Per polygon: its neighbours as a range of the edge arrays, in the order
  // Detour walks the polygon's links.
  std::vector<int> firstEdge;  // polyCount + 1 entries
  std::vector<int> edgeTo;     // neighbour's polygon index
  std::vector<float> edgeMid;  // the shared edge's midpoint (x, y, z)
  std::vector<float> edgeLeft, edgeRight;  // the shared edge's ends (x, y, z) as Detour orders them
  std::vector<float> areaCost; // cost factor of each polygon's area
  std::vector<int> firstVert;  // per polygon (polyCount + 1): its corners in verts
  std::vector<float> verts;    // corners (x, y, z), polygon after polygon
  // Per polygon side (the side from corner j to corner j + 1, indexed like
  // the corners): the neighbour across it, or -1 for a wall (no neighbour,
  // or one the agents' filter turns away).
  std::vector<int> sideTo;
  // All corners at one height (the flat ground): a point's height on the
  // mesh is that height, as Detour's detail triangles give it.
  bool flat = false;
  float height = 0;

  // False when the mesh is not the kind this search covers (several tiles,
  // off-mesh links); callers then keep Detour's own search.
  bool Build(const dtNavMesh& mesh);
  int IndexOf(dtPolyRef ref) const { return static_cast<int>(ref & polyMask); }
  bool Contains(dtPolyRef ref) const {
    return ref && (ref & ~static_cast<dtPolyRef>(polyMask)) == base && IndexOf(ref) < polyCount;
  }

  // The point of the polygon's boundary nearest pos, or pos when inside.
  void ClosestOnBoundary(int poly, const float* pos, float* out) const;

  // The corners of the straight path along path from start to end (the
  // funnel over the portals), as dtNavMeshQuery::findStraightPath gives
  // them without options: points, flags, polygons; returns how many, at
  // most max. -1 when the path's ends are not on the graph.
  int StraightPath(const float* start, const float* end, const dtPolyRef* path, int pathSize, float* points,
                   unsigned char* flags, dtPolyRef* refs, int max) const;
};

class PolySearch {
 public:
  // Moves from startPos in polygon startRef toward endPos along the mesh,
  // sliding along walls, as dtNavMeshQuery::moveAlongSurface does (the same
  // breadth-first walk and limits): the point reached into result and the
  // polygons walked from the start into visited (at most maxVisited).
  // Returns how many, or -1 for a start not on the graph. inside, when
  // given, is set to the polygon found holding endPos (0 when the walk
  // stopped at a wall instead).
  int MoveAlongSurface(const PolyGraph& g, dtPolyRef startRef, const float* startPos, const float* endPos,
                       float* result, dtPolyRef* visited, int maxVisited, dtPolyRef* inside = nullptr);

  // Polygons from start to end (or toward the polygon nearest the end when
  // it cannot be reached) into path; returns how many, at most maxPath (the
  // path's start kept when it is longer). 0 for references not on the graph.
  int FindPath(const PolyGraph& g, dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
               dtPolyRef* path, int maxPath);

 private:
  struct Node {
    float pos[3];
    float cost, total;
    float toEnd;  // heuristic from pos, known once pos is
    int parent;   // polygon index, -1 at the start
    unsigned stamp;
    unsigned char flags;
  };
  void Push(int i);
  int Pop();
  void Modify(int i);
  void BubbleUp(int at, int i);
  void TrickleDown(int at, int i);

  std::vector<Node> nodes_;
  // The open list: a binary heap on total, each entry with its node's total
  // beside it, so that sifting reads no node.
  struct HeapEntry {
    float total;
    int node;
  };
  std::vector<HeapEntry> heap_;
  int heapSize_ = 0;
  unsigned stamp_ = 0;

  // The surface walk's scratch, by polygon.
  struct WalkNode {
    unsigned seen = 0, closed = 0;  // stamps
    int parent = -1;
  };
  std::vector<WalkNode> walk_;
  unsigned walkStamp_ = 0;
};

}  // namespace fh
