#pragma once
// Sprites and the orthographic camera.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

class SpriteRenderer : public Component {
 public:
  std::string sprite;        // name in the atlas (assets/sprites/atlas.json)
  bool flipX = false;        // horizontal mirror
  bool flipY = false;        // vertical mirror
  Color color;
  int order = 0;             // draw order; equal orders: lower on screen in front
  static void Describe(TypeBuilder<SpriteRenderer>& t);
};

// Orthographic camera following its object's transform.
class Camera : public Component {
 public:
  float halfHeight = 6;      // world units from the centre to the top edge
  Color background{0.1f, 0.1f, 0.12f, 1};
  static void Describe(TypeBuilder<Camera>& t);
};

}  // namespace fh
