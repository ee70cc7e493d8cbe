#pragma once
// User-interface widgets on canvases. Rectangles are anchored inside their
// parent's rectangle and scaled from the canvas's reference resolution.
//
// A canvas's object is the root of a widget tree; its rectangle is the
// whole screen. Children draw after (on top of) their parent, later
// siblings on top of earlier ones; canvases draw by sortOrder after the
// world. An object's local position (x, y, in reference pixels) moves its
// rectangle and its local scale scales it about its pivot, children
// included, so animation clips can move and pop widgets.
//
// Pointer input goes to the topmost widget under the pointer on an enabled
// canvas: an image (unless raycastTarget is off), a button, a slider or a
// joystick zone. The press belongs to the nearest button, slider or
// joystick on that widget or above it in the tree; an image without one
// just blocks the pointer (a panel over the joystick).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

// Every widget part below registers with the UI service when its object
// enters the scene and leaves it when the object does, so that the service
// finds an object's parts without asking the object each frame.
class UIComponent : public Component {
 public:
  void OnAttach() override;
  void OnDetach() override;
};

// A rectangle anchored in its parent's rectangle (or the screen).
class RectTransform : public UIComponent {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};  // 0..1 of the parent, y up
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;  // reference pixels from the anchor
  Vec2 sizeDelta{100, 100};
  static void Describe(TypeBuilder<RectTransform>& t);
};

class Canvas : public UIComponent {
 public:
  bool enabled = true;         // a disabled canvas is not drawn and takes no input
  Vec2 referenceResolution{1280, 720};
  // How the scale follows the screen: 0 by width, 1 by height, between: a
  // blend (in log space) of both.
  float match = 0.5f;
  // On: the smaller of the two, so that the whole reference rectangle is on
  // every screen (a menu laid out inside it; match is then unused).
  bool fit = false;
  int sortOrder = 0;
  // Grows and shrinks with the player's uiScale setting (held so that what
  // lies on the screen stays on it). Off for a layer that follows the world
  // (damage numbers over enemies).
  bool followUiScale = true;
  // Operations for buttons that open and close panels without code.
  void Enable() { enabled = true; }
  void Disable() { enabled = false; }
  static void Describe(TypeBuilder<Canvas>& t);
  // Screen pixels per reference pixel on a screen of this size.
  float ScaleFor(Vec2 screen) const;
};

class Text : public UIComponent {
 public:
  std::string text;            // UTF-8
  float fontSize = 32;         // reference pixels
  Color color;
  std::string align = "center";  // "left", "center", "right"
  bool bold = false;
  bool wrap = false;           // break lines at the rectangle's width; unwrapped text shrinks to fit it
  bool shadow = false;         // a dark drop shadow, for text over the world
  static void Describe(TypeBuilder<Text>& t);
};

class Image : public UIComponent {
 public:
  std::string sprite;          // atlas name; empty: a plain rectangle
  Color color;
  std::string fillMethod = "none";  // "none", "horizontal", "radial"
  float fillAmount = 1;
  bool fillClockwise = true;   // radial fill from 12 o'clock
  bool raycastTarget = true;   // catches the pointer (blocks widgets below)
  float borderScale = 2;       // reference pixels per atlas pixel of a 9-slice sprite's border
  static void Describe(TypeBuilder<Image>& t);
};

// A call of an operation by name on an object: {"target": "id", "op": "Name"}.
struct OpCall {
  Ref<GameObject> target;
  std::string op;
  // Calls it; a removed target or a missing operation is logged, not fatal.
  void Invoke() const;
};

// A horizontal bar, left to right. Dragging on it sets the value from the
// pointer; setValue notifies onValueChanged when the value changes.
class Slider : public UIComponent {
 public:
  float value = 0, minValue = 0, maxValue = 1;
  bool interactable = true;
  bool wholeNumbers = false;
  std::vector<OpCall> onValueChanged;
  // Looks: background and fill (atlas sprites, or plain colours) and an
  // optional handle of handleSize reference pixels (0: none).
  std::string backgroundSprite, fillSprite, handleSprite;
  Color backgroundColor{0.1f, 0.1f, 0.14f, 0.85f};
  Color fillColor{0.35f, 0.85f, 0.4f, 1};
  Color handleColor{1, 1, 1, 1};
  float fillPadding = 3;       // reference pixels between background and fill
  float handleSize = 0;
  float borderScale = 2;       // as for Image

  void setValue(float v);      // clamps; notifies when the value changes
  void setMinValue(float v);   // re-clamps the value (notifying when it moves)
  void setMaxValue(float v);
  float normalizedValue() const;  // 0..1 along the bar
  static void Describe(TypeBuilder<Slider>& t);
};

class Button : public UIComponent {
 public:
  bool interactable = true;
  std::vector<OpCall> onClick;
  // Escape and the gamepad's start button press the topmost button with
  // this set that a tap at its centre would reach: the scene's pause
  // button, or the closing button of a panel open above it.
  bool pauseKey = false;
  // Pressed when the game loses the player (window focus, background,
  // hidden page, a full-screen advert), if a tap at its centre would reach
  // it: the pause button of a game scene, which nothing covers in play.
  bool focusPause = false;
  Color pressedTint{0.75f, 0.75f, 0.78f, 1};  // multiplies the image's colour while held
  void Press();                // calls every operation in onClick, when interactable
  bool held() const { return held_; }
  static void Describe(TypeBuilder<Button>& t);

 private:
  friend class UISystem;
  bool held_ = false;          // pointer down on it and still over it (the pressed look)
};

// The on-screen floating joystick: appears where the thumb lands inside its
// rectangle; the knob is limited to its radius; values -1..1 per axis, y up.
// Keyboard and gamepad drive the same values while no thumb is on it, and
// a scenario's joystick override comes before both.
class Joystick : public UIComponent {
 public:
  float radius = 90;           // reference pixels
  bool snapX = false, snapY = false;  // per axis: -1, 0 or 1 (eight directions when both)
  float deadZone = 0;          // 0..1 of the radius: shorter pushes read 0
  // Looks: background ring and knob (sprites, or plain discs). While idle it
  // is drawn faintly at restPosition (0..1 of its rectangle), or not at all
  // with idleAlpha 0.
  std::string backgroundSprite, knobSprite;
  Color color{1, 1, 1, 0.85f};
  Vec2 restPosition{0.5f, 0.5f};
  float idleAlpha = 0.35f;

  // The knob's reach in window pixels where a reference pixel is `scale`
  // of them: the radius grown by the player's joystickSize setting.
  float reach(float scale) const;
  // The larger of deadZone and the player's joystickDeadZone setting.
  float effectiveDeadZone() const;
  float Horizontal() const;
  float Vertical() const;
  Vec2 Value() const;
  bool dragging() const { return dragging_; }
  static void Describe(TypeBuilder<Joystick>& t);

  // The value for a knob pushed by `offset` (y up) on a knob of `radius`:
  // limited to the radius, dead zone applied, then snapped.
  static Vec2 FromOffset(Vec2 offset, float radius, float deadZone, bool snapX, bool snapY);
  // Snapping of a value already in -1..1.
  static Vec2 Snap(Vec2 v, bool snapX, bool snapY);

 protected:
  friend class UISystem;
  Vec2 value_;                 // from the thumb, while dragging
  bool dragging_ = false;
  Vec2 centre_, knob_;         // screen pixels, y down (drawing)
};

// Texts that engine services draw themselves (the advert card), in the
// player's language: the game installs the translator; without one, or for
// a text it does not know, the text stays as given.
struct UIText {
  static void SetTranslator(std::function<std::string(const std::string&)> fn);
  static std::string Translate(const std::string& text);
};

template <>
struct FieldTraits<OpCall> {
  static void load(OpCall& v, const json& j, LoadContext& ctx);
  static json dump(const OpCall& v);
};

}  // namespace fh
