/*
 * Works out world poses from local ones and spreads activation changes through the object tree.
 * World values are not cached: each query walks the parent links, so its cost grows with depth.
 * Setters go the other way, turning a world value into a local one through the parent's pose. An
 * object's id_ separates construction, when changes are only stored, from life in the scene, when
 * components and the engine are told.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace fh {

namespace {

// 2D affine part of a transform: world = M * local + t, plus z.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1;  // columns (a, b) and (c, d)
  float tx = 0, ty = 0, tz = 0;
  float sz = 1;
  float rot = 0;      // accumulated world rotation in degrees
  float mirror = 1;   // -1 when an odd number of mirrored scales lie above
};

// Recurses to the root, then composes downwards. With a parent at (10, 0) turned 90 degrees, a
// child at local (2, 0) lands at (10, 2).
Affine WorldOf(const Transform& t) {
  Affine p;
  if (t.parent()) p = WorldOf(*t.parent());
  // local matrix: R(rot) * S(scale)
  float r = t.localRotation * kDeg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  float la = cs * t.localScale.x, lb = sn * t.localScale.x;
  float lc = -sn * t.localScale.y, ld = cs * t.localScale.y;
  Affine w;
  w.a = p.a * la + p.c * lb;
  w.b = p.b * la + p.d * lb;
  w.c = p.a * lc + p.c * ld;
  w.d = p.b * lc + p.d * ld;
  w.tx = p.a * t.localPosition.x + p.c * t.localPosition.y + p.tx;
  w.ty = p.b * t.localPosition.x + p.d * t.localPosition.y + p.ty;
  w.tz = p.tz + t.localPosition.z * p.sz;
  w.sz = p.sz * t.localScale.z;
  // Under a mirrored parent a child's turn runs the other way: local 30 adds -30 to the world
  // angle.
  w.rot = p.rot + p.mirror * t.localRotation;
  w.mirror = p.mirror * ((t.localScale.x * t.localScale.y) < 0 ? -1.0f : 1.0f);
  return w;
}

// Result lies in (-180, 180]: 270 becomes -90, and -180 becomes 180.
float NormalizeDegrees(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg > 180) deg -= 360;
  if (deg <= -180) deg += 360;
  return deg;
}

}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
  Affine w = WorldOf(*this);
  return {w.a * local.x + w.c * local.y + w.tx, w.b * local.x + w.d * local.y + w.ty, w.tz + local.z * w.sz};
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Affine w = WorldOf(*this);
  float det = w.a * w.d - w.b * w.c;
  float x = world.x - w.tx, y = world.y - w.ty;
  // A zero scale on x or y flattens the plane and leaves no inverse, so the local origin is
  // returned instead of dividing by zero.
  if (std::fabs(det) < 1e-12f) return {0, 0, 0};
  return {(w.d * x - w.c * y) / det, (-w.b * x + w.a * y) / det, w.sz != 0 ? (world.z - w.tz) / w.sz : 0};
}

// Needs a parent, as parent_ is used unchecked.
Vec3 Transform::WorldPosition() const { return parent_->TransformPoint(localPosition); }

void Transform::setPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::WorldRotation() const { return NormalizeDegrees(WorldOf(*this).rot); }

void Transform::setRotation(float worldDegrees) {
  if (!parent_) { localRotation = worldDegrees; return; }
  Affine p = WorldOf(*parent_);
  // Undoes the sum in WorldOf; mirror is 1 or -1, so multiplying by it equals dividing. For a
  // mirrored parent at 30, world 50 gives local -20.
  localRotation = NormalizeDegrees((worldDegrees - p.rot) * p.mirror);
}

// Multiplies axis by axis and ignores rotation, so it is not exact when a turned child sits under
// an unevenly scaled parent.
Vec3 Transform::WorldScale() const {
  Vec3 s = localScale;
  for (Transform* p = parent_; p; p = p->parent_) {
    s.x *= p->localScale.x; s.y *= p->localScale.y; s.z *= p->localScale.z;
  }
  return s;
}

// A null parent makes this a root. The new parent must not lie below this transform, because the
// world queries follow parent links until they end.
void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // Read before relinking, while the old parent still defines the world pose.
  Vec3 pos = position();
  float rot = rotation();
  Vec3 scale = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1, 1, 1);
    // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent is 0 keeps
    // the world value.
    localScale = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                  ps.z != 0 ? scale.z / ps.z : scale.z};
  }
}

// Searches direct children only and returns the first match in list order.
Transform* Transform::Find(const std::string& childName) const {
  for (auto* c : children_)
    if (c->gameObject().name == childName && !c->gameObject().removed()) return c;
  return nullptr;
}

GameObject::GameObject() : life_(std::make_shared<LifeToken>()) {}
GameObject::~GameObject() = default;

bool GameObject::ActiveUpTheHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_ || t->gameObject().removed_) return false;
  return true;
}

namespace {
// Visits an object's components before its children. A child switched off itself is skipped with
// its whole subtree.
void NotifyActive(GameObject& obj, bool active) {
  if (!obj.activeSelf()) return;  // its subtree's state did not change
  for (auto& c : obj.components()) c->OnActiveChanged(active);
  if (active && Engine::HasCurrent()) Engine::Current().OnActivated(obj);
  for (auto* ch : obj.transform().children()) NotifyActive(ch->gameObject(), active);
}
}  // namespace

void GameObject::SetActive(bool active) {
  if (active == active_) return;
  if (id_ == 0) { active_ = active; return; }  // still being built: nothing to notify
  bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
  // Under an inactive parent only the flag is stored, since the effective state stays inactive.
  if (!parentActive) { active_ = active; return; }
  if (active) {
    active_ = true;
    NotifyActive(*this, true);
  } else {
    // NotifyActive stops at an object whose own flag is off, so the flag is cleared after the walk
    // here and set before it when activating.
    NotifyActive(*this, false);
    active_ = false;
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  auto c = type.make();
  // Set before OnAttach runs, so the component can already reach its object there.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // Objects already in the scene attach the new component at once.
  if (id_ != 0) {
    ++addedInScene_;
    raw->OnAttach();
    if (auto* b = dynamic_cast<Behaviour*>(raw); b && Engine::HasCurrent()) Engine::Current().OnActivated(*this);
  }
  return raw;
}

}  // namespace fh
