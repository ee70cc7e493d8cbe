#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "tests/core/TestSupport.h"

namespace fh {

// Records every hook call in one global journal.
class Probe : public Behaviour {
 public:
  static std::vector<std::string> journal;
  std::string label = "p";
  int physicsTicks = 0, frameTicks = 0;
  void OnCreate() override { journal.push_back(label + ":create"); }
  void OnStart() override { journal.push_back(label + ":start"); }
  void OnTick() override { ++frameTicks; journal.push_back(label + ":tick"); }
  void OnLateTick() override { journal.push_back(label + ":late"); }
  void OnPhysicsTick() override { ++physicsTicks; journal.push_back(label + ":physics"); }
  static void Describe(TypeBuilder<Probe>& t) { t.field("label", &Probe::label); }
};
std::vector<std::string> Probe::journal;
FH_REGISTER(Probe)

// A base that ticks, and a registered class that only inherits its hooks:
// a pass that skips classes keeping Behaviour's empty hooks must still call it.
class TickingBase : public Behaviour {
 public:
  int ticks = 0, lates = 0;
  void OnTick() override { ++ticks; }
  void OnLateTick() override { ++lates; }
};
class InheritsTicks : public TickingBase {
 public:
  static void Describe(TypeBuilder<InheritsTicks>&) {}
};
FH_REGISTER(InheritsTicks)
class PhysicsOnly : public Behaviour {
 public:
  int physics = 0;
  void OnPhysicsTick() override { ++physics; }
  static void Describe(TypeBuilder<PhysicsOnly>&) {}
};
FH_REGISTER(PhysicsOnly)
// Turns another behaviour's frame ticks back on from its own tick.
class FrameTickWaker : public Behaviour {
 public:
  Behaviour* target = nullptr;
  void OnTick() override {
    if (target) target->SetFrameTicks(true);
    target = nullptr;
  }
  static void Describe(TypeBuilder<FrameTickWaker>&) {}
};
FH_REGISTER(FrameTickWaker)

namespace {

int Count(const std::string& what) {
  int n = 0;
  for (auto& s : Probe::journal) n += (s == what);
  return n;
}

TEST(Lifecycle, CreateRunsAtOnceStartBeforeFirstTickLateAfterAllTicks) {
  Engine e(test::HeadlessOptions());
  Probe::journal.clear();
  auto* a = Scene::Create("a")->AddComponent<Probe>();
  a->label = "a";
  ASSERT_EQ(Probe::journal, std::vector<std::string>{"p:create"});  // label is set after creation
  auto* b = Scene::Create("b")->AddComponent<Probe>();
  b->label = "b";
  Probe::journal.clear();
  e.RunFrame(0.02f);  // exactly one physics tick
  std::vector<std::string> want = {"a:start", "b:start", "a:physics", "b:physics",
                                   "a:tick", "b:tick", "a:late", "b:late"};
  EXPECT_EQ(Probe::journal, want);
}

TEST(Lifecycle, HooksInheritedFromABaseClassRunAndOnlyOwnHooksAreTaken) {
  const Registry& r = Registry::Get();
  const TypeInfo& inherits = r.of<InheritsTicks>();
  EXPECT_TRUE(inherits.hearsTick && inherits.hearsLateTick);
  EXPECT_FALSE(inherits.hearsPhysicsTick);
  const TypeInfo& physics = r.of<PhysicsOnly>();
  EXPECT_TRUE(physics.hearsPhysicsTick);
  EXPECT_FALSE(physics.hearsTick || physics.hearsLateTick);

  Engine e(test::HeadlessOptions());
  auto* a = Scene::Create("a")->AddComponent<InheritsTicks>();
  auto* b = Scene::Create("b")->AddComponent<PhysicsOnly>();
  test::Frames(e, 5, 0.02f);
  EXPECT_EQ(a->ticks, 5);
  EXPECT_EQ(a->lates, 5);
  EXPECT_EQ(b->physics, 5);
}

// Frame-tick order is creation order whenever a behaviour joins the pass:
// one started late (disabled at first), one that left the frame pass and
// came back from inside another's tick.
TEST(Lifecycle, FramePassKeepsCreationOrderAsBehavioursLeaveAndRejoin) {
  Engine e(test::HeadlessOptions());
  auto* waker = Scene::Create("waker")->AddComponent<FrameTickWaker>();
  Probe* p[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = Scene::Create("o")->AddComponent<Probe>();
    p[i]->label = std::string(1, char('a' + i));
  }
  p[0]->enabled = false;
  auto ticks = [&] {
    Probe::journal.clear();
    e.RunFrame(0.02f);
    std::vector<std::string> t;
    for (auto& s : Probe::journal)
      if (s.size() > 5 && s.substr(s.size() - 5) == ":tick") t.push_back(s.substr(0, 1));
    return t;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(ticks(), (V{"b", "c"}));
  p[0]->enabled = true;
  EXPECT_EQ(ticks(), (V{"a", "b", "c"})) << "started late, ticked in creation order";

  p[1]->SetFrameTicks(false);
  EXPECT_FALSE(p[1]->inFramePass());
  EXPECT_EQ(ticks(), (V{"a", "c"}));
  EXPECT_EQ(Count("b:physics"), 1) << "only the frame tick is left out";
  EXPECT_EQ(Count("b:late"), 1);
  EXPECT_EQ(ticks(), (V{"a", "c"}));

  // Turned back on from inside a tick (the waker ticks first): from the next pass.
  waker->target = p[1];
  EXPECT_EQ(ticks(), (V{"a", "c"}));
  EXPECT_EQ(ticks(), (V{"a", "b", "c"}));
  p[2]->SetFrameTicks(false);
  p[0]->SetFrameTicks(false);
  EXPECT_EQ(ticks(), (V{"b"}));
  p[2]->SetFrameTicks(true);
  p[0]->SetFrameTicks(true);
  EXPECT_EQ(ticks(), (V{"a", "b", "c"}));
}

TEST(Lifecycle, PhysicsTicksPerFrameFollowScaledTime) {
  struct Case { float dt; float scale; int frames; int ticks; };
  const Case cases[] = {
      {0.02f, 1, 10, 10},
      {1.0f / 60, 1, 60, 50},   // 1 s of frames: 50 steps of 0.02 s
      {0.05f, 1, 4, 10},        // several steps in one frame
      {1.0f / 60, 0.5f, 60, 25},
      {1.0f / 60, 0, 60, 0},    // frozen: no physics tick at all
      {1.0f / 60, 100, 2, 166}, // the highest time scale
      {1.0f / 60, 1e30f, 2, 166},  // held to the highest
      {1.0f / 60, std::numeric_limits<float>::quiet_NaN(), 2, 0},
  };
  for (const Case& c : cases) {
    Engine e(test::HeadlessOptions());
    auto* p = Scene::Create("p")->AddComponent<Probe>();
    Time::setTimeScale(c.scale);
    test::Frames(e, c.frames, c.dt);
    EXPECT_EQ(p->physicsTicks, c.ticks) << "dt " << c.dt << " scale " << c.scale;
    EXPECT_EQ(p->frameTicks, c.frames) << "frame ticks go on at any time scale";
  }
}

// A frame always ends: past the tick cap the rest of the scaled time is
// dropped, and a frame time that is no number runs no time at all.
TEST(Lifecycle, OneFrameRunsABoundedNumberOfPhysicsTicks) {
  Engine e(test::HeadlessOptions());
  auto* p = Scene::Create("p")->AddComponent<Probe>();
  e.clock().timeScale = 1e30f;  // past the setter's clamp
  e.RunFrame(0.25f);
  EXPECT_EQ(p->physicsTicks, Time::kMaxPhysicsTicksPerFrame);
  e.clock().timeScale = 1;
  p->physicsTicks = 0;
  e.RunFrame(0.02f);
  EXPECT_EQ(p->physicsTicks, 1) << "no backlog carried into the next frame";
  double before = e.clock().time;
  for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.0f})
    e.RunFrame(bad);
  EXPECT_EQ(e.clock().time, before);
  EXPECT_EQ(p->physicsTicks, 1);
}

// A look-up by a name that keeps finding nothing is most likely a typo: it
// is logged once; a name whose object shows up in time is not.
TEST(Lifecycle, ALookUpStillFailingAfterAFewSecondsIsLoggedOnce) {
  Engine e(test::HeadlessOptions());
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 5 * 60; ++frame) {
    EXPECT_EQ(Scene::FindActive("Playr"), nullptr);
    if (frame == 60) Scene::Create("Late");
    Scene::FindActive("Late");
    e.RunFrame(1.0f / 60);
  }
  std::string log = testing::internal::GetCapturedStderr();
  size_t first = log.find("'Playr'");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("'Playr'", first + 1), std::string::npos) << "logged twice:\n" << log;
  EXPECT_EQ(log.find("'Late'"), std::string::npos) << log;
}

TEST(Lifecycle, InactiveParentHidesChildrenAndDefersTheirStart) {
  Engine e(test::HeadlessOptions());
  GameObject* parent = Scene::Create("parent");
  GameObject* child = Scene::Create("child", &parent->transform());
  parent->SetActive(false);
  Probe::journal.clear();
  auto* p = child->AddComponent<Probe>();
  EXPECT_TRUE(Probe::journal.empty()) << "no creation step while hidden";
  e.RunFrame(0.02f);
  EXPECT_EQ(p->frameTicks, 0);
  EXPECT_EQ(Scene::FindActive("child"), nullptr);
  parent->SetActive(true);
  e.RunFrame(0.02f);
  EXPECT_EQ(p->frameTicks, 1);
  EXPECT_EQ(Count("p:create"), 1);
  EXPECT_EQ(Count("p:start"), 1);
  EXPECT_EQ(Scene::FindActive("child"), child);
}

TEST(Lifecycle, RemovedObjectGetsNoFurtherTicksAndRefsEmptyAtOnce) {
  Engine e(test::HeadlessOptions());
  GameObject* o = Scene::Create("o");
  GameObject* kid = Scene::Create("kid", &o->transform());
  auto* p = o->AddComponent<Probe>();
  Ref<GameObject> ref = o;
  Ref<Probe> pref = p;
  Ref<GameObject> kidRef = kid;
  e.RunFrame(0.02f);
  Scene::Remove(o);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pref);
  EXPECT_FALSE(kidRef) << "children leave with their parent";
  EXPECT_EQ(Scene::FindActive("o"), nullptr);
  int ticks = p->frameTicks;  // still readable until the end of the frame
  e.RunFrame(0.02f);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(Scene::Objects().empty());
}

TEST(Lifecycle, DelayedRemovalFirstRequestDecidesButRemovingAtOnceWins) {
  Engine e(test::HeadlessOptions());
  GameObject* a = Scene::Create("a");
  GameObject* b = Scene::Create("b");
  GameObject* c = Scene::Create("c");
  Ref<GameObject> ra = a, rb = b, rc = c;
  Scene::Remove(a, 0.5f);
  Scene::Remove(a, 0.1f);   // ignored: the first delayed request decides
  Scene::Remove(b, 0.2f);
  Scene::Remove(c, 3.5f);
  for (int i = 0; i < 6; ++i) {  // 0.3 s, asking again every frame as projectiles do
    Scene::Remove(a, 0.5f);
    e.RunFrame(0.05f);
  }
  EXPECT_TRUE(ra);
  EXPECT_FALSE(rb);
  Scene::Remove(c);  // a hit: at once, whatever was asked before
  EXPECT_FALSE(rc);
  test::Frames(e, 4, 0.05f);  // 0.5 s
  EXPECT_FALSE(ra);
}

TEST(Lifecycle, DelayedRemovalWaitsInGameTime) {
  Engine e(test::HeadlessOptions());
  Ref<GameObject> r = Scene::Create("a");
  Scene::Remove(r.get(), 0.1f);
  Time::setTimeScale(0);
  test::Frames(e, 30, 0.05f);
  EXPECT_TRUE(r) << "frozen time holds a delayed removal";
  Time::setTimeScale(1);
  test::Frames(e, 3, 0.05f);
  EXPECT_FALSE(r);
}

TEST(Lookups, TagListingIsCreationOrderAndSkipsInactiveAndRemoved) {
  Engine e(test::HeadlessOptions());
  std::vector<GameObject*> made;
  for (int i = 0; i < 5; ++i) {
    GameObject* o = Scene::Create("e" + std::to_string(i));
    o->tag = i == 2 ? "other" : "enemy";
    made.push_back(o);
  }
  made[3]->SetActive(false);
  Scene::Remove(made[0]);
  std::vector<GameObject*> want = {made[1], made[4]};
  EXPECT_EQ(Scene::FindAllWithTag("enemy"), want);
  EXPECT_EQ(Scene::FindActive("e3"), nullptr);
  EXPECT_EQ(Scene::FindActive("e4"), made[4]);
  EXPECT_EQ(Scene::FindObjectOf<Probe>(), nullptr);
  auto* p = made[4]->AddComponent<Probe>();
  EXPECT_EQ(Scene::FindObjectOf<Probe>(), p);
}

}  // namespace
}  // namespace fh
