#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshImpl.h"

namespace fh {
namespace {

std::vector<Vec2> Rect(float left, float top, float w, float h) {
  return {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
}

std::unique_ptr<NavMesh> BuildMesh(const NavMeshInput& in) {
  std::string error;
  auto m = NavMesh::Build(in, error);
  EXPECT_TRUE(m) << error;
  return m;
}

// Random queries over the mesh: the graph search must give exactly Detour's
// polygon path (the agents' paths, and so headless runs, stay as they were).
void ExpectSameAsDetour(const NavMesh& mesh, Vec2 lo, Vec2 hi, int queries, int maxPath = 256, int* partials = nullptr) {
  NavMesh::Impl& m = mesh.impl();
  ASSERT_TRUE(m.hasGraph);
  PolySearch search;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> ux(lo.x, hi.x), uy(lo.y, hi.y);
  std::vector<dtPolyRef> ours(maxPath), theirs(maxPath);
  int partial = 0;
  for (int q = 0; q < queries; ++q) {
    float a[3], b[3], sa[3], sb[3];
    NavMesh::Impl::ToDt({ux(rng), uy(rng)}, a);
    NavMesh::Impl::ToDt({ux(rng), uy(rng)}, b);
    dtPolyRef ra = m.Nearest(a, sa), rb = m.Nearest(b, sb);
    ASSERT_TRUE(ra && rb);
    int n = 0;
    dtStatus st = m.query->findPath(ra, rb, sa, sb, &m.filter, theirs.data(), &n, maxPath);
    if (st & DT_PARTIAL_RESULT) partial++;
    int k = search.FindPath(m.graph, ra, rb, sa, sb, ours.data(), maxPath);
    ASSERT_EQ(k, n) << "query " << q;
    for (int i = 0; i < n; ++i) ASSERT_EQ(ours[i], theirs[i]) << "query " << q << " polygon " << i;
    // The corners along it, from the raw points (off their polygons at
    // times, so the ends are clamped to the polygons' edges), as many as an
    // agent asks for and all of them.
    for (int maxCorners : {4, 64}) {
      float pa[64 * 3], pb[64 * 3];
      unsigned char fa[64], fb[64];
      dtPolyRef ca[64], cb[64];
      int na = 0;
      m.query->findStraightPath(a, b, theirs.data(), n, pa, fa, ca, &na, maxCorners);
      int nb = m.graph.StraightPath(a, b, ours.data(), k, pb, fb, cb, maxCorners);
      ASSERT_EQ(nb, na) << "query " << q << " corners";
      for (int i = 0; i < na; ++i) {
        ASSERT_EQ(fb[i], fa[i]) << "query " << q << " corner " << i;
        ASSERT_EQ(cb[i], ca[i]) << "query " << q << " corner " << i;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(pb[i * 3 + c], pa[i * 3 + c]) << "query " << q << " corner " << i;
      }
    }
  }
  if (partials) *partials = partial;
}

TEST(PolyPathSearch, GivesDetoursPathOnTheChaseArena) {
  NavMeshInput in;
  in.min = {0, 0};
  in.max = {40, 24};
  in.agentRadius = 0.3f;
  for (auto r : {Rect(4, 3, 4, 2), Rect(32, 3, 4, 2), Rect(4, 19, 4, 2), Rect(32, 19, 4, 2), Rect(18, 10.5f, 4, 3),
                 Rect(10, 9, 2, 6), Rect(28, 9, 2, 6), Rect(16, 20, 8, 1.5f)})
    in.obstacles.push_back(r);
  auto mesh = BuildMesh(in);
  ASSERT_TRUE(mesh);
  ExpectSameAsDetour(*mesh, in.min, in.max, 3000);
  // Paths cut short keep their start, as Detour's do.
  ExpectSameAsDetour(*mesh, in.min, in.max, 300, 3);
}

TEST(PolyPathSearch, GivesDetoursPartialPathTowardAnUnreachableIsland) {
  // A closed ring of walls: its inside is an island the outside cannot reach.
  NavMeshInput in;
  in.min = {-10, -10};
  in.max = {10, 10};
  in.obstacles = {Rect(-4, -4, 8, 1), Rect(-4, 3, 8, 1), Rect(-4, -4, 1, 8), Rect(3, -4, 1, 8),
                  {{6, 6}, {8, 6.5f}, {7, 8}}};
  auto mesh = BuildMesh(in);
  ASSERT_TRUE(mesh);
  NavMesh::Impl& m = mesh->impl();
  float a[3], b[3], sa[3], sb[3];
  NavMesh::Impl::ToDt({-8, -8}, a);
  NavMesh::Impl::ToDt({0, 0}, b);
  dtPolyRef ra = m.Nearest(a, sa), rb = m.Nearest(b, sb);
  dtPolyRef path[64];
  PolySearch search;
  int n = search.FindPath(m.graph, ra, rb, sa, sb, path, 64);
  ASSERT_GT(n, 0);
  EXPECT_NE(path[n - 1], rb);  // ends next to the ring, not inside it
  int partial = 0;
  ExpectSameAsDetour(*mesh, in.min, in.max, 2000, 256, &partial);
  EXPECT_GT(partial, 0);
}

// The nearest polygon and point: the quick search over a point's own
// polygons gives exactly the wide search's answer, on polygons' corners and
// edges (where polygons tie) and off the mesh too.
TEST(PolyPathSearch, NearestPolygonIsTheWideSearchs) {
  NavMeshInput in;
  in.min = {0, 0};
  in.max = {40, 24};
  in.agentRadius = 0.3f;
  for (auto r : {Rect(4, 3, 4, 2), Rect(18, 10.5f, 4, 3), Rect(10, 9, 2, 6), Rect(16, 20, 8, 1.5f)})
    in.obstacles.push_back(r);
  auto mesh = BuildMesh(in);
  ASSERT_TRUE(mesh);
  NavMesh::Impl& m = mesh->impl();
  std::vector<Vec2> points;
  for (size_t v = 0; v + 2 < m.graph.verts.size(); v += 3) points.push_back({m.graph.verts[v], m.graph.verts[v + 2]});
  for (size_t e = 0; e + 2 < m.graph.edgeMid.size(); e += 3)
    points.push_back({m.graph.edgeMid[e], m.graph.edgeMid[e + 2]});
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> ux(-2, 42), uy(-2, 26);  // off the arena's edge too
  for (int i = 0; i < 3000; ++i) points.push_back({ux(rng), uy(rng)});
  points.push_back({20, 12});  // inside an obstacle
  int over = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    float p[3], ours[3], theirs[3];
    NavMesh::Impl::ToDt(points[i], p);
    dtPolyRef mine = m.Nearest(p, ours);
    dtPolyRef wide = 0;
    bool isOver = false;
    m.query->findNearestPoly(p, m.nearExtents, &m.filter, &wide, theirs, &isOver);
    if (!wide) m.query->findNearestPoly(p, m.allExtents, &m.filter, &wide, theirs);
    over += isOver ? 1 : 0;
    ASSERT_EQ(mine, wide) << "point " << i << " (" << points[i].x << ", " << points[i].y << ")";
    for (int c = 0; c < 3; ++c) ASSERT_EQ(ours[c], theirs[c]) << "point " << i;
  }
  EXPECT_GT(over, 1000);  // most points lie on the mesh
}

TEST(PolyPathSearch, RejectsReferencesOffTheGraph) {
  NavMeshInput in;
  in.min = {0, 0};
  in.max = {10, 10};
  auto mesh = BuildMesh(in);
  ASSERT_TRUE(mesh);
  NavMesh::Impl& m = mesh->impl();
  float p[3] = {5, 0, 5}, sp[3];
  dtPolyRef r = m.Nearest(p, sp);
  dtPolyRef path[4];
  PolySearch search;
  EXPECT_EQ(search.FindPath(m.graph, 0, r, sp, sp, path, 4), 0);
  EXPECT_EQ(search.FindPath(m.graph, r, r + (1u << 20), sp, sp, path, 4), 0);
  EXPECT_EQ(search.FindPath(m.graph, r, r, sp, sp, path, 4), 1);
  float pts[12];
  unsigned char flags[4];
  dtPolyRef refs[4];
  dtPolyRef bad[2] = {r, r + (1u << 20)};
  EXPECT_EQ(m.graph.StraightPath(sp, sp, bad, 2, pts, flags, refs, 4), -1) << "an end off the graph";
  EXPECT_EQ(m.graph.StraightPath(sp, sp, bad, 0, pts, flags, refs, 4), -1) << "no path";
}

}  // namespace
}  // namespace fh
