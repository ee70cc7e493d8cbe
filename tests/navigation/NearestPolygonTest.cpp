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

// The nearest polygon and point: the quick search over a point's own
// polygons gives exactly the wide search's answer, on polygons' corners and
// edges (where polygons tie) and off the mesh too.
TEST(NearestPolygon, QuickSearchGivesTheWideSearchsAnswer) {
  NavMeshInput in;
  in.min = {0, 0};
  in.max = {40, 24};
  in.agentRadius = 0.3f;
  for (auto r : {Rect(4, 3, 4, 2), Rect(18, 10.5f, 4, 3), Rect(10, 9, 2, 6), Rect(16, 20, 8, 1.5f)})
    in.obstacles.push_back(r);
  std::string error;
  auto mesh = NavMesh::Build(in, error);
  ASSERT_TRUE(mesh) << error;
  const NavMesh::Impl& m = mesh->impl();
  std::vector<Vec2> points;
  const dtNavMesh& dm = *m.mesh;
  for (int t = 0; t < dm.getMaxTiles(); ++t) {
    const dtMeshTile* tile = dm.getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      for (int v = 0; v < poly.vertCount; ++v) {
        const float* a = &tile->verts[poly.verts[v] * 3];
        const float* b = &tile->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
        points.push_back({a[0], a[2]});
        points.push_back({(a[0] + b[0]) / 2, (a[2] + b[2]) / 2});
      }
    }
  }
  ASSERT_GT(points.size(), 20u);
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

}  // namespace
}  // namespace fh
