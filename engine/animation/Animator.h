#pragma once
// Animation controllers (JSON assets under assets/animations/) and clips.
// Animations advance in scaled game time after the frame ticks; at a time
// scale of 0 they stand still. Clip events call operations of behaviours on
// the animator's own object by name. Asset formats: AnimAssets.h.
//
// One animator update (AnimationSystem, after the frame ticks, dt > 0):
//   1. the first transition that holds fires (see AnimAssets.h) and
//      consumes the triggers it tested; the new state starts at time 0;
//   2. the state's time advances by dt x the state's speed;
//   3. the clip's pose at the new time is applied (sprites, curves);
//   4. events whose time was passed fire, in time order.
// The first update (also at dt 0) shows the entry state's pose at time 0.
// Triggers stay set until a transition consumes them or ResetTrigger.
// Parameters not declared by the controller are created when first set, so
// game code may set parameters a controller does not use.
//
// Resting: an animator whose state nothing can leave (no transition from it
// or from "any"), with no clip events and only sprite frames of its own
// object's SpriteRenderer (an orb's or a coin's glow), leaves the per-frame
// update. Its state time keeps running with the animation clock; its
// picture is brought up to date (Settle) when something looks: drawing, the
// state dump, the leaving-the-view test, or any call that changes the
// animator. A pile of resting pickups then costs the frame nothing.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/animation/AnimAssets.h"

namespace fh {

// A reference to a clip asset, e.g. "animations/enemy_death.clip.json".
struct ClipRef {
  std::string path;
  std::shared_ptr<const AnimClip> clip;
  float length() const;  // seconds; 0 when empty
  bool empty() const { return !clip; }
};

class Animator : public Component {
 public:
  void SetFloat(const std::string& name, float v);
  void SetBool(const std::string& name, bool v);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  bool IsTriggerSet(const std::string& name) const;
  // Name of the current state, and how often each trigger was set (dump, tests).
  std::string currentState() const;
  int triggerCount(const std::string& name) const;
  // Seconds the current state has played (not wrapped by looping).
  double stateTime() const;
  // Length of the current state's clip; 0 without one.
  float currentClipLength() const;

  // Loads a controller asset at once (DataError on a bad file) and starts
  // at its entry state on the next update.
  void SetController(const std::string& path);
  void SetController(std::shared_ptr<const AnimController> controller);
  const AnimController* controller() const { return controller_.get(); }
  // Jumps to a state at time 0 (false when there is none by that name).
  bool Play(const std::string& state);

  // Advances by dt seconds of game time (AnimationSystem calls it; tests may).
  void Update(float dt);
  // A resting animator shows its pose as of now; others are left as they are.
  void Settle();
  bool resting() const { return restIndex_ >= 0; }

  static void Describe(TypeBuilder<Animator>& t);
  // Scene data: "animations/door.controller.json"; set through
  // SetController, so that a frame's update never compares paths.
  const std::string& controllerPath() const { return controllerPath_; }

  void OnAttach() override;
  void OnDetach() override;
  void OnActiveChanged(bool active) override;

 private:
  struct Param {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float f = 0;
    bool b = false;
    bool trigger = false;  // set, not yet consumed
    int count = 0;         // how often SetTrigger was called
  };
  Param* find(const std::string& name);
  const Param* find(const std::string& name) const;
  Param& findOrAdd(const std::string& name, AnimParamType type);
  void ResetParameters();
  void Enter(int state);
  // Whether it may rest now (see above); Wake brings it back to the updates.
  bool MayRest();
  void Wake();
  bool Holds(const AnimCondition& c) const;
  // The parameter a condition of the current controller tests.
  const Param* ParamOf(const AnimCondition& c) const;
  Param* ParamOf(const AnimCondition& c) { return const_cast<Param*>(std::as_const(*this).ParamOf(c)); }
  const AnimTransition* FindTransition() const;
  void ApplyPose(const AnimClip& clip, double clipTime);
  GameObject* Target(const std::string& path);
  void FireEvents(const AnimClip& clip, double from, double to);
  json DumpParameters() const;
  json DumpTriggers() const;

  std::string controllerPath_;
  std::shared_ptr<const AnimController> controller_;
  std::vector<Param> params_;
  int state_ = -1;
  double stateTime_ = 0;
  bool started_ = false;
  // Clip events that found no receiver, and parameter names asked for that
  // the controller does not declare (typos): logged once each. Made when
  // first needed (a pile of glowing pickups never needs it).
  struct Warned {
    std::vector<std::string> ops, params;
  };
  mutable std::unique_ptr<Warned> warned_;
  void WarnUndeclared(const std::string& name) const;
  bool registered_ = false;
  // The picture and text on the animator's own object, as of ownLookedAt_
  // components (tracks of the own object key them on every frame).
  void LookAtOwn();
  size_t ownLookedAt_ = static_cast<size_t>(-1);
  class SpriteRenderer* ownSprite_ = nullptr;
  class Image* ownImage_ = nullptr;
  class Text* ownText_ = nullptr;
  friend class AnimationSystem;
  bool quiet_ = false;      // nothing but the own sprite changes in state_, and nothing leaves it
  int restIndex_ = -1;      // in AnimationSystem's resting list; -1: updated every frame
  uint64_t seq_ = 0;        // registration order: the update order
  double restClock_ = 0;    // the animation clock when stateTime_ was last brought up to date
};

// Runs every animator after the frame ticks, and caches parsed assets.
class AnimationSystem : public System {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  void AfterFrameTicks(float dt) override;

  void Add(Animator* a);
  void Remove(Animator* a);
  size_t count() const;          // all registered, resting or not
  size_t restingCount() const { return resting_.size(); }
  // Seconds of game time animations have advanced by (frames with dt > 0).
  double clock() const { return clock_; }
  // Resting animators show their pose as of now (the dump reads them).
  void Settle() override;

  // Cached loads of asset files; DataError on a bad or missing file.
  std::shared_ptr<const AnimClip> LoadClip(const std::string& path);
  std::shared_ptr<const AnimController> LoadController(const std::string& path);

  // The current engine's animation service, or null.
  static AnimationSystem* Current();

 private:
  Engine& engine_;
  friend class Animator;
  void Rest(Animator* a);
  void Wake(Animator* a);
  void Rejoin(Animator* a);
  std::vector<Animator*> animators_;  // in registration order; null entries are compacted after each update
  std::vector<Animator*> resting_;    // any order; each knows its index
  std::vector<Animator*> waking_;     // woken during the update pass: rejoin after it
  bool updating_ = false;
  double clock_ = 0;
  uint64_t nextSeq_ = 1;
  std::map<std::string, std::shared_ptr<const AnimClip>> clips_;
  std::map<std::string, std::shared_ptr<const AnimController>> controllers_;
};

// Cached when an engine is current, else read directly.
std::shared_ptr<const AnimClip> LoadClipAsset(const std::string& path);
std::shared_ptr<const AnimController> LoadControllerAsset(const std::string& path);

template <>
struct FieldTraits<ClipRef> {
  static void load(ClipRef& v, const json& j, LoadContext& ctx);
  static json dump(const ClipRef& v) { return v.path; }
};

}  // namespace fh
