#pragma once
// Sprites and the orthographic camera.
//
// Sprites draw in ascending `order`; within one order, the one lower on
// screen (smaller world y) is drawn later, in front. A sprite's world size
// is its atlas size divided by the atlas's pixels per unit, times the
// object's scale; a negative scale mirrors it like the flip flags.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

class Atlas;
struct AtlasSprite;

class SpriteRenderer : public Component {
 public:
  std::string sprite;        // name in the atlas (assets/sprites/atlas.json); empty: nothing drawn
  bool flipX = false;        // horizontal mirror
  bool flipY = false;        // vertical mirror
  Color color;
  int order = 0;             // draw order; equal orders: lower on screen in front
  bool enabled = true;       // drawn at all
  static void Describe(TypeBuilder<SpriteRenderer>& t);

  // World-space bounds of the picture (the camera's view test uses them).
  // False when there is nothing to draw (no sprite name).
  bool WorldBounds(Vec2& min, Vec2& max) const;
  // The same for the object's world pose given (already worked out).
  bool WorldBounds(Vec2& min, Vec2& max, Vec3 position, Vec3 scale, float rotation) const;
  // The atlas entry of `sprite` (null when the atlas has none), looked up
  // when the sprite loads and again only when the name changes.
  const AtlasSprite* atlasSprite() const;

  void OnAttach() override;
  void OnDetach() override;

 private:
  friend class RenderSystem;
  friend class Animator;
  friend class AnimationSystem;
  // A resting animator that keys this picture lazily: settled before the
  // picture is looked at (drawing, view test).
  class Animator* keyedBy_ = nullptr;
  bool inView_ = false;      // was inside the camera's view at the last check
  // Whether a behaviour on the object hears OnLeftView.
  bool watched_ = false;
  // Places in the render service's sprite and watched lists (npos: in none),
  // so that leaving them costs no search.
  size_t slot_ = static_cast<size_t>(-1), watchSlot_ = static_cast<size_t>(-1);
  // The entry found for resolvedName_ in resolvedIn_.
  mutable std::string resolvedName_;
  mutable const AtlasSprite* resolved_ = nullptr;
  mutable const Atlas* resolvedIn_ = nullptr;
};

// Orthographic camera following its object's transform. The first camera
// on an active object is the one that draws.
class Camera : public Component {
 public:
  float halfHeight = 6;      // world units from the centre to the top edge
  Color background{0.1f, 0.1f, 0.12f, 1};
  static void Describe(TypeBuilder<Camera>& t);

  // The view rectangle in world units for a screen of the given aspect
  // (width / height). The leaving-the-view event always uses 16:9.
  void ViewRect(float aspect, Vec2& min, Vec2& max) const;

  void OnAttach() override;
  void OnDetach() override;
};

// Field loader for sprite names: checks the name against the atlas once
// the atlas exists (shared by the sprite renderer and UI images).
struct SpriteName {
  static void Load(std::string& v, const json& j, LoadContext& ctx);
};

}  // namespace fh
