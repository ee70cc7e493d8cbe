#pragma once
// How a hit feels, none of which changes a rule of the game:
// - HitFlash lets a hit flash (the "hit" trigger of an animator) play at
//   most 3 times a second on any one object, and not at all with the
//   player's flashes setting off;
// - HeroHitFeel does so for the hero, at most every `flashGap` seconds
//   (enemies hurt by contact on every physics tick, which would keep the
//   hero white the whole time it is touched);
// - DamageNumbers floats the damage of each weapon hit above the enemy
//   (unless the damageNumbers setting is off);
// - DoubleTapHint tells a new player, once, that a double tap fires the
//   Enchanter's and the Spearman's ability.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace fh {

class Animator;

struct HitFlash {
  static constexpr float kMinGap = 1.0f / 3;  // seconds of game time between two flashes of one object
  // Called in a frame tick, after the frame's hits set the trigger and before
  // the animator takes it: drops the trigger unless the flash may play, and
  // notes the time in `last` when it does.
  static void Gate(Animator* anim, float& last, float gap = kMinGap);
};

class HeroHitFeel : public Behaviour {
 public:
  float flashGap = 0.35f;  // seconds of game time between two flashes

  void OnTick() override;
  static void Describe(TypeBuilder<HeroHitFeel>& t);

 private:
  float lastFlash_ = -1e9f;
};

// On a canvas that scales by the screen's height (match 1), so that
// reference pixels stay in step with world units at every aspect.
class DamageNumbers : public Behaviour {
 public:
  static Ref<DamageNumbers> instance;

  float lifetime = 0.7f;    // seconds of game time a number shows
  float rise = 70;          // reference pixels it climbs over its life
  float fontSize = 26;
  float offsetY = 0.7f;     // world units above the enemy's origin
  Color color{1, 0.95f, 0.55f, 1};
  int maxShown = 24;        // the oldest goes first beyond this

  // A number for `amount` at the world position of `at` (raised by
  // offsetY plus `extraY`); nothing without a DamageNumbers in the scene,
  // or for an amount of 0 or less.
  static void Show(const GameObject& at, float amount, float extraY = 0);

  void OnCreate() override;
  void OnTick() override;
  static void Describe(TypeBuilder<DamageNumbers>& t);

  // The label of an amount: whole numbers as such, others with one decimal.
  static std::string Label(float amount);
  size_t shown() const { return live_.size(); }

 private:
  struct Live {
    Ref<GameObject> object;
    Vec2 world;
    float age = 0;
  };
  void Spawn(Vec2 world, float amount);
  void Place(Live& l);
  std::vector<Live> live_;
  Ref<Camera> camera_;
};

class DoubleTapHint : public Behaviour {
 public:
  // Settings key of ours: 1 once the hint has done its job.
  static constexpr const char* kShownKey = "doubleTapHintShown";

  Ref<GameObject> hint;   // inactive until shown
  float showFor = 8;      // seconds of game time, unless the ability fires first

  void OnTick() override;
  static void Describe(TypeBuilder<DoubleTapHint>& t);

 private:
  bool showing_ = false, done_ = false;
  float shownFor_ = 0;
};

}  // namespace fh
