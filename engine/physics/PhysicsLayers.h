#pragma once
// Collision layers. Every collider belongs to one layer ("Default" unless its
// scene data says otherwise); the project's matrix in
// assets/physics_layers.json says which layers meet. Colliders whose layers
// do not meet never touch: no push, no contact report, and no Box2D contact
// at all (so a pile of pickups costs a crowd of enemies nothing).
//
//   {"layers": {"Default": ["Default", "Hero", "Pickup"],
//               "Hero":    ["Default", "Pickup"],
//               "Pickup":  ["Default", "Hero"]}}
//
// Each layer lists every layer it meets (itself included when colliders of
// the layer meet each other); both rows of a pair must agree. "Default" must
// be there; at most 16 layers. Without the file there is one layer,
// "Default", meeting itself.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace fh {

class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 16;
  static constexpr const char* kFile = "physics_layers.json";

  // Parses a matrix; a DataError names the file and the layer at fault.
  static PhysicsLayers Parse(const json& j, const std::string& file);
  // The matrix of the current asset folders (read once per file contents).
  static const PhysicsLayers& Current();

  // Index of a layer, -1 when there is none of that name. "Default" is 0.
  int Find(const std::string& name) const;
  const std::string& name(int layer) const { return names_[static_cast<size_t>(layer)]; }
  size_t count() const { return names_.size(); }
  // Box2D's filter bits: a layer's own bit and the bits of the layers it meets.
  uint16_t category(int layer) const { return static_cast<uint16_t>(1u << layer); }
  uint16_t mask(int layer) const { return masks_[static_cast<size_t>(layer)]; }
  bool Meet(int a, int b) const { return (mask(a) & category(b)) != 0; }
  // The names joined for messages: "Default, Hero, Pickup".
  std::string List() const;

 private:
  std::vector<std::string> names_{"Default"};
  std::vector<uint16_t> masks_{1};
};

}  // namespace fh
