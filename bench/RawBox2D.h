#pragma once
// Plain Box2D worlds with the engine's settings, for the benchmarks that
// set our engine against the library driven directly.
#include <box2d/box2d.h>

#include <cstddef>

namespace raw {

// No gravity, no sleeping, no sweeps, no force clearing: as the engine's world.
inline void Configure(b2World& world) {
  world.SetAllowSleeping(false);
  world.SetContinuousPhysics(false);
  world.SetAutoClearForces(false);
}

// A static box (a wall or an obstacle), frictionless as the engine's colliders.
inline b2Body* AddBox(b2World& world, b2Vec2 centre, float w, float h) {
  b2BodyDef def;
  def.position = centre;
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape shape;
  shape.SetAsBox(w / 2, h / 2);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.friction = 0;
  body->CreateFixture(&fd);
  return body;
}

// A dynamic ball of mass 1 that does not turn: an engine Rigidbody2D with its
// defaults and a CircleCollider2D.
inline b2Body* AddBall(b2World& world, b2Vec2 at, float radius) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.fixedRotation = true;
  def.position = at;
  b2Body* body = world.CreateBody(&def);
  b2CircleShape shape;
  shape.m_radius = radius;
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = 1;
  fd.friction = 0;
  body->CreateFixture(&fd);
  b2MassData md{1, b2Vec2(0, 0), 0};
  body->SetMassData(&md);
  return body;
}

inline size_t TouchingPairs(b2World& world) {
  size_t n = 0;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
  return n;
}

}  // namespace raw
