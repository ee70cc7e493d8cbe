/*
 * Puts sprites and cameras into the render service's lists and works out the world rectangles its
 * view tests compare. Attaching registers a component and detaching takes it out; both do nothing
 * when no service exists. A sprite's bounds rest on its atlas entry, found through a cache in
 * mutable fields so that const callers can fill it. The service passes poses it has already worked
 * out when it collects sprites to draw, and lets the sprite read its own transform in the
 * leaving-the-view check.
 */
#include "engine/render/Render.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace fh {

void SpriteName::Load(std::string& v, const json& j, LoadContext& ctx) {
  // The name is stored before it is checked, so a failed check still leaves it in v.
  FieldTraits<std::string>::load(v, j, ctx);
  RenderSystem* rs = RenderSystem::Current();
  if (!rs || v.empty()) return;
  const Atlas& a = rs->atlas();
  if (!a.error().empty()) ctx.fail(a.error());
  if (a.present() && !a.find(v)) ctx.fail("no sprite '" + v + "' in sprites/atlas.json");
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  t.custom(
       "sprite",
       [](SpriteRenderer& s, const json& j, LoadContext& ctx) {
         SpriteName::Load(s.sprite, j, ctx);
         // Called only to fill the lookup cache; the result is dropped.
         s.atlasSprite();
       },
       [](const SpriteRenderer& s) { return json(s.sprite); })
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("color", &SpriteRenderer::color)
      .field("order", &SpriteRenderer::order)
      .field("enabled", &SpriteRenderer::enabled);
}

const AtlasSprite* SpriteRenderer::atlasSprite() const {
  const RenderSystem* rs = RenderSystem::Current();
  const Atlas* atlas = rs ? &rs->atlas() : nullptr;
  // Misses are cached too: an unknown name leaves resolved_ null and is not searched for again
  // until the name or atlas changes.
  if (atlas != resolvedIn_ || sprite != resolvedName_) {
    resolvedIn_ = atlas;
    resolvedName_ = sprite;
    resolved_ = atlas && !sprite.empty() ? atlas->find(sprite) : nullptr;
  }
  return resolved_;
}

bool SpriteRenderer::WorldBounds(Vec2& min, Vec2& max) const {
  if (sprite.empty()) return false;
  const Transform& tr = transform();
  return WorldBounds(min, max, tr.position(), tr.lossyScale(), tr.rotation());
}

bool SpriteRenderer::WorldBounds(Vec2& min, Vec2& max, Vec3 p, Vec3 sc, float rotation) const {
  if (sprite.empty()) return false;
  const RenderSystem* rs = RenderSystem::Current();
  const AtlasSprite* a = atlasSprite();
  const float ppu = rs ? rs->atlas().pixelsPerUnit() : 32;
  // 64 pixels at 32 per unit make 2 world units; without an entry the picture counts as 1 by 1.
  const float w = a ? a->w / ppu : 1, h = a ? a->h / ppu : 1;
  float px = a ? a->pivotX : 0.5f, py = a ? a->pivotY : 0.5f;
  if (flipX) px = 1 - px;
  if (flipY) py = 1 - py;
  // Edges relative to the pivot: width 2 and pivot 0.25 give -0.5 and 1.5. A scale of -1 gives 0.5
  // and -1.5, so the ends must be sorted below.
  const float xs[2] = {-px * w * sc.x, (1 - px) * w * sc.x};
  const float ys[2] = {-py * h * sc.y, (1 - py) * h * sc.y};
  if (rotation == 0) {  // most pictures: no turn to work out
    min = {p.x + std::min(xs[0], xs[1]), p.y + std::min(ys[0], ys[1])};
    max = {p.x + std::max(xs[0], xs[1]), p.y + std::max(ys[0], ys[1])};
    return true;
  }
  // Turned pictures get the upright box around their four corners, which can be larger than the
  // picture.
  const float rad = rotation * kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
  min = {1e30f, 1e30f};
  max = {-1e30f, -1e30f};
  for (float x : xs)
    for (float y : ys) {
      float wx = p.x + x * cs - y * sn, wy = p.y + x * sn + y * cs;
      min = {std::min(min.x, wx), std::min(min.y, wy)};
      max = {std::max(max.x, wx), std::max(max.y, wy)};
    }
  return true;
}

void SpriteRenderer::OnAttach() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Add(this);
}
void SpriteRenderer::OnDetach() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(this);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.field("halfHeight", &Camera::halfHeight).field("background", &Camera::background);
}

void Camera::ViewRect(float aspect, Vec2& min, Vec2& max) const {
  const Vec3 p = transform().position();
  const float hh = halfHeight, hw = halfHeight * aspect;
  min = {p.x - hw, p.y - hh};
  max = {p.x + hw, p.y + hh};
}

void Camera::OnAttach() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Add(this);
}
void Camera::OnDetach() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(this);
}

FH_REGISTER(SpriteRenderer)
FH_REGISTER(Camera)

}  // namespace fh
