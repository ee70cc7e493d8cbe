#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Comfort.h"
#include "engine/core/Input.h"
#include "engine/render/RenderSystem.h"

namespace fh {

namespace {
UISystem* g_ui = nullptr;

// A rectangle in window pixels with y up (origin bottom-left), for layout.
struct UpRect { float x, y, w, h; };

float AverageScale(const Vec3& s) { return (std::fabs(s.x) + std::fabs(s.y)) / 2; }

// Adds o before its children, which gives the drawing order. The root keeps the whole screen as
// its rectangle, and an object without a RectTransform passes its parent's rectangle and scale on
// unchanged. An inactive or removed object takes its whole subtree out of the list.
void Visit(GameObject& o, const UpRect& parent, float parentScale, Canvas* canvas, Vec2 screen, bool root,
           std::vector<UIElement>& out) {
  if (o.removed() || !o.activeSelf()) return;
  UpRect r = parent;
  float k = parentScale;
  if (!root) {
    if (auto* rt = o.GetComponent<RectTransform>()) {
      const Transform& tr = o.transform();
      const Vec3 ls = tr.localScale;
      const float ax0 = parent.x + rt->anchorMin.x * parent.w, ay0 = parent.y + rt->anchorMin.y * parent.h;
      const float ax1 = parent.x + rt->anchorMax.x * parent.w, ay1 = parent.y + rt->anchorMax.y * parent.h;
      float w = (ax1 - ax0) + rt->sizeDelta.x * parentScale;
      float h = (ay1 - ay0) + rt->sizeDelta.y * parentScale;
      // The pivot point is found first and the size is scaled around it. Centred anchors and pivot
      // in a 1280x720 parent at scale 1, with size 100x100, anchoredPosition.x 20 and local scale
      // 2, put the pivot at (660, 360) and the rectangle at x 560, y 260, 200 pixels wide and
      // high.
      const float pvx = ax0 + (ax1 - ax0) * rt->pivot.x + (rt->anchoredPosition.x + tr.localPosition.x) * parentScale;
      const float pvy = ay0 + (ay1 - ay0) * rt->pivot.y + (rt->anchoredPosition.y + tr.localPosition.y) * parentScale;
      w *= std::fabs(ls.x);
      h *= std::fabs(ls.y);
      r = {pvx - rt->pivot.x * w, pvy - rt->pivot.y * h, w, h};
      // Children get a single scale, so an uneven one is averaged: local scale (2, 1) doubles this
      // widget's width but multiplies k by 1.5.
      k = parentScale * AverageScale(ls);
    }
  }
  out.push_back(UIElement{&o, canvas, PixelRect{r.x, screen.y - (r.y + r.h), r.w, r.h}, k});
  for (Transform* ch : o.transform().children()) {
    GameObject& c = ch->gameObject();
    if (c.GetComponent<Canvas>()) continue;  // a canvas of its own is laid out on its own
    Visit(c, r, k, canvas, screen, false, out);
  }
}

// Visit looks at activeSelf on its way down from the canvas, so inactive objects above the canvas
// have to be caught here.
bool Usable(Canvas* c) {
  return c->enabled && !c->gameObject().removed() && c->gameObject().activeInHierarchy();
}

const UIElement* FindElement(const std::vector<UIElement>& els, const GameObject* o) {
  for (auto& e : els)
    if (e.object == o) return &e;
  return nullptr;
}

TextAlign AlignOf(const std::string& a) {
  return a == "left" ? TextAlign::Left : a == "right" ? TextAlign::Right : TextAlign::Center;
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Limits the inset to half of the shorter side, so the size cannot turn negative: 10x4 shrunk by 3
// becomes 6x0.
PixelRect Shrink(PixelRect r, float by) {
  by = std::min({by, r.w / 2, r.h / 2});
  return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}
}  // namespace

Vec2 ScreenSize() {
  if (RenderSystem* rs = RenderSystem::Current()) return rs->screenSize();
  return {RenderSystem::kHeadlessWidth, RenderSystem::kHeadlessHeight};
}

UISystem* UISystem::Current() { return g_ui; }

UISystem::UISystem(Engine&) { g_ui = this; }
UISystem::~UISystem() {
  if (g_ui == this) g_ui = nullptr;
}

void UISystem::Remove(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

void UISystem::Settle() {
  dumpRects_.clear();
  for (const UIElement& e : Layout(Vec2(1280, 720)))
    if (e.object) dumpRects_[e.object] = e.rect;
}

const PixelRect* UISystem::DumpRect(const GameObject& object) const {
  auto it = dumpRects_.find(&object);
  return it != dumpRects_.end() ? &it->second : nullptr;
}

namespace {
bool OnScreen(const PixelRect& r, Vec2 screen) {
  const float slack = 0.5f;
  return r.x >= -slack && r.y >= -slack && r.x + r.w <= screen.x + slack && r.y + r.h <= screen.y + slack;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  const float slack = 0.5f;
  return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h && b.y + slack < a.y + a.h;
}
}  // namespace

// The canvases grow together by the player's UI scale, held to the
// largest factor (down to 1) at which every picture and text in sight that
// lies on the screen at factor 1 still does, and none meets another, of
// another top-level widget or canvas, that it lies apart from at 1: a
// bigger UI neither leaves the screen nor piles up. What an opaque
// full-screen picture (an open panel's backdrop) covers is out of sight.
std::vector<UIElement> UISystem::Layout(Vec2 screen) const {
  std::vector<Canvas*> order;
  for (Canvas* c : canvases_)
    if (Usable(c)) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  const UpRect whole{0, 0, screen.x, screen.y};
  auto layout = [&](float factor, std::vector<UIElement>& out) {
    out.clear();
    for (Canvas* c : order)
      Visit(c->gameObject(), whole, c->ScaleFor(screen) * (c->followUiScale ? factor : 1), c, screen, true, out);
  };
  const float u = Comfort::uiScale();
  std::vector<UIElement> out;
  if (u <= 1) {  // smaller or the same: nothing can leave the screen or meet
    layout(u, out);
    return out;
  }
  std::vector<UIElement> own;
  layout(1, own);

  // The pictures and texts in sight on growing canvases, with the
  // top-level widget (or canvas) each belongs to.
  size_t cover = 0;
  for (size_t i = 0; i < own.size(); ++i) {
    const auto* im = own[i].object->GetComponent<Image>();
    const PixelRect& r = own[i].rect;
    if (im && im->color.a >= 0.5f && r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= screen.x - 0.5f &&
        r.y + r.h >= screen.y - 0.5f)
      cover = i;
  }
  std::vector<size_t> leaves;
  std::vector<const GameObject*> groupOf;
  for (size_t i = cover; i < own.size(); ++i) {
    const GameObject& o = *own[i].object;
    const auto* tx = o.GetComponent<Text>();
    if (!own[i].canvas->followUiScale || (!o.GetComponent<Image>() && !(tx && !tx->text.empty()))) continue;
    const Transform* root = &own[i].canvas->gameObject().transform();
    const Transform* t = &o.transform();
    while (t != root && t->parent() && t->parent() != root) t = t->parent();
    leaves.push_back(i);
    groupOf.push_back(&t->gameObject());
  }
  std::vector<size_t> inside;
  for (size_t a = 0; a < leaves.size(); ++a)
    if (OnScreen(own[leaves[a]].rect, screen)) inside.push_back(leaves[a]);
  std::vector<std::pair<size_t, size_t>> apart;
  for (size_t a = 0; a < leaves.size(); ++a)
    for (size_t b = a + 1; b < leaves.size(); ++b)
      if (groupOf[a] != groupOf[b] && !Overlap(own[leaves[a]].rect, own[leaves[b]].rect))
        apart.push_back({leaves[a], leaves[b]});

  auto fits = [&](float factor) {
    layout(factor, out);
    if (out.size() != own.size()) return true;  // cannot happen: the same trees
    for (size_t i : inside)
      if (!OnScreen(out[i].rect, screen)) return false;
    for (auto [a, b] : apart)
      if (Overlap(out[a].rect, out[b].rect)) return false;
    return true;
  };
  if (fits(u)) return out;
  float lo = 1, hi = u;  // fits at lo, not at hi
  for (int i = 0; i < 8; ++i) {
    const float mid = (lo + hi) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  fits(lo);
  return out;
}

Component* UISystem::HitTest(Vec2 p, const std::vector<UIElement>& elements) const {
  // Walks backwards because later elements are drawn on top; the first one that catches the
  // pointer decides the result, even when that result is null.
  for (size_t i = elements.size(); i-- > 0;) {
    const UIElement& e = elements[i];
    if (!e.rect.contains(p)) continue;
    GameObject* o = e.object;
    auto* img = o->GetComponent<Image>();
    const bool catches = o->GetComponent<Button>() || o->GetComponent<Slider>() || o->GetComponent<Joystick>() ||
                         (img && img->raycastTarget);
    if (!catches) continue;
    // The press belongs to the nearest widget that handles it, up to the canvas.
    for (Transform* t = &o->transform(); t; t = t->parent()) {
      GameObject& g = t->gameObject();
      // A button that is not interactable ends the search with null: the press goes neither to a
      // handler further up nor to a widget below.
      if (auto* b = g.GetComponent<Button>()) return b->interactable ? b : nullptr;
      if (auto* s = g.GetComponent<Slider>()) return s->interactable ? s : nullptr;
      if (auto* j = g.GetComponent<Joystick>()) return j;
      if (&g == &e.canvas->gameObject()) break;
    }
    return nullptr;  // an image without a handler blocks what lies below
  }
  return nullptr;
}

void UISystem::EndPress(bool click) {
  Component* c = target_.get();
  // Cleared before anything else, so that operations run by Press find no press still in progress.
  target_.reset();
  if (!c) return;
  if (auto* j = dynamic_cast<Joystick*>(c)) {
    j->dragging_ = false;
    j->value_ = {};
  }
  if (auto* b = dynamic_cast<Button*>(c)) {
    b->held_ = false;
    if (click) b->Press();  // last: it may load a scene or remove objects
  }
}

void UISystem::BeginFrame() {
  const Input::State& in = Input::state();
  const Vec2 screen = ScreenSize();
  std::vector<UIElement> els = Layout(screen);

  if (in.pressed) {
    EndPress(false);  // a release we never saw
    Component* hit = HitTest(in.pointer, els);
    target_.reset(hit);
    if (auto* j = dynamic_cast<Joystick*>(hit)) {
      // The floating joystick appears where the thumb lands.
      j->dragging_ = true;
      j->centre_ = j->knob_ = in.pointer;
      j->value_ = {};
    }
  }

  if (Component* c = target_.get()) {
    const UIElement* e = FindElement(els, &c->gameObject());
    if (!e) {
      EndPress(false);  // its canvas was disabled or its object hidden meanwhile
    } else {
      const Vec2 p = in.pointer;
      if (auto* j = dynamic_cast<Joystick*>(c)) {
        const float r = j->reach(e->scale);
        Vec2 off{p.x - j->centre_.x, j->centre_.y - p.y};  // y up
        j->value_ = Joystick::FromOffset(off, r, j->effectiveDeadZone(), j->snapX, j->snapY);
        const float len = off.length();
        if (len > r && len > 0) off = off * (r / len);
        j->knob_ = {j->centre_.x + off.x, j->centre_.y - off.y};
      } else if (auto* s = dynamic_cast<Slider*>(c)) {
        const float inset = std::min(s->handleSize * e->scale / 2, e->rect.w / 2);
        const float span = e->rect.w - 2 * inset;
        const float t = span > 0 ? Clamp01((p.x - e->rect.x - inset) / span) : 0;
        s->setValue(s->minValue + t * (s->maxValue - s->minValue));
      } else if (auto* b = dynamic_cast<Button*>(c)) {
        b->held_ = e->rect.contains(p);
      }
      if (in.released || !in.held) {
        auto* b = dynamic_cast<Button*>(target_.get());
        const bool click = b && in.released && e->rect.contains(p) && b->interactable;
        EndPress(click);
      }
    }
  }

  if (in.pause) {
    // The topmost pause-key button that a tap could reach: the pause button,
    // or the closing button of the panel open over it. A screen that covers
    // them all (the death screen) takes the key from none.
    els = Layout(screen);
    for (size_t i = els.size(); i-- > 0;) {
      auto* b = els[i].object->GetComponent<Button>();
      if (!b || !b->pauseKey || !b->interactable) continue;
      const PixelRect& r = els[i].rect;
      if (HitTest(Vec2{r.x + r.w / 2, r.y + r.h / 2}, els) != b) continue;
      b->Press();
      break;
    }
  }
}

// ---- drawing

void UISystem::DrawCanvases(Painter& painter, Vec2 screen) {
  const std::vector<UIElement> els = Layout(screen);
  for (const UIElement& e : els) DrawElement(painter, e);
}

void UISystem::DrawElement(Painter& p, const UIElement& e) {
  GameObject& o = *e.object;
  const RenderSystem* rs = RenderSystem::Current();
  auto sprite = [&](const std::string& name, Color& c) -> const AtlasSprite* {
    if (name.empty() || !rs) return nullptr;
    const AtlasSprite* s = rs->atlas().find(name);
    if (!s) c = Times(c, PlaceholderColor(name));
    return s;
  };

  if (auto* im = o.GetComponent<Image>()) {
    Color c = im->color;
    if (auto* b = o.GetComponent<Button>()) {
      if (!b->interactable) c.a *= 0.5f;
      else if (b->held()) c = Times(c, b->pressedTint);
    }
    const AtlasSprite* s = sprite(im->sprite, c);
    if (im->fillMethod == "horizontal") p.FillHorizontal(s, e.rect, c, im->fillAmount);
    else if (im->fillMethod == "radial") p.FillRadial(s, e.rect, c, im->fillAmount, im->fillClockwise);
    else p.Panel(s, e.rect, c, im->borderScale * e.scale);
  }

  if (auto* sl = o.GetComponent<Slider>()) {
    const float bs = sl->borderScale * e.scale;
    Color bg = sl->backgroundColor, fill = sl->fillColor, handle = sl->handleColor;
    if (!sl->interactable && sl->handleSize > 0) handle.a *= 0.5f;
    p.Panel(sprite(sl->backgroundSprite, bg), e.rect, bg, bs);
    const PixelRect inner = Shrink(e.rect, sl->fillPadding * e.scale);
    const float t = sl->normalizedValue();
    if (t > 0) p.Panel(sprite(sl->fillSprite, fill), PixelRect{inner.x, inner.y, inner.w * t, inner.h}, fill, bs);
    if (sl->handleSize > 0) {
      const float hs = sl->handleSize * e.scale;
      const float inset = std::min(hs / 2, e.rect.w / 2);
      const Vec2 c{e.rect.x + inset + (e.rect.w - 2 * inset) * t, e.rect.y + e.rect.h / 2};
      const AtlasSprite* hsSprite = sprite(sl->handleSprite, handle);
      if (hsSprite) p.Sprite(hsSprite, PixelRect{c.x - hs / 2, c.y - hs / 2, hs, hs}, handle);
      else {
        p.Disc(c, hs / 2, Color{0, 0, 0, 0.35f * handle.a});
        p.Disc(c, hs / 2 - std::max(1.0f, hs / 12), handle);
      }
    }
  }

  if (auto* tx = o.GetComponent<Text>()) {
    // A single line too wide for its box is drawn smaller so that it fits
    // with a small margin (a longer translation on a button).
    float size = tx->fontSize * e.scale;
    if (!tx->wrap && e.rect.w > 0) {
      const float room = e.rect.w * 0.94f;
      const float w = p.TextWidth(tx->text, size, tx->bold);
      if (w > room) size = std::max(4.0f, std::floor(size * room / w));
    }
    p.Text(tx->text, size, tx->bold, e.rect, tx->color, AlignOf(tx->align), tx->wrap, tx->shadow);
  }

  if (auto* j = o.GetComponent<Joystick>()) {
    const float alpha = j->dragging() ? 1.0f : j->idleAlpha;
    if (alpha <= 0) return;
    const float r = j->reach(e.scale);
    const Vec2 rest{e.rect.x + e.rect.w * j->restPosition.x, e.rect.y + e.rect.h * (1 - j->restPosition.y)};
    const Vec2 c = j->dragging() ? j->centre_ : rest;
    const Vec2 k = j->dragging() ? j->knob_ : rest;
    Color col = j->color;
    col.a *= alpha;
    Color bgc = col, knc = col;
    const float kr = r * 0.45f;
    if (const AtlasSprite* bs = sprite(j->backgroundSprite, bgc)) p.Sprite(bs, PixelRect{c.x - r, c.y - r, 2 * r, 2 * r}, bgc);
    else {
      p.Disc(c, r, Color{0.05f, 0.05f, 0.1f, 0.35f * col.a});
      p.Ring(c, r, std::max(2.0f, r / 18), col);
    }
    if (const AtlasSprite* ks = sprite(j->knobSprite, knc)) p.Sprite(ks, PixelRect{k.x - kr, k.y - kr, 2 * kr, 2 * kr}, knc);
    else p.Disc(k, kr, col);
  }
}

FH_REGISTER_SYSTEM(UISystem, 100)

}  // namespace fh
