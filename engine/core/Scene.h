#pragma once
// The scene: look-ups, template copies, removal and scene loading.
//
// One frame runs in this order (Engine::RunFrame):
//   1. input and UI events (button presses, slider changes) - System::BeginFrame
//   2. 0..n physics ticks of 0.02 s of scaled time, each: pending starts,
//      behaviours' OnPhysicsTick, then System::PhysicsStep (which steps the
//      world and delivers its contact events)
//   3. pending starts, then every behaviour's OnTick
//   4. timed routines resume
//   5. System::AfterFrameTicks (animation, navigation agents)
//   6. every behaviour's OnLateTick, then System::AfterLateTicks
//   7. removed objects are freed; a requested scene load is carried out
//   8. the settings store commits what changed; System::Draw
// Within a phase, behaviours run in creation order (objects in the order
// they entered the scene, components in their order on the object).
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace fh {

// A template asset (an object tree in assets/, e.g. "templates/enemy_melee").
struct TemplateRef {
  std::string path;
  bool empty() const { return path.empty(); }
};

// Loaded from a path string; the template is checked when the field loads.
template <>
struct FieldTraits<TemplateRef> {
  static void load(TemplateRef& v, const json& j, LoadContext& ctx);
  static json dump(const TemplateRef& v) { return v.path; }
};

struct Scene {
  // The active object with this name (first in listing order), or null.
  static GameObject* FindActive(const std::string& name);
  // All active objects with this tag, in listing (creation) order.
  static std::vector<GameObject*> FindAllWithTag(const std::string& tag);
  // The first active object carrying a component of kind T.
  template <class T> static T* FindObjectOf();
  // Every live object in listing order (active or not).
  static const std::vector<GameObject*>& Objects();

  // Copies a template into the scene as a top-level object at a world pose.
  static GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, float rotation);
  // Copies a template as a top-level object at a world position, keeping the
  // rotation the template gives its root (spawners that place enemies).
  static GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position);
  // Copies a template as a child of parent, keeping the template's local pose.
  static GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent);
  // A new empty object (tests and engine tools; the game builds scenes from data).
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);

  // Removes the object and its children at once (delay 0) or after a delay
  // in game time. Of delayed requests the first decides (asking again every
  // tick does not postpone it); a request to remove at once always wins.
  static void Remove(GameObject* obj, float delaySeconds = 0);

  // Requests a scene load; carried out at the end of the current frame.
  static void Load(const std::string& name);
  static const std::string& ActiveName();
};

// Starts a routine owned by the behaviour (see Routine.h).
void StartRoutine(Behaviour& owner, Routine routine);

// Calls a public operation by name on the first component of obj that has it.
// Returns false when none has.
bool CallOperation(GameObject& obj, const std::string& op);

namespace detail {
Component* FindComponentOf(bool (*match)(Component*));
}

template <class T>
T* Scene::FindObjectOf() {
  return static_cast<T*>(detail::FindComponentOf([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
}

}  // namespace fh
