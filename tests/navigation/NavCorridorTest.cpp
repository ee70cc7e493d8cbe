/*
 * Drives NavCorridor and Detour's dtPathCorridor through the same random moves and demands equal
 * results, bit for bit. Each walker has three corridors started from one polygon and path:
 * Detour's is the reference, one of ours works over the mesh's graph tables, and one has no graph
 * and goes through Detour's query. They are compared after each move, so a difference shows at the
 * move that caused it. A second test hands the corridor a polygon reference that the tables do not
 * hold.
 */
#include <gtest/gtest.h>

#include <DetourPathCorridor.h>

#include <random>
#include <string>

#include "engine/navigation/NavCorridor.h"
#include "engine/navigation/NavMeshImpl.h"

namespace fh {
namespace {

std::vector<Vec2> Rect(float left, float top, float w, float h) {
  return {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
}

// Compares with ASSERT_EQ, not a tolerance, because a rounding difference would grow over later
// moves. A failed assertion leaves only this helper, and the test goes on with the next
// comparison.
void ExpectSame(const NavCorridor& ours, const dtPathCorridor& theirs, const std::string& where) {
  ASSERT_EQ(ours.getPathCount(), theirs.getPathCount()) << where;
  for (int i = 0; i < ours.getPathCount(); ++i) ASSERT_EQ(ours.getPath()[i], theirs.getPath()[i]) << where;
  for (int c = 0; c < 3; ++c) {
    ASSERT_EQ(ours.getPos()[c], theirs.getPos()[c]) << where << " position";
    ASSERT_EQ(ours.getTarget()[c], theirs.getTarget()[c]) << where << " target";
  }
}

// Walkers on a mesh with walls, islands and narrow gaps: every move of our
// corridor, over the mesh's tables and over Detour's queries alike, leaves
// exactly what Detour's corridor has (the agents walk as they always did).
TEST(NavCorridor, MovesExactlyAsDetoursCorridor) {
  NavMeshInput in;
  in.min = {0, 0};
  in.max = {40, 24};
  in.agentRadius = 0.3f;
  for (auto r : {Rect(4, 3, 4, 2), Rect(32, 3, 4, 2), Rect(18, 10.5f, 4, 3), Rect(10, 9, 2, 6), Rect(28, 9, 2, 6),
                 Rect(16, 20, 8, 1.5f), Rect(24, 16, 6, 1), Rect(24, 19, 6, 1), Rect(24, 16, 1, 4), Rect(29, 16, 1, 4)})
    in.obstacles.push_back(r);
  in.obstacles.push_back({{2, 20}, {6, 19}, {5, 23}});
  std::string error;
  auto mesh = NavMesh::Build(in, error);
  ASSERT_TRUE(mesh) << error;
  NavMesh::Impl& m = mesh->impl();
  ASSERT_TRUE(m.hasGraph);
  ASSERT_TRUE(m.graph.flat);
  PolySearch search;
  const NavQueryContext tables{&m.graph, &search, m.query, &m.filter};
  const NavQueryContext detour{nullptr, nullptr, m.query, &m.filter};

  // The fixed seed repeats the same walkers on each run, so a failure's "walker N move M" can be
  // found again. The ranges reach 1 unit past the 40 x 24 floor, so some points lie off the mesh
  // and Nearest has to bring them onto it.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> ux(-1, 41), uy(-1, 25), step(-1, 1), jump(-6, 6);
  for (int walker = 0; walker < 200; ++walker) {
    float p[3], np[3];
    NavMesh::Impl::ToDt({ux(rng), uy(rng)}, p);
    const dtPolyRef ref = m.Nearest(p, np);
    ASSERT_TRUE(ref);
    dtPathCorridor theirs;
    theirs.init(NavCorridor::kMaxPath);
    theirs.reset(ref, np);
    NavCorridor viaTables, viaDetour;
    viaTables.reset(ref, np);
    viaDetour.reset(ref, np);
    // A path to somewhere, then moves of both ends: small steps, long jumps
    // (across walls, off the mesh), now and then a shortcut.
    float goal[3], gp[3];
    NavMesh::Impl::ToDt({ux(rng), uy(rng)}, goal);
    const dtPolyRef gref = m.Nearest(goal, gp);
    dtPolyRef path[256];
    int n = 0;
    m.query->findPath(ref, gref, np, gp, &m.filter, path, &n, 256);
    ASSERT_GT(n, 0);
    theirs.setCorridor(gp, path, n);
    viaTables.setCorridor(gp, path, n);
    viaDetour.setCorridor(gp, path, n);
    for (int move = 0; move < 40; ++move) {
      const std::string where = "walker " + std::to_string(walker) + " move " + std::to_string(move);
      // Moves 3, 10, 17 and so on jump up to 6 units per axis, the others at most 0.3. Every third
      // move shifts the target instead of the position; move 17 is both, a long jump of the
      // target.
      const bool far = move % 7 == 3;
      // Reading the start from Detour's corridor gives all three the same point. The coordinates
      // are copied into the new point before a move changes them.
      const float* from = (move % 3 == 2) ? theirs.getTarget() : theirs.getPos();
      float to[3] = {from[0] + (far ? jump(rng) : step(rng) * 0.3f), 0, from[2] + (far ? jump(rng) : step(rng) * 0.3f)};
      if (move % 3 == 2) {
        const bool a = theirs.moveTargetPosition(to, m.query, &m.filter);
        EXPECT_EQ(viaTables.moveTargetPosition(to, tables), a) << where;
        EXPECT_EQ(viaDetour.moveTargetPosition(to, detour), a) << where;
      } else {
        const bool a = theirs.movePosition(to, m.query, &m.filter);
        EXPECT_EQ(viaTables.movePosition(to, tables), a) << where;
        EXPECT_EQ(viaDetour.movePosition(to, detour), a) << where;
      }
      if (move % 4 == 0 && theirs.getPathCount() > 1) {
        float corners[4 * 3];
        unsigned char flags[4];
        dtPolyRef polys[4];
        const int nc = theirs.findCorners(corners, flags, polys, 4, m.query, &m.filter);
        // The shortcut aims at the second corner, which starts at index 3 because a corner takes
        // three floats. With one corner those floats were never written.
        if (nc > 1) {
          theirs.optimizePathVisibility(&corners[3], 9, m.query, &m.filter);
          viaTables.optimizePathVisibility(&corners[3], 9, tables);
          viaDetour.optimizePathVisibility(&corners[3], 9, detour);
        }
      }
      ExpectSame(viaTables, theirs, where + " (tables)");
      ExpectSame(viaDetour, theirs, where + " (Detour)");
    }
  }
}

TEST(NavCorridor, MoveFromAPolygonOffTheTablesFails) {
  NavMeshInput in;
  in.min = {0, 0};
  in.max = {10, 10};
  std::string error;
  auto mesh = NavMesh::Build(in, error);
  ASSERT_TRUE(mesh) << error;
  NavMesh::Impl& m = mesh->impl();
  PolySearch search;
  const NavQueryContext tables{&m.graph, &search, m.query, &m.filter};
  NavCorridor c;
  float p[3] = {5, 0, 5};
  // The extra high bit makes a reference outside the small floor's tables. Both kinds of move must
  // then return false, and x must stay at 5 instead of becoming 6.
  c.reset(m.graph.base | (1u << 20), p);
  float to[3] = {6, 0, 5};
  EXPECT_FALSE(c.movePosition(to, tables));
  EXPECT_FALSE(c.moveTargetPosition(to, tables));
  EXPECT_EQ(c.getPos()[0], 5);
}

}  // namespace
}  // namespace fh
