#pragma once
// The rendering service: owns the window and renderer in windowed runs,
// the atlas index in all runs, the sprite and camera lists, the
// leaving-the-view events and the drawing of each frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Atlas.h"
#include "engine/render/Render.h"

struct SDL_Window;
struct SDL_Renderer;

namespace fh {

class Painter;

class RenderSystem : public System {
 public:
  // The screen of headless runs, in pixels: UI hit tests and layout use it.
  static constexpr float kHeadlessWidth = 1280, kHeadlessHeight = 720;
  // Aspect of the view used for the leaving-the-view test in every run.
  static constexpr float kViewAspect = 16.0f / 9.0f;

  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  void AfterLateTicks() override;
  void Draw() override;

  const Atlas& atlas() const { return atlas_; }
  bool windowed() const { return renderer_ != nullptr; }
  const std::string& windowError() const { return windowError_; }
  SDL_Window* window() const { return window_; }
  Painter* painter() const { return painter_.get(); }
  // Drawing size in pixels (1280x720 when headless).
  Vec2 screenSize() const;
  // Shows what Draw drew (the run loop calls it, after a screenshot if any).
  void Present();
  // Milliseconds the last Draw took on the wall clock (its sprites and
  // widgets into SDL's queue; Present then draws the queue).
  double lastDrawMs() const { return lastDrawMs_; }
  bool SaveScreenshot(const std::string& path);

  // The camera that draws: the first registered one on an active object.
  Camera* activeCamera() const;
  // Sprites the camera sees on a screen of this aspect, in drawing order
  // (by order, then higher on screen first, then registration order).
  std::vector<SpriteRenderer*> DrawList(float aspect) const;

  void Add(SpriteRenderer* s);
  void Remove(SpriteRenderer* s);
  void Add(Camera* c) { cameras_.push_back(c); }
  void Remove(Camera* c);

  static RenderSystem* Current();  // of the current engine, or null

 private:
  void Compact();
  // A sprite to draw, with its object's world pose, worked out once a frame.
  struct Drawn {
    SpriteRenderer* s;
    Vec3 position, scale;
    float rotation;
  };
  // DrawList's sprites with their poses, into out.
  void Collect(float aspect, std::vector<Drawn>& out) const;
  std::vector<Drawn> drawn_;  // Draw's list, kept for its capacity

  Engine& engine_;
  Atlas atlas_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Painter> painter_;
  std::string windowError_;
  bool videoInit_ = false;
  std::vector<SpriteRenderer*> sprites_;  // registration order; null: removed
  // The sprites whose objects hear leaving the view, in registration order
  // (null: removed); looked at again when an object in the scene gains a
  // component.
  std::vector<SpriteRenderer*> watched_;
  uint64_t componentsSeen_ = 0;
  void Rewatch();
  std::vector<Camera*> cameras_;
  bool dirty_ = false;
  double lastDrawMs_ = 0;
};

}  // namespace fh
