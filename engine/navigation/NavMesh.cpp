// Builds a single-tile Detour mesh with Recast from a flat rectangle and
// obstacle polygons.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMeshImpl.h"

namespace fh {

namespace {

// Size of the query's node pool, which bounds how much of the mesh one search can explore.
constexpr int kMaxNodes = 4096;
constexpr int kMaxPath = 512;
constexpr long long kMaxCells = 16'000'000;

// Even-odd crossing test, so the polygon's winding does not matter. The division is reached only
// when a and b differ in y.
bool InsidePolygon(const std::vector<Vec2>& poly, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2& a = poly[i];
    const Vec2& b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Frees Recast's intermediate data on every way out.
struct RecastData {
  rcHeightfield* hf = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcContourSet* cset = rcAllocContourSet();
  rcPolyMesh* pmesh = rcAllocPolyMesh();
  ~RecastData() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
  }
};

}  // namespace

// Defined here, where Impl is a complete type, as deleting it through impl_ requires.
NavMesh::~NavMesh() = default;

// Runs Recast's steps in their fixed order: rasterize the ground, cut out the obstacles, shrink by
// the agent radius, then regions, contours and polygons, which Detour packs into one tile. On bad
// input or a failed step it returns null with the reason in error.
std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshInput& in, std::string& error) {
  auto finite = [](Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
  if (!finite(in.min) || !finite(in.max) || !(in.max.x > in.min.x) || !(in.max.y > in.min.y)) {
    error = "the walkable rectangle is empty (max must be above min in x and y)";
    return nullptr;
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(in.agentRadius >= 0) || !std::isfinite(in.agentRadius)) {
    error = "agentRadius must be 0 or more";
    return nullptr;
  }
  for (auto& poly : in.obstacles) {
    if (poly.size() < 3) {
      error = "an obstacle polygon needs at least 3 points";
      return nullptr;
    }
    for (Vec2 p : poly)
      if (!finite(p)) {
        error = "an obstacle polygon has a point that is not a number";
        return nullptr;
      }
  }

  // Cells a third of the agent radius wide (edges land within a cell of
  // where they belong), coarser only for very large surfaces.
  const float width = in.max.x - in.min.x, depth = in.max.y - in.min.y;
  // A radius of 0.6 gives cells of 0.2, and a radius of 0 the minimum of 0.05. The loop then
  // doubles the size until the grid fits: a 1000 by 1000 surface starting at 0.05 ends at 0.4,
  // about 6 million cells.
  float cs = std::clamp(in.agentRadius / 3, 0.05f, 0.25f);
  while (static_cast<long long>(width / cs) * static_cast<long long>(depth / cs) > kMaxCells) cs *= 2;

  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = 0.1f;
  cfg.walkableSlopeAngle = 45;
  cfg.walkableHeight = 2;
  cfg.walkableClimb = 1;
  // Rounded up to whole cells. The small subtraction keeps an exact multiple from gaining a cell
  // through float error: 0.6 / 0.2 must give 3, not 4. A radius of 0 gives 0, which skips the
  // erosion below.
  cfg.walkableRadius = static_cast<int>(std::ceil(in.agentRadius / cs - 1e-4f));
  cfg.maxEdgeLen = 0;
  cfg.maxSimplificationError = 0.5f;
  cfg.minRegionArea = 4;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  // The game's y becomes Recast's z; Recast's y is height, with the ground at 0 in the middle of
  // the box.
  cfg.bmin[0] = in.min.x;
  cfg.bmin[1] = -1;
  cfg.bmin[2] = in.min.y;
  cfg.bmax[0] = in.max.x;
  cfg.bmax[1] = 1;
  cfg.bmax[2] = in.max.y;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  RecastData d;
  auto fail = [&](const char* why) {
    error = why;
    return nullptr;
  };
  if (!d.hf || !d.chf || !d.cset || !d.pmesh) return fail("out of memory");
  if (!rcCreateHeightfield(&ctx, *d.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("cannot create the height field");

  // The ground: two triangles over the rectangle, all walkable.
  const float verts[] = {in.min.x, 0, in.min.y, in.max.x, 0, in.min.y, in.max.x, 0, in.max.y, in.min.x, 0, in.max.y};
  const int tris[] = {0, 2, 1, 0, 3, 2};
  const unsigned char areas[] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
  if (!rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *d.hf, 1)) return fail("cannot rasterize the ground");
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *d.hf, *d.chf))
    return fail("cannot build the compact height field");

  // Obstacles: cells whose centre lies inside a polygon are not walkable.
  rcCompactHeightfield& chf = *d.chf;
  for (auto& poly : in.obstacles) {
    Vec2 lo = poly[0], hi = poly[0];
    for (Vec2 p : poly) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The cells under the polygon's bounding box, clamped to the grid; an obstacle wholly outside
    // leaves an empty range. With cells of 0.25 from 0, an obstacle from x 1 to 2 gives cells 4 to
    // 8, and the centre test then drops cell 8 (centre 2.125).
    int x0 = std::max(0, static_cast<int>(std::floor((lo.x - cfg.bmin[0]) / cs)));
    int x1 = std::min(chf.width - 1, static_cast<int>(std::floor((hi.x - cfg.bmin[0]) / cs)));
    int z0 = std::max(0, static_cast<int>(std::floor((lo.y - cfg.bmin[2]) / cs)));
    int z1 = std::min(chf.height - 1, static_cast<int>(std::floor((hi.y - cfg.bmin[2]) / cs)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        float cx = cfg.bmin[0] + (x + 0.5f) * cs, cz = cfg.bmin[2] + (z + 0.5f) * cs;
        if (!InsidePolygon(poly, cx, cz)) continue;
        const rcCompactCell& cell = chf.cells[x + z * chf.width];
        for (unsigned i = cell.index, n = cell.index + cell.count; i < n; ++i) chf.areas[i] = RC_NULL_AREA;
      }
  }
  // Has to follow the obstacle marking and precede the distance field: it shrinks the ground away
  // from obstacles and the outer border alike, so that an agent's centre can go anywhere on the
  // finished mesh.
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, chf))
    return fail("cannot grow the obstacles by the agent radius");
  if (!rcBuildDistanceField(&ctx, chf)) return fail("cannot build the distance field");
  if (!rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("cannot build regions");
  if (!rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *d.cset))
    return fail("cannot build contours");
  if (!rcBuildPolyMesh(&ctx, *d.cset, cfg.maxVertsPerPoly, *d.pmesh)) return fail("cannot build polygons");
  if (d.pmesh->npolys == 0) return fail("nothing walkable is left once obstacles and edges are grown by agentRadius");
  // Detour indexes vertices with 16 bits; checking here gives a clearer message than its own
  // refusal would.
  if (d.pmesh->nverts >= 0xffff) return fail("the surface is too detailed (too many vertices)");
  // The flags come out of Recast as 0, and a default Detour filter passes only polygons with some
  // bit set, so without this no path would be found.
  for (int i = 0; i < d.pmesh->npolys; ++i) d.pmesh->flags[i] = 1;

  dtNavMeshCreateParams params{};
  params.verts = d.pmesh->verts;
  params.vertCount = d.pmesh->nverts;
  params.polys = d.pmesh->polys;
  params.polyAreas = d.pmesh->areas;
  params.polyFlags = d.pmesh->flags;
  params.polyCount = d.pmesh->npolys;
  params.nvp = d.pmesh->nvp;
  // The ground is flat: no detail mesh; Detour fans the polygons itself.
  params.walkableHeight = cfg.walkableHeight * cfg.ch;
  params.walkableRadius = in.agentRadius;
  // Detour takes world units where Recast's settings count cells: a climb of 1 cell of 0.1 is 0.1.
  params.walkableClimb = cfg.walkableClimb * cfg.ch;
  rcVcopy(params.bmin, d.pmesh->bmin);
  rcVcopy(params.bmax, d.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("cannot create the Detour mesh data");

  std::unique_ptr<NavMesh> out(new NavMesh());
  out->impl_ = std::make_unique<Impl>();
  Impl& im = *out->impl_;
  im.mesh.reset(dtAllocNavMesh());
  // Once init succeeds, the mesh owns data and frees it, by DT_TILE_FREE_DATA. Until then it
  // belongs to this function, hence the dtFree on failure.
  if (!im.mesh || dtStatusFailed(im.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("cannot initialise the Detour mesh");
  }
  im.query.reset(dtAllocNavMeshQuery());
  if (!im.query || dtStatusFailed(im.query->init(im.mesh.get(), kMaxNodes)))
    return fail("cannot initialise the mesh query");
  // False is not an error here: the mesh is still returned, only without the corner table.
  im.hasCorners = im.corners.Build(*im.mesh);
  rcVcopy(im.bmin, cfg.bmin);
  rcVcopy(im.bmax, cfg.bmax);
  // At least 1 unit, or four radii for larger agents: a radius of 0.5 gives 2.
  const float reach = std::max(1.0f, in.agentRadius * 4);
  im.nearExtents[0] = im.nearExtents[2] = reach;
  im.nearExtents[1] = 2;
  im.allExtents[0] = width + 1;
  im.allExtents[1] = 2;
  im.allExtents[2] = depth + 1;
  return out;
}

int NavMesh::polygonCount() const {
  const dtNavMesh* m = impl_->mesh.get();
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

bool NavMesh::NearestPoint(Vec2 p, Vec2& out) const {
  float q[3], r[3];
  Impl::ToDt(p, q);
  // When no polygon is found, out is left as it was.
  if (!impl_->Nearest(q, r)) return false;
  out = Impl::FromDt(r);
  return true;
}

// Moves both points onto the mesh, finds the polygons between them, then pulls the path tight into
// corners. Empty when either point has no polygon near enough.
std::vector<Vec2> NavMesh::FindPath(Vec2 from, Vec2 to) const {
  Impl& im = *impl_;
  float a[3], b[3], sa[3], sb[3];
  Impl::ToDt(from, a);
  Impl::ToDt(to, b);
  dtPolyRef ra = im.Nearest(a, sa), rb = im.Nearest(b, sb);
  std::vector<Vec2> out;
  if (!ra || !rb) return out;
  dtPolyRef path[kMaxPath];
  int n = 0;
  im.query->findPath(ra, rb, sa, sb, &im.filter, path, &n, kMaxPath);
  if (n == 0) return out;
  // When the target cannot be reached, or the search runs out of room, Detour gives a path to the
  // nearest polygon it got to. The end is moved onto that polygon, so the corners stop there.
  if (path[n - 1] != rb) im.query->closestPointOnPoly(path[n - 1], sb, sb, nullptr);
  float corners[kMaxPath * 3];
  int nc = 0;
  im.query->findStraightPath(sa, sb, path, n, corners, nullptr, nullptr, &nc, kMaxPath);
  for (int i = 0; i < nc; ++i) out.push_back(Impl::FromDt(&corners[i * 3]));
  return out;
}

}  // namespace fh
