/*
 * Draws rectangles, sprites, panels, partial fills, discs, rings and text through an SDL renderer,
 * in pixels with y down. Atlas drawing shares one texture, loaded from the picture the index
 * names; while it is missing, sprites become plain coloured shapes, so the game stays visible.
 * Tints are set on the shared textures just before each copy. Fonts and rendered strings are
 * cached, and EndFrame has to be called once per frame because it is the clock that ages the
 * strings.
 */
#include "engine/render/Painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace fh {

namespace {
const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Rounds to the nearest step instead of cutting: 0.5 becomes 128. Values outside 0..1 are clamped
// first, since the cast would wrap them.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
}  // namespace

// Hashes the name (32-bit FNV-1a, where unsigned wrap-around is intended) and uses the hash as a
// hue, so a name has the same colour on every run. A remainder of 90 gives hue 1.5 and x = 0.5, so
// r = 0.5 and g = 1, and the result is (0.6, 0.85, 0.35). The final scaling keeps each channel
// within 0.35..0.85, neither black nor glaring.
Color PlaceholderColor(const std::string& name) {
  unsigned h = 2166136261u;
  for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
  float hue = (h % 360) / 60.0f;
  float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1; g = x; break;
    case 1: r = x; g = 1; break;
    case 2: g = 1; b = x; break;
    case 3: g = x; b = 1; break;
    case 4: r = x; b = 1; break;
    default: r = 1; b = x; break;
  }
  return {0.35f + 0.5f * r, 0.35f + 0.5f * g, 0.35f + 0.5f * b, 1};
}

Painter::Painter(SDL_Renderer* renderer, const Atlas& atlas) : renderer_(renderer), atlas_(atlas) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (TTF_Init() == 0) ttfReady_ = true;
  else Log::Error(std::string("text cannot be drawn: ") + TTF_GetError());
}

// Textures belong to the renderer, so the renderer must outlive the painter. Fonts have to be
// closed before TTF_Quit. A font entry may be null, because failed opens are cached too.
Painter::~Painter() {
  for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (atlasTexture_) SDL_DestroyTexture(atlasTexture_);
  if (ttfReady_) TTF_Quit();
}

bool Painter::LoadAtlasPicture() {
  if (atlasTexture_) { SDL_DestroyTexture(atlasTexture_); atlasTexture_ = nullptr; }
  if (!atlas_.present() || !atlas_.error().empty()) return false;
  SDL_Surface* s = IMG_Load(atlas_.picturePath().c_str());
  if (!s) {
    Log::Error("cannot read the sprite atlas picture " + atlas_.picturePath() + ": " + IMG_GetError());
    return false;
  }
  atlasTexture_ = SDL_CreateTextureFromSurface(renderer_, s);
  // FillRadial needs the picture's size to turn pixels into texture coordinates of 0..1.
  atlasW_ = s->w;
  atlasH_ = s->h;
  SDL_FreeSurface(s);
  if (!atlasTexture_) {
    Log::Error(std::string("cannot upload the sprite atlas: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(atlasTexture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(atlasTexture_, atlas_.nearest() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return true;
}

// The mods stay on the texture until they are changed, so each copy must set them first or it
// would inherit the tint of the previous draw.
void Painter::SetMods(SDL_Texture* t, Color c) {
  SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(t, Byte(c.a));
}

void Painter::Clear(Color c) {
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderClear(renderer_);
}

void Painter::FillRect(PixelRect r, Color c) {
  if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_FRect fr{r.x, r.y, r.w, r.h};
  SDL_RenderFillRectF(renderer_, &fr);
}

void Painter::Sprite(const AtlasSprite* s, PixelRect dst, Color c, float angle, float pivotX, float pivotY, bool flipX,
                     bool flipY) {
  if (c.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
  if (!s || !atlasTexture_) {
    if (angle == 0) { FillRect(dst, c); return; }
    // A turned stand-in: two triangles about the pivot.
    float rad = angle * kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    SDL_Color col = ToSdl(c);
    Vec2 o{dst.x + pivotX, dst.y + pivotY};
    auto pt = [&](float px, float py) {
      float dx = px - o.x, dy = py - o.y;
      // With y pointing down this rotation runs clockwise: at 90 degrees a point to the right of
      // the pivot lands below it.
      return SDL_Vertex{{o.x + dx * cs - dy * sn, o.y + dx * sn + dy * cs}, col, {0, 0}};
    };
    SDL_Vertex v[4] = {pt(dst.x, dst.y), pt(dst.x + dst.w, dst.y), pt(dst.x + dst.w, dst.y + dst.h),
                       pt(dst.x, dst.y + dst.h)};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
    return;
  }
  SetMods(atlasTexture_, c);
  SDL_Rect src{s->x, s->y, s->w, s->h};
  SDL_FRect fr{dst.x, dst.y, dst.w, dst.h};
  SDL_FPoint centre{pivotX, pivotY};
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(renderer_, atlasTexture_, &src, &fr, angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

// Cuts the sprite into 3 x 3 cells: corners keep their scaled size, edges stretch along one axis
// and the centre along both. borderScale is the number of destination pixels per source border
// pixel. Sprites without borders are drawn whole.
void Painter::Panel(const AtlasSprite* s, PixelRect dst, Color c, float borderScale) {
  if (!s || !atlasTexture_ || !s->sliced()) { Sprite(s, dst, c); return; }
  if (c.a <= 0) return;
  SetMods(atlasTexture_, c);
  // Source and destination cuts along each axis: outer edge, two borders, outer edge.
  float l = s->border[0] * borderScale, t = s->border[1] * borderScale;
  float r = s->border[2] * borderScale, b = s->border[3] * borderScale;
  // Borders larger than the rectangle shrink together.
  float kx = (l + r > dst.w && l + r > 0) ? dst.w / (l + r) : 1;
  float ky = (t + b > dst.h && t + b > 0) ? dst.h / (t + b) : 1;
  // With left and right borders of 12 in a width of 16, kx is 16 / 24, so both become 8 and the
  // middle column vanishes. Each axis shrinks on its own.
  l *= kx; r *= kx; t *= ky; b *= ky;
  int sx[4] = {s->x, s->x + s->border[0], s->x + s->w - s->border[2], s->x + s->w};
  int sy[4] = {s->y, s->y + s->border[1], s->y + s->h - s->border[3], s->y + s->h};
  float dx[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
  float dy[4] = {dst.y, dst.y + t, dst.y + dst.h - b, dst.y + dst.h};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Neighbouring cells take their common edge from the same array entry, so they meet exactly.
      // Cells left empty by zero borders or a shrunken middle are skipped below.
      SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      SDL_FRect fr{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      if (src.w <= 0 || src.h <= 0 || fr.w <= 0 || fr.h <= 0) continue;
      SDL_RenderCopyF(renderer_, atlasTexture_, &src, &fr);
    }
}

void Painter::FillHorizontal(const AtlasSprite* s, PixelRect dst, Color c, float amount) {
  amount = Clamp01(amount);
  if (amount <= 0 || c.a <= 0) return;
  PixelRect part{dst.x, dst.y, dst.w * amount, dst.h};
  if (!s || !atlasTexture_) { FillRect(part, c); return; }
  SetMods(atlasTexture_, c);
  // The source is cropped by the same share as the destination, so the picture is uncovered and
  // not squeezed: at 0.25 a sprite 40 wide shows its first 10 columns. At least one column is
  // kept, because a tiny amount would round to an empty source.
  SDL_Rect src{s->x, s->y, std::max(1, static_cast<int>(std::lround(s->w * amount))), s->h};
  SDL_FRect fr{part.x, part.y, part.w, part.h};
  SDL_RenderCopyF(renderer_, atlasTexture_, &src, &fr);
}

// Builds a fan of triangles from the centre to points on the rectangle's edge, covering the given
// share of a full turn. A full amount is passed to Sprite and needs no fan.
void Painter::FillRadial(const AtlasSprite* s, PixelRect dst, Color c, float amount, bool clockwise) {
  amount = Clamp01(amount);
  if (amount <= 0 || c.a <= 0) return;
  if (amount >= 1) { Sprite(s, dst, c); return; }
  const bool textured = s && atlasTexture_;
  const float hw = dst.w / 2, hh = dst.h / 2;
  const Vec2 o{dst.x + hw, dst.y + hh};
  const float sweep = amount * 2 * kPi;
  // Angles are measured from 12 o'clock, clockwise on screen; a
  // counter-clockwise fill sweeps the mirrored way.
  std::vector<float> angles;
  const int steps = 48;
  for (int k = 0; k <= steps; ++k) angles.push_back(sweep * k / steps);
  // The rectangle's corners, so that the pie's edge follows it exactly.
  const float cornerAngles[4] = {std::atan2(hw, hh), kPi - std::atan2(hw, hh), kPi + std::atan2(hw, hh),
                                 2 * kPi - std::atan2(hw, hh)};
  // Corners beyond the sweep are left out, as they would widen the pie. For a square at 0.25 the
  // sweep is 90 degrees, so only the corner at 45 joins, and it must be sorted into its place
  // between the steps.
  for (float a : cornerAngles)
    if (a < sweep) angles.push_back(a);
  std::sort(angles.begin(), angles.end());

  SDL_Color col = ToSdl(c);  // geometry takes its tint from the vertices, not the texture
  auto vertex = [&](float px, float py) {
    SDL_Vertex v{{px, py}, col, {0, 0}};
    if (textured) {
      float u = (px - dst.x) / dst.w, w = (py - dst.y) / dst.h;
      // Normalised over the whole atlas picture, not the sprite: in an atlas 256 wide, the middle
      // of a sprite with x 64 and w 32 is 80 / 256 = 0.3125.
      v.tex_coord = {(s->x + u * s->w) / atlasW_, (s->y + w * s->h) / atlasH_};
    }
    return v;
  };
  std::vector<SDL_Vertex> verts{vertex(o.x, o.y)};
  for (float a : angles) {
    float dx = std::sin(a) * (clockwise ? 1 : -1), dy = -std::cos(a);
    // The distance along the ray to the nearer of the vertical and horizontal edges. Straight up,
    // dx is 0 and its branch yields a huge number, so hh decides; this also avoids dividing by
    // zero.
    float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
    verts.push_back(vertex(o.x + dx * t, o.y + dy * t));
  }
  std::vector<int> idx;
  // Vertex 0 is the centre, and each pair of neighbouring edge points forms one triangle with it.
  for (size_t k = 1; k + 1 < verts.size(); ++k) idx.insert(idx.end(), {0, static_cast<int>(k), static_cast<int>(k + 1)});
  SDL_RenderGeometry(renderer_, textured ? atlasTexture_ : nullptr, verts.data(), static_cast<int>(verts.size()),
                     idx.data(), static_cast<int>(idx.size()));
}

void Painter::Disc(Vec2 centre, float radius, Color c) {
  if (c.a <= 0 || radius <= 0) return;
  // Segments grow with the radius to keep the rim smooth: radius 10 gets the minimum of 16, radius
  // 100 gets 50, and large discs stop at 96.
  const int n = std::clamp(static_cast<int>(radius / 2), 16, 96);
  SDL_Color col = ToSdl(c);
  std::vector<SDL_Vertex> v{{{centre.x, centre.y}, col, {0, 0}}};
  std::vector<int> idx;
  // Runs to n inclusive, so the last rim point repeats the first position and closes the circle.
  // Rim point k is vertex k + 1, after the centre.
  for (int k = 0; k <= n; ++k) {
    float a = 2 * kPi * k / n;
    v.push_back({{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, col, {0, 0}});
    if (k > 0) idx.insert(idx.end(), {0, k, k + 1});
  }
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void Painter::Ring(Vec2 centre, float radius, float thickness, Color c) {
  if (c.a <= 0 || radius <= 0 || thickness <= 0) return;
  const int n = std::clamp(static_cast<int>(radius / 2), 24, 128);
  SDL_Color col = ToSdl(c);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  // radius is the outer edge and the thickness goes inwards; one larger than the radius gives a
  // filled disc.
  float r0 = std::max(0.0f, radius - thickness);
  for (int k = 0; k <= n; ++k) {
    float a = 2 * kPi * k / n, cs = std::cos(a), sn = std::sin(a);
    v.push_back({{centre.x + radius * cs, centre.y + radius * sn}, col, {0, 0}});
    v.push_back({{centre.x + r0 * cs, centre.y + r0 * sn}, col, {0, 0}});
    if (k > 0) {
      // Even vertices lie on the outer circle and odd ones on the inner. Each step joins the last
      // pair to the new one with two triangles: for k = 1 these are 0, 1, 2 and 1, 3, 2.
      int a0 = 2 * (k - 1), b0 = a0 + 1, a1 = 2 * k, b1 = a1 + 1;
      idx.insert(idx.end(), {a0, b0, a1, b0, b1, a1});
    }
  }
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Opens each size and weight once and keeps it for later calls. May return null, so callers have
// to check; they also have to check ttfReady_ first.
TTF_Font* Painter::Font(int pixelSize, bool bold) {
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, pixelSize);
  if (!f) Log::Error(std::string("cannot open font ") + (bold ? kFontBold : kFontRegular) + ": " + TTF_GetError());
  fonts_[key] = f;  // a failure is remembered too, so it is logged once
  return f;
}

// Measures the string as a single line, without wrapping. The size is rounded and clamped just as
// in Text, so both use the same font.
float Painter::TextWidth(const std::string& utf8, float pixelSize, bool bold) {
  if (!ttfReady_ || utf8.empty()) return 0;
  TTF_Font* f = Font(std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 400), bold);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

void Painter::Text(const std::string& utf8, float pixelSize, bool bold, PixelRect box, Color c, TextAlign align,
                   bool wrap, bool shadow) {
  if (!ttfReady_ || utf8.empty() || c.a <= 0) return;
  int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 400);
  int wrapW = wrap ? std::max(1, static_cast<int>(box.w)) : 0;
  // The key holds whatever changes the rendered pixels. Colour is left out because the string is
  // rendered in white and tinted when drawn, so a fading text reuses one texture.
  std::string key = std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrapW) + std::to_string(static_cast<int>(align)) +
                    "|" + utf8;
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TTF_Font* f = Font(px, bold);
    if (!f) return;
    TTF_SetFontWrappedAlign(f, align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                               : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
    // A wrap width of 0 breaks lines only at newlines in the text.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), SDL_Color{255, 255, 255, 255}, wrapW);
    if (!s) return;
    CachedText ct;
    ct.tex = SDL_CreateTextureFromSurface(renderer_, s);
    ct.w = s->w;
    ct.h = s->h;
    SDL_FreeSurface(s);
    if (!ct.tex) return;
    SDL_SetTextureBlendMode(ct.tex, SDL_BLENDMODE_BLEND);
    it = texts_.emplace(key, ct).first;
  }
  CachedText& ct = it->second;
  // Marks the entry as in use, which keeps EndFrame from dropping it.
  ct.lastUsed = frame_;
  float x = align == TextAlign::Left ? box.x : align == TextAlign::Right ? box.x + box.w - ct.w : box.x + (box.w - ct.w) / 2;
  // Centred vertically in the box; text larger than the box sticks out and is not clipped.
  float y = box.y + (box.h - ct.h) / 2;
  if (shadow) {
    // The shadow grows with the text but is never less than a pixel: size 32 gives 2, size 12
    // would give 0.75 and gets 1. It uses the same texture, so it is drawn first and the mods are
    // set again for the text itself.
    float off = std::max(1.0f, px / 16.0f);
    SetMods(ct.tex, Color{0.05f, 0.04f, 0.08f, c.a * 0.75f});
    SDL_FRect sr{std::round(x + off), std::round(y + off), static_cast<float>(ct.w), static_cast<float>(ct.h)};
    SDL_RenderCopyF(renderer_, ct.tex, nullptr, &sr);
  }
  SetMods(ct.tex, c);
  // Whole pixel positions keep the glyphs sharp: text 41 wide in a box at 10 with width 100 starts
  // at 39.5 and is moved to 40.
  SDL_FRect fr{std::round(x), std::round(y), static_cast<float>(ct.w), static_cast<float>(ct.h)};
  SDL_RenderCopyF(renderer_, ct.tex, nullptr, &fr);
}

// Sweeps the string cache every 120 frames. A string last drawn in frame 119 goes at 240, while
// one from frame 120 is exactly 120 old then and stays until 360.
void Painter::EndFrame() {
  ++frame_;
  if (frame_ % 120 != 0) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastUsed > 120) {
      SDL_DestroyTexture(it->second.tex);
      // erase returns the next entry, so the iterator must not be advanced as well.
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// Reads back what has been drawn so far, so it has to run before the frame is presented. The size
// is the renderer's output in real pixels, which can differ from the window's size.
bool Painter::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return false;
  // The PNG is written only if the read succeeded. The surface's pitch is passed because its rows
  // may be padded beyond 3 bytes per pixel.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0 &&
            IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::Error("cannot save the screenshot " + path + ": " + SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace fh
