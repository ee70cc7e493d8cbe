/*
 * Binds the widget parts' fields, operations and readable state to names for JSON loading and
 * dumping, and holds the widget logic that needs no drawing: canvas scale, slider range, button
 * presses and joystick values. Parts join and leave the current UISystem as they attach and
 * detach. Button and Slider reach the rest of the game through OpCall lists: a call is checked
 * against its target's components when loaded, then looked up again by name each time it is
 * invoked. Joystick merges the scenario override, the thumb and the input axes into one value on
 * each read.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Comfort.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Render.h"
#include "engine/ui/UISystem.h"

namespace fh {

namespace {

// A string field that must be one of a few words.
template <class T>
void Choice(TypeBuilder<T>& t, const std::string& name, std::string T::*member, std::vector<std::string> words) {
  // The lambdas take member and words by value because they run after this function has returned.
  t.custom(
      name,
      [member, words](T& c, const json& j, LoadContext& ctx) {
        // Loaded into a local first, so the component's member is assigned only after the word has
        // passed the check.
        std::string v;
        FieldTraits<std::string>::load(v, j, ctx);
        if (std::find(words.begin(), words.end(), v) == words.end()) {
          std::string list;
          for (auto& w : words) list += (list.empty() ? "\"" : ", \"") + w + "\"";
          ctx.fail("expected one of " + list + ", not \"" + v + "\"");
        }
        c.*member = v;
      },
      [member](const T& c) { return json(c.*member); });
}

template <class T>
void SpriteField(TypeBuilder<T>& t, const std::string& name, std::string T::*member) {
  t.custom(
      name, [member](T& c, const json& j, LoadContext& ctx) { SpriteName::Load(c.*member, j, ctx); },
      [member](const T& c) { return json(c.*member); });
}

}  // namespace

void UIComponent::OnAttach() {
  // Without a current UISystem nothing is registered, and nothing here tries again later.
  if (auto* ui = UISystem::Current()) ui->Attach(*this);
}
void UIComponent::OnDetach() {
  if (auto* ui = UISystem::Current()) ui->Detach(*this);
}

// ---- OpCall

void OpCall::Invoke() const {
  // The target can be gone by now although loading checked it, so it is looked up on every call.
  GameObject* obj = target.get();
  if (!obj) {
    Log::Error("cannot call " + op + ": its object has been removed");
    return;
  }
  if (!CallOperation(*obj, op)) Log::Error("object '" + obj->name + "' has no operation " + op);
}

void FieldTraits<OpCall>::load(OpCall& v, const json& j, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("target") || !j.contains("op") || !j["target"].is_string() || !j["op"].is_string())
    ctx.fail("expected an operation call {\"target\": \"objectId\", \"op\": \"Name\"}");
  for (auto& [k, val] : j.items())
    if (k != "target" && k != "op") ctx.fail("unknown key \"" + k + "\" in an operation call");
  // The target's components must already exist at this point, since the operation is searched
  // among them. One component that has it is enough.
  GameObject* obj = ctx.object(j["target"].get<std::string>());
  const std::string op = j["op"].get<std::string>();
  bool found = false;
  for (auto& c : obj->components())
    if (c->type().op(op)) found = true;
  if (!found) ctx.fail("object '" + obj->name + "' has no component with the operation " + op);
  v.target = obj;
  v.op = op;
}

json FieldTraits<OpCall>::dump(const OpCall& v) {
  // A removed target is written as an empty name instead of being dereferenced.
  return json{{"target", v.target ? v.target->name : ""}, {"op", v.op}};
}

// ---- RectTransform, Canvas, Text, Image

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta)
      // [x, y, width, height] in pixels of the 1280x720 screen, y down;
      // null while the element is not laid out (hidden, or its canvas off).
      .state("rect", [](const RectTransform& r) {
        const UISystem* ui = UISystem::Current();
        const PixelRect* p = ui ? ui->DumpRect(r.gameObject()) : nullptr;
        return p ? json::array({p->x, p->y, p->w, p->h}) : json(nullptr);
      });
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.field("enabled", &Canvas::enabled)
      .custom(
          "referenceResolution",
          [](Canvas& c, const json& j, LoadContext& ctx) {
            FieldTraits<Vec2>::load(c.referenceResolution, j, ctx);
            // ScaleFor divides by both axes and takes the logarithm, which zero or a negative size
            // would break.
            if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0) ctx.fail("must be above 0 on both axes");
          },
          [](const Canvas& c) { return FieldTraits<Vec2>::dump(c.referenceResolution); })
      .field("match", &Canvas::match)
      .field("fit", &Canvas::fit)
      .field("sortOrder", &Canvas::sortOrder)
      .field("followUiScale", &Canvas::followUiScale)
      .op("Enable", &Canvas::Enable)
      .op("Disable", &Canvas::Disable);
}

float Canvas::ScaleFor(Vec2 screen) const {
  // Logarithms make the blend a geometric mean, so doubling one axis and halving the other cancel
  // out at match 0.5. A 2560x720 screen with a 1280x720 reference has ratios 2 and 1: match 0.5
  // gives about 1.41, match 0 gives 2, and fit gives 1.
  const float lw = std::log(screen.x / referenceResolution.x), lh = std::log(screen.y / referenceResolution.y);
  if (fit) return std::exp(std::min(lw, lh));
  const float m = Clamp01(match);
  return std::exp((1 - m) * lw + m * lh);
}


void Text::Describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
  Choice(t, "align", &Text::align, {"left", "center", "right"});
  t.field("bold", &Text::bold).field("wrap", &Text::wrap).field("shadow", &Text::shadow);
}

void Image::Describe(TypeBuilder<Image>& t) {
  SpriteField(t, "sprite", &Image::sprite);
  t.field("color", &Image::color);
  Choice(t, "fillMethod", &Image::fillMethod, {"none", "horizontal", "radial"});
  t.field("fillAmount", &Image::fillAmount)
      .field("fillClockwise", &Image::fillClockwise)
      .field("raycastTarget", &Image::raycastTarget)
      .field("borderScale", &Image::borderScale);
}

// ---- Slider

void Slider::setValue(float v) {
  // NaN would pass through the comparisons below and, being unequal even to itself, would count as
  // a change every time.
  if (std::isnan(v)) return;
  // The upper bound is never below minValue, so a crossed range collapses to minValue.
  v = Clamp(v, minValue, std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // Ends here for an unchanged value, which also stops a handler that sets this slider to the
  // value it already has from recursing.
  if (v == value) return;
  value = v;
  // Copy first: a handler may change this slider's calls (or remove it).
  const std::vector<OpCall> calls = onValueChanged;
  for (const OpCall& c : calls) c.Invoke();
}

void Slider::setMinValue(float v) {
  minValue = v;
  // Runs the old value through the new range: with value 0.2, raising minValue to 0.5 moves it to
  // 0.5 and notifies. A value still inside stays silent.
  setValue(value);
}

void Slider::setMaxValue(float v) {
  maxValue = v;
  setValue(value);
}

float Slider::normalizedValue() const {
  // An empty or crossed range reads 0, which also avoids dividing by zero.
  if (maxValue <= minValue) return 0;
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::Describe(TypeBuilder<Slider>& t) {
  // Binds the members directly, not the setters, so loading a value neither clamps it nor notifies
  // onValueChanged.
  t.field("value", &Slider::value)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("interactable", &Slider::interactable)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("onValueChanged", &Slider::onValueChanged);
  SpriteField(t, "backgroundSprite", &Slider::backgroundSprite);
  SpriteField(t, "fillSprite", &Slider::fillSprite);
  SpriteField(t, "handleSprite", &Slider::handleSprite);
  t.field("backgroundColor", &Slider::backgroundColor)
      .field("fillColor", &Slider::fillColor)
      .field("handleColor", &Slider::handleColor)
      .field("fillPadding", &Slider::fillPadding)
      .field("handleSize", &Slider::handleSize)
      .field("borderScale", &Slider::borderScale);
}

// ---- Button

void Button::Press() {
  if (!interactable) return;
  // Must come before the calls, since a handler may remove this button and its object. Only
  // presses made outside a frame are noted, and a button that is not interactable notes nothing.
  if (Engine::HasCurrent() && !Engine::Current().inFrame()) Engine::Current().NoteHand("press", gameObject().id());
  const std::vector<OpCall> calls = onClick;  // a handler may load a scene or change the list
  for (const OpCall& c : calls) c.Invoke();
}

void Button::Describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("pauseKey", &Button::pauseKey)
      .field("focusPause", &Button::focusPause)
      .field("pressedTint", &Button::pressedTint)
      .op("Press", &Button::Press);
}

// ---- Joystick

Vec2 Joystick::Snap(Vec2 v, bool snapX, bool snapY) {
  // An axis snaps to 0 when the direction lies within 22.5 degrees of the
  // other axis, else to its sign: both together give eight directions.
  const float t = 0.41421356f;  // tan(22.5 degrees)
  Vec2 out = v;
  auto sign = [](float f) { return f > 0 ? 1.0f : -1.0f; };
  // The exact zero test matters when both axes are 0: the second test is then false and sign would
  // give -1. Both axes compare the unsnapped v, so the order does not matter. With both flags on,
  // (0.9, 0.3) becomes (1, 0) because 0.3 is below 0.414 * 0.9 = 0.373, while (0.6, 0.6) becomes
  // (1, 1), longer than 1.
  if (snapX) out.x = (v.x == 0 || std::fabs(v.x) < t * std::fabs(v.y)) ? 0 : sign(v.x);
  if (snapY) out.y = (v.y == 0 || std::fabs(v.y) < t * std::fabs(v.x)) ? 0 : sign(v.y);
  return out;
}

Vec2 Joystick::FromOffset(Vec2 offset, float radius, float deadZone, bool snapX, bool snapY) {
  if (radius <= 0) return {};
  Vec2 v = offset * (1 / radius);
  float len = v.length();
  if (len > 1) {
    v = v * (1 / len);
    len = 1;
  }
  // Tested before snapping, which would turn a tiny push into a full one. A push past the rim has
  // length exactly 1, so it still counts with a dead zone of 1.
  if (len == 0 || len < deadZone) return {};
  return Snap(v, snapX, snapY);
}

float Joystick::reach(float scale) const { return radius * Comfort::joystickSize() * scale; }
// The player's setting can widen the widget's dead zone but not narrow it.
float Joystick::effectiveDeadZone() const { return std::max(deadZone, Comfort::joystickDeadZone()); }

Vec2 Joystick::Value() const {
  const Input::State& in = Input::state();
  // The override is returned as it stands, with no dead zone or snapping.
  if (in.hasJoystickOverride) return in.joystickOverride;
  // While a thumb is down its value wins even when it is zero, so held keys do not show through.
  if (dragging_) return value_;
  Vec2 k{Clamp(in.axes.x, -1, 1), Clamp(in.axes.y, -1, 1)};
  float len = k.length();
  if (len > 1) k = k * (1 / len);  // a diagonal on keys is as long as a full push
  if (len == 0 || len < deadZone) return {};
  return Snap(k, snapX, snapY);
}

float Joystick::Horizontal() const { return Value().x; }
float Joystick::Vertical() const { return Value().y; }

void Joystick::Describe(TypeBuilder<Joystick>& t) {
  t.custom(
       "radius",
       [](Joystick& j, const json& v, LoadContext& ctx) {
         FieldTraits<float>::load(j.radius, v, ctx);
         if (j.radius <= 0) ctx.fail("must be above 0");
       },
       [](const Joystick& j) { return json(j.radius); })
      .field("snapX", &Joystick::snapX)
      .field("snapY", &Joystick::snapY)
      .field("deadZone", &Joystick::deadZone);
  SpriteField(t, "backgroundSprite", &Joystick::backgroundSprite);
  SpriteField(t, "knobSprite", &Joystick::knobSprite);
  t.field("color", &Joystick::color)
      .field("restPosition", &Joystick::restPosition)
      .field("idleAlpha", &Joystick::idleAlpha)
      .state("horizontal", [](const Joystick& j) { return json(j.Horizontal()); })
      .state("vertical", [](const Joystick& j) { return json(j.Vertical()); });
}

FH_REGISTER(RectTransform)
FH_REGISTER(Canvas)
FH_REGISTER(Text)
FH_REGISTER(Image)
FH_REGISTER(Slider)
FH_REGISTER(Button)
FH_REGISTER(Joystick)

namespace {
// A static inside a function is built on first use, so the translator can be set during static
// initialisation too.
std::function<std::string(const std::string&)>& Translator() {
  static std::function<std::string(const std::string&)> fn;
  return fn;
}
}  // namespace

void UIText::SetTranslator(std::function<std::string(const std::string&)> fn) { Translator() = std::move(fn); }

// Calling an empty std::function throws, hence the test. Setting an empty one brings the
// untranslated text back.
std::string UIText::Translate(const std::string& text) { return Translator() ? Translator()(text) : text; }

}  // namespace fh
