/*
 * Checks the animator in four groups: state changes by parameters, triggers and exit times; clips
 * that pose objects and fire events; a resting animator against one that is updated every frame;
 * and controllers and clips loaded from files. Each test starts a headless engine before it
 * creates or loads scene objects, then steps time by fixed amounts and compares state, sprite,
 * pose or recorded events. The file tests write small asset folders to a temporary directory, and
 * the last test reads the game's own assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UI.h"
#include "tests/core/TestSupport.h"

namespace fh {

// Receives clip events; "Vanish" removes its own object.
class AnimEventProbe : public Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<double> at;  // state time of the animator when called
  void Ping() { Record("Ping"); }
  void Pong() { Record("Pong"); }
  // Records the call before the removal, so the list shows that the event arrived.
  void Vanish() {
    Record("Vanish");
    Scene::Remove(&gameObject());
  }
  // Looks the animator up at each call, because the tests add it after the probe. Without an
  // animator the time is noted as -1, so both lists keep the same length.
  void Record(const char* what) {
    calls.push_back(what);
    auto* a = gameObject().GetComponent<Animator>();
    at.push_back(a ? a->stateTime() : -1);
  }
  // These names are what the "op" entries of the clip events refer to; a renamed op would no
  // longer be found by them.
  static void Describe(TypeBuilder<AnimEventProbe>& t) {
    t.op("Ping", &AnimEventProbe::Ping).op("Pong", &AnimEventProbe::Pong).op("Vanish", &AnimEventProbe::Vanish);
  }
};
FH_REGISTER(AnimEventProbe)

// A behaviour with a clip field, as the game's death clips are.
class AnimClipHolder : public Behaviour {
 public:
  ClipRef deathClip;
  static void Describe(TypeBuilder<AnimClipHolder>& t) { t.field("deathClip", &AnimClipHolder::deathClip); }
};
// The asset tests name this type in their scene JSON, so it has to be registered like a behaviour
// of the game.
FH_REGISTER(AnimClipHolder)

namespace {

constexpr float kDt = 1.0f / 16;  // exact in binary: frame times add up without drift

// Builds a controller straight from JSON text, without an asset file. The second argument only
// gives the text a file name.
std::shared_ptr<const AnimController> Controller(const char* text) {
  return ParseController(json::parse(text), "test.controller.json");
}

// idle (loop 0.5 s, two frames) <-> walk on Speed; attack on a trigger with
// an exit time; hit from any state unless dead; death from any state.
const char* kHero = R"({
  "parameters": [
    {"name": "Speed", "type": "float"},
    {"name": "dead", "type": "bool"},
    {"name": "attack", "type": "trigger"},
    {"name": "hit", "type": "trigger"},
    {"name": "death", "type": "trigger"}],
  "states": [
    {"name": "idle", "clip": {"length": 0.5, "loop": true,
      "frames": {"sprites": [{"t": 0, "sprite": "idle_0"}, {"t": 0.25, "sprite": "idle_1"}]}}},
    {"name": "walk", "clip": {"length": 0.5, "loop": true, "frames": {"sprites": [{"t": 0, "sprite": "walk_0"}]}}},
    {"name": "attack", "clip": {"length": 0.25, "frames": {"sprites": [{"t": 0, "sprite": "attack_0"}]}}},
    {"name": "hit", "clip": {"length": 0.125, "frames": {"sprites": [{"t": 0, "sprite": "hit_0"}]}}},
    {"name": "death", "clip": {"length": 0.5, "frames": {"sprites": [{"t": 0, "sprite": "death_0"}]}}}],
  "entry": "idle",
  "transitions": [
    {"from": "any", "to": "death", "conditions": [{"param": "death", "op": "trigger"}]},
    {"from": "any", "to": "hit", "canTransitionToSelf": true,
     "conditions": [{"param": "hit", "op": "trigger"}, {"param": "dead", "op": "false"}]},
    {"from": "idle", "to": "walk", "conditions": [{"param": "Speed", "op": "greater", "value": 0.1}]},
    {"from": "walk", "to": "idle", "conditions": [{"param": "Speed", "op": "less", "value": 0.1}]},
    {"from": "idle", "to": "attack", "conditions": [{"param": "attack", "op": "trigger"}]},
    {"from": "attack", "to": "idle", "exitTime": 1},
    {"from": "hit", "to": "idle", "exitTime": 1}]
})";

// Shortcuts to one object of the scene and two of its components. The rig owns none of them, so
// they are of use only while the object exists.
struct Rig {
  GameObject* obj;
  Animator* anim;
  SpriteRenderer* sprite;
};

Rig MakeRig(const char* controller = kHero) {
  GameObject* o = Scene::Create("Hero");
  // The order of these two components matters: the resting test reads them from the dump by index,
  // the sprite as 0 and the animator as 1.
  auto* sr = o->AddComponent<SpriteRenderer>();
  auto* a = o->AddComponent<Animator>();
  a->SetController(Controller(controller));
  return {o, a, sr};
}

TEST(AnimatorTransitions, StateSequenceFollowsParametersTriggersAndExitTimes) {
  Engine e(test::HeadlessOptions());
  Rig r = MakeRig();
  // One step calls act, runs its frames of 1/16 s and then compares state and sprite. All steps
  // share one animator, so each begins where the step before it ended.
  struct Step {
    std::function<void(Animator&)> act;
    int frames;
    const char* state;
    const char* sprite;
  };
  // The frame that takes a transition already plays 1/16 s of the new state. So the attack has
  // played 4/16 = 0.25 s after 1 + 3 frames, and the next frame takes the exit to idle. The hit
  // clip of 0.125 s fills two frames in the same way, counted again from its second trigger.
  const Step steps[] = {
      {[](Animator&) {}, 1, "idle", "idle_0"},
      {[](Animator&) {}, 3, "idle", "idle_1"},  // 0.25 s into the loop
      {[](Animator&) {}, 4, "idle", "idle_0"},  // wrapped at 0.5 s
      {[](Animator& a) { a.SetFloat("Speed", 0.5f); }, 1, "walk", "walk_0"},
      {[](Animator& a) { a.SetFloat("Speed", 0.1f); }, 1, "walk", "walk_0"},  // not less than 0.1
      {[](Animator& a) { a.SetFloat("Speed", 0); }, 1, "idle", "idle_0"},
      {[](Animator& a) { a.SetTrigger("attack"); }, 1, "attack", "attack_0"},
      {[](Animator&) {}, 3, "attack", "attack_0"},  // exactly the clip's 0.25 s played
      {[](Animator&) {}, 1, "idle", "idle_0"},      // exit time reached
      {[](Animator& a) { a.SetTrigger("hit"); }, 1, "hit", "hit_0"},
      {[](Animator& a) { a.SetTrigger("hit"); }, 1, "hit", "hit_0"},  // re-enters: allowed to self
      {[](Animator&) {}, 2, "idle", "idle_0"},
      {[](Animator& a) { a.SetTrigger("death"); }, 1, "death", "death_0"},
      {[](Animator& a) { a.SetTrigger("death"); }, 20, "death", "death_0"},  // no re-entry from "any"
  };
  int i = 0;
  for (const Step& s : steps) {
    s.act(*r.anim);
    test::Frames(e, s.frames, kDt);
    EXPECT_EQ(r.anim->currentState(), s.state) << "step " << i;
    EXPECT_EQ(r.sprite->sprite, s.sprite) << "step " << i;
    ++i;
  }
  // The second "death" trigger found no transition to consume it.
  EXPECT_TRUE(r.anim->IsTriggerSet("death"));
  // The count is of triggers set, not of triggers used: the second "death" is included although no
  // transition took it.
  EXPECT_EQ(r.anim->triggerCount("death"), 2);
  EXPECT_EQ(r.anim->triggerCount("hit"), 2);
}

TEST(AnimatorTransitions, TriggersStaySetUntilATransitionUsesThem) {
  Engine e(test::HeadlessOptions());
  Rig r = MakeRig();
  // Both in one frame: "hit" (from any) wins; "attack" waits for a state
  // that has a transition using it.
  r.anim->SetTrigger("attack");
  r.anim->SetTrigger("hit");
  test::Frames(e, 1, kDt);
  EXPECT_EQ(r.anim->currentState(), "hit");
  EXPECT_FALSE(r.anim->IsTriggerSet("hit"));
  EXPECT_TRUE(r.anim->IsTriggerSet("attack"));
  // The first of these frames brings the hit to its full 0.125 s, the second takes the exit.
  test::Frames(e, 2, kDt);  // hit's clip ends -> idle
  EXPECT_EQ(r.anim->currentState(), "idle");
  // The return to idle and the waiting attack do not share a frame: idle is seen once, and the
  // trigger is used one frame later.
  test::Frames(e, 1, kDt);
  EXPECT_EQ(r.anim->currentState(), "attack");
  EXPECT_FALSE(r.anim->IsTriggerSet("attack"));

  // A condition that fails keeps the trigger; ResetTrigger drops it.
  test::Frames(e, 5, kDt);
  // The five frames above have ended the attack: three play the rest of its 0.25 s, the fourth
  // returns to idle and the fifth stays there.
  r.anim->SetBool("dead", true);
  r.anim->SetTrigger("hit");
  test::Frames(e, 3, kDt);
  EXPECT_EQ(r.anim->currentState(), "idle");
  EXPECT_TRUE(r.anim->IsTriggerSet("hit"));
  r.anim->ResetTrigger("hit");
  // With "dead" false again, a trigger that had survived the reset would enter the hit state in
  // the next frame.
  r.anim->SetBool("dead", false);
  test::Frames(e, 1, kDt);
  EXPECT_EQ(r.anim->currentState(), "idle");
  // Both settings of "hit" are counted, the one that was used and the one that was reset.
  EXPECT_EQ(r.anim->triggerCount("hit"), 2);
}

TEST(AnimatorTransitions, UndeclaredParametersAreKeptDumpedAndLoggedOnce) {
  Engine e(test::HeadlessOptions());
  Rig r = MakeRig();
  // Capturing has to begin before the first use of an undeclared name, as each name is logged only
  // that once.
  testing::internal::CaptureStderr();
  r.anim->SetBool("leftIdle", true);
  r.anim->SetFloat("Speed", 0.25f);
  for (int i = 0; i < 3; ++i) r.anim->SetTrigger("ShowLevelUp");
  EXPECT_TRUE(r.anim->GetBool("leftIdle"));
  // Reading an undeclared parameter gives false or 0. "nothing" is read twice, as a bool and as a
  // float, and still has to appear once in the log.
  EXPECT_FALSE(r.anim->GetBool("nothing"));
  EXPECT_EQ(r.anim->GetFloat("nothing"), 0);
  std::string log = testing::internal::GetCapturedStderr();
  for (const char* name : {"'leftIdle'", "'ShowLevelUp'", "'nothing'"}) {
    // The quotes belong to the search text, so the name counts only where the log quotes it whole.
    size_t first = log.find(name);
    EXPECT_NE(first, std::string::npos) << name << " not logged:\n" << log;
    EXPECT_EQ(log.find(name, first + 1), std::string::npos) << name << " logged twice:\n" << log;
  }
  EXPECT_EQ(log.find("'Speed'"), std::string::npos) << "Speed is declared";
  // Speed is 0.25 and so above the limit of 0.1; this frame moves idle to walk, which the dump
  // then shows.
  test::Frames(e, 1, kDt);
  json d = r.anim->type().dump(*r.anim);
  EXPECT_EQ(d["state"], "walk");
  EXPECT_EQ(d["parameters"]["Speed"], 0.25f);
  EXPECT_EQ(d["parameters"]["leftIdle"], true);
  EXPECT_EQ(d["triggers"]["ShowLevelUp"], 3);
  // A declared trigger that was never set is dumped too, with a count of 0.
  EXPECT_EQ(d["triggers"]["hit"], 0);
}

TEST(AnimatorTransitions, FrozenAtTimeScaleZero) {
  Engine e(test::HeadlessOptions());
  Rig r = MakeRig();
  test::Frames(e, 2, kDt);
  // Two frames have passed, so the time is above 0 and a state restarted by mistake would show as
  // a difference.
  double before = r.anim->stateTime();
  e.clock().timeScale = 0;
  r.anim->SetTrigger("attack");
  // Frames go by but no game time: the state time stands still, and the trigger waits although
  // idle has a transition for it.
  test::Frames(e, 30, kDt);
  EXPECT_EQ(r.anim->currentState(), "idle");
  EXPECT_EQ(r.anim->stateTime(), before);
  EXPECT_TRUE(r.anim->IsTriggerSet("attack"));
  // Half speed: the 0.25 s clip takes 8 frames of 1/16 s.
  e.clock().timeScale = 0.5f;
  // The waiting trigger is used in the first frame in which time moves. That frame plays 1/32 s,
  // the seven after it complete 8/32 = 0.25 s, and the ninth takes the exit.
  test::Frames(e, 1, kDt);
  EXPECT_EQ(r.anim->currentState(), "attack");
  test::Frames(e, 7, kDt);
  EXPECT_EQ(r.anim->currentState(), "attack");
  test::Frames(e, 1, kDt);
  EXPECT_EQ(r.anim->currentState(), "idle");
}

TEST(AnimatorTransitions, ReactivatedObjectStartsAtTheEntryState) {
  Engine e(test::HeadlessOptions());
  Rig r = MakeRig();
  r.anim->SetFloat("Speed", 1);
  test::Frames(e, 2, kDt);
  ASSERT_EQ(r.anim->currentState(), "walk");
  r.obj->SetActive(false);
  test::Frames(e, 2, kDt);
  r.obj->SetActive(true);
  // Read before another frame runs: the return to the entry state belongs to the activation, not
  // to the next update.
  EXPECT_EQ(r.anim->currentState(), "idle");
  EXPECT_EQ(r.anim->GetFloat("Speed"), 1) << "parameters are kept";
  // The kept Speed of 1 is above 0.1, so the first frame leaves idle again.
  test::Frames(e, 1, kDt);
  EXPECT_EQ(r.anim->currentState(), "walk");
}

// ---- clips: pose and events ----

TEST(AnimatorClips, CurvesPoseTheObjectAndNamedChildren) {
  Engine e(test::HeadlessOptions());
  GameObject* root = Scene::Create("Gun");
  GameObject* arm = Scene::Create("Arm", &root->transform());
  GameObject* blade = Scene::Create("Blade", &arm->transform());
  GameObject* flash = Scene::Create("Flash", &root->transform());
  auto* bladeSprite = blade->AddComponent<SpriteRenderer>();
  auto* rootSprite = root->AddComponent<SpriteRenderer>();
  auto* box = blade->AddComponent<BoxCollider2D>();
  // Set apart from 0 so that the two-number position keys can be seen to leave it alone.
  blade->transform().localPosition.z = 3;
  auto* a = root->AddComponent<Animator>();
  // Targets are paths from the animator's object down through child names, and an empty target is
  // the object itself. "Arm/Missing" leads to no object, and the other curves have to play all the
  // same. No entry state is named, so the only state plays.
  a->SetController(Controller(R"({
    "states": [{"name": "swing", "clip": {"length": 0.5,
      "frames": [{"target": "Arm/Blade", "sprites": [{"t": 0, "sprite": "s0"}, {"t": 0.2, "sprite": "s1"}]}],
      "curves": [
        {"target": "Arm/Blade", "property": "rotation", "keys": [{"t": 0, "value": 0}, {"t": 0.5, "value": 90}]},
        {"target": "Arm/Blade", "property": "position", "keys": [{"t": 0, "value": [0, 0]}, {"t": 0.5, "value": [2, 4]}]},
        {"target": "Arm", "property": "scale", "keys": [{"t": 0.25, "value": [1, 1, 1]}, {"t": 0.5, "value": [3, 1, 1]}]},
        {"target": "", "property": "color", "keys": [{"t": 0, "value": "#ff000080"}, {"t": 0.5, "value": [1, 1, 1, 1]}]},
        {"target": "Flash", "property": "active", "keys": [{"t": 0, "value": true}, {"t": 0.25, "value": false}]},
        {"target": "Arm/Blade", "property": "colliderEnabled", "keys": [{"t": 0, "value": false}, {"t": 0.25, "value": true}]},
        {"target": "Arm/Missing", "property": "rotation", "keys": [{"t": 0, "value": 5}]}]}}]
  })"));

  a->Update(0);  // the first update shows time 0 even without time passing
  EXPECT_EQ(bladeSprite->sprite, "s0");
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(flash->activeSelf());
  // The last two hex digits of the colour are its alpha: 80 in hex is 128, out of 255.
  EXPECT_NEAR(rootSprite->color.a, 128 / 255.0f, 1e-6f);

  // Half of the 0.5 s clip. Numbers and colours are blended between keys: 0 to 90 gives 45, [0, 0]
  // to [2, 4] gives (1, 2), and green from 0 to 1 gives 0.5. Sprites, "active" and
  // "colliderEnabled" jump at their keys, and a key at exactly 0.25 already counts.
  a->Update(0.25f);
  EXPECT_EQ(bladeSprite->sprite, "s1");
  EXPECT_FLOAT_EQ(blade->transform().localRotation, 45);
  EXPECT_FLOAT_EQ(blade->transform().localPosition.x, 1);
  EXPECT_FLOAT_EQ(blade->transform().localPosition.y, 2);
  EXPECT_FLOAT_EQ(blade->transform().localPosition.z, 3) << "a 2D key keeps z";
  EXPECT_FLOAT_EQ(arm->transform().localScale.x, 1) << "before and at the first key: its value";
  EXPECT_FALSE(flash->activeSelf());
  EXPECT_TRUE(box->enabled());
  EXPECT_FLOAT_EQ(rootSprite->color.g, 0.5f);

  a->Update(1.0f);  // past the end of a clip that does not loop: the last pose holds
  EXPECT_FLOAT_EQ(blade->transform().localRotation, 90);
  EXPECT_FLOAT_EQ(arm->transform().localScale.x, 3);
  EXPECT_EQ(rootSprite->color, (Color{1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(a->currentClipLength(), 0.5f);

  // A picture component the object gains later is keyed too.
  auto* label = root->AddComponent<Text>();
  // Fully transparent black to begin with, so only the curve can make it white. The animator was
  // set up before this component existed.
  label->color = Color{0, 0, 0, 0};
  a->Update(0.1f);
  EXPECT_EQ(label->color, (Color{1, 1, 1, 1}));
}

// The events of "once" are listed out of time order, so calls in the right order show that they
// were sorted. "vanish" has two events at the same time, the first of which removes the object,
// and "nobody" names an op that no component has. The first state, "once", is where play begins.
const char* kEvents = R"({
  "parameters": [{"name": "go", "type": "trigger"}],
  "states": [
    {"name": "once", "clip": {"length": 0.25, "events": [
      {"t": 0.25, "op": "Pong"}, {"t": 0, "op": "Ping"}, {"t": 0.125, "op": "Ping"}]}},
    {"name": "looping", "clip": {"length": 0.25, "loop": true, "events": [{"t": 0.125, "op": "Ping"}]}},
    {"name": "vanish", "clip": {"length": 0.25, "events": [
      {"t": 0.0625, "op": "Vanish"}, {"t": 0.0625, "op": "Ping"}, {"t": 0.125, "op": "Ping"}]}},
    {"name": "nobody", "clip": {"length": 0.25, "events": [{"t": 0, "op": "NoSuchOp"}]}}],
  "transitions": [{"from": "once", "to": "looping", "conditions": [{"param": "go", "op": "trigger"}]}]
})";

TEST(AnimatorClips, EventsFireOncePerPassInTimeOrder) {
  Engine e(test::HeadlessOptions());
  GameObject* o = Scene::Create("Caster");
  auto* probe = o->AddComponent<AnimEventProbe>();
  auto* a = o->AddComponent<Animator>();
  a->SetController(Controller(kEvents));

  // The clip ends in the fourth frame; the six frames after it must not fire its events again.
  test::Frames(e, 10, kDt);  // 0.625 s of a 0.25 s clip that does not loop
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping", "Ping", "Pong"}));
  ASSERT_EQ(probe->at.size(), 3u);
  // An event runs after the state time has moved on, so the one at 0 sees the 1/16 s of the first
  // frame.
  EXPECT_DOUBLE_EQ(probe->at[0], 0.0625);  // in the frame that passed t = 0
  EXPECT_DOUBLE_EQ(probe->at[2], 0.25);    // the end event fires when the end is reached

  probe->calls.clear();
  a->SetTrigger("go");
  // The first of these frames takes the transition and already plays 1/16 s, so all 16 fall to the
  // looping state: 1 s over a clip of 0.25 s.
  test::Frames(e, 16, kDt);  // one second of the looping state: four passes
  EXPECT_EQ(probe->calls.size(), 4u);

  // One long step over a looping clip fires every pass it covered.
  probe->calls.clear();
  // Goes from 1 s to 2 s of state time, past the events at 1.125, 1.375, 1.625 and 1.875.
  a->Update(1.0f);
  EXPECT_EQ(probe->calls.size(), 4u);

  // Time scale 0: no events.
  probe->calls.clear();
  e.clock().timeScale = 0;
  test::Frames(e, 20, kDt);
  EXPECT_TRUE(probe->calls.empty());
}

// However far a state has played (a huge step, an endless run at a high
// speed), the pose comes from the clip's own keys.
TEST(AnimatorClips, AnyStateTimeSamplesWithinTheKeys) {
  // At speed 1000 a step of 1e38 s asks for 1e41 s of state time, more than a float can hold.
  const char* kSpin = R"({"states": [{"name": "spin", "speed": 1000, "clip": {"length": 0.5, "loop": true,
      "frames": {"sprites": [{"t": 0, "sprite": "a"}, {"t": 0.25, "sprite": "b"}]},
      "curves": [{"property": "rotation", "keys": [{"t": 0, "value": 0}, {"t": 0.5, "value": 90}]}],
      "events": [{"t": 0.1, "op": "Ping"}]}}]})";
  Engine e(test::HeadlessOptions());
  Rig r = MakeRig(kSpin);
  auto* probe = r.obj->AddComponent<AnimEventProbe>();
  // The small step comes last, to show that the animator still gives a valid pose after an
  // infinite one.
  for (float dt : {1e38f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(), 0.01f}) {
    r.anim->Update(dt);
    float rot = r.obj->transform().localRotation;
    // Written as a range check on purpose of not-a-number: such a rotation fails both comparisons
    // and so fails the test.
    EXPECT_TRUE(rot >= 0 && rot <= 90) << "step " << dt << " gave rotation " << rot;
    EXPECT_TRUE(r.sprite->sprite == "a" || r.sprite->sprite == "b") << r.sprite->sprite;
  }
  // The bound is on the calls of all four steps together, though the clip loops far more often
  // than that.
  EXPECT_LE(probe->calls.size(), 1000u) << "a huge step fires a bounded number of passes";
}

TEST(AnimatorClips, AnEventThatRemovesItsObjectEndsTheEvents) {
  Engine e(test::HeadlessOptions());
  GameObject* o = Scene::Create("Caster");
  auto* probe = o->AddComponent<AnimEventProbe>();
  auto* a = o->AddComponent<Animator>();
  a->SetController(Controller(kEvents));
  // Play enters the state by name, without a transition.
  ASSERT_TRUE(a->Play("vanish"));
  a->Update(0.25f);  // passes all three events in one step
  // The Ping at the same 0.0625 s as the Vanish comes after it in the list and is dropped, like
  // the later one at 0.125.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Vanish"}));
  // No frame has run since the removal, so the object can still be read and is marked as removed.
  EXPECT_TRUE(o->removed());
  test::Frames(e, 3, kDt);  // the removed animator is no longer updated
}

TEST(AnimatorClips, AnEventWithoutReceiverIsLoggedOnce) {
  Engine e(test::HeadlessOptions());
  GameObject* o = Scene::Create("Caster");
  auto* a = o->AddComponent<Animator>();
  a->SetController(Controller(kEvents));
  for (int i = 0; i < 3; ++i) {
    // Each Play starts the state again at time 0, so the update after it passes the event at 0
    // every time: three missed calls, one line in the log.
    ASSERT_TRUE(a->Play("nobody"));
    a->Update(kDt);
  }
  int errors = 0;
  for (auto& l : e.logLines())
    if (l.error && l.text.find("NoSuchOp") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
}

// ---- asset files ----

namespace fs = std::filesystem;

// Writes the files below a temporary directory of this name and returns the directory, which the
// tests hand to the engine as its asset folder. Two uses of one name would delete each other's
// files.
fs::path WriteFiles(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
  fs::path dir = fs::path(testing::TempDir()) / ("fh_anim_" + name);
  // Files left from an earlier run would otherwise stay beside the new ones.
  fs::remove_all(dir);
  for (auto& [rel, text] : files) {
    // The names contain folders such as "animations", and an output stream does not create those.
    fs::create_directories((dir / rel).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next file is written.
    std::ofstream(dir / rel) << text;
  }
  return dir;
}

const char* kIdleClip = R"({"length": 0.75, "loop": true, "frames": {"sprites": [{"t": 0, "sprite": "a"}]}})";

// A glow that nothing can leave rests out of the per-frame updates; whoever
// looks (the dump, drawing) sees what an animator updated every frame shows.
TEST(AnimatorResting, ARestingGlowShowsWhatAnUpdatedOneShows) {
  // Four pictures of 0.2 s each, in a loop of 0.8 s. With no transitions and no events, nothing
  // but the passing of time can change what it shows.
  const char* kGlow = R"({"states": [{"name": "glow", "clip": {"length": 0.8, "loop": true, "frames": {"sprites": [
      {"t": 0, "sprite": "g0"}, {"t": 0.2, "sprite": "g1"}, {"t": 0.4, "sprite": "g2"}, {"t": 0.6, "sprite": "g3"}]}}}]})";
  // The same glow with a way out of it (never taken): updated every frame.
  const char* kGlowWithExit = R"({"parameters": [{"name": "never", "type": "trigger"}],
      "states": [{"name": "glow", "clip": {"length": 0.8, "loop": true, "frames": {"sprites": [
      {"t": 0, "sprite": "g0"}, {"t": 0.2, "sprite": "g1"}, {"t": 0.4, "sprite": "g2"}, {"t": 0.6, "sprite": "g3"}]}}},
      {"name": "other"}],
      "transitions": [{"from": "any", "to": "other", "conditions": [{"param": "never", "op": "trigger"}]}]})";
  Engine e(test::HeadlessOptions());
  GameObject* cam = Scene::Create("Cam");
  // The camera serves the DrawList call further down.
  cam->AddComponent<Camera>()->halfHeight = 50;
  Rig quiet = MakeRig(kGlow), busy = MakeRig(kGlowWithExit);
  quiet.obj->name = "Quiet";
  busy.obj->name = "Busy";
  // Reads the sprite and the state time from the dump, not from the components, because the dump
  // is one of the lookers that bring a resting animator up to date.
  auto shown = [&](const char* name) {
    json j = e.Dump({name});
    const json& comps = j["objects"][0]["components"];
    return std::make_pair(comps[0]["sprite"].get<std::string>(), comps[1]["stateTime"].get<float>());
  };
  auto expectSame = [&](const std::string& when) {
    auto [qs, qt] = shown("Quiet");
    auto [bs, bt] = shown("Busy");
    EXPECT_EQ(qs, bs) << when;
    // The times are compared with a tolerance, since the two animators may add up the frames
    // differently.
    EXPECT_NEAR(qt, bt, 1e-5) << when;
  };
  // Uneven steps, among them one of no time at all and one of 0.45 s that skips whole pictures.
  // One round of eight is just under 0.8 s, so the 120 frames cover about 15 loops.
  const float dts[] = {1.0f / 60, 1.0f / 30, 0.013f, 0.2f, 0.0f, 0.45f, 1.0f / 60, 0.07f};
  for (int i = 0; i < 120; ++i) {
    e.RunFrame(dts[i % 8]);
    expectSame("frame " + std::to_string(i));
  }
  EXPECT_TRUE(quiet.anim->resting());
  EXPECT_FALSE(busy.anim->resting());
  // The resting animator is still counted as one of the service's two.
  EXPECT_EQ(e.GetSystem<AnimationSystem>()->count(), 2u);

  // Drawing settles the picture it draws.
  e.RunFrame(0.2f);
  // No dump is taken after this last frame, so the quiet sprite has to be right through the
  // drawing alone.
  e.GetSystem<RenderSystem>()->DrawList(16.0f / 9);
  EXPECT_EQ(quiet.sprite->sprite, busy.sprite->sprite);

  // Inactive, the glow stands still; active again, it starts over.
  quiet.obj->SetActive(false);
  busy.obj->SetActive(false);
  // 0.35 s, enough to change the picture if time still ran for an inactive object.
  test::Frames(e, 7, 0.05f);
  expectSame("inactive");
  quiet.obj->SetActive(true);
  busy.obj->SetActive(true);
  for (int i = 0; i < 30; ++i) {
    e.RunFrame(dts[i % 8]);
    expectSame("active again, frame " + std::to_string(i));
  }

  // Playing a state wakes it: back to time 0 now, resting again later.
  EXPECT_TRUE(quiet.anim->Play("glow"));
  // Checked before a frame runs: Play itself ends the rest and sets the time back.
  EXPECT_FALSE(quiet.anim->resting());
  EXPECT_EQ(quiet.anim->stateTime(), 0);
  e.RunFrame(0.25f);
  EXPECT_TRUE(quiet.anim->resting());
  // Asking for the state time includes the time spent resting, so it is right without a dump or a
  // drawing first.
  EXPECT_NEAR(quiet.anim->stateTime(), 0.25, 1e-9);

  // Removed while resting: gone from the service.
  Scene::Remove(quiet.obj);
  // The removal shows in the service after a frame has run. The busy animator is the one left.
  e.RunFrame(kDt);
  EXPECT_EQ(e.GetSystem<AnimationSystem>()->count(), 1u);
  EXPECT_EQ(e.GetSystem<AnimationSystem>()->restingCount(), 0u);
}

TEST(AnimatorAssets, SceneDataLoadsControllersAndClipLengths) {
  fs::path dir = WriteFiles("scene", {
      {"animations/t_idle.clip.json", kIdleClip},
      {"animations/t_death.clip.json", R"({"length": 1.25})"},
      {"animations/t.controller.json", R"({"parameters": [{"name": "Speed", "type": "float", "default": 2}],
         "states": [{"name": "idle", "clip": "animations/t_idle.clip.json"}]})"},
      {"scenes/anim.json", R"({"objects": [
         {"name": "A", "components": [{"type": "Animator", "controller": "animations/t.controller.json"},
                                      {"type": "AnimClipHolder", "deathClip": "animations/t_death.clip.json"}]},
         {"name": "B", "components": [{"type": "Animator", "controller": "animations/t.controller.json"}]}]})"},
  });
  // The engine takes the written directory as its asset folder, so the paths in the scene and the
  // controller are relative to it.
  Engine e(test::HeadlessOptions(dir.string()));
  e.LoadSceneNow("anim");
  GameObject* a = Scene::FindActive("A");
  auto* anim = a->GetComponent<Animator>();
  EXPECT_EQ(anim->currentState(), "idle");
  // No code has set Speed, so the 2 comes from the "default" in the controller file.
  EXPECT_EQ(anim->GetFloat("Speed"), 2);
  EXPECT_FLOAT_EQ(a->GetComponent<AnimClipHolder>()->deathClip.length(), 1.25f);
  test::Frames(e, 1, kDt);
  EXPECT_FLOAT_EQ(anim->currentClipLength(), 0.75f);
  // Both animators share one parsed controller.
  EXPECT_EQ(anim->controller(), Scene::FindActive("B")->GetComponent<Animator>()->controller());
  // The pointers themselves are compared, not the contents.
  json d = anim->type().dump(*anim);
  EXPECT_EQ(d["controller"], "animations/t.controller.json");
  // A clip reference that names no clip has length 0.
  EXPECT_FLOAT_EQ(ClipRef{}.length(), 0);
}

TEST(AnimatorAssets, BrokenFilesNameTheFileAndTheField) {
  // The two texts are written to files, and the error message has to contain each string in
  // mentions.
  struct Case {
    const char* name;
    const char* controller;  // written to animations/bad.controller.json
    const char* clip;        // written to animations/bad.clip.json
    std::vector<std::string> mentions;
  };
  // Fills the clip file in the rows whose fault lies in the controller.
  const char* kGoodClip = R"({"length": 1})";
  // The three speeds fail at different limits. 1e39 fits a double but not a float, whose largest
  // value is about 3.4e38; 1e30 fits a float but is above the highest speed allowed; 1e400 is too
  // large even for a double. The event at 0.75 s lies beyond its clip of 0.5 s, and the keys at
  // 0.4 and 0.2 run backwards.
  const Case cases[] = {
      {"badjson", "{\"states\": [", kGoodClip, {"bad.controller.json", "JSON", "Animator.controller"}},
      {"nostates", R"({"states": []})", kGoodClip, {"bad.controller.json", "states"}},
      {"unknownparam", R"({"states": [{"name": "a"}, {"name": "b"}],
         "transitions": [{"from": "a", "to": "b", "conditions": [{"param": "hit", "op": "trigger"}]}]})",
       kGoodClip, {"bad.controller.json", "transitions[0].conditions[0].param", "hit"}},
      {"wrongop", R"({"parameters": [{"name": "Speed", "type": "float"}], "states": [{"name": "a"}],
         "transitions": [{"from": "any", "to": "a", "conditions": [{"param": "Speed", "op": "trigger"}]}]})",
       kGoodClip, {"transitions[0].conditions[0].op", "Speed"}},
      {"nostate", R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "zz", "exitTime": 1}]})",
       kGoodClip, {"transitions[0].to", "zz"}},
      {"badentry", R"({"states": [{"name": "a"}], "entry": "b"})", kGoodClip, {"entry", "'b'"}},
      {"noconditions", R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]})", kGoodClip,
       {"transitions[0]", "conditions or an exit time"}},
      {"missingclip", R"({"states": [{"name": "a", "clip": "animations/none.clip.json"}]})", kGoodClip,
       {"bad.controller.json", "states[0].clip", "animations/none.clip.json"}},
      {"cliplength", R"({"states": [{"name": "a", "clip": "animations/bad.clip.json"}]})", R"({"loop": true})",
       {"bad.clip.json", "length"}},
      {"clipevent", R"({"states": [{"name": "a", "clip": "animations/bad.clip.json"}]})",
       R"({"length": 0.5, "events": [{"t": 0.75, "op": "Ping"}]})", {"bad.clip.json", "events[0].t"}},
      {"clipproperty", R"({"states": [{"name": "a", "clip": "animations/bad.clip.json"}]})",
       R"({"length": 0.5, "curves": [{"property": "wobble", "keys": [{"t": 0, "value": 1}]}]})",
       {"bad.clip.json", "curves[0].property", "wobble"}},
      {"clipkeys", R"({"states": [{"name": "a", "clip": "animations/bad.clip.json"}]})",
       R"({"length": 0.5, "curves": [{"property": "rotation", "keys": [{"t": 0.4, "value": 1}, {"t": 0.2, "value": 2}]}]})",
       {"bad.clip.json", "curves[0].keys[1].t", "ascending"}},
      {"hugespeed", R"({"states": [{"name": "a", "speed": 1e39}]})", kGoodClip,
       {"bad.controller.json", "states[0].speed", "out of range"}},
      {"fastspeed", R"({"states": [{"name": "a", "speed": 1e30}]})", kGoodClip,
       {"bad.controller.json", "states[0].speed", "at most"}},
      {"overflow", R"({"states": [{"name": "a", "speed": 1e400}]})", kGoodClip,
       {"bad.controller.json", "states", "speed", "out of range"}},
      {"cliplengthhuge", R"({"states": [{"name": "a", "clip": "animations/bad.clip.json"}]})", R"({"length": 1e39})",
       {"bad.clip.json", "length", "out of range"}},
      {"clipvalue", R"({"states": [{"name": "a", "clip": "animations/bad.clip.json"}]})",
       R"({"length": 0.5, "curves": [{"property": "position", "keys": [{"t": 0, "value": 3}]}]})",
       {"bad.clip.json", "curves[0].keys[0].value"}},
  };
  for (const Case& c : cases) {
    fs::path dir = WriteFiles(c.name, {
        {"animations/bad.controller.json", c.controller},
        {"animations/bad.clip.json", c.clip},
        {"scenes/s.json", R"({"objects": [{"name": "Enemy", "components": [
            {"type": "Animator", "controller": "animations/bad.controller.json"}]}]})"},
    });
    // A new engine for each row, so nothing loaded for one bad file is still there for the next.
    Engine e(test::HeadlessOptions(dir.string()));
    std::string msg = test::LoadError(e, "s");
    // Whatever the fault, the message also has to name the scene object that uses the file.
    test::ExpectMentions(msg, {"'Enemy'"}, c.name);
    test::ExpectMentions(msg, c.mentions, c.name);
  }
}

TEST(AnimatorAssets, MissingClipOfAFieldNamesTheField) {
  fs::path dir = WriteFiles("clipfield", {
      {"scenes/s.json", R"({"objects": [{"name": "Wand", "components": [
          {"type": "AnimClipHolder", "deathClip": "animations/nowhere.clip.json"}]}]})"},
  });
  Engine e(test::HeadlessOptions(dir.string()));
  // Caught by hand, because the test needs the message and not just the fact that loading failed.
  try {
    e.LoadSceneNow("s");
    ADD_FAILURE() << "loaded without error";
  } catch (const DataError& err) {
    std::string msg = err.what();
    EXPECT_NE(msg.find("AnimClipHolder.deathClip"), std::string::npos) << msg;
    EXPECT_NE(msg.find("nowhere.clip.json"), std::string::npos) << msg;
  }
}

// Every controller and clip shipped with the game parses, and every sprite
// frame it names is in the atlas.
TEST(AnimatorAssets, ShippedAnimationsParseAndNameAtlasSprites) {
  Engine e(test::HeadlessOptions());
  std::set<std::string> atlas;
  {
    std::ifstream in(fs::path(FH_SOURCE_ASSETS) / "sprites/atlas.json");
    json j = json::parse(in);
    // Only the names are needed; where a sprite lies in the atlas plays no part here.
    for (auto& [name, rect] : j.at("sprites").items()) atlas.insert(name);
  }
  std::vector<std::shared_ptr<const AnimClip>> clips;
  int controllers = 0;
  for (auto& entry : fs::directory_iterator(fs::path(FH_SOURCE_ASSETS) / "animations")) {
    std::string file = entry.path().filename().string();
    std::string rel = "animations/" + file;
    // The length is compared first, because the subtraction after it is unsigned and would wrap
    // around for a short name. For "hero.clip.json", 14 characters, and ".clip.json", 10, the
    // comparison starts at position 4.
    auto ends = [&](const std::string& s) {
      return file.size() > s.size() && file.compare(file.size() - s.size(), s.size(), s) == 0;
    };
    // Inside the loop, so that a broken file is reported and the files after it are still checked.
    try {
      if (ends(".controller.json")) {
        for (auto& st : LoadControllerAsset(rel)->states)
          if (st.clip) clips.push_back(st.clip);
        // Reached only when the controller has loaded without an error.
        ++controllers;
      } else if (ends(".clip.json")) {
        clips.push_back(LoadClipAsset(rel));
      }
    } catch (const DataError& err) {
      ADD_FAILURE() << err.what();
    }
  }
  // Without this check a folder with no controllers would pass the test.
  EXPECT_GT(controllers, 0);
  // A clip can be collected twice, by its own file and by a controller that uses it. Sorting
  // brings equal pointers together, which std::unique needs, so that a missing sprite is not
  // reported again for the same clip.
  std::sort(clips.begin(), clips.end());
  clips.erase(std::unique(clips.begin(), clips.end()), clips.end());
  for (auto& clip : clips)
    for (auto& track : clip->tracks)
      for (auto& sprite : track.sprites) EXPECT_TRUE(atlas.count(sprite)) << clip->path << ": sprite " << sprite;
}

}  // namespace
}  // namespace fh
