#pragma once
// The sprite atlas: one picture (sprites/atlas.png) and its index
// (sprites/atlas.json):
//
//   {"pixelsPerUnit": 32,
//    "filter": "nearest",                      optional: "nearest" or "linear"
//    "sprites": {"crate_idle_0":        {"rect": [x, y, w, h],
//                                        "pivot": [0.5, 0.5],          0..1, y up
//                                        "border": [l, t, r, b]}}}     optional 9-slice, pixels
//
// The index is read in every back end (sprite sizes feed the camera's view
// test, names are checked when scene data loads); the picture only when
// drawing.
#include <map>
#include <string>

namespace fh {

struct AtlasSprite {
  int x = 0, y = 0, w = 0, h = 0;    // pixels in the atlas picture, y down
  float pivotX = 0.5f, pivotY = 0.5f;  // 0..1 of the sprite, y up
  int border[4] = {0, 0, 0, 0};      // left, top, right, bottom (pixels) for 9-slicing
  bool sliced() const { return border[0] || border[1] || border[2] || border[3]; }
};

class Atlas {
 public:
  // Reads the index. A missing file leaves the atlas empty (not an error:
  // sprites then draw as coloured rectangles); a broken one sets error().
  void Load(const std::string& jsonPath);
  const AtlasSprite* find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
  }
  bool present() const { return present_; }  // an index file was found
  const std::string& error() const { return error_; }
  float pixelsPerUnit() const { return ppu_; }
  bool nearest() const { return nearest_; }
  const std::string& picturePath() const { return picture_; }
  const std::map<std::string, AtlasSprite>& sprites() const { return sprites_; }

 private:
  std::map<std::string, AtlasSprite> sprites_;
  float ppu_ = 32;
  bool present_ = false;
  bool nearest_ = false;
  std::string error_;
  std::string picture_;
};

}  // namespace fh
