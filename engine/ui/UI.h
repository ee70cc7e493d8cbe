#pragma once
// User-interface widgets on canvases. Rectangles are anchored inside their
// parent's rectangle and scaled from the canvas's reference resolution.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

// A rectangle anchored in its parent's rectangle (or the screen).
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};  // 0..1 of the parent, y up
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;  // reference pixels from the anchor
  Vec2 sizeDelta{100, 100};
  static void Describe(TypeBuilder<RectTransform>& t);
};

class Canvas : public Component {
 public:
  bool enabled = true;         // a disabled canvas is not drawn and takes no input
  Vec2 referenceResolution{1280, 720};
  int sortOrder = 0;
  static void Describe(TypeBuilder<Canvas>& t);
};

class Text : public Component {
 public:
  std::string text;            // UTF-8
  float fontSize = 32;
  Color color;
  std::string align = "center";  // "left", "center", "right"
  static void Describe(TypeBuilder<Text>& t);
};

class Image : public Component {
 public:
  std::string sprite;          // atlas name; empty: a plain rectangle
  Color color;
  std::string fillMethod = "none";  // "none", "horizontal", "radial"
  float fillAmount = 1;
  static void Describe(TypeBuilder<Image>& t);
};

// A call of an operation by name on an object: {"target": "id", "op": "Name"}.
struct OpCall {
  Ref<GameObject> target;
  std::string op;
};

class Slider : public Component {
 public:
  float value = 0, minValue = 0, maxValue = 1;
  bool interactable = true;
  std::vector<OpCall> onValueChanged;
  void setValue(float v);      // clamps; notifies when the value changes
  static void Describe(TypeBuilder<Slider>& t);
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<OpCall> onClick;
  void Press();                // calls every operation in onClick
  static void Describe(TypeBuilder<Button>& t);
};

// The on-screen floating joystick: appears where the thumb lands inside its
// rectangle; the knob is limited to its radius; values -1..1 per axis.
// Keyboard and gamepad drive the same values.
class Joystick : public Component {
 public:
  float radius = 90;           // reference pixels
  bool snapX = false, snapY = false;
  float deadZone = 0;
  float Horizontal() const;
  float Vertical() const;
  static void Describe(TypeBuilder<Joystick>& t);
 protected:
  Vec2 value_;
};

template <>
struct FieldTraits<OpCall> {
  static void load(OpCall& v, const json& j, LoadContext& ctx);
  static json dump(const OpCall& v);
};

}  // namespace fh
