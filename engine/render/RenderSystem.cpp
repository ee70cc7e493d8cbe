#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/AssetLoader.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/render/Painter.h"
#include "engine/ui/UISystem.h"

namespace fh {

namespace {
// The system built last is the current one; a destructor clears this only if it still points to
// itself.
RenderSystem* g_render = nullptr;
}

RenderSystem* RenderSystem::Current() { return g_render; }

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
  g_render = this;
  atlas_.Load(engine.assets().Resolve("sprites/atlas.json"));
  if (!atlas_.error().empty()) Log::Error(atlas_.error());
  if (engine.options().headless) return;

  const WindowOptions& wo = windowOptions();
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    windowError_ = std::string("no video device: ") + SDL_GetError();
    Log::Error(windowError_);
    return;
  }
  videoInit_ = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | (wo.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#ifdef __EMSCRIPTEN__
  // The page's canvas is sized in CSS pixels; the picture is drawn at the
  // screen's pixel ratio (within the page's cap), so the window's size is in
  // CSS pixels and the renderer's output in screen pixels.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow("Four Heroes", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, wo.width, wo.height, flags);
  if (!window_) {
    windowError_ = std::string("cannot open a window: ") + SDL_GetError();
    Log::Error(windowError_);
    return;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    windowError_ = std::string("cannot draw in the window: ") + SDL_GetError();
    Log::Error(windowError_);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return;
  }
  painter_ = std::make_unique<Painter>(renderer_, atlas_);
  if (atlas_.present()) painter_->LoadAtlasPicture();
}

RenderSystem::~RenderSystem() {
  // The painter works on the renderer and the renderer on the window, so they are torn down in the
  // reverse order of their creation.
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (g_render == this) g_render = nullptr;
}

Vec2 RenderSystem::screenSize() const {
  if (!renderer_) return {kHeadlessWidth, kHeadlessHeight};
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // At least one pixel each way, because Draw divides the width by the height.
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

namespace {
bool Watched(const SpriteRenderer& s) {
  for (auto& c : s.gameObject().components())
    if (c->isBehaviour() && c->type().hearsLeftView) return true;
  return false;
}
}  // namespace

void RenderSystem::Add(SpriteRenderer* s) {
  s->slot_ = sprites_.size();
  sprites_.push_back(s);
  s->watched_ = Watched(*s);
  if (s->watched_) {
    s->watchSlot_ = watched_.size();
    watched_.push_back(s);
  }
}

// Constant time: the place is left empty and the lists close up once per
// frame (Compact), so unloading a scene of many sprites stays linear.
void RenderSystem::Remove(SpriteRenderer* s) {
  constexpr size_t npos = static_cast<size_t>(-1);
  if (s->slot_ < sprites_.size() && sprites_[s->slot_] == s) {
    sprites_[s->slot_] = nullptr;
    dirty_ = true;
  }
  if (s->watchSlot_ < watched_.size() && watched_[s->watchSlot_] == s) {
    watched_[s->watchSlot_] = nullptr;
    dirty_ = true;
  }
  s->slot_ = s->watchSlot_ = npos;
}

void RenderSystem::Rewatch() {
  componentsSeen_ = GameObject::componentsAddedInScene();
  watched_.clear();
  for (SpriteRenderer* s : sprites_) {
    if (!s) continue;
    s->watched_ = Watched(*s);
    s->watchSlot_ = static_cast<size_t>(-1);
    if (s->watched_) {
      s->watchSlot_ = watched_.size();
      watched_.push_back(s);
    }
  }
}

void RenderSystem::Remove(Camera* c) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
}

void RenderSystem::Compact() {
  if (!dirty_) return;
  sprites_.erase(std::remove(sprites_.begin(), sprites_.end(), nullptr), sprites_.end());
  watched_.erase(std::remove(watched_.begin(), watched_.end(), nullptr), watched_.end());
  for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->slot_ = i;
  for (size_t i = 0; i < watched_.size(); ++i) watched_[i]->watchSlot_ = i;
  dirty_ = false;
}

Camera* RenderSystem::activeCamera() const {
  for (Camera* c : cameras_)
    if (!c->gameObject().removed() && c->gameObject().activeInHierarchy()) return c;
  return nullptr;
}

namespace {
bool Overlaps(Vec2 amin, Vec2 amax, Vec2 bmin, Vec2 bmax) {
  // Touching edges count as overlapping.
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y;
}
}  // namespace

// A sprite whose bounds went from overlapping the camera's view to lying
// wholly outside it tells the behaviours on its object. Inactive objects
// and disabled sprites count as outside without an event. Only sprites on
// objects with a behaviour that hears the event are watched (a list of
// their own, looked at again when an object in the scene gains a
// component): a pile of pickups and the floor cost nothing here.
void RenderSystem::AfterLateTicks() {
  if (componentsSeen_ != GameObject::componentsAddedInScene()) Rewatch();
  Compact();
  Camera* cam = activeCamera();
  if (!cam) return;
  Vec2 vmin, vmax;
  cam->ViewRect(kViewAspect, vmin, vmax);
  // Handlers may append to watched_ and make it reallocate, hence the index and the fixed count
  // instead of iterators.
  const size_t n = watched_.size();  // sprites made by the handlers wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    SpriteRenderer* s = watched_[i];
    if (!s) continue;
    GameObject& obj = s->gameObject();
    if (s->keyedBy_) s->keyedBy_->Settle();
    Vec2 bmin, bmax;
    if (obj.removed() || !obj.activeInHierarchy() || !s->enabled || !s->WorldBounds(bmin, bmax)) {
      // Forgetting the earlier state keeps a sprite that comes back outside the view from raising
      // a late event.
      s->inView_ = false;
      continue;
    }
    bool inside = Overlaps(bmin, bmax, vmin, vmax);
    bool left = s->inView_ && !inside;
    // Stored before the handlers run, so one crossing raises one event.
    s->inView_ = inside;
    if (!left) continue;
    // The size is read again on each turn because a handler may add components to this object.
    for (size_t k = 0; k < obj.components().size(); ++k) {
      auto* b = dynamic_cast<Behaviour*>(obj.components()[k].get());
      if (b && b->enabled) b->OnLeftView();
      if (obj.removed() || !watched_[i]) break;  // a handler removed the object
    }
  }
}

std::vector<SpriteRenderer*> RenderSystem::DrawList(float aspect) const {
  std::vector<Drawn> drawn;
  Collect(aspect, drawn);
  std::vector<SpriteRenderer*> out;
  out.reserve(drawn.size());
  for (const Drawn& d : drawn) out.push_back(d.s);
  return out;
}

// Each sprite's world pose is worked out once here (a walk up its
// hierarchy), for the view test and for the drawing both.
void RenderSystem::Collect(float aspect, std::vector<Drawn>& out) const {
  out.clear();
  Camera* cam = activeCamera();
  if (!cam) return;
  Vec2 vmin, vmax;
  cam->ViewRect(aspect, vmin, vmax);
  for (SpriteRenderer* s : sprites_) {
    if (!s || !s->enabled || s->color.a <= 0 || s->sprite.empty()) continue;
    if (s->gameObject().removed() || !s->gameObject().activeInHierarchy()) continue;
    if (s->keyedBy_) s->keyedBy_->Settle();  // a resting glow shows its frame of now
    const Transform& tr = s->transform();
    Drawn d{s, tr.position(), tr.lossyScale(), tr.rotation()};
    Vec2 bmin, bmax;
    if (!s->WorldBounds(bmin, bmax, d.position, d.scale, d.rotation) || !Overlaps(bmin, bmax, vmin, vmax)) continue;
    out.push_back(d);
  }
  std::stable_sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) {
    if (a.s->order != b.s->order) return a.s->order < b.s->order;
    return a.position.y > b.position.y;  // lower on screen is drawn later, in front
  });
}

void RenderSystem::Draw() {
  if (!painter_) return;
  const Uint64 start = SDL_GetPerformanceCounter();
  struct Timed {
    RenderSystem& rs;
    Uint64 start;
    ~Timed() { rs.lastDrawMs_ = (SDL_GetPerformanceCounter() - start) * 1000.0 / SDL_GetPerformanceFrequency(); }
  } timed{*this, start};
  Compact();
  const Vec2 screen = screenSize();
  Camera* cam = activeCamera();
  painter_->Clear(cam ? cam->background : Color{0.1f, 0.1f, 0.12f, 1});

  if (cam) {
    const float unit = screen.y / (2 * std::max(cam->halfHeight, 1e-3f));  // pixels per world unit
    const Vec3 cp = cam->transform().position();
    Vec2 shake;
    if (auto* p = engine_.GetSystem<PlatformSystem>()) shake = p->shakeOffset();

    const float ppu = atlas_.pixelsPerUnit();
    Collect(screen.x / screen.y, drawn_);
    for (const Drawn& d : drawn_) {
      SpriteRenderer* s = d.s;
      const AtlasSprite* a = s->atlasSprite();
      const Vec3 p = d.position;
      const Vec3 sc = d.scale;
      const float w = (a ? a->w / ppu : 1) * std::fabs(sc.x) * unit;
      const float h = (a ? a->h / ppu : 1) * std::fabs(sc.y) * unit;
      const bool fx = s->flipX != (sc.x < 0), fy = s->flipY != (sc.y < 0);
      float px = a ? a->pivotX : 0.5f, py = a ? a->pivotY : 0.5f;
      if (fx) px = 1 - px;
      if (fy) py = 1 - py;
      const float pivX = px * w, pivY = (1 - py) * h;  // from the top-left, y down
      const float sx = (p.x - cp.x) * unit + screen.x / 2 + shake.x;
      const float sy = screen.y / 2 - (p.y - cp.y) * unit + shake.y;
      Color c = s->color;
      if (!a) {
        Color ph = PlaceholderColor(s->sprite);
        c = {c.r * ph.r, c.g * ph.g, c.b * ph.b, c.a};
      }
      painter_->Sprite(a, PixelRect{sx - pivX, sy - pivY, w, h}, c, -d.rotation, pivX, pivY, fx, fy);
    }
  }

  if (auto* ui = engine_.GetSystem<UISystem>()) ui->DrawCanvases(*painter_, screen);

  // The engine's notice for the player, on a dark band at the bottom.
  if (const std::string& notice = engine_.notice(); !notice.empty()) {
    const float size = std::max(14.0f, screen.y * 0.028f);
    PixelRect band{0, screen.y - size * 2.2f, screen.x, size * 2.2f};
    painter_->FillRect(band, Color{0, 0, 0, 0.65f});
    painter_->Text(UIText::Translate(notice), size, false, band, Color{1, 0.85f, 0.4f, 1}, TextAlign::Center, true, true);
  }
}

void RenderSystem::Present() {
  if (!renderer_) return;
  SDL_RenderPresent(renderer_);
  painter_->EndFrame();
}

bool RenderSystem::SaveScreenshot(const std::string& path) { return painter_ && painter_->SaveScreenshot(path); }

FH_REGISTER_SYSTEM(RenderSystem, 900)

}  // namespace fh
