#pragma once
// 2D physics components on Box2D (top-down: no gravity), stepped every
// physics tick (0.02 s of scaled time).
//
// Contact rules (Box2D's usual ones): two colliders can touch only if at
// least one belongs to a dynamic body. Kinematic-kinematic, kinematic-static
// and static-static pairs never report anything; a collider without a rigid
// body on its object or an ancestor belongs to a static body of its own.
// Trigger contacts are reported when either collider is a trigger; collision
// contacts when neither is. Reports are per pair of colliders (a capsule of
// several fixtures is one collider): begin once, persist on every physics
// tick of the overlap (the tick of the begin included), end once - also when
// a collider is disabled or its object removed. Nothing is reported to or
// about a removed object.
#include "engine/core/Contact.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;
  bool fixedRotation = true;
  float mass = 1;
  float linearDamping = 0;

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  void AddImpulse(Vec2 impulse);

  static void Describe(TypeBuilder<Rigidbody2D>& t);
  // Box2D body, owned by the physics system (opaque to game code).
  void* body = nullptr;
  Vec2 pendingVelocity;  // velocity set before the body exists
};

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;
  // Marks the collider as an obstacle for the navigation mesh.
  bool navObstacle = false;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  virtual ColliderKind kind() const = 0;

  void* fixtures = nullptr;  // owned by the physics system
 protected:
  bool enabled_ = true;
  template <class T> static void DescribeBase(TypeBuilder<T>& t);
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  ColliderKind kind() const override { return ColliderKind::Box; }
  static void Describe(TypeBuilder<BoxCollider2D>& t);
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  ColliderKind kind() const override { return ColliderKind::Circle; }
  static void Describe(TypeBuilder<CircleCollider2D>& t);
};

// A stadium shape: size is the bounding box; the long side decides the axis.
class CapsuleCollider2D : public Collider2D {
 public:
  Vec2 size{0.5f, 1};
  ColliderKind kind() const override { return ColliderKind::Capsule; }
  static void Describe(TypeBuilder<CapsuleCollider2D>& t);
};

}  // namespace fh
