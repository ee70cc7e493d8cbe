#pragma once
// Animation controllers (JSON assets under assets/animations/) and clips.
// Animations advance in scaled game time after the frame ticks; at a time
// scale of 0 they stand still. Clip events call operations of behaviours on
// the animator's own object by name.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

struct AnimClip;        // loaded clip (engine-internal)
struct AnimController;  // loaded controller (engine-internal)

// A reference to a clip asset, e.g. "animations/enemy_death.clip.json".
struct ClipRef {
  std::string path;
  std::shared_ptr<const AnimClip> clip;
  float length() const;  // seconds; 0 when empty
};

class Animator : public Component {
 public:
  void SetFloat(const std::string& name, float v);
  void SetBool(const std::string& name, bool v);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  // Name of the current state, and how often each trigger was set (dump, tests).
  std::string currentState() const;
  int triggerCount(const std::string& name) const;

  static void Describe(TypeBuilder<Animator>& t);
  std::string controllerPath;  // scene data: "animations/hero_warrior.controller.json"
};

template <>
struct FieldTraits<ClipRef> {
  static void load(ClipRef& v, const json& j, LoadContext& ctx);
  static json dump(const ClipRef& v) { return v.path; }
};

}  // namespace fh
