#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/AssetLoader.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/core/TestSupport.h"

namespace fh {

// Writes every contact report it gets, with the physics tick it came in.
class ContactLog : public Behaviour {
 public:
  struct Entry {
    std::string what;  // "tb" "tp" "te" "cb" "cp" "ce"
    std::string other;
    long long tick;
    ColliderKind kind;
    bool otherTrigger;
  };
  std::vector<Entry> log;
  // Remove this object (or the other one) when a begin arrives.
  bool removeSelfOnBegin = false, removeOtherOnBegin = false;
  static int callsOnRemoved;  // reports to or about removed objects
  // Every object's reports by name; outlives removed objects.
  static std::map<std::string, std::vector<std::string>> journal;

  void Note(const char* what, const Contact& c, bool isEnd) {
    if (gameObject().removed() || (!isEnd && c.other->removed())) ++callsOnRemoved;
    log.push_back({what, c.other->name, Time::frameCount(), c.kind, c.isTrigger});
    journal[gameObject().name].push_back(what);
  }
  void Begin(const Contact& c) {
    if (removeSelfOnBegin) Scene::Remove(&gameObject());
    if (removeOtherOnBegin) Scene::Remove(c.other);
  }
  void OnTriggerBegin(const Contact& c) override { Note("tb", c, false); Begin(c); }
  void OnTriggerPersist(const Contact& c) override { Note("tp", c, false); }
  void OnTriggerEnd(const Contact& c) override { Note("te", c, true); }
  void OnCollisionBegin(const Contact& c) override { Note("cb", c, false); Begin(c); }
  void OnCollisionPersist(const Contact& c) override { Note("cp", c, false); }
  void OnCollisionEnd(const Contact& c) override { Note("ce", c, true); }

  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : log) n += e.what == what;
    return n;
  }
  static void Describe(TypeBuilder<ContactLog>&) {}
};
int ContactLog::callsOnRemoved = 0;
std::map<std::string, std::vector<std::string>> ContactLog::journal;
FH_REGISTER(ContactLog)

// Sets its body's velocity on every physics tick, as game code does.
class Pusher : public Behaviour {
 public:
  Vec2 velocity;
  void OnPhysicsTick() override { gameObject().GetComponent<Rigidbody2D>()->setVelocity(velocity); }
  static void Describe(TypeBuilder<Pusher>&) {}
};
FH_REGISTER(Pusher)

// Hears persist reports only, through a class in between.
class PersistCounter : public Behaviour {
 public:
  int triggers = 0, collisions = 0;
  void OnTriggerPersist(const Contact&) override { ++triggers; }
  void OnCollisionPersist(const Contact&) override { ++collisions; }
  static void Describe(TypeBuilder<PersistCounter>&) {}
};
FH_REGISTER(PersistCounter)
class DerivedPersistCounter : public PersistCounter {
 public:
  static void Describe(TypeBuilder<DerivedPersistCounter>&) {}
};
FH_REGISTER(DerivedPersistCounter)

// Hears begins and ends only.
class EdgeCounter : public Behaviour {
 public:
  int begins = 0, ends = 0;
  void OnTriggerBegin(const Contact&) override { ++begins; }
  void OnTriggerEnd(const Contact&) override { ++ends; }
  static void Describe(TypeBuilder<EdgeCounter>&) {}
};
FH_REGISTER(EdgeCounter)

namespace {

constexpr float kTick = 0.02f;  // one frame of this length is one physics tick

GameObject* Body(const std::string& name, Vec2 at, BodyType type) {
  GameObject* o = Scene::Create(name);
  o->transform().localPosition = Vec3(at.x, at.y, 0);
  o->AddComponent<Rigidbody2D>()->bodyType = type;
  return o;
}

template <class C>
C* Shape(GameObject* o, bool trigger = false) {
  C* c = o->AddComponent<C>();
  c->isTrigger = trigger;
  return c;
}

ContactLog* Log(GameObject* o) { return o->AddComponent<ContactLog>(); }

// The reports of one kind must be: one begin, a persist on every tick from
// the begin's tick up to the tick before the end, one end.
void ExpectOneContact(const ContactLog& log, const std::string& prefix, const std::string& other) {
  long long begin = -1, end = -1;
  std::vector<long long> persists;
  for (auto& e : log.log) {
    ASSERT_EQ(e.other, other);
    if (e.what == prefix + "b") {
      ASSERT_EQ(begin, -1) << "a second begin";
      begin = e.tick;
    } else if (e.what == prefix + "p") {
      persists.push_back(e.tick);
    } else if (e.what == prefix + "e") {
      ASSERT_EQ(end, -1) << "a second end";
      end = e.tick;
    } else {
      FAIL() << "unexpected report " << e.what;
    }
  }
  ASSERT_NE(begin, -1);
  ASSERT_NE(end, -1);
  ASSERT_GT(end, begin);
  std::vector<long long> want;
  for (long long t = begin; t < end; ++t) want.push_back(t);
  EXPECT_EQ(persists, want) << "persist on every tick of the contact, the begin's included";
}

TEST(PhysicsContacts, BeginOncePersistEachTickEndOnce) {
  for (bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "trigger" : "collision");
    Engine e(test::HeadlessOptions());
    // A dynamic ball driven right into a static box, then back out.
    GameObject* ball = Body("ball", {-3, 0}, BodyType::Dynamic);
    Shape<CircleCollider2D>(ball)->radius = 0.5f;
    auto* push = ball->AddComponent<Pusher>();
    push->velocity = {5, 0};
    GameObject* box = Scene::Create("box");
    Shape<BoxCollider2D>(box, trigger);
    ContactLog* ballLog = Log(ball);
    ContactLog* boxLog = Log(box);
    test::Frames(e, 40, kTick);  // 0.8 s at 5 units/s: into (or through) the box
    push->velocity = {-5, 0};
    test::Frames(e, 60, kTick);
    std::string p = trigger ? "t" : "c";
    ExpectOneContact(*ballLog, p, "box");
    ExpectOneContact(*boxLog, p, "ball");
    EXPECT_EQ(ballLog->log.front().kind, ColliderKind::Box);
    EXPECT_EQ(ballLog->log.front().otherTrigger, trigger);
    EXPECT_EQ(boxLog->log.front().kind, ColliderKind::Circle);
    if (!trigger) {
      EXPECT_LT(ball->transform().position().x, -0.9f) << "the wall held the ball";
    }
  }
}

// Persists are skipped for objects whose behaviours have no persist hook;
// a listener among other behaviours, or one that inherits its hook, still
// hears every one, and begins and ends reach behaviours without one.
TEST(PhysicsContacts, PersistsReachEveryListenerAndOnlyListeners) {
  const Registry& r = Registry::Get();
  EXPECT_FALSE(r.of<Pusher>().hearsTriggerPersist);
  EXPECT_FALSE(r.of<EdgeCounter>().hearsTriggerPersist);
  EXPECT_TRUE(r.of<DerivedPersistCounter>().hearsTriggerPersist);
  EXPECT_TRUE(r.of<DerivedPersistCounter>().hearsCollisionPersist);
  EXPECT_FALSE(r.of<CircleCollider2D>().hearsTriggerPersist);
  for (bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "trigger" : "collision");
    Engine e(test::HeadlessOptions());
    GameObject* ball = Body("ball", {-3, 0}, BodyType::Dynamic);
    Shape<CircleCollider2D>(ball)->radius = 0.5f;
    auto* push = ball->AddComponent<Pusher>();  // first, and deaf to contacts
    push->velocity = {5, 0};
    auto* counter = ball->AddComponent<DerivedPersistCounter>();
    GameObject* box = Scene::Create("box");
    Shape<BoxCollider2D>(box, trigger);
    auto* edges = box->AddComponent<EdgeCounter>();
    ContactLog* boxLog = Log(box);
    test::Frames(e, 40, kTick);
    push->velocity = {-5, 0};
    test::Frames(e, 60, kTick);
    int want = boxLog->Count(trigger ? "tp" : "cp");
    EXPECT_GT(want, 0);
    EXPECT_EQ(trigger ? counter->triggers : counter->collisions, want);
    EXPECT_EQ(trigger ? counter->collisions : counter->triggers, 0);
    EXPECT_EQ(edges->begins, trigger ? 1 : 0);
    EXPECT_EQ(edges->ends, trigger ? 1 : 0);
  }
}

TEST(PhysicsContacts, CapsuleOfSeveralFixturesIsOneCollider) {
  Engine e(test::HeadlessOptions());
  // A wide capsule (box and two caps) lying inside a trigger: all its
  // fixtures overlap the trigger at once.
  GameObject* hero = Body("hero", {0, 0}, BodyType::Dynamic);
  Shape<CapsuleCollider2D>(hero)->size = {2, 0.5f};
  GameObject* zone = Scene::Create("zone");
  Shape<BoxCollider2D>(zone, true)->size = {4, 4};
  ContactLog* zoneLog = Log(zone);
  ContactLog* heroLog = Log(hero);
  test::Frames(e, 5, kTick);
  EXPECT_EQ(zoneLog->Count("tb"), 1);
  EXPECT_EQ(zoneLog->Count("tp"), 5);
  EXPECT_EQ(heroLog->Count("tb"), 1);
  EXPECT_EQ(zoneLog->log.front().kind, ColliderKind::Capsule);
  EXPECT_FALSE(zoneLog->log.front().otherTrigger);
  // Leaving: the caps leave the trigger on different ticks, the collider once.
  hero->GetComponent<Rigidbody2D>()->setVelocity({10, 0});
  test::Frames(e, 30, kTick);
  EXPECT_EQ(zoneLog->Count("te"), 1);
  EXPECT_EQ(heroLog->Count("te"), 1);
}

TEST(PhysicsContacts, DisablingOrDeactivatingEndsContactsAndEnablingBeginsAgain) {
  Engine e(test::HeadlessOptions());
  GameObject* hero = Body("hero", {0, 0}, BodyType::Dynamic);
  auto* capsule = Shape<CapsuleCollider2D>(hero);
  GameObject* zone = Scene::Create("zone");
  Shape<BoxCollider2D>(zone, true)->size = {3, 3};
  ContactLog* zoneLog = Log(zone);
  ContactLog* heroLog = Log(hero);
  test::Frames(e, 3, kTick);
  ASSERT_EQ(zoneLog->Count("tb"), 1);

  capsule->setEnabled(false);
  test::Frames(e, 3, kTick);
  EXPECT_EQ(zoneLog->Count("te"), 1);
  EXPECT_EQ(heroLog->Count("te"), 1);
  EXPECT_EQ(zoneLog->Count("tp"), 3) << "no persist once disabled";

  capsule->setEnabled(true);
  test::Frames(e, 2, kTick);
  EXPECT_EQ(zoneLog->Count("tb"), 2);

  // An inactive object leaves the world; only the active side is told.
  hero->SetActive(false);
  test::Frames(e, 2, kTick);
  EXPECT_EQ(zoneLog->Count("te"), 2);
  EXPECT_EQ(heroLog->Count("te"), 1);
  hero->SetActive(true);
  test::Frames(e, 1, kTick);
  EXPECT_EQ(zoneLog->Count("tb"), 3);
  EXPECT_EQ(heroLog->Count("tb"), 3);
}

TEST(PhysicsContacts, RemovingAnObjectEndsItsContactsAtOnceForTheOtherSide) {
  Engine e(test::HeadlessOptions());
  GameObject* enemy = Body("enemy", {0, 0}, BodyType::Dynamic);
  Shape<BoxCollider2D>(enemy);
  GameObject* shield = Scene::Create("shield");
  shield->tag = "Shield";
  Shape<CircleCollider2D>(shield, true)->radius = 2;
  ContactLog* enemyLog = Log(enemy);
  Log(shield);
  test::Frames(e, 2, kTick);
  ASSERT_EQ(enemyLog->Count("tb"), 1);
  Scene::Remove(shield);
  ASSERT_EQ(enemyLog->Count("te"), 1) << "told while removing";
  EXPECT_EQ(enemyLog->log.back().other, "shield");
  test::Frames(e, 3, kTick);
  EXPECT_EQ(enemyLog->Count("tp"), 2);
  EXPECT_EQ(enemyLog->Count("te"), 1);
}

TEST(PhysicsContacts, RemovingObjectsInsideContactReportsIsSafe) {
  // Bullets that remove themselves on their first report, a target that
  // removes what hits it, and a target that removes itself.
  struct Case {
    const char* name;
    bool bulletRemovesSelf, targetRemovesOther, targetRemovesSelf;
  };
  const Case cases[] = {
      {"bullets remove themselves", true, false, false},
      {"target removes the bullets", false, true, false},
      {"target removes itself", false, false, true},
      {"everyone removes everything", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(test::HeadlessOptions());
    ContactLog::callsOnRemoved = 0;
    ContactLog::journal.clear();
    GameObject* target = Body("target", {0, 0}, BodyType::Dynamic);
    Shape<BoxCollider2D>(target);
    ContactLog* tlog = Log(target);
    tlog->removeOtherOnBegin = c.targetRemovesOther;
    tlog->removeSelfOnBegin = c.targetRemovesSelf;
    for (int i = 0; i < 4; ++i) {
      GameObject* b = Body("bullet" + std::to_string(i), {0.1f * i, 0.2f}, BodyType::Kinematic);
      Shape<CircleCollider2D>(b, true)->radius = 0.2f;
      Log(b)->removeSelfOnBegin = c.bulletRemovesSelf;
    }
    test::Frames(e, 3, kTick);
    EXPECT_EQ(ContactLog::callsOnRemoved, 0);
    // Nobody got a second begin, and every end follows a begin.
    auto count = [](const std::string& name, const char* what) {
      auto& j = ContactLog::journal[name];
      return static_cast<int>(std::count(j.begin(), j.end(), what));
    };
    for (int i = 0; i < 4; ++i) {
      std::string b = "bullet" + std::to_string(i);
      EXPECT_LE(count(b, "tb"), 1);
      EXPECT_LE(count(b, "te"), count(b, "tb"));
    }
    EXPECT_LE(count("target", "te"), count("target", "tb"));
    EXPECT_LE(count("target", "tb"), 4);
    if (c.bulletRemovesSelf && !c.targetRemovesSelf) {
      EXPECT_EQ(Scene::FindActive("bullet0"), nullptr);
    }
  }
}

TEST(PhysicsContacts, OnlyPairsWithADynamicBodyTouch) {
  struct Case {
    BodyType a, b;
    bool trigger;
    bool touches;
  };
  const Case cases[] = {
      {BodyType::Kinematic, BodyType::Static, false, false},
      {BodyType::Kinematic, BodyType::Static, true, false},
      {BodyType::Kinematic, BodyType::Kinematic, true, false},
      {BodyType::Static, BodyType::Static, true, false},
      {BodyType::Dynamic, BodyType::Static, false, true},
      {BodyType::Dynamic, BodyType::Kinematic, true, true},
      {BodyType::Dynamic, BodyType::Dynamic, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.a) << "-" << int(c.b) << (c.trigger ? " trigger" : ""));
    Engine e(test::HeadlessOptions());
    GameObject* a = Body("a", {0, 0}, c.a);
    Shape<BoxCollider2D>(a, c.trigger);
    GameObject* b = Body("b", {0.5f, 0}, c.b);
    Shape<BoxCollider2D>(b);
    ContactLog* la = Log(a);
    ContactLog* lb = Log(b);
    test::Frames(e, 3, kTick);
    EXPECT_EQ(la->log.empty(), !c.touches);
    EXPECT_EQ(lb->log.empty(), !c.touches);
  }
}

TEST(PhysicsBodies, ImpulseChangesVelocityByImpulseOverMass) {
  struct Case {
    float mass;
    Vec2 impulse;
    Vec2 velocity;
  };
  const Case cases[] = {{1, {2, 0}, {2, 0}}, {2, {4, -2}, {2, -1}}, {0.5f, {0, 1}, {0, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mass);
    Engine e(test::HeadlessOptions());
    GameObject* o = Body("o", {0, 0}, BodyType::Dynamic);
    auto* rb = o->GetComponent<Rigidbody2D>();
    rb->mass = c.mass;
    Shape<BoxCollider2D>(o)->size = {0.3f, 2};  // its shape does not change the mass
    e.RunFrame(kTick);
    rb->AddImpulse(c.impulse);
    EXPECT_NEAR(rb->velocity().x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, c.velocity.y, 1e-4f);
    test::Frames(e, 50, kTick);  // 1 s without gravity or damping
    EXPECT_NEAR(o->transform().position().x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(o->transform().position().y, c.velocity.y, 1e-3f);
  }
}

TEST(PhysicsBodies, StaticAndKinematicBodiesIgnoreImpulsesAndPushes) {
  Engine e(test::HeadlessOptions());
  GameObject* wall = Body("wall", {1, 0}, BodyType::Static);
  Shape<BoxCollider2D>(wall);
  GameObject* mover = Body("mover", {-1, 0}, BodyType::Kinematic);
  Shape<BoxCollider2D>(mover);
  mover->GetComponent<Rigidbody2D>()->setVelocity({1, 0});
  GameObject* ball = Body("ball", {0, 0}, BodyType::Dynamic);
  Shape<CircleCollider2D>(ball)->radius = 0.2f;
  wall->GetComponent<Rigidbody2D>()->AddImpulse({-10, 0});
  test::Frames(e, 25, kTick);
  EXPECT_FLOAT_EQ(wall->transform().position().x, 1);
  EXPECT_NEAR(mover->transform().position().x, -0.5f, 1e-3f) << "kinematic bodies keep their velocity";
}

TEST(PhysicsBodies, ObjectsMovedByCodeMoveTheirColliders) {
  Engine e(test::HeadlessOptions());
  GameObject* enemy = Body("enemy", {0, 0}, BodyType::Dynamic);
  Shape<BoxCollider2D>(enemy);
  ContactLog* enemyLog = Log(enemy);
  // A hero body with a held sword: a child trigger, part of the hero's body.
  GameObject* hero = Body("hero", {-5, 0}, BodyType::Dynamic);
  Shape<CapsuleCollider2D>(hero);
  GameObject* sword = Scene::Create("sword", &hero->transform());
  sword->tag = "Sword";
  sword->transform().localPosition = Vec3(1, 0, 0);
  Shape<BoxCollider2D>(sword, true)->size = {1, 0.2f};
  ContactLog* swordLog = Log(sword);
  test::Frames(e, 2, kTick);
  EXPECT_TRUE(enemyLog->log.empty());

  // Moved by its transform, the hero brings the sword to the enemy.
  hero->transform().localPosition = Vec3(-1.8f, 0, 0);
  e.RunFrame(kTick);
  ASSERT_EQ(enemyLog->Count("tb"), 1);
  EXPECT_EQ(enemyLog->log[0].other, "sword") << "told about the collider's own object";
  EXPECT_EQ(swordLog->Count("tb"), 1);
  // Swinging the sword away (its local pose changes) ends the contact.
  sword->transform().localPosition = Vec3(-1, 0, 0);
  e.RunFrame(kTick);
  EXPECT_EQ(enemyLog->Count("te"), 1);
}

// A shape changed and changed back between two steps, with the collider
// switched off and on meanwhile (its fixtures rebuilt at that moment), is
// the shape its fields give at the step.
TEST(PhysicsBodies, AShapeRebuiltBetweenStepsFollowsItsFieldsAtTheStep) {
  Engine e(test::HeadlessOptions());
  GameObject* box = Scene::Create("box");
  auto* shape = Shape<BoxCollider2D>(box);  // 1 by 1, a static body of its own
  Shape<CircleCollider2D>(Body("ball", {1.2f, 0}, BodyType::Dynamic))->radius = 0.3f;
  auto* physics = e.GetSystem<PhysicsSystem>();
  test::Frames(e, 2, kTick);
  ASSERT_EQ(physics->touchingPairCount(), 0u) << "1 wide, the box is 0.4 short of the ball";
  shape->size = {2, 2};
  shape->setEnabled(false);
  shape->setEnabled(true);
  shape->size = {1, 1};
  e.RunFrame(kTick);
  EXPECT_EQ(physics->touchingPairCount(), 0u) << "the box kept the size it had while switched on";
  shape->size = {2, 2};
  e.RunFrame(kTick);
  EXPECT_EQ(physics->touchingPairCount(), 1u);
}

TEST(PhysicsBodies, CollidersBelongToTheNearestBodyAboveThemAsTheHierarchyChanges) {
  Engine e(test::HeadlessOptions());
  GameObject* zone = Scene::Create("zone");
  zone->transform().localPosition = Vec3(3, 0, 0);
  Shape<BoxCollider2D>(zone, true)->size = {0.5f, 0.5f};
  ContactLog* zoneLog = Log(zone);
  // A collider listed before the body on its object still rides on it.
  GameObject* cart = Scene::Create("cart");
  Shape<BoxCollider2D>(cart)->size = {0.5f, 0.5f};
  cart->AddComponent<Rigidbody2D>()->setVelocity({3, 0});
  test::Frames(e, 50, kTick);
  EXPECT_EQ(zoneLog->Count("tb"), 1) << "the cart's collider moved with its body";
  EXPECT_GT(cart->transform().position().x, 2.9f);

  // A thrown weapon: a child collider of a moving body, let go of.
  GameObject* hero = Body("hero", {-3, 5}, BodyType::Dynamic);
  GameObject* gun = Scene::Create("gun", &hero->transform());
  gun->transform().localPosition = Vec3(6, -5, 0);  // right on the zone
  Shape<CircleCollider2D>(gun, true)->radius = 0.1f;
  e.RunFrame(kTick);
  auto reports = [&](const char* what, const std::string& other) {
    int n = 0;
    for (auto& en : zoneLog->log) n += en.what == what && en.other == other;
    return n;
  };
  EXPECT_EQ(reports("tb", "gun"), 1) << "carried by the hero's dynamic body";
  // Let go of, it is a static collider of its own: static-static pairs never touch.
  gun->transform().SetParent(nullptr);
  hero->GetComponent<Rigidbody2D>()->setVelocity({-5, 0});
  test::Frames(e, 10, kTick);
  EXPECT_EQ(reports("te", "gun"), 1);
  EXPECT_NEAR(gun->transform().position().x, 3, 1e-4f) << "left behind where it was let go";
  EXPECT_LT(hero->transform().position().x, -3.5f);
}

TEST(PhysicsBodies, DynamicBodiesWriteTheirPoseBackAndScaleTheirColliders) {
  Engine e(test::HeadlessOptions());
  GameObject* o = Body("o", {0, 0}, BodyType::Dynamic);
  auto* rb = o->GetComponent<Rigidbody2D>();
  rb->fixedRotation = false;
  Shape<BoxCollider2D>(o);
  rb->setVelocity({3, 4});
  test::Frames(e, 50, kTick);
  EXPECT_NEAR(o->transform().position().x, 3, 1e-3f);
  EXPECT_NEAR(o->transform().position().y, 4, 1e-3f);

  // A box scaled by 3 touches a zone 1.4 away from its centre; at scale 1
  // it would not.
  GameObject* zone = Scene::Create("zone");
  zone->transform().localPosition = Vec3(4.4f, 4, 0);
  Shape<BoxCollider2D>(zone, true)->size = {0.2f, 0.2f};
  ContactLog* zoneLog = Log(zone);
  rb->setVelocity({0, 0});
  test::Frames(e, 2, kTick);
  EXPECT_TRUE(zoneLog->log.empty());
  o->transform().localScale = Vec3(3, 3, 1);
  test::Frames(e, 1, kTick);
  EXPECT_EQ(zoneLog->Count("tb"), 1);
}

TEST(PhysicsData, BadColliderAndBodyFieldsAreSceneDataErrors) {
  Engine e(test::HeadlessOptions(FH_TEST_FIXTURES "/../physics/fixtures"));
  struct Case {
    const char* scene;
    const char* mentions;
  };
  const Case cases[] = {
      {"bad_body_type", "field 'Rigidbody2D.bodyType'"},
      {"bad_box_size", "field 'BoxCollider2D.size'"},
      {"bad_radius", "field 'CircleCollider2D.radius'"},
      {"bad_layer", "unknown layer 'Pickups'"},
  };
  for (const Case& c : cases)
    test::ExpectMentions(test::LoadError(e, c.scene),
                         {std::string("scenes/") + c.scene + ".json", "object 'Crate'", c.mentions}, c.scene);
}

// Colliders whose layers do not meet pass through each other without a
// report; meeting layers push and report as ever. The game's own matrix.
TEST(PhysicsLayers, OnlyLayersThatMeetTouch) {
  const PhysicsLayers& layers = PhysicsLayers::Current();
  struct Case {
    const char* mover;
    const char* still;
    bool trigger;
    bool meet;
  };
  const Case cases[] = {
      {"Enemy", "Pickup", true, false},   {"EnemyAttack", "Pickup", true, false},
      {"Hero", "Pickup", true, true},     {"Weapon", "Pickup", true, true},
      {"Weapon", "Loot", true, false},    {"Hero", "Loot", true, true},
      {"Enemy", "Loot", true, false},
      {"Enemy", "Default", false, true},  {"Enemy", "Enemy", false, true},
      {"EnemyAttack", "Default", true, true}, {"Hero", "EnemySensor", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mover) + " into " + c.still);
    Engine e(test::HeadlessOptions());
    GameObject* ball = Body("ball", {-3, 0}, BodyType::Dynamic);
    auto* circle = Shape<CircleCollider2D>(ball);
    circle->radius = 0.5f;
    circle->layer = layers.Find(c.mover);
    ball->AddComponent<Pusher>()->velocity = {5, 0};
    GameObject* box = Scene::Create("box");
    auto* still = Shape<BoxCollider2D>(box, c.trigger);
    still->layer = layers.Find(c.still);
    ASSERT_GE(circle->layer, 0);
    ASSERT_GE(still->layer, 0);
    ContactLog* ballLog = Log(ball);
    ContactLog* boxLog = Log(box);
    test::Frames(e, 40, kTick);
    std::string begin = c.trigger ? "tb" : "cb";
    EXPECT_EQ(ballLog->Count(begin), c.meet ? 1 : 0);
    EXPECT_EQ(boxLog->Count(begin), c.meet ? 1 : 0);
    if (!c.meet) {
      EXPECT_TRUE(ballLog->log.empty() && boxLog->log.empty());
    }
    if (!c.trigger) {
      EXPECT_EQ(ball->transform().position().x < -0.9f, c.meet) << "pushed back only when they meet";
    }
  }
}

// A layer changed at run time takes effect at the next step.
TEST(PhysicsLayers, ChangingALayerRebuildsTheCollider) {
  const PhysicsLayers& layers = PhysicsLayers::Current();
  Engine e(test::HeadlessOptions());
  GameObject* ball = Body("ball", {0, 0}, BodyType::Dynamic);
  auto* circle = Shape<CircleCollider2D>(ball);
  circle->layer = layers.Find("Enemy");
  GameObject* orb = Scene::Create("orb");
  auto* trigger = Shape<CircleCollider2D>(orb, true);
  trigger->layer = layers.Find("Pickup");
  ContactLog* orbLog = Log(orb);
  test::Frames(e, 3, kTick);
  EXPECT_TRUE(orbLog->log.empty());
  circle->layer = layers.Find("Hero");
  test::Frames(e, 2, kTick);
  EXPECT_EQ(orbLog->Count("tb"), 1);
}

TEST(PhysicsLayers, BrokenMatricesAreErrorsNamingTheLayer) {
  struct Case {
    const char* text;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {R"({"layers": {"Hero": ["Hero"]}})", {"\"Default\" is missing"}},
      {R"({"layers": {"Default": ["Default", "Hero"], "Hero": ["Hero"]}})",
       {"'Default' meets 'Hero'", "'Hero' does not list 'Default'"}},
      {R"({"layers": {"Default": ["Default", "Heroes"], "Hero": []}})", {"layer 'Default'", "\"Heroes\""}},
      {R"({"layers": {"Default": "all"}})", {"layer 'Default'", "list of layer names"}},
      {R"({"Default": ["Default"]})", {"expected {\"layers\""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> want = c.mentions;
    want.insert(want.begin(), "test_layers.json");
    try {
      PhysicsLayers::Parse(json::parse(c.text), "test_layers.json");
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const DataError& err) {
      test::ExpectMentions(err.what(), want, c.text);
    }
  }
  PhysicsLayers ok =
      PhysicsLayers::Parse(json::parse(R"({"layers": {"Hero": ["Hero"], "Default": ["Default"]}})"), "x.json");
  EXPECT_EQ(ok.Find("Default"), 0);
  EXPECT_EQ(ok.Find("Hero"), 1);
  EXPECT_TRUE(ok.Meet(1, 1));
  EXPECT_FALSE(ok.Meet(0, 1));
}

// Pickups lie on their own layers, which the heroes' bodies meet and no
// collider of an enemy or an enemy's shot does: chests on one the weapons
// meet too (they break on a hit), the rest on one only the hero meets.
TEST(PhysicsLayers, TemplatesKeepPickupsAwayFromEnemies) {
  Engine e(test::HeadlessOptions());
  const PhysicsLayers& layers = PhysicsLayers::Current();
  const int pickup = layers.Find("Pickup");
  const int loot = layers.Find("Loot");
  ASSERT_GE(pickup, 0);
  ASSERT_GE(loot, 0);
  enum class Want { Pickup, Loot, Hero, NoPickups };
  struct Case {
    const char* tmpl;
    Want want;  // of every collider in the copy
  };
  const Case cases[] = {
      {"templates/pickups/orb", Want::Loot},            {"templates/pickups/coin", Want::Loot},
      {"templates/pickups/health", Want::Loot},         {"templates/pickups/boss_reward", Want::Loot},
      {"templates/pickups/chest", Want::Pickup},        {"templates/enemies/enemy_melee", Want::NoPickups},
      {"templates/enemies/enemy_ranged", Want::NoPickups}, {"templates/enemies/enemy_bullet", Want::NoPickups},
      {"templates/heroes/hero_warrior", Want::Hero},    {"templates/heroes/hero_cyborg", Want::Hero},
      {"templates/heroes/hero_spearman", Want::Hero},   {"templates/heroes/hero_enchanter", Want::Hero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    BuiltTree tree = e.assets().BuildTemplate(c.tmpl);
    ASSERT_FALSE(tree.roots.empty());
    int n = 0;
    for (GameObject* o : tree.order)
      for (auto& comp : o->components()) {
        auto* col = dynamic_cast<Collider2D*>(comp.get());
        if (!col) continue;
        ++n;
        SCOPED_TRACE(o->name);
        if (c.want == Want::Pickup) {
          EXPECT_EQ(col->layer, pickup);
        }
        if (c.want == Want::Loot) {
          EXPECT_EQ(col->layer, loot);
        }
        if (c.want == Want::NoPickups) {
          EXPECT_FALSE(layers.Meet(col->layer, pickup)) << layers.name(col->layer);
          EXPECT_FALSE(layers.Meet(col->layer, loot)) << layers.name(col->layer);
        }
        // The hero's own body picks things up.
        if (c.want == Want::Hero && o == tree.roots[0]) {
          EXPECT_TRUE(layers.Meet(col->layer, pickup));
          EXPECT_TRUE(layers.Meet(col->layer, loot));
        }
      }
    EXPECT_GT(n, 0);
  }
}

}  // namespace
}  // namespace fh
