/*
 * Compares the navigation mesh's corner table with Detour's own straight path search. For each
 * random query Detour finds one corridor of polygons, and both searches then turn that same
 * corridor into corners, which must agree in count, flags, polygon references and coordinates. A
 * second test hands the table corridors it cannot resolve and expects -1 instead of corners.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshImpl.h"

namespace fh {
namespace {

// Corners in order round the box: Rect(4, 3, 4, 2) gives (4, 3), (8, 3), (8, 5), (4, 5).
std::vector<Vec2> Rect(float left, float top, float w, float h) {
  return {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
}

// Random paths over meshes with obstacles, narrow gaps and an island that
// cannot be reached (partial paths): the table's corners are exactly
// Detour's, from raw ends (off their polygons at times, so the ends are
// clamped to the polygons' edges), as many as an agent asks for and all.
TEST(CornerTable, GivesDetoursCorners) {
  struct Case {
    const char* name;
    Vec2 min, max;
    std::vector<std::vector<Vec2>> obstacles;
  };
  const Case cases[] = {
      {"chase arena",
       {0, 0},
       {40, 24},
       {Rect(4, 3, 4, 2), Rect(32, 3, 4, 2), Rect(4, 19, 4, 2), Rect(32, 19, 4, 2), Rect(18, 10.5f, 4, 3),
        Rect(10, 9, 2, 6), Rect(28, 9, 2, 6), Rect(16, 20, 8, 1.5f), {{2, 20}, {6, 19}, {5, 23}}}},
      {"walled island",
       {-10, -10},
       {10, 10},
       {Rect(-4, -4, 8, 1), Rect(-4, 3, 8, 1), Rect(-4, -4, 1, 8), Rect(3, -4, 1, 8), {{6, 6}, {8, 6.5f}, {7, 8}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshInput in;
    in.min = c.min;
    in.max = c.max;
    in.obstacles = c.obstacles;
    std::string error;
    auto mesh = NavMesh::Build(in, error);
    ASSERT_TRUE(mesh) << error;
    const NavMesh::Impl& m = mesh->impl();
    ASSERT_TRUE(m.hasCorners);
    // The fixed seed repeats the same queries on each run, so the query number in a failure
    // message can be found again. The range reaches one unit past the mesh's bounds, which puts
    // some ends outside it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(c.min.x - 1, c.max.x + 1), uy(c.min.y - 1, c.max.y + 1);
    int partial = 0;
    for (int q = 0; q < 2000; ++q) {
      float a[3], b[3], sa[3], sb[3];
      NavMesh::Impl::ToDt({ux(rng), uy(rng)}, a);
      NavMesh::Impl::ToDt({ux(rng), uy(rng)}, b);
      const dtPolyRef ra = m.Nearest(a, sa), rb = m.Nearest(b, sb);
      ASSERT_TRUE(ra && rb);
      dtPolyRef path[256];
      int n = 0;
      // The corridor is searched from the snapped points sa and sb, while the corner searches
      // below get the raw a and b, so their clamping is tested too.
      if (m.query->findPath(ra, rb, sa, sb, &m.filter, path, &n, 256) & DT_PARTIAL_RESULT) partial++;
      ASSERT_GT(n, 0);
      // 1 and 4 cut longer paths short, to test stopping at a full buffer; 64 is the size of the
      // arrays below and must not exceed it.
      for (int maxCorners : {1, 4, 64}) {
        float pa[64 * 3], pb[64 * 3];
        unsigned char fa[64], fb[64];
        dtPolyRef ca[64], cb[64];
        int na = 0;
        m.query->findStraightPath(a, b, path, n, pa, fa, ca, &na, maxCorners);
        const int nb = m.corners.StraightPath(a, b, path, n, pb, fb, cb, maxCorners);
        ASSERT_EQ(nb, na) << "query " << q << ", at most " << maxCorners;
        for (int i = 0; i < na; ++i) {
          ASSERT_EQ(fb[i], fa[i]) << "query " << q << " corner " << i;
          ASSERT_EQ(cb[i], ca[i]) << "query " << q << " corner " << i;
          // Exact equality, with no tolerance: the table has to do the same arithmetic as Detour,
          // not just come close.
          for (int k = 0; k < 3; ++k) ASSERT_EQ(pb[i * 3 + k], pa[i * 3 + k]) << "query " << q << " corner " << i;
        }
      }
    }
    // The four walls close off the middle, so some queries must end in partial paths; a count of
    // zero would mean that case was never tested.
    if (std::string(c.name) == "walled island") {
      EXPECT_GT(partial, 0);
    }
  }
}

TEST(CornerTable, RefusesPathsWhoseEndsAreNotInTheTable) {
  NavMeshInput in;
  in.min = {0, 0};
  in.max = {10, 10};
  std::string error;
  auto mesh = NavMesh::Build(in, error);
  ASSERT_TRUE(mesh) << error;
  const NavMesh::Impl& m = mesh->impl();
  // The middle of the 10 by 10 floor: Detour's second coordinate is the height.
  float p[3] = {5, 0, 5}, sp[3];
  const dtPolyRef r = m.Nearest(p, sp);
  float pts[12];
  unsigned char flags[4];
  dtPolyRef refs[4];
  // A reference moved far from the mesh's real one, tried below as the last and as the first
  // polygon, next to the null reference 0.
  const dtPolyRef foreign = r + (1u << 20);
  for (auto path : {std::vector<dtPolyRef>{r, foreign}, std::vector<dtPolyRef>{foreign, r}, std::vector<dtPolyRef>{0}})
    EXPECT_EQ(m.corners.StraightPath(sp, sp, path.data(), static_cast<int>(path.size()), pts, flags, refs, 4), -1);
  const dtPolyRef one[] = {r};
  EXPECT_EQ(m.corners.StraightPath(sp, sp, one, 1, pts, flags, refs, 4), 1) << "start and end in one polygon";
}

}  // namespace
}  // namespace fh
