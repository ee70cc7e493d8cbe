#pragma once
// What a behaviour is told about the other side of a physics contact.
#include <string>

namespace fh {

class GameObject;
class Component;

enum class ColliderKind { Box, Capsule, Circle };

struct Contact {
  GameObject* other = nullptr;        // the other collider's object (valid during the call)
  Component* otherCollider = nullptr; // the other collider component
  ColliderKind kind = ColliderKind::Box;  // kind of the other collider
  bool isTrigger = false;             // whether the other collider is a trigger
  const std::string& tag() const;     // the other object's tag
};

}  // namespace fh
