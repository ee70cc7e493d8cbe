#include "engine/physics/PhysicsSystem.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsLayers.h"

namespace fh {

namespace physics_detail {

// What a collider's fixtures were built from; a change means a rebuild.
struct ShapeKey {
  float v[5] = {0, 0, 0, 0, 0};  // centre x, y (body frame), angle, half sizes
  bool trigger = false;
  bool built = false;
  int layer = 0;
  bool operator==(const ShapeKey& o) const {
    return built == o.built && trigger == o.trigger && layer == o.layer && v[0] == o.v[0] && v[1] == o.v[1] &&
           v[2] == o.v[2] && v[3] == o.v[3] && v[4] == o.v[4];
  }
};

struct BodyRec {
  b2Body* body = nullptr;
  GameObject* obj = nullptr;
  Rigidbody2D* rb = nullptr;  // null: the static body of a collider's own object
  Vec3 lastPos;               // the object's pose when last given to or taken from the body
  float lastRot = 0;
  b2Vec2 bodyPos{0, 0};       // the body's pose at that moment
  float bodyAngle = 0;
  std::vector<ColliderRec*> colliders;
  // Rigidbody settings as applied to the body.
  BodyType type = BodyType::Static;
  bool fixedRotation = true;
  float mass = 0, damping = 0;
};

struct ColliderRec {
  Collider2D* c = nullptr;
  uint32_t id = 0;
  BodyRec* body = nullptr;
  std::vector<b2Fixture*> fixtures;
  ShapeKey key;
  std::vector<Behaviour*> behaviours;  // on its object
  // Whether one of them has its own persist hook (collision, trigger): a
  // side whose behaviours ignore persists is not called per pair and tick.
  bool hearsPersist[2] = {false, false};
  size_t componentCount = 0;           // of its object when behaviours was taken
  bool navObstacle = false;            // the flag as last seen
  // For a collider on a top-level object's own body: the fields its shape
  // follows from, as its fixtures were last checked (never equal at first).
  struct Raw {
    Vec2 offset, size;
    Vec3 scale{NAN, NAN, NAN};
    bool trigger = false;
    int layer = 0;
    bool operator==(const Raw&) const = default;
  } raw;
};

}  // namespace physics_detail

using physics_detail::BodyRec;
using physics_detail::ColliderRec;
using physics_detail::ShapeKey;

namespace {

constexpr float kMinHalf = 0.005f;  // smallest half size of a shape Box2D is given
constexpr float kMaxHalf = 1e5f;    // and the largest

bool Finite(float v) { return std::isfinite(v); }

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_staticBody;
}

Vec2 Rotate(Vec2 v, float rad) {
  float c = std::cos(rad), s = std::sin(rad);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// A collider's shape as centre, angle and half sizes (a circle's radius in
// half.x) after its object's scale, in some frame.
struct Geom {
  ColliderKind kind = ColliderKind::Box;
  Vec2 center;
  float angle = 0;  // radians
  Vec2 half;
};

Geom ShapeOf(const Collider2D& c, Vec2 center, float angle, Vec3 scale) {
  Geom g;
  g.kind = c.kind();
  g.center = center;
  g.angle = angle;
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  switch (g.kind) {
    case ColliderKind::Box: {
      Vec2 s = static_cast<const BoxCollider2D&>(c).size;
      g.half = {s.x * sx * 0.5f, s.y * sy * 0.5f};
      break;
    }
    case ColliderKind::Capsule: {
      Vec2 s = static_cast<const CapsuleCollider2D&>(c).size;
      g.half = {s.x * sx * 0.5f, s.y * sy * 0.5f};
      break;
    }
    case ColliderKind::Circle:
      g.half = {static_cast<const CircleCollider2D&>(c).radius * std::max(sx, sy), 0};
      break;
  }
  return g;
}

Geom WorldGeom(const Collider2D& c) {
  const Transform& t = c.transform();
  Vec3 p = t.TransformPoint(Vec3(c.offset.x, c.offset.y, 0));
  return ShapeOf(c, p.xy(), t.rotation() * kDeg2Rad, t.lossyScale());
}

// The shape in the frame of the body it belongs to.
Geom BodyGeom(const Collider2D& c, const BodyRec& body) {
  const Transform& t = c.transform();
  if (&c.gameObject() == body.obj) {
    Vec3 s = t.lossyScale();
    return ShapeOf(c, Vec2(c.offset.x * s.x, c.offset.y * s.y), 0, s);
  }
  const Transform& bt = body.obj->transform();
  float bodyRot = bt.rotation() * kDeg2Rad;
  Vec3 p = t.TransformPoint(Vec3(c.offset.x, c.offset.y, 0));
  Vec2 rel = Rotate(p.xy() - bt.position().xy(), -bodyRot);
  return ShapeOf(c, rel, t.rotation() * kDeg2Rad - bodyRot, t.lossyScale());
}

// The size fields of a collider's kind (a circle's radius in x).
Vec2 RawSize(const Collider2D& c) {
  switch (c.kind()) {
    case ColliderKind::Box: return static_cast<const BoxCollider2D&>(c).size;
    case ColliderKind::Capsule: return static_cast<const CapsuleCollider2D&>(c).size;
    case ColliderKind::Circle: return {static_cast<const CircleCollider2D&>(c).radius, 0};
  }
  return {};
}

// A capsule's straight part: half length along its axis, the axis and radius.
void CapsuleParts(const Geom& g, float& seg, Vec2& axis, float& r) {
  if (g.half.x >= g.half.y) {
    r = g.half.y;
    seg = g.half.x - r;
    axis = Rotate({1, 0}, g.angle);
  } else {
    r = g.half.x;
    seg = g.half.y - r;
    axis = Rotate({0, 1}, g.angle);
  }
}

ShapeKey KeyOf(const Geom& g, bool trigger, int layer) {
  ShapeKey k;
  k.layer = layer;
  k.v[0] = g.center.x;
  k.v[1] = g.center.y;
  k.v[2] = g.angle;
  k.v[3] = g.half.x;
  k.v[4] = g.half.y;
  k.trigger = trigger;
  k.built = true;
  return k;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace

std::vector<Vec2> Collider2D::WorldOutline() const {
  Geom g = WorldGeom(*this);
  std::vector<Vec2> out;
  constexpr int kArc = 16;
  switch (g.kind) {
    case ColliderKind::Box: {
      const Vec2 corners[4] = {{-g.half.x, -g.half.y}, {g.half.x, -g.half.y}, {g.half.x, g.half.y}, {-g.half.x, g.half.y}};
      for (Vec2 c : corners) out.push_back(g.center + Rotate(c, g.angle));
      break;
    }
    case ColliderKind::Circle:
      for (int i = 0; i < kArc; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / kArc;
        out.push_back(g.center + Vec2(std::cos(a), std::sin(a)) * g.half.x);
      }
      break;
    case ColliderKind::Capsule: {
      float seg, r;
      Vec2 axis;
      CapsuleParts(g, seg, axis, r);
      float base = std::atan2(axis.y, axis.x);
      // Half circle around each end, from one side of the axis to the other.
      for (int end = 0; end < 2; ++end) {
        Vec2 c = g.center + axis * (end == 0 ? seg : -seg);
        float start = base - kPi / 2 + (end == 0 ? 0 : kPi);
        for (int i = 0; i <= kArc / 2; ++i) {
          float a = start + kPi * static_cast<float>(i) / (kArc / 2);
          out.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
        }
      }
      break;
    }
  }
  return out;
}

// ---------------------------------------------------------------- the world

struct PhysicsSystem::Impl : public b2ContactListener {
  b2World world{b2Vec2(0, 0)};
  std::vector<std::unique_ptr<BodyRec>> bodies;         // creation order
  std::vector<std::unique_ptr<ColliderRec>> colliders;  // creation order
  std::unordered_map<GameObject*, BodyRec*> ownBodies;  // static bodies of colliders' own objects
  uint32_t nextId = 1;

  // A pair of colliders touching through one or more fixture contacts.
  struct Pair {
    ColliderRec* a;  // the lower id
    ColliderRec* b;
    int touching = 0;          // fixture contacts touching now
    bool trigger = false;
    bool begun = false;        // begin has been reported
    bool touchedInStep = false;
    bool ended = false;        // end reported this step; dropped after delivery
    bool dead = false;         // a collider left the scene during delivery
    bool told[2] = {false, false};  // begin delivered to side a / b
    // The sides that hear its persists, as of listsVersion (kept here so
    // that a crowd's pairs are not looked up on both records every tick).
    uint8_t persistSides = 0;
    unsigned persistVersion = 0;
  };
  std::vector<Pair> pairs;
  std::unordered_map<uint64_t, uint32_t> pairIndex;

  enum class Ev : uint8_t { Begin, Persist, End };
  struct Event {
    Ev ev;
    bool trigger;
    uint8_t sides;  // pair events: bit 0 tells a about b, bit 1 tells b about a
    uint32_t pair;  // pair events: index in pairs (stable while delivering)
    // End of a pair whose collider left the scene (the pair is gone).
    Collider2D* self = nullptr;
    Collider2D* other = nullptr;
  };
  std::vector<Event> events;
  bool obstaclesChanged = false;  // a collider's navObstacle flag changed in the last sync
  bool delivering = false;
  bool anyDead = false;  // pairs marked dead while delivering
  std::unique_ptr<PhysicsLayers> layers;  // a copy of the matrix, taken at the first fixture

  Impl() {
    world.SetContactListener(this);
    world.SetAllowSleeping(false);  // code-moved bodies must meet sleeping ones
    // Top-down bodies are slow against the step and walls thick: no sweeps.
    // (Box2D's time-of-impact pass costs most of a step in a pressing crowd.)
    world.SetContinuousPhysics(false);
    // Bodies move by velocity and impulses, never by forces: there are no
    // forces to clear after a step, which would write to every body (each
    // resting pickup's too) on every step.
    world.SetAutoClearForces(false);
  }
  ~Impl() override { world.SetContactListener(nullptr); }

  Pair* FindPair(uint64_t key) {
    auto it = pairIndex.find(key);
    return it == pairIndex.end() ? nullptr : &pairs[it->second];
  }

  void ErasePair(uint32_t i) {
    if (!pairs[i].dead) pairIndex.erase(PairKey(pairs[i].a->id, pairs[i].b->id));
    if (i + 1 != pairs.size()) {
      pairs[i] = pairs.back();
      if (!pairs[i].dead) pairIndex[PairKey(pairs[i].a->id, pairs[i].b->id)] = i;
    }
    pairs.pop_back();
  }

  static ColliderRec* RecOf(b2Fixture* f) { return reinterpret_cast<ColliderRec*>(f->GetUserData().pointer); }

  void BeginContact(b2Contact* contact) override {
    ColliderRec* a = RecOf(contact->GetFixtureA());
    ColliderRec* b = RecOf(contact->GetFixtureB());
    if (!a || !b || a == b) return;
    uint64_t key = PairKey(a->id, b->id);
    Pair* p = FindPair(key);
    if (!p) {
      if (a->id > b->id) std::swap(a, b);
      pairIndex[key] = static_cast<uint32_t>(pairs.size());
      pairs.push_back(Pair{a, b});
      p = &pairs.back();
      p->trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    }
    p->touching++;
    p->touchedInStep = true;
  }

  void EndContact(b2Contact* contact) override {
    ColliderRec* a = RecOf(contact->GetFixtureA());
    ColliderRec* b = RecOf(contact->GetFixtureB());
    if (!a || !b) return;
    if (Pair* p = FindPair(PairKey(a->id, b->id)); p && p->touching > 0) p->touching--;
  }

  // ---- delivery ----

  // Components are only ever added to an object: a changed count is the
  // only sign that the list needs taking again.
  // Bumped whenever a collider's behaviour list is taken again (0: never).
  static inline unsigned listsVersion = 1;

  static void FindBehaviours(ColliderRec& rec) {
    const auto& comps = rec.c->gameObject().components();
    if (comps.size() == rec.componentCount) return;
    rec.componentCount = comps.size();
    if (++listsVersion == 0) listsVersion = 1;
    rec.behaviours.clear();
    rec.hearsPersist[0] = rec.hearsPersist[1] = false;
    for (auto& c : comps) {
      if (!c->isBehaviour()) continue;
      rec.behaviours.push_back(static_cast<Behaviour*>(c.get()));
      rec.hearsPersist[0] = rec.hearsPersist[0] || c->type().hearsCollisionPersist;
      rec.hearsPersist[1] = rec.hearsPersist[1] || c->type().hearsTriggerPersist;
    }
  }

  static void Call(Behaviour& b, Ev ev, bool trigger, const Contact& ct) {
    if (trigger) {
      if (ev == Ev::Begin) b.OnTriggerBegin(ct);
      else if (ev == Ev::Persist) b.OnTriggerPersist(ct);
      else b.OnTriggerEnd(ct);
    } else {
      if (ev == Ev::Begin) b.OnCollisionBegin(ct);
      else if (ev == Ev::Persist) b.OnCollisionPersist(ct);
      else b.OnCollisionEnd(ct);
    }
  }

  // Tells every enabled behaviour on self's object about other.
  static bool Active(const GameObject& o) {
    return o.transform().parent() ? o.activeInHierarchy() : o.activeSelf() && !o.removed();
  }

  static void Tell(ColliderRec& self, Collider2D& other, Ev ev, bool trigger, bool otherMayBeGone) {
    FindBehaviours(self);
    GameObject& so = self.c->gameObject();
    GameObject& oo = other.gameObject();
    auto gone = [&] { return so.removed() || (!otherMayBeGone && oo.removed()) || !Active(so); };
    if (gone()) return;
    Contact ct;
    ct.other = &oo;
    ct.otherCollider = &other;
    ct.kind = other.kind();
    ct.isTrigger = other.isTrigger;
    for (size_t i = 0; i < self.behaviours.size(); ++i) {
      Behaviour* b = self.behaviours[i];
      if (!b->enabled) continue;
      Call(*b, ev, trigger, ct);
      if (gone()) return;  // self (and its record) may be gone now
    }
  }

  void Deliver(const Event& e) {
    if (e.self) {  // the other collider has left the scene
      if (e.self->rec) Tell(*e.self->rec, *e.other, Ev::End, e.trigger, true);
      return;
    }
    for (int side = 0; side < 2; ++side) {
      if (!(e.sides & (1 << side))) continue;
      Pair& p = pairs[e.pair];  // pairs are only marked dead while delivering
      if (p.dead) return;       // a collider left the scene in an earlier report
      ColliderRec* self = side == 0 ? p.a : p.b;
      ColliderRec* other = side == 0 ? p.b : p.a;
      bool& told = p.told[side];
      switch (e.ev) {
        case Ev::Begin:
          if (told || self->fixtures.empty() || other->fixtures.empty()) continue;
          told = true;
          break;
        case Ev::Persist:
          if (!told || self->fixtures.empty() || other->fixtures.empty()) continue;
          break;
        case Ev::End:
          if (!told) continue;
          told = false;
          break;
      }
      Tell(*self, *other->c, e.ev, e.trigger, false);
    }
  }

  // Delivers the queued events; events queued meanwhile are delivered too.
  void Drain() {
    if (delivering) return;
    delivering = true;
    struct Guard {
      Impl& im;
      ~Guard() {
        im.events.clear();
        im.delivering = false;
        if (im.anyDead) {
          im.anyDead = false;
          for (uint32_t i = 0; i < im.pairs.size();) {
            if (im.pairs[i].dead) im.ErasePair(i);
            else ++i;
          }
        }
      }
    } guard{*this};
    for (size_t i = 0; i < events.size(); ++i) {
      Event e = events[i];
      Deliver(e);
    }
  }

  // Begins and ends go to every side with behaviours (they keep the pair's
  // told flags); persists only to sides with a persist hook of the kind.
  // The sides' behaviour lists are as the step's scene sync left them: no
  // game code runs between that sync and here.
  void QueuePairEvents(uint32_t i, Ev ev) {
    Pair& p = pairs[i];
    uint8_t sides;
    if (ev == Ev::Persist) {
      if (p.persistVersion != listsVersion) {
        p.persistSides = (p.a->hearsPersist[p.trigger] ? 1 : 0) | (p.b->hearsPersist[p.trigger] ? 2 : 0);
        p.persistVersion = listsVersion;
      }
      sides = p.persistSides;
    } else {
      sides = (p.a->behaviours.empty() ? 0 : 1) | (p.b->behaviours.empty() ? 0 : 2);
    }
    if (sides) events.push_back(Event{ev, p.trigger, sides, i});
  }

  // Turns the step's fixture contacts into the pairs' reports.
  void CollectEvents() {
    for (uint32_t i = 0; i < pairs.size(); ++i) {
      Pair& p = pairs[i];
      if (p.touching > 0) {
        if (!p.begun) {
          p.begun = true;
          QueuePairEvents(i, Ev::Begin);
        }
        QueuePairEvents(i, Ev::Persist);
      } else {
        if (p.begun || p.touchedInStep) {
          if (!p.begun) QueuePairEvents(i, Ev::Begin);
          QueuePairEvents(i, Ev::End);
        }
        p.ended = true;
      }
      p.touchedInStep = false;
    }
  }

  void DropEndedPairs() {
    for (uint32_t i = 0; i < pairs.size();) {
      if (pairs[i].ended && pairs[i].touching == 0) ErasePair(i);
      else {
        pairs[i].ended = false;
        ++i;
      }
    }
  }

  // ---- bodies and fixtures ----

  BodyRec* NewBody(GameObject& obj, Rigidbody2D* rb) {
    auto rec = std::make_unique<BodyRec>();
    rec->obj = &obj;
    rec->rb = rb;
    const Transform& t = obj.transform();
    rec->lastPos = t.position();
    rec->lastRot = t.rotation();
    b2BodyDef def;
    if (Finite(rec->lastPos.x) && Finite(rec->lastPos.y)) def.position.Set(rec->lastPos.x, rec->lastPos.y);
    if (Finite(rec->lastRot)) def.angle = rec->lastRot * kDeg2Rad;
    rec->bodyPos = def.position;
    rec->bodyAngle = def.angle;
    if (rb) {
      def.type = ToB2(rb->bodyType);
      def.fixedRotation = rb->fixedRotation;
      def.linearDamping = rb->linearDamping;
      def.linearVelocity.Set(rb->pendingVelocity.x, rb->pendingVelocity.y);
      rec->type = rb->bodyType;
      rec->fixedRotation = rb->fixedRotation;
      rec->damping = rb->linearDamping;
      rec->mass = rb->mass;
    } else {
      def.type = b2_staticBody;
    }
    // A collider's own static body stays enabled: its colliders' fixtures
    // follow their object's active state instead.
    def.enabled = rb ? obj.activeInHierarchy() : true;
    rec->body = world.CreateBody(&def);
    BodyRec* raw = rec.get();
    bodies.push_back(std::move(rec));
    if (rb) UpdateMass(*raw);
    return raw;
  }

  void DestroyBody(BodyRec* rec) {
    for (ColliderRec* c : rec->colliders) {
      c->fixtures.clear();  // destroyed with the body
      c->key = ShapeKey{};
      c->body = nullptr;
    }
    world.DestroyBody(rec->body);
    if (!rec->rb) ownBodies.erase(rec->obj);
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& b) { return b.get() == rec; });
    if (it != bodies.end()) bodies.erase(it);
  }

  void UpdateMass(BodyRec& rec) {
    if (!rec.rb || rec.body->GetType() != b2_dynamicBody) return;
    rec.body->ResetMassData();
    b2MassData md;
    rec.body->GetMassData(&md);
    float mass = rec.rb->mass > 0 ? rec.rb->mass : 1;
    if (md.mass > 0) md.I *= mass / md.mass;
    else {
      md.center.SetZero();
      md.I = 0;
    }
    md.mass = mass;
    rec.body->SetMassData(&md);
    rec.mass = rec.rb->mass;
  }

  static bool Live(const ColliderRec& rec, bool active) { return rec.c->enabled() && active && rec.body; }

  void DestroyFixtures(ColliderRec& rec) {
    if (rec.body)
      for (b2Fixture* f : rec.fixtures) rec.body->body->DestroyFixture(f);
    rec.fixtures.clear();
    rec.key = ShapeKey{};
    // Fixtures rebuilt between two syncs (a collider enabled again) follow
    // the fields of that moment: the next sync compares the shape itself.
    rec.raw = ColliderRec::Raw{};
  }

  void BuildFixtures(ColliderRec& rec, bool active) {
    bool hadFixtures = !rec.fixtures.empty();
    DestroyFixtures(rec);
    if (!Live(rec, active)) {
      if (hadFixtures && rec.body) UpdateMass(*rec.body);
      return;
    }
    const Collider2D& c = *rec.c;
    Geom g = BodyGeom(c, *rec.body);
    rec.key = KeyOf(g, c.isTrigger, c.layer);
    if (!Finite(g.center.x) || !Finite(g.center.y) || !Finite(g.angle) || !Finite(g.half.x) || !Finite(g.half.y))
      return;  // a broken transform: no shape until it is whole again
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = 0;
    fd.restitution = 0;
    fd.isSensor = c.isTrigger;
    // Layers the matrix does not know (set by code) meet what "Default" meets.
    if (!layers) layers = std::make_unique<PhysicsLayers>(PhysicsLayers::Current());
    const int layer = c.layer >= 0 && static_cast<size_t>(c.layer) < layers->count() ? c.layer : 0;
    fd.filter.categoryBits = layers->category(layer);
    fd.filter.maskBits = layers->mask(layer);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&rec);
    b2Body* body = rec.body->body;
    auto addCircle = [&](Vec2 center, float r) {
      b2CircleShape s;
      s.m_p.Set(center.x, center.y);
      s.m_radius = std::clamp(r, kMinHalf, kMaxHalf);
      fd.shape = &s;
      rec.fixtures.push_back(body->CreateFixture(&fd));
    };
    auto addBox = [&](Vec2 center, float hx, float hy, float angle) {
      b2PolygonShape s;
      s.SetAsBox(std::clamp(hx, kMinHalf, kMaxHalf), std::clamp(hy, kMinHalf, kMaxHalf), b2Vec2(center.x, center.y), angle);
      fd.shape = &s;
      rec.fixtures.push_back(body->CreateFixture(&fd));
    };
    switch (g.kind) {
      case ColliderKind::Box: addBox(g.center, g.half.x, g.half.y, g.angle); break;
      case ColliderKind::Circle: addCircle(g.center, g.half.x); break;
      case ColliderKind::Capsule: {
        float seg, r;
        Vec2 axis;
        CapsuleParts(g, seg, axis, r);
        if (seg < kMinHalf) {
          addCircle(g.center, r);
          break;
        }
        bool horizontal = g.half.x >= g.half.y;
        addBox(g.center, horizontal ? seg : r, horizontal ? r : seg, g.angle);
        addCircle(g.center + axis * seg, r);
        addCircle(g.center - axis * seg, r);
        break;
      }
    }
    UpdateMass(*rec.body);
  }

  // The body a collider belongs to: its own object's or nearest ancestor's
  // rigid body, else a static body of its own object.
  static Rigidbody2D* OwnerRigidbody(const Collider2D& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
      if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && !t->gameObject().removed()) return rb;
    }
    return nullptr;
  }

  BodyRec* EnsureBody(Rigidbody2D& rb) {
    if (!rb.rec) rb.rec = NewBody(rb.gameObject(), &rb);
    return rb.rec;
  }

  void Bind(ColliderRec& rec) {
    Rigidbody2D* rb = OwnerRigidbody(*rec.c);
    BodyRec* body;
    if (rb) {
      body = EnsureBody(*rb);
    } else {
      GameObject& obj = rec.c->gameObject();
      auto it = ownBodies.find(&obj);
      if (it != ownBodies.end()) body = it->second;
      else body = ownBodies[&obj] = NewBody(obj, nullptr);
    }
    rec.body = body;
    body->colliders.push_back(&rec);
    BuildFixtures(rec, rec.c->gameObject().activeInHierarchy());
  }

  void Unbind(ColliderRec& rec) {
    DestroyFixtures(rec);
    BodyRec* body = rec.body;
    if (!body) return;
    auto& list = body->colliders;
    list.erase(std::remove(list.begin(), list.end(), &rec), list.end());
    rec.body = nullptr;
    if (!body->rb && list.empty()) DestroyBody(body);
    else UpdateMass(*body);
  }

  // ---- each tick ----

  void SyncFromScene() {
    for (auto& up : bodies) {
      BodyRec& b = *up;
      if (b.rb) {
        Rigidbody2D& rb = *b.rb;
        if (rb.bodyType != b.type) {
          b.body->SetType(ToB2(rb.bodyType));
          b.type = rb.bodyType;
          UpdateMass(b);
        }
        if (rb.fixedRotation != b.fixedRotation) {
          b.body->SetFixedRotation(rb.fixedRotation);
          b.fixedRotation = rb.fixedRotation;
        }
        if (rb.linearDamping != b.damping) {
          b.body->SetLinearDamping(rb.linearDamping);
          b.damping = rb.linearDamping;
        }
        if (rb.mass != b.mass) UpdateMass(b);
      }
      if (!b.body->IsEnabled()) continue;
      const Transform& t = b.obj->transform();
      Vec3 p = t.position();
      float r = t.rotation();
      if (p.x != b.lastPos.x || p.y != b.lastPos.y || r != b.lastRot) {
        if (!Finite(p.x) || !Finite(p.y) || !Finite(r)) continue;  // a broken pose never reaches Box2D
        b.body->SetTransform(b2Vec2(p.x, p.y), r * kDeg2Rad);
        b.body->SetAwake(true);
        b.bodyPos = b.body->GetPosition();
        b.bodyAngle = b.body->GetAngle();
        b.lastPos = p;
        b.lastRot = r;
      }
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
      ColliderRec& rec = *colliders[i];
      Collider2D& c = *rec.c;
      GameObject& obj = c.gameObject();
      // Its behaviours, taken again only when a component was added: the
      // object is in the cache here already, where the step's reports would
      // fetch it once per pair.
      FindBehaviours(rec);
      if (c.navObstacle != rec.navObstacle) {
        rec.navObstacle = c.navObstacle;
        obstaclesChanged = true;
      }
      bool simple = rec.body && rec.body->obj == &obj && !obj.transform().parent();
      if (!simple) {
        // Re-parented objects may belong to another body now.
        Rigidbody2D* rb = OwnerRigidbody(c);
        bool right = rb ? (rec.body && rec.body->rb == rb) : (rec.body && !rec.body->rb && rec.body->obj == &obj);
        if (!right) {
          Unbind(rec);
          Bind(rec);
          continue;
        }
      }
      bool active = obj.activeInHierarchy();
      bool live = Live(rec, active);
      if (!live) {
        if (!rec.fixtures.empty()) BuildFixtures(rec, active);
        continue;
      }
      if (simple) {
        // Its shape follows from its own fields and its object's scale:
        // compared as they are, a collider that did not change (a pile of
        // pickups) works out no shape.
        ColliderRec::Raw raw{c.offset, RawSize(c), obj.transform().localScale, c.isTrigger, c.layer};
        if (!rec.fixtures.empty() && raw == rec.raw) continue;
        rec.raw = raw;
      }
      if (rec.fixtures.empty() || !(KeyOf(BodyGeom(c, *rec.body), c.isTrigger, c.layer) == rec.key))
        BuildFixtures(rec, active);
    }
  }

  void WriteBack() {
    for (auto& up : bodies) {
      BodyRec& b = *up;
      if (!b.rb || b.type == BodyType::Static || !b.body->IsEnabled()) continue;
      // Only what the step changed reaches the object (no rounding drift).
      const b2Vec2& p = b.body->GetPosition();
      const float angle = b.body->GetAngle();
      bool moved = p.x != b.bodyPos.x || p.y != b.bodyPos.y;
      bool turned = !b.fixedRotation && angle != b.bodyAngle;
      if (!moved && !turned) continue;
      Transform& t = b.obj->transform();
      if (moved) t.setPosition(Vec3(p.x, p.y, t.position().z));
      if (turned) t.setRotation(angle * kRad2Deg);
      b.bodyPos = p;
      b.bodyAngle = angle;
      b.lastPos = t.position();
      b.lastRot = t.rotation();
    }
  }
};

// ---------------------------------------------------------------- Rigidbody2D

Vec2 Rigidbody2D::velocity() const {
  if (!rec) return pendingVelocity;
  const b2Vec2& v = rec->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
  if (!Finite(v.x) || !Finite(v.y)) return;
  if (!rec) pendingVelocity = v;
  else rec->body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
  if (!Finite(impulse.x) || !Finite(impulse.y)) return;
  if (rec) rec->body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
  else if (bodyType == BodyType::Dynamic && mass > 0) pendingVelocity = pendingVelocity + impulse * (1.0f / mass);
}

// ---------------------------------------------------------------- service

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

PhysicsSystem::~PhysicsSystem() { OnSceneUnloading(); }

void PhysicsSystem::OnSceneUnloading() {
  // Every component forgets its body: their detach calls that follow are no-ops.
  for (auto& b : impl_->bodies)
    if (b->rb) b->rb->rec = nullptr;
  for (auto& c : impl_->colliders) c->c->rec = nullptr;
  impl_ = std::make_unique<Impl>();
  obstacleVersion_++;
}

void PhysicsSystem::PhysicsStep(float dt) {
  Impl& im = *impl_;
  im.SyncFromScene();
  if (im.obstaclesChanged) {
    im.obstaclesChanged = false;
    obstacleVersion_++;
  }
  im.world.Step(dt, velocityIterations, positionIterations);
  im.WriteBack();
  im.CollectEvents();
  im.Drain();
  im.DropEndedPairs();
}

size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }

size_t PhysicsSystem::touchingPairCount() const {
  size_t n = 0;
  for (auto& p : impl_->pairs)
    if (p.touching > 0) ++n;
  return n;
}

size_t PhysicsSystem::liveColliderCount() const {
  size_t n = 0;
  for (auto& c : impl_->colliders)
    if (!c->fixtures.empty()) ++n;
  return n;
}

void PhysicsSystem::ForEachNavObstacle(const std::function<void(const Collider2D&)>& fn) const {
  for (auto& c : impl_->colliders)
    if (c->c->navObstacle && !c->c->gameObject().removed()) fn(*c->c);
}

void PhysicsSystem::Attach(Rigidbody2D& rb) {
  Impl& im = *impl_;
  im.EnsureBody(rb);
  // Colliders below that were attached before this body now belong to it.
  for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>(true)) {
    if (!c->rec || (c->rec->body && c->rec->body->rb == &rb)) continue;
    if (Impl::OwnerRigidbody(*c) != &rb) continue;
    im.Unbind(*c->rec);
    im.Bind(*c->rec);
  }
}

void PhysicsSystem::Detach(Rigidbody2D& rb) {
  if (!rb.rec) return;
  Impl& im = *impl_;
  BodyRec* rec = rb.rec;
  std::vector<ColliderRec*> orphans = rec->colliders;
  rec->colliders.clear();
  for (ColliderRec* c : orphans) {
    c->fixtures.clear();
    c->key = ShapeKey{};
    c->body = nullptr;
  }
  im.world.DestroyBody(rec->body);  // ends the fixtures' contacts
  rb.rec = nullptr;
  auto it = std::find_if(im.bodies.begin(), im.bodies.end(), [&](auto& b) { return b.get() == rec; });
  if (it != im.bodies.end()) im.bodies.erase(it);
  for (ColliderRec* c : orphans)
    if (!c->c->gameObject().removed()) im.Bind(*c);
}

void PhysicsSystem::Attach(Collider2D& c) {
  Impl& im = *impl_;
  if (c.rec) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->c = &c;
  rec->id = im.nextId++;
  rec->navObstacle = c.navObstacle;
  c.rec = rec.get();
  Impl::FindBehaviours(*c.rec);
  im.colliders.push_back(std::move(rec));
  im.Bind(*c.rec);
  if (c.navObstacle) obstacleVersion_++;
}

void PhysicsSystem::Detach(Collider2D& c) {
  ColliderRec* rec = c.rec;
  if (!rec) return;
  Impl& im = *impl_;
  // End every contact of this collider, told to the side still in the scene.
  for (uint32_t i = 0; i < im.pairs.size();) {
    Impl::Pair& p = im.pairs[i];
    if (p.a != rec && p.b != rec) {
      ++i;
      continue;
    }
    if (p.dead) {
      ++i;
      continue;
    }
    int otherSide = p.a == rec ? 1 : 0;
    ColliderRec* other = otherSide == 1 ? p.b : p.a;
    if (p.told[otherSide] && !other->c->gameObject().removed()) {
      Impl::Event e{Impl::Ev::End, p.trigger, 0, 0};
      e.self = other->c;
      e.other = &c;
      im.events.push_back(e);
    }
    if (im.delivering) {
      // Reports still queued name pairs by index: drop it after delivery.
      p.dead = true;
      im.anyDead = true;
      im.pairIndex.erase(PairKey(rec->id, other->id));
      ++i;
    } else {
      im.ErasePair(i);
    }
  }
  im.Unbind(*rec);
  c.rec = nullptr;
  auto it = std::find_if(im.colliders.begin(), im.colliders.end(), [&](auto& r) { return r.get() == rec; });
  if (it != im.colliders.end()) im.colliders.erase(it);
  if (c.navObstacle) obstacleVersion_++;
  im.Drain();
}

void PhysicsSystem::Refresh(Rigidbody2D& rb, bool active) {
  if (!rb.rec) return;
  rb.rec->body->SetEnabled(active);
}

void PhysicsSystem::Refresh(Collider2D& c, bool active) {
  if (!c.rec) return;
  impl_->BuildFixtures(*c.rec, active);
}

FH_REGISTER_SYSTEM(PhysicsSystem, 200)

}  // namespace fh
