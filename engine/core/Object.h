#pragma once
// Scene objects, their transforms and components, and the behaviour base class.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fh {

class Component;
class GameObject;
class TypeInfo;
struct Contact;
namespace detail {
template <class T>
bool IsA(const Component& c);
}

// Position, rotation and scale of an object relative to its parent.
// Rotation is in degrees about the forward axis (0, 0, 1); counter-clockwise
// is positive with y up. A parent with a mirrored scale (negative x*y)
// mirrors the rotation of its children.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition;
  float localRotation = 0;
  Vec3 localScale{1, 1, 1};

  // (Top-level objects, most of a scene, answer without a call.)
  Vec3 position() const { return parent_ ? WorldPosition() : localPosition; }  // world position
  void setPosition(Vec3 world);
  float rotation() const { return parent_ ? WorldRotation() : localRotation; }  // world rotation in degrees
  void setRotation(float worldDegrees);
  Vec3 lossyScale() const { return parent_ ? WorldScale() : localScale; }  // product of scales up the hierarchy
  // Maps a point given in this object's local space to world space, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  // Re-parents; with keepWorldPose the world position, rotation and
  // (as far as representable) scale stay where they were.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  GameObject& gameObject() const { return owner_; }
  Transform* Find(const std::string& childName) const;  // direct children only

 private:
  friend struct Scene;
  friend class Engine;
  Vec3 WorldPosition() const;
  float WorldRotation() const;
  Vec3 WorldScale() const;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class GameObject {
 public:
  GameObject();
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const {
    return transform_.parent() ? ActiveUpTheHierarchy() : active_ && !removed_;
  }
  void SetActive(bool active);

  // True once removal has been requested and carried out (at once or after
  // its delay). A removed object gets no ticks, contacts or look-ups.
  bool removed() const { return removed_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* AddComponent();
  Component* AddComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // How many components were ever added to objects already in a scene
  // (services that cache what an object carries look again when it moves).
  static uint64_t componentsAddedInScene() { return addedInScene_; }

  std::shared_ptr<LifeToken> lifeToken() const { return life_; }
  uint64_t id() const { return id_; }  // creation order, unique per process

 private:
  friend struct Scene;
  friend class Engine;
  friend class Transform;
  bool ActiveUpTheHierarchy() const;
  static inline uint64_t addedInScene_ = 0;
  Transform transform_{*this};
  bool active_ = true;
  bool removed_ = false;
  float removeAt_ = -1;  // game time of a delayed removal, -1 when none
  uint64_t id_ = 0;
  std::shared_ptr<LifeToken> life_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Anything attached to an object: behaviours and engine components alike.
// A component may be built and destroyed without ever being attached (the
// loader checks templates that way), so its destructor must not talk to
// engine services: register in OnAttach, unregister in OnDetach.
class Component {
 public:
  virtual ~Component() = default;
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const TypeInfo& type() const { return *type_; }
  std::shared_ptr<LifeToken> lifeToken() const { return owner_->lifeToken(); }
  bool isBehaviour() const { return behaviour_; }

  // Called once, after all fields of the object tree have been loaded
  // (engine components use it to register with their service).
  virtual void OnAttach() {}
  // Called when the object leaves the scene (removed or scene unloaded).
  virtual void OnDetach() {}
  // The object's active-in-hierarchy state changed.
  virtual void OnActiveChanged(bool active) {}

 protected:
  bool behaviour_ = false;

 private:
  friend class GameObject;
  friend struct Scene;
  friend class Engine;
  friend class TypeInfo;
  template <class T> friend bool detail::IsA(const Component& c);
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  int typeIndex_ = -1;  // its TypeInfo's index
};

// Game logic attached to an object. The engine calls these hooks; see
// Scene.h for the order within one frame.
class Behaviour : public Component {
 public:
  Behaviour() { behaviour_ = true; }
  bool enabled = true;

  virtual void OnCreate() {}       // at once, when the object enters the scene
  virtual void OnStart() {}        // once, before the first tick of any kind
  virtual void OnTick() {}         // every frame
  virtual void OnLateTick() {}     // every frame, after all frame ticks
  virtual void OnPhysicsTick() {}  // every fixed physics step
  virtual void OnTriggerBegin(const Contact&) {}
  virtual void OnTriggerPersist(const Contact&) {}
  virtual void OnTriggerEnd(const Contact&) {}
  virtual void OnCollisionBegin(const Contact&) {}
  virtual void OnCollisionPersist(const Contact&) {}
  virtual void OnCollisionEnd(const Contact&) {}
  virtual void OnLeftView() {}     // the object's sprite left the camera's view
  // The program is ending (a quit, a closed window, a signal) or may be
  // ended without another frame (the browser page hidden): keep what must
  // not be lost. Writes go into the store's next commit. May come more than
  // once in a run, so it must do its work only once.
  virtual void OnLeaving() {}

  bool started() const { return started_; }

  // Leaves (false) or rejoins (true) the frame-tick pass, for a behaviour
  // whose OnTick provably does nothing in its present state (an ordinary
  // experience orb): a pile of thousands then costs the pass nothing. It
  // rejoins in creation order, from the next pass on.
  void SetFrameTicks(bool on);
  bool inFramePass() const { return !frameTicksOff_; }

 private:
  friend struct Scene;
  friend class Engine;
  bool created_ = false;
  bool started_ = false;
  bool frameTicksOff_ = false;
  uint64_t seq_ = 0;  // creation order among behaviours (the passes keep it)
};

// ---- template implementations ----

namespace detail {
constexpr int kIsAMemo = 512;
// Per class T, for each registered component class by its index: 0 not
// known yet, 1 it is a T, 2 it is not. Worked out with dynamic_cast once per
// class: the look-ups by class that every frame makes (the physics sync, the
// UI layout, game code) compare a byte instead.
template <class T>
inline std::atomic<unsigned char> isAMemo[kIsAMemo];

template <class T>
bool IsA(const Component& c) {
  const int i = c.typeIndex_;
  if (i < 0 || i >= kIsAMemo) return dynamic_cast<const T*>(&c) != nullptr;
  unsigned char v = isAMemo<T>[i].load(std::memory_order_relaxed);
  if (v == 0) {
    v = dynamic_cast<const T*>(&c) ? 1 : 2;
    isAMemo<T>[i].store(v, std::memory_order_relaxed);
  }
  return v == 1;
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (detail::IsA<T>(*c)) return static_cast<T*>(c.get());
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto* child : transform_.children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto& c : components_)
    if (detail::IsA<T>(*c)) out.push_back(static_cast<T*>(c.get()));
  for (auto* child : transform_.children()) {
    auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

}  // namespace fh
