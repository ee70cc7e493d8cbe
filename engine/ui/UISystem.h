#pragma once
// The UI service (order 100): lays out the canvases, routes the primary
// pointer to buttons, sliders and joysticks, fires their operations at the
// start of the frame, presses the pause button on Escape / gamepad start,
// and draws the canvases (called by the renderer after the world).
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Painter.h"
#include "engine/ui/UI.h"

namespace fh {

// One laid-out widget object.
struct UIElement {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  PixelRect rect;      // window pixels, y down
  float scale = 1;     // window pixels per reference pixel here
};

class UISystem : public System {
 public:
  explicit UISystem(Engine& engine);
  ~UISystem() override;
  void BeginFrame() override;

  // Every widget of the enabled canvases on active objects, in drawing
  // order (canvases by sortOrder, then trees depth first), for a screen of
  // the given size in pixels.
  std::vector<UIElement> Layout(Vec2 screen) const;
  // The button, slider or joystick that a press at p would go to (null:
  // nothing, or a blocking image, or a widget that is not interactable).
  Component* HitTest(Vec2 p, const std::vector<UIElement>& elements) const;
  void DrawCanvases(Painter& painter, Vec2 screen);
  // For the state dump: lays the widgets out on the 1280x720 reference
  // screen, whatever the window's size, so that a test can tap them.
  void Settle() override;
  // An object's rectangle in that layout (null: not laid out, e.g. hidden).
  const PixelRect* DumpRect(const GameObject& object) const;

  void Add(Canvas* c) { canvases_.push_back(c); }
  void Remove(Canvas* c);
  static UISystem* Current();

 private:
  void EndPress(bool click);
  void DrawElement(Painter& p, const UIElement& e);

  std::vector<Canvas*> canvases_;  // registration order
  std::map<const GameObject*, PixelRect> dumpRects_;  // the last Settle's
  Ref<Component> target_;          // what the pointer pressed on
};

// Window size in pixels: the real window, or 1280x720 when headless.
Vec2 ScreenSize();

}  // namespace fh
