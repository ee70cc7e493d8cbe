#pragma once
// Small in-process scenes for the enemy tests: a hero (the real
// PlayerScript on a body with a capsule, tagged "Player") and enemies built
// from engine components, without a navigation surface, so nothing walks
// unless a test wants it to. Fixture templates: tests/fixtures/enemies.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "enemies/EnemyScript.h"
#include "engine/core/Engine.h"
#include "hero/PlayerScript.h"
#include "tests/core/TestSupport.h"

namespace fh::test {

class EnemyTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;  // one physics tick per frame

  void SetUp() override { engine.emplace(HeadlessOptions(FH_TEST_FIXTURES "/enemies")); }
  void TearDown() override { engine.reset(); }

  // The hero: a dynamic body with a capsule; loses `damage` per TakeDamage.
  PlayerScript& Hero(Vec3 at, float damage = 1) {
    GameObject* h = Scene::Create("Hero");
    h->tag = "Player";
    h->transform().setPosition(at);
    h->AddComponent<Rigidbody2D>();
    h->AddComponent<CapsuleCollider2D>()->size = Vec2(0.6f, 1.0f);
    auto* ps = h->AddComponent<PlayerScript>();
    ps->maxhealth = 100;
    ps->takeEnemyDamage = damage;
    return *ps;
  }

  // An enemy with the components of the real templates. Stats are those of
  // no wave (the wave statics are 0 after the reset), so tests set them.
  // It is built hidden and shown once complete, as a template copy enters
  // the scene: its creation step then finds all its components.
  EnemyScript& Enemy(Vec3 at, GameObject* target, bool ranged = false, bool triggerBox = false) {
    GameObject* o = Scene::Create(ranged ? "Ranged" : "Melee");
    o->SetActive(false);
    o->tag = "enemy";
    o->transform().setPosition(at);
    o->AddComponent<Rigidbody2D>()->linearDamping = 4;
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = Vec2(0.6f, 0.7f);
    box->isTrigger = triggerBox;
    o->AddComponent<NavAgent>();
    o->AddComponent<SpriteRenderer>();
    o->AddComponent<Animator>();
    auto* e = o->AddComponent<EnemyScript>();
    e->Maxspeed = e->speed = 1;
    e->maxhealth = 8;
    e->shouldShoot = ranged;
    o->SetActive(true);
    e->SetTarget(target);
    return *e;
  }

  void Frames(int n = 1, float dt = kStep) {
    for (int i = 0; i < n; ++i) engine->RunFrame(dt);
  }
  void Seconds(float s, float dt = kStep) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

  static int CountNamed(const std::string& name) {
    int n = 0;
    for (GameObject* o : Scene::Objects()) n += (!o->removed() && o->name == name);
    return n;
  }
  static GameObject* Named(const std::string& name) {
    for (GameObject* o : Scene::Objects())
      if (!o->removed() && o->name == name) return o;
    return nullptr;
  }

  std::optional<Engine> engine;
};

// A contact report as the physics service delivers it, for calling the
// contact hooks directly.
inline Contact ContactWith(GameObject& other, ColliderKind kind, bool trigger = false) {
  Contact c;
  c.other = &other;
  c.kind = kind;
  c.isTrigger = trigger;
  return c;
}

}  // namespace fh::test
