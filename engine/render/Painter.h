#pragma once
// Drawing on the SDL renderer: atlas sprites (plain, 9-sliced, partly
// filled), flat shapes and UTF-8 text. Only the windowed back end has one.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/Atlas.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace fh {

// A rectangle in window pixels, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

enum class TextAlign { Left, Center, Right };

class Painter {
 public:
  Painter(SDL_Renderer* renderer, const Atlas& atlas);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // Loads the atlas picture; false (and a log line) when it cannot be read.
  bool LoadAtlasPicture();
  bool hasAtlasPicture() const { return atlasTexture_ != nullptr; }

  void Clear(Color c);
  void FillRect(PixelRect r, Color c);
  // A sprite stretched over dst, turned by angle degrees clockwise on screen
  // about (pivotX, pivotY) given in pixels from dst's top-left. A null
  // sprite draws a flat rectangle of the given colour.
  void Sprite(const AtlasSprite* s, PixelRect dst, Color c, float angle = 0, float pivotX = 0, float pivotY = 0,
              bool flipX = false, bool flipY = false);
  // A sprite with a border (9-slice) keeps its corners at borderScale
  // pixels per atlas pixel; other sprites are stretched.
  void Panel(const AtlasSprite* s, PixelRect dst, Color c, float borderScale);
  // The left part (amount 0..1) of a sprite or rectangle.
  void FillHorizontal(const AtlasSprite* s, PixelRect dst, Color c, float amount);
  // A pie of the sprite or rectangle, from 12 o'clock, clockwise or not.
  void FillRadial(const AtlasSprite* s, PixelRect dst, Color c, float amount, bool clockwise);
  void Disc(Vec2 centre, float radius, Color c);
  void Ring(Vec2 centre, float radius, float thickness, Color c);
  // UTF-8 text centred vertically in box; wrapped at the box width when asked.
  void Text(const std::string& utf8, float pixelSize, bool bold, PixelRect box, Color c, TextAlign align, bool wrap,
            bool shadow);

  // Width in pixels of one line of UTF-8 text (0 without fonts).
  float TextWidth(const std::string& utf8, float pixelSize, bool bold);

  // Frees text pictures that were not drawn for a while. Once per frame.
  void EndFrame();
  // Saves what has been drawn so far as a PNG.
  bool SaveScreenshot(const std::string& path);

 private:
  struct CachedText {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    long long lastUsed = 0;
  };
  TTF_Font* Font(int pixelSize, bool bold);
  void SetMods(SDL_Texture* t, Color c);

  SDL_Renderer* renderer_;
  const Atlas& atlas_;
  SDL_Texture* atlasTexture_ = nullptr;
  int atlasW_ = 0, atlasH_ = 0;
  bool ttfReady_ = false;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::unordered_map<std::string, CachedText> texts_;
  long long frame_ = 0;
};

// Stand-in colour for a sprite missing from the atlas: a stable hue per name.
Color PlaceholderColor(const std::string& name);

}  // namespace fh
