/*
 * Keeps one Detour mesh for the loaded scene and walks the agents over it. Components find the
 * system through the current engine and only register themselves or store a wish; the walking is
 * done in AfterFrameTicks, which first brings the mesh up to date and then updates the agents one
 * after another in the order they attached. An agent's update runs from its position to its
 * corridor, on to the destination, the next corners and a velocity, and ends in a body's velocity
 * or a moved transform. Corridors and cached destinations hold polygon references that mean
 * something only in the mesh they came from, so replacing the mesh must reset both.
 */
#include "engine/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "engine/core/Time.h"
#include "engine/navigation/NavMeshImpl.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace fh {

namespace nav_detail {

// One agent's navigation: its Detour path corridor, kept between frames.
struct AgentState {
  explicit AgentState(NavAgent& a) : agent(&a) {}
  NavAgent* agent;
  dtPathCorridor corridor;
  bool placed = false;   // the corridor starts on the mesh at the agent
  bool planned = false;  // the corridor leads toward `request`
  float request[3] = {0, 0, 0};  // the on-mesh destination last asked for
  Vec2 vel;
  float remaining = -1;
  unsigned phase = 0;    // staggers the agents' full re-plans
  // Looked up once, on the agent's first active update; rbLooked tells "has none" from "not looked
  // yet", so agents without a body do not search again each tick.
  Rigidbody2D* rb = nullptr;
  bool rbLooked = false;
};

}  // namespace nav_detail

using nav_detail::AgentState;

namespace {

constexpr int kMaxCorners = 4;  // beyond them the remaining distance is a straight line
constexpr unsigned kSmoothEvery = 4;  // ticks between two shortcuts of an agent's corridor
// Polygons a corridor keeps; a planned path has fewer, as the corridor
// takes only paths shorter than its room.
constexpr int kMaxCorridor = 256;
constexpr int kMaxPlan = kMaxCorridor - 1;
constexpr float kCornerSkip = 1.0f / 32;  // a corner this close is passed
constexpr float kReturnTime = 0.25f;  // seconds in which a body pushed off the mesh heads back onto it

// Null without a current engine, so components attached or detached then simply do nothing here.
NavigationSystem* Sys() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().GetSystem<NavigationSystem>();
}

// Names from the root down, as in "level/enemies/orc", for error messages.
std::string PathOf(const GameObject& o) {
  std::string p = o.name;
  for (Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

float Dist2D(const float* a, const float* b) { return std::sqrt(dtVdist2DSqr(a, b)); }

void LoadPolygons(std::vector<std::vector<Vec2>>& v, const json& j, LoadContext& ctx) {
  FieldTraits<std::vector<std::vector<Vec2>>>::load(v, j, ctx);
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].size() < 3) ctx.fail("obstacle " + std::to_string(i) + " needs at least 3 points [x, y]");
}

// The corridor's next corners: dtPathCorridor::findCorners, with the funnel
// read from the mesh's corner table where it has one.
int FindCorners(const NavMesh::Impl& m, dtPathCorridor& cor, float* corners, unsigned char* flags, dtPolyRef* polys,
                dtNavMeshQuery* query) {
  // -1 stands for "no answer": the mesh has no table, or StraightPath returned a negative count.
  // Detour's own search then takes over.
  const int n = m.hasCorners ? m.corners.StraightPath(cor.getPos(), cor.getTarget(), cor.getPath(),
                                                      cor.getPathCount(), corners, flags, polys, kMaxCorners)
                             : -1;
  if (n < 0) return cor.findCorners(corners, flags, polys, kMaxCorners, query, &m.filter);
  // Corners on the agent itself are passed, as the corridor's own do.
  constexpr float kMinTargetDist = 0.01f;
  int skip = 0;
  while (skip < n && dtVdist2DSqr(&corners[skip * 3], cor.getPos()) <= kMinTargetDist * kMinTargetDist) skip++;
  // Moves the kept corners to the front in place; going upward is needed, as each is read before
  // its slot is overwritten. The flags move along, so the end flag stays with its corner.
  for (int i = skip; i < n; ++i) {
    dtVcopy(&corners[(i - skip) * 3], &corners[i * 3]);
    flags[i - skip] = flags[i];
    polys[i - skip] = polys[i];
  }
  return n - skip;
}

}  // namespace

// Nearest mesh points of recent destinations: a crowd chasing one target asks
// for the same point many times per frame.
struct NavigationSystem::DestinationCache {
  struct Entry {
    Vec2 dest;
    dtPolyRef ref = 0;
    float pt[3] = {0, 0, 0};
    // Marks a filled slot; without it an empty one would pass for a cached destination at (0, 0).
    bool used = false;
  };
  std::array<Entry, 8> entries;
  size_t next = 0;

  // Matches only an exactly equal destination; a miss overwrites the slots in turn, so the ninth
  // distinct point replaces the first. The reference returned points into the cache: use it before
  // further calls to Get or Clear. A failed search is kept too, with ref 0.
  const Entry& Get(const NavMesh::Impl& m, Vec2 dest) {
    for (auto& e : entries)
      if (e.used && e.dest == dest) return e;
    Entry& e = entries[next];
    next = (next + 1) % entries.size();
    float q[3];
    NavMesh::Impl::ToDt(dest, q);
    e.dest = dest;
    e.ref = m.Nearest(q, e.pt);
    e.used = true;
    return e;
  }
  void Clear() { *this = DestinationCache{}; }
};

// ---------------------------------------------------------------- components

void NavSurface::Describe(TypeBuilder<NavSurface>& t) {
  t.field("min", &NavSurface::min)
      .field("max", &NavSurface::max)
      .custom(
          "agentRadius",
          [](NavSurface& s, const json& j, LoadContext& ctx) {
            FieldTraits<float>::load(s.agentRadius, j, ctx);
            // Written as a negated comparison so that NaN is refused along with negative numbers;
            // isfinite refuses infinity.
            if (!(s.agentRadius >= 0) || !std::isfinite(s.agentRadius)) ctx.fail("agentRadius must be 0 or more");
          },
          [](const NavSurface& s) { return json(s.agentRadius); })
      .custom("obstacles", [](NavSurface& s, const json& j, LoadContext& ctx) { LoadPolygons(s.obstacles, j, ctx); },
              [](const NavSurface& s) { return FieldTraits<std::vector<std::vector<Vec2>>>::dump(s.obstacles); });
}

void NavSurface::OnAttach() {
  if (auto* s = Sys()) s->Attach(*this);
}
void NavSurface::OnDetach() {
  if (auto* s = Sys()) s->Detach(*this);
}

void NavAgent::Describe(TypeBuilder<NavAgent>& t) {
  t.field("speed", &NavAgent::speed)
      .field("acceleration", &NavAgent::acceleration)
      .field("stoppingDistance", &NavAgent::stoppingDistance)
      .field("radius", &NavAgent::radius)
      .field("updateRotation", &NavAgent::updateRotation)
      .field("updateUpAxis", &NavAgent::updateUpAxis)
      .field("isStopped", &NavAgent::isStopped)
      .state("destination", [](const NavAgent& a) { return FieldTraits<Vec3>::dump(a.destination()); })
      .state("hasPath", [](const NavAgent& a) { return json(a.hasPath()); })
      .state("remainingDistance", [](const NavAgent& a) { return json(a.remainingDistance()); });
}

// Only stores the wish; the next update takes it up. Until then an agent that already had a plan
// answers hasPath and remainingDistance for the old destination.
void NavAgent::SetDestination(Vec3 target) {
  destination_ = target;
  hasDestination_ = true;
}

bool NavAgent::hasPath() const { return hasDestination_ && state_ && state_->planned; }

float NavAgent::remainingDistance() const {
  if (!hasDestination_) return 0;
  if (!state_ || !state_->planned) return -1;
  return state_->remaining;
}

Vec3 NavAgent::velocity() const { return state_ ? Vec3(state_->vel.x, state_->vel.y, 0) : Vec3(); }

void NavAgent::OnAttach() {
  if (auto* s = Sys()) s->Attach(*this);
}
void NavAgent::OnDetach() {
  if (auto* s = Sys()) s->Detach(*this);
}

// ---------------------------------------------------------------- service

NavigationSystem::NavigationSystem(Engine& engine)
    : engine_(engine), destCache_(std::make_unique<DestinationCache>()) {}

// Unlinks the agents first, so a component that outlives the system is not left with a pointer to
// a freed state.
NavigationSystem::~NavigationSystem() { OnSceneUnloading(); }

void NavigationSystem::Attach(NavSurface& s) {
  surfaces_.push_back(&s);
  dirty_ = true;
}

void NavigationSystem::Detach(NavSurface& s) {
  auto it = std::find(surfaces_.begin(), surfaces_.end(), &s);
  if (it == surfaces_.end()) return;
  surfaces_.erase(it);
  dirty_ = true;
}

// The system owns the state and the agent keeps a plain pointer to it, which stays valid when
// agents_ grows because the states are held by pointer. The agent is linked only after the
// corridor has its memory, so a failed init leaves it unattached.
void NavigationSystem::Attach(NavAgent& a) {
  if (a.state_) return;
  auto s = std::make_unique<AgentState>(a);
  if (!s->corridor.init(kMaxCorridor)) throw std::bad_alloc();
  s->phase = static_cast<unsigned>(agents_.size());
  a.state_ = s.get();
  agents_.push_back(std::move(s));
}

// After OnSceneUnloading the agent is no longer listed, and a late detach only clears its pointer.
void NavigationSystem::Detach(NavAgent& a) {
  auto it = std::find_if(agents_.begin(), agents_.end(), [&](const auto& s) { return s->agent == &a; });
  if (it != agents_.end()) agents_.erase(it);
  a.state_ = nullptr;
}

void NavigationSystem::OnSceneUnloading() {
  for (auto& s : agents_) s->agent->state_ = nullptr;
  agents_.clear();
  surfaces_.clear();
  mesh_.reset();
  destCache_->Clear();
  dirty_ = true;
  tick_ = 0;  // the re-plan stagger starts with the scene, whatever played before it
}

void NavigationSystem::OnSceneLoaded() { EnsureMesh(); }

const NavMesh* NavigationSystem::mesh() {
  EnsureMesh();
  return mesh_.get();
}

// Does nothing while neither the surfaces nor the physics obstacle version has changed. The new
// mesh, dirty_ and the version are stored only after a successful build, so when DataError is
// thrown the previous mesh stays and the next call tries again.
void NavigationSystem::EnsureMesh() {
  auto* phys = engine_.GetSystem<PhysicsSystem>();
  unsigned version = phys ? phys->navObstacleVersion() : 0;
  if (!dirty_ && version == builtObstacleVersion_) return;
  // Needed on each change of mesh: the old polygon references must not be used with the new one.
  // Agents are placed and planned afresh on their next update.
  auto resetAgents = [&] {
    destCache_->Clear();
    for (auto& a : agents_) {
      a->placed = false;
      a->planned = false;
    }
  };
  if (surfaces_.empty()) {
    mesh_.reset();
    dirty_ = false;
    builtObstacleVersion_ = version;
    resetAgents();
    return;
  }
  const std::string scene = engine_.activeScene();
  auto where = [&](const NavSurface& s) {
    return (scene.empty() ? std::string() : "scenes/" + scene + ".json: ") + "object '" + PathOf(s.gameObject()) + "'";
  };
  if (surfaces_.size() > 1)
    throw DataError(where(*surfaces_[1]) + ": a second NavSurface; a scene has one navigation surface");
  const NavSurface& s = *surfaces_[0];
  NavMeshInput in;
  in.min = s.min;
  in.max = s.max;
  in.agentRadius = s.agentRadius;
  in.obstacles = s.obstacles;
  if (phys) phys->ForEachNavObstacle([&](const Collider2D& c) { in.obstacles.push_back(c.WorldOutline()); });
  std::string error;
  auto built = NavMesh::Build(in, error);
  if (!built) throw DataError(where(s) + ": cannot build the navigation mesh: " + error);
  mesh_ = std::move(built);
  dirty_ = false;
  builtObstacleVersion_ = version;
  resetAgents();
}

void NavigationSystem::AfterFrameTicks(float dt) {
  // tick_ does not advance here either, so re-plans are counted in ticks that were walked.
  if (dt <= 0) return;  // frozen: agents stand still
  EnsureMesh();
  if (!mesh_) return;
  tick_++;
  for (auto& s : agents_) UpdateAgent(*s, dt);
}

// With an interval of 50, the agent with phase 3 re-plans at ticks 47, 97 and so on, and its
// neighbours one tick before or after. An interval of 0 or less counts as 1, a plan every tick,
// which also avoids a modulo by zero.
bool NavigationSystem::PlansNow(const AgentState& s) const {
  return !s.planned || (tick_ + s.phase) % static_cast<unsigned>(std::max(1, replanInterval)) == 0;
}

void NavigationSystem::UpdateAgent(AgentState& s, float dt) {
  NavAgent& a = *s.agent;
  GameObject& obj = a.gameObject();
  if (obj.removed() || !obj.activeInHierarchy()) return;
  if (!s.rbLooked) {
    s.rb = obj.GetComponent<Rigidbody2D>();
    s.rbLooked = true;
  }
  const bool hasDestination =
      a.hasDestination_ && std::isfinite(a.destination_.x) && std::isfinite(a.destination_.y);
  const NavMesh::Impl& m = mesh_->impl();
  dtNavMeshQuery* query = m.query.get();
  const dtQueryFilter* filter = &m.filter;
  dtPathCorridor& cor = s.corridor;
  // Checked on each update, since the body type may change; an agent with a static body is moved
  // through its transform.
  Rigidbody2D* rb = (s.rb && s.rb->bodyType != BodyType::Static) ? s.rb : nullptr;
  Transform& t = obj.transform();
  const Vec3 p3 = t.position();
  if (!std::isfinite(p3.x) || !std::isfinite(p3.y)) return;
  float pos[3];
  NavMesh::Impl::ToDt(p3.xy(), pos);

  // Keep the corridor's start at the agent.
  auto place = [&](bool moveObject) {
    // Restarts the corridor at the nearest mesh point; false when the mesh has none. The reset
    // leaves a corridor of one polygon, so the plan is dropped with it.
    float np[3];
    dtPolyRef ref = m.Nearest(pos, np);
    if (!ref) return false;
    cor.reset(ref, np);
    s.placed = true;
    s.planned = false;
    if (moveObject && dtVdist2DSqr(np, pos) > 1e-10f) {
      t.setPosition(Vec3(np[0], np[2], p3.z));
      dtVcopy(pos, np);
    }
    return true;
  };
  if (!s.placed) {
    if (!place(true)) return;
  } else if (!dtVequal(pos, cor.getPos())) {
    // Drags the corridor's start after the agent along the mesh. If it ends too far away, as after
    // a teleport, the agent is placed anew: with radius 0.3 the limit is 1.1 units. An agent with
    // a body is not moved then; its velocity brings it back.
    cor.movePosition(pos, query, filter);
    const float lost = 2 * a.radius + 0.5f;
    if (dtVdist2DSqr(cor.getPos(), pos) > lost * lost && !place(!rb)) return;
  }

  if (!hasDestination) {
    s.remaining = 0;
    return;
  }

  // Follow the destination with the corridor; plan anew where it cannot.
  const auto& dest = destCache_->Get(m, a.destination_.xy());
  if (!dest.ref) return;
  const float* destPt = dest.pt;
  bool replan = PlansNow(s);
  // Slides the corridor's end to the moved destination. If it stops more than 0.001 units short
  // (1e-6 is squared), the corridor could not follow and a full plan is made.
  if (!replan && !dtVequal(destPt, s.request)) {
    cor.moveTargetPosition(destPt, query, filter);
    if (dtVdist2DSqr(cor.getTarget(), destPt) > 1e-6f) replan = true;
    else dtVcopy(s.request, destPt);
  }
  if (replan) {
    dtPolyRef path[kMaxPlan];
    int n = 0;
    query->findPath(cor.getFirstPoly(), dest.ref, cor.getPos(), destPt, filter, path, &n, kMaxPlan);
    if (n > 0) {
      float end[3];
      dtVcopy(end, destPt);
      // The path stops short when the destination cannot be reached or lies beyond the room of the
      // path; the corridor then ends at the point of its last polygon nearest to the destination.
      if (path[n - 1] != dest.ref) query->closestPointOnPoly(path[n - 1], destPt, end, nullptr);
      cor.setCorridor(end, path, n);
    }
    // Records the point asked for, not the end reached. An unreachable destination that stays put
    // thus waits for the next regular re-plan instead of planning on every tick.
    dtVcopy(s.request, destPt);
    s.planned = true;
  }

  float corners[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef polys[kMaxCorners];
  const int n = FindCorners(m, cor, corners, flags, polys, query);
  const float* cp = cor.getPos();
  float remaining = 0;
  const float* prev = cp;
  for (int i = 0; i < n; ++i) {
    remaining += Dist2D(prev, &corners[i * 3]);
    prev = &corners[i * 3];
  }
  // Without the end flag the last corner is not the target, and the rest is added as a straight
  // line, so the sum may be shorter than the real path.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) remaining += Dist2D(prev, cor.getTarget());
  s.remaining = remaining;
  // Shortcut the corridor where the corner after next is in sight.
  if (n > 1 && (tick_ + s.phase) % kSmoothEvery == 0)
    cor.optimizePathVisibility(&corners[3], 30 * a.radius, query, filter);

  // Desired velocity toward the next corner.
  const float step = rb ? Time::kFixedStep : dt;
  // A body may stand off the mesh and steers from where it really is; other agents steer from the
  // corridor's start.
  const float* from = rb ? pos : cp;
  Vec2 desired;
  const float left = remaining - a.stoppingDistance;
  if (!a.isStopped && n > 0 && a.speed > 0 && left > 1e-4f) {
    // Aiming at a corner almost underfoot would give a jittery direction, so the next one is taken
    // if there is one.
    int k = (n > 1 && Dist2D(from, &corners[0]) < kCornerSkip) ? 1 : 0;
    Vec2 dir(corners[k * 3] - from[0], corners[k * 3 + 2] - from[2]);
    float len = dir.length();
    if (len > 1e-6f) {
      float v = a.speed;
      // The highest speed that can still be braked to zero over the distance left: with
      // acceleration 8 and 0.25 units left, sqrt(2 * 8 * 0.25) = 2 units per second.
      if (a.acceleration > 0) v = std::min(v, std::sqrt(2 * a.acceleration * left));  // brake in time
      // Keeps one step from passing the stopping point: at speed 3.5 and a step of 0.02 s, 0.07
      // units would be walked; with 0.05 left the speed is cut to 2.5.
      if (v * step > left) v = left / step;
      desired = dir * (v / len);
    }
  }
  // A body pushed off the mesh (into an obstacle's or the edge's margin by
  // the crowd) heads back onto it while it walks on: pressed against a
  // corner, it slides round the corner instead of pushing into it.
  if (rb && a.speed > 0 && !a.isStopped && left > 1e-4f) {
    Vec2 back(cp[0] - pos[0], cp[2] - pos[2]);
    const float off = back.length();
    if (off > 1e-3f) {
      // A body 0.1 units off gets 0.1 / 0.25 = 0.4 units per second toward the mesh on top of its
      // walking velocity; the sum is then held to the agent's speed.
      desired = desired + back * (std::min(a.speed, off / kReturnTime) / off);
      const float l = desired.length();
      if (l > a.speed) desired = desired * (a.speed / l);
    }
  }
  Vec2 vel = desired;
  if (a.acceleration > 0 && a.speed > 0) {  // an agent given speed 0 stands at once
    // For a body this is its real velocity, so pushes from the crowd are worked off at the agent's
    // acceleration too.
    const Vec2 cur = rb ? rb->velocity() : s.vel;
    Vec2 dv = desired - cur;
    // The change per tick is bounded: acceleration 8 over 0.02 s allows 0.16 units per second. A
    // stopped or arrived agent has a desired velocity of zero and slows down by the same rule.
    float maxDv = a.acceleration * dt, l = dv.length();
    if (l > maxDv) vel = cur + dv * (maxDv / l);
  }
  s.vel = vel;
  if (rb) {
    rb->setVelocity(vel);
  } else if (vel.x != 0 || vel.y != 0) {
    float np[3] = {cp[0] + vel.x * dt, 0, cp[2] + vel.y * dt};
    float before[3];
    // A copy is needed because cp points into the corridor, and movePosition changes it.
    dtVcopy(before, cp);
    cor.movePosition(np, query, filter);
    // The object takes the corridor's position, not np: movePosition keeps it on the mesh, sliding
    // along an edge where np lies outside. The remaining distance is then lowered by what was
    // really walked.
    t.setPosition(Vec3(cor.getPos()[0], cor.getPos()[2], p3.z));
    s.remaining = std::max(0.0f, s.remaining - Dist2D(before, cor.getPos()));
  }
  // Almost at rest, the direction means nothing, so the object keeps its last rotation.
  if (a.updateRotation && vel.length() > 1e-4f) t.setRotation(std::atan2(vel.y, vel.x) * kRad2Deg);
}

FH_REGISTER(NavSurface)
FH_REGISTER(NavAgent)
FH_REGISTER_SYSTEM(NavigationSystem, 300)

}  // namespace fh
