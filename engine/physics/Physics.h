#pragma once
// 2D physics components on Box2D (top-down: no gravity), stepped every
// physics tick (0.02 s of scaled time; none while the time scale is 0).
// Game x-y is the physics plane; rotations are degrees about (0, 0, 1).
//
// Bodies and colliders
// - A Rigidbody2D makes its object a Box2D body: dynamic (moved by the
//   simulation), kinematic (moved by its velocity or by code, pushes
//   dynamic bodies, is never pushed) or static (never moves by itself).
// - A collider belongs to the body of its own object or of its nearest
//   ancestor with a Rigidbody2D (a compound: the sword of a hero moves with
//   the hero's body); a collider with no such ancestor gets a static body of
//   its own object. Colliders scale with their object's scale.
// - Objects moved by code through their transform (projectiles, held
//   weapons, a thrown gun) move their bodies and colliders with them before
//   the next step. After the step, dynamic and kinematic bodies write their
//   pose back to their objects.
// - An inactive object takes no part: its bodies and colliders leave the
//   world until it is active again. A disabled collider likewise.
//
// Which pairs can touch (Box2D's usual 2D rules; scene data relies on them):
// - at least one of the two colliders belongs to a dynamic body; so
//   kinematic-kinematic, kinematic-static and static-static pairs never
//   report anything, triggers included;
// - two colliders of the same body never touch each other;
// - a pair with a trigger on either side is a trigger contact (overlap, no
//   push); otherwise it is a collision contact (the bodies push apart).
//
// Contact reports, delivered after each physics step when the world is
// unlocked, to every enabled behaviour on the object of each collider (the
// collider's own object, not the body's), each told the other collider:
// - per pair of colliders, never per fixture (a capsule of three fixtures
//   is one collider);
// - begin once, when the pair starts to touch;
// - persist on every physics tick of the contact, the tick of the begin
//   included (so a contact that lasts k ticks gives 1 begin, k persists);
// - end once, when the pair stops touching, when either collider is
//   disabled or its object deactivated (reported after the next step), or
//   when either object is removed (reported at once, to the side that is
//   still in the scene);
// - nothing is reported to or about an object once removed; a behaviour may
//   remove objects or disable colliders inside any report;
// - a pair that begins and ends within one step reports begin and end.
#include "engine/core/Contact.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

namespace physics_detail {
struct BodyRec;
struct ColliderRec;
}  // namespace physics_detail

enum class BodyType { Dynamic, Kinematic, Static };

// Scene data: {"type": "Rigidbody2D", "bodyType": "Dynamic" | "Kinematic" |
// "Static", "fixedRotation": true, "mass": 1, "linearDamping": 0}
class Rigidbody2D : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;
  bool fixedRotation = true;
  float mass = 1;           // kg; the colliders' shapes only place the centre
  float linearDamping = 0;  // 1/s

  // World units per second.
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  // An instant change of momentum (kg * units/s) at the centre of mass:
  // velocity changes by impulse / mass. Only dynamic bodies respond.
  void AddImpulse(Vec2 impulse);

  static void Describe(TypeBuilder<Rigidbody2D>& t);

  void OnAttach() override;
  void OnDetach() override;
  void OnActiveChanged(bool active) override;

  // Owned by the physics system (opaque to game code).
  physics_detail::BodyRec* rec = nullptr;
  Vec2 pendingVelocity;  // velocity set before the body exists
};

// Common part of the collider scene data: "offset": [x, y] (local, scaled
// with the object), "isTrigger": false, "navObstacle": false, "enabled": true,
// "layer": "Default" (a name from the layer matrix, see PhysicsLayers.h).
class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;
  // Index of the collider's layer in the matrix (0: "Default"); code that
  // builds colliders sets it with PhysicsLayers::Current().Find(name).
  int layer = 0;
  // Marks the collider as an obstacle carved out of the navigation mesh.
  bool navObstacle = false;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  virtual ColliderKind kind() const = 0;

  // The collider's outline in world space (a circle or a capsule's caps as
  // 16 points each), counter-clockwise with y up.
  std::vector<Vec2> WorldOutline() const;

  void OnAttach() override;
  void OnDetach() override;
  void OnActiveChanged(bool active) override;

  physics_detail::ColliderRec* rec = nullptr;  // owned by the physics system
 protected:
  bool enabled_ = true;
  template <class T> static void DescribeBase(TypeBuilder<T>& t);
};

// "size": [w, h], world units before the object's scale.
class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  ColliderKind kind() const override { return ColliderKind::Box; }
  static void Describe(TypeBuilder<BoxCollider2D>& t);
};

// "radius": r, scaled by the larger of the object's x and y scale.
class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  ColliderKind kind() const override { return ColliderKind::Circle; }
  static void Describe(TypeBuilder<CircleCollider2D>& t);
};

// A stadium shape: size is the bounding box; the long side decides the axis
// (equal sides make a circle). Built of a box and two circles, reported as
// one collider.
class CapsuleCollider2D : public Collider2D {
 public:
  Vec2 size{0.5f, 1};
  ColliderKind kind() const override { return ColliderKind::Capsule; }
  static void Describe(TypeBuilder<CapsuleCollider2D>& t);
};

}  // namespace fh
