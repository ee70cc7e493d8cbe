// Scene-data description and game-facing calls of the physics components;
// the work is done by PhysicsSystem.
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"

namespace fh {

namespace {
// Null when no engine is current. Attach and detach then do nothing, rec stays null, and a
// Rigidbody2D keeps its velocity in pendingVelocity.
PhysicsSystem* Sys() {
  if (!Engine::HasCurrent()) return nullptr;
  return Engine::Current().GetSystem<PhysicsSystem>();
}

const char* BodyTypeName(BodyType t) {
  switch (t) {
    case BodyType::Dynamic: return "Dynamic";
    case BodyType::Kinematic: return "Kinematic";
    case BodyType::Static: return "Static";
  }
  // Reached only by a value outside the enum, such as a cast integer; each named type returns
  // above.
  return "Dynamic";
}

// Shared by box and capsule. The tests are written as !(x > 0) because NaN fails every comparison
// and would slip past x <= 0; isfinite then turns infinity away.
void LoadPositiveSize(Vec2& v, const json& j, LoadContext& ctx) {
  FieldTraits<Vec2>::load(v, j, ctx);
  if (!(v.x > 0) || !(v.y > 0) || !std::isfinite(v.x) || !std::isfinite(v.y))
    ctx.fail("size must be two positive numbers");
}
}  // namespace

// ---------------------------------------------------------------- Rigidbody2D

void Rigidbody2D::Describe(TypeBuilder<Rigidbody2D>& t) {
  // These loaders only write fields. NewBody copies them when the body is made; on a live body,
  // the next SyncFromScene compares them with the applied values and passes on the differences.
  t.custom(
       "bodyType",
       [](Rigidbody2D& rb, const json& j, LoadContext& ctx) {
         std::string s = j.is_string() ? j.get<std::string>() : "";
         if (s == "Dynamic") rb.bodyType = BodyType::Dynamic;
         else if (s == "Kinematic") rb.bodyType = BodyType::Kinematic;
         else if (s == "Static") rb.bodyType = BodyType::Static;
         else ctx.fail("expected \"Dynamic\", \"Kinematic\" or \"Static\"");
       },
       [](const Rigidbody2D& rb) { return json(BodyTypeName(rb.bodyType)); })
      .field("fixedRotation", &Rigidbody2D::fixedRotation)
      .custom(
          "mass",
          [](Rigidbody2D& rb, const json& j, LoadContext& ctx) {
            // Zero is refused as well as negatives: AddImpulse divides by the mass while no body
            // exists yet.
            FieldTraits<float>::load(rb.mass, j, ctx);
            if (!(rb.mass > 0) || !std::isfinite(rb.mass)) ctx.fail("mass must be a positive number");
          },
          [](const Rigidbody2D& rb) { return json(rb.mass); })
      .custom(
          "linearDamping",
          [](Rigidbody2D& rb, const json& j, LoadContext& ctx) {
            FieldTraits<float>::load(rb.linearDamping, j, ctx);
            // Unlike mass, zero is valid here and means no damping.
            if (!(rb.linearDamping >= 0) || !std::isfinite(rb.linearDamping))
              ctx.fail("linearDamping must be 0 or more");
          },
          [](const Rigidbody2D& rb) { return json(rb.linearDamping); })
      .state("velocity", [](const Rigidbody2D& rb) { return FieldTraits<Vec2>::dump(rb.velocity()); });
}

// velocity(), setVelocity() and AddImpulse() talk to the body directly: see PhysicsSystem.cpp.

void Rigidbody2D::OnAttach() {
  // Also moves colliders already attached on this object or below it onto the new body, so
  // components may attach in any order.
  if (auto* s = Sys()) s->Attach(*this);
}
void Rigidbody2D::OnDetach() {
  // The body's colliders are bound again, to an ancestor's body or a static one, unless their
  // object is removed.
  if (auto* s = Sys()) s->Detach(*this);
}
void Rigidbody2D::OnActiveChanged(bool active) {
  // rec is set only by the system and cleared when it unloads the scene, so a non-null rec stands
  // in for the null check on Sys().
  if (rec) Sys()->Refresh(*this, active);
}

// ---------------------------------------------------------------- colliders

template <class T>
void Collider2D::DescribeBase(TypeBuilder<T>& t) {
  // A template because each collider type describes itself through its own TypeBuilder<T>, while
  // these fields live in the base.
  t.field("isTrigger", &Collider2D::isTrigger)
      .field("offset", &Collider2D::offset)
      .field("navObstacle", &Collider2D::navObstacle)
      .custom(
          "layer",
          [](T& c, const json& j, LoadContext& ctx) {
            if (!j.is_string()) ctx.fail("expected a layer name");
            const PhysicsLayers& layers = PhysicsLayers::Current();
            int k = layers.Find(j.get<std::string>());
            if (k < 0)
              ctx.fail("unknown layer '" + j.get<std::string>() + "' (" + PhysicsLayers::kFile + " has " +
                       layers.List() + ")");
            // The index is kept, not the name, so it has meaning only with the matrix it was
            // looked up in.
            c.layer = k;
          },
          [](const T& c) {
            // Code can set a layer the matrix lacks; it is dumped as "?" here, while BuildFixtures
            // treats it as layer 0.
            const PhysicsLayers& layers = PhysicsLayers::Current();
            return json(c.layer >= 0 && static_cast<size_t>(c.layer) < layers.count() ? layers.name(c.layer)
                                                                                       : std::string("?"));
          })
      .custom(
          "enabled",
          [](T& c, const json& j, LoadContext& ctx) {
            bool on = true;
            FieldTraits<bool>::load(on, j, ctx);
            // Goes through the setter so that a collider already attached gains or loses its
            // fixtures at once.
            c.setEnabled(on);
          },
          [](const T& c) { return json(c.enabled()); });
}

void Collider2D::setEnabled(bool on) {
  // Without this return, a repeated call would destroy and rebuild the fixtures, breaking off
  // their contacts.
  if (enabled_ == on) return;
  enabled_ = on;
  // Fixtures exist only when the collider is enabled and its object active, so both are passed on.
  // Before attachment the flag alone is enough, as Bind reads it when it builds.
  if (rec) Sys()->Refresh(*this, gameObject().activeInHierarchy());
}

void Collider2D::OnAttach() {
  if (auto* s = Sys()) s->Attach(*this);
}
void Collider2D::OnDetach() {
  if (auto* s = Sys()) s->Detach(*this);
}
void Collider2D::OnActiveChanged(bool active) {
  // Unlike a rigid body, which is switched on or off whole, a collider has its fixtures destroyed
  // or rebuilt.
  if (rec) Sys()->Refresh(*this, active);
}

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& t) {
  DescribeBase(t);
  t.custom("size", [](BoxCollider2D& c, const json& j, LoadContext& ctx) { LoadPositiveSize(c.size, j, ctx); },
           [](const BoxCollider2D& c) { return FieldTraits<Vec2>::dump(c.size); });
}

void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& t) {
  DescribeBase(t);
  t.custom(
      "radius",
      [](CircleCollider2D& c, const json& j, LoadContext& ctx) {
        FieldTraits<float>::load(c.radius, j, ctx);
        // Same NaN-proof test as for sizes. The radius is checked before the object's scale is
        // applied; BuildFixtures clamps the scaled one.
        if (!(c.radius > 0) || !std::isfinite(c.radius)) ctx.fail("radius must be a positive number");
      },
      [](const CircleCollider2D& c) { return json(c.radius); });
}

void CapsuleCollider2D::Describe(TypeBuilder<CapsuleCollider2D>& t) {
  DescribeBase(t);
  t.custom("size", [](CapsuleCollider2D& c, const json& j, LoadContext& ctx) { LoadPositiveSize(c.size, j, ctx); },
           [](const CapsuleCollider2D& c) { return FieldTraits<Vec2>::dump(c.size); });
}

FH_REGISTER(Rigidbody2D)
FH_REGISTER(BoxCollider2D)
FH_REGISTER(CircleCollider2D)
FH_REGISTER(CapsuleCollider2D)

}  // namespace fh
