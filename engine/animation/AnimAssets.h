#pragma once
// Parsed animation assets: clips and controllers, read from JSON.
//
// Clip, "animations/<name>.clip.json":
//   {
//     "length": 0.5,            seconds, >= 0
//     "loop": false,            a looping clip wraps; otherwise it holds its last pose
//     "frames": {"target": "", "sprites": [{"t": 0, "sprite": "hero_walk_0"}, ...]},
//                               or a list of such objects (one per target)
//     "curves": [{"target": "Blade", "property": "rotation", "keys": [{"t": 0, "value": 0}, ...]}],
//     "events": [{"t": 0.3, "op": "expolision"}]
//   }
//   target: "" is the animator's own object, "a/b" a child path below it.
//   Sprite frames step: the frame with the last key time <= the clip time shows.
//   Curve properties and their values:
//     "position"         [x, y] or [x, y, z]  local position, linear (z kept when not given)
//     "scale"            [x, y] or [x, y, z]  local scale, linear (z kept when not given)
//     "rotation"         degrees              local rotation, linear
//     "color"            [r, g, b(, a)] or "#rrggbb(aa)"  SpriteRenderer, Image and Text colour, linear
//     "anchoredPosition" [x, y]               RectTransform position of a UI element, linear
//     "active"           true / false         the target's active flag, stepped
//     "colliderEnabled"  true / false         every Collider2D on the target, stepped
//   Events call an operation by name on the animator's object (the first
//   component that has it) when the clip time passes t, once per pass.
//
// Controller, "animations/<name>.controller.json":
//   {
//     "parameters": [{"name": "Speed", "type": "float", "default": 0},
//                    {"name": "idle", "type": "bool"}, {"name": "hit", "type": "trigger"}],
//     "states": [{"name": "idle", "clip": "animations/hero_idle.clip.json", "speed": 1}],
//                               a clip may also be written inline as a clip object
//     "entry": "idle",          defaults to the first state
//     "transitions": [{"from": "idle" | "any", "to": "walk",
//                      "conditions": [{"param": "Speed", "op": "greater", "value": 0.1}],
//                      "exitTime": 1, "duration": 0, "canTransitionToSelf": false}]
//   }
//   Condition ops: "greater", "less", "equals", "notEqual" (float), "true",
//   "false" (bool), "trigger" (trigger). A transition fires when all its
//   conditions hold and, when it has an exit time, the state has played at
//   least exitTime of its clip (normalized: 1 = one full clip length).
//   Transitions from "any" are tried first, then those of the current state,
//   each in file order; the first that holds fires and consumes the triggers
//   it tested. An "any" transition never re-enters the current state unless
//   canTransitionToSelf is true. Transitions are immediate ("duration" is
//   accepted and ignored: sprites do not cross-fade).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace fh {

enum class AnimProperty { Sprite, Position, Scale, Rotation, Color, AnchoredPosition, Active, ColliderEnabled };

struct AnimTrack {
  std::string target;  // "" self, "a/b" child path
  AnimProperty property = AnimProperty::Sprite;
  int dims = 1;        // components given for vector values (2 or 3 for position/scale)
  std::vector<float> times;                  // ascending
  std::vector<std::array<float, 4>> values;  // numeric keys (bools as 0/1)
  std::vector<std::string> sprites;          // sprite keys
};

struct AnimEvent {
  float t = 0;
  std::string op;
};

struct AnimClip {
  std::string path;
  float length = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time (stable: file order for equal times)
};

enum class AnimParamType { Float, Bool, Trigger };

struct AnimParamDef {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
};

struct AnimState {
  std::string name;
  std::shared_ptr<const AnimClip> clip;  // may be null: a state without a clip
  float speed = 1;
};

enum class AnimCondOp { Greater, Less, Equals, NotEqual, True, False, Trigger };

struct AnimCondition {
  std::string param;
  AnimCondOp op = AnimCondOp::Trigger;
  float value = 0;
  // Index of param in the controller's parameters (set when parsed; -1:
  // look it up by name). An animator keeps its parameters in that order.
  int paramIndex = -1;
};

struct AnimTransition {
  int from = -1;  // state index, -1 for "any"
  int to = 0;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;
  float duration = 0;
  bool canTransitionToSelf = false;
};

struct AnimController {
  std::string path;
  std::vector<AnimParamDef> parameters;
  std::vector<AnimState> states;
  int entry = 0;
  std::vector<AnimTransition> transitions;

  int stateIndex(const std::string& name) const;  // -1 when none
  const AnimParamDef* parameter(const std::string& name) const;
};

// Loads clip files named by a controller; the default reads them from assets
// through the current engine's animation service (cached).
using ClipLoader = std::function<std::shared_ptr<const AnimClip>(const std::string& path)>;

// Parse already-read JSON. `path` names the file in error messages.
// Both throw DataError("<path>: <where>: <what>").
std::shared_ptr<const AnimClip> ParseClip(const json& j, const std::string& path);
std::shared_ptr<const AnimController> ParseController(const json& j, const std::string& path,
                                                      const ClipLoader& loadClip = nullptr);

// Reads and parses an asset file (relative to assets/), without caching.
std::shared_ptr<const AnimClip> ReadClipFile(const std::string& path);
std::shared_ptr<const AnimController> ReadControllerFile(const std::string& path, const ClipLoader& loadClip);


}  // namespace fh
