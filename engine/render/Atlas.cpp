/*
 * Reads the sprite index from JSON and checks each entry before storing it, stopping at the first
 * fault. An index that fails leaves a message and no sprites, so callers never see half of one.
 * The picture itself is not opened here; only its path, beside the index, is worked out.
 */
#include "engine/render/Atlas.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace fh {

void Atlas::Load(const std::string& jsonPath) {
  // This destroys the stored sprites, so pointers obtained from find() before a reload must not be
  // used after it.
  sprites_.clear();
  error_.clear();
  present_ = false;
  if (jsonPath.empty() || !std::filesystem::exists(jsonPath)) return;
  present_ = true;
  picture_ = (std::filesystem::path(jsonPath).parent_path() / "atlas.png").string();
  // present_ stays true after a failure, which tells a broken index from a missing one.
  auto bad = [&](const std::string& why) { error_ = jsonPath + ": " + why; sprites_.clear(); };

  std::ifstream in(jsonPath);
  // With exceptions turned off, a syntax error comes back as a discarded value, tested on the next
  // line.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return bad("not valid JSON");
  if (j.contains("pixelsPerUnit")) {
    if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0)
      return bad("\"pixelsPerUnit\" must be a number above 0");
    ppu_ = j["pixelsPerUnit"].get<float>();
  }
  if (j.contains("filter")) {
    // A value that is not a string equals neither name, so it is refused here as well.
    if (j["filter"] != "nearest" && j["filter"] != "linear") return bad("\"filter\" must be \"nearest\" or \"linear\"");
    nearest_ = j["filter"] == "nearest";
  }
  if (!j.contains("sprites") || !j["sprites"].is_object()) return bad("\"sprites\" must be an object of named sprites");
  for (auto& [name, s] : j["sprites"].items()) {
    AtlasSprite a;
    const std::string where = "sprite '" + name + "': ";
    if (!s.is_object() || !s.contains("rect")) return bad(where + "needs \"rect\": [x, y, w, h]");
    const auto& r = s["rect"];
    if (!r.is_array() || r.size() != 4) return bad(where + "\"rect\" must be [x, y, w, h]");
    for (auto& e : r)
      if (!e.is_number_integer()) return bad(where + "\"rect\" must hold whole numbers");
    a.x = r[0]; a.y = r[1]; a.w = r[2]; a.h = r[3];
    if (a.x < 0 || a.y < 0 || a.w <= 0 || a.h <= 0) return bad(where + "\"rect\" needs x, y >= 0 and w, h > 0");
    if (s.contains("pivot")) {
      const auto& p = s["pivot"];
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        return bad(where + "\"pivot\" must be [x, y]");
      a.pivotX = p[0]; a.pivotY = p[1];
    }
    if (s.contains("border")) {
      const auto& b = s["border"];
      if (!b.is_array() || b.size() != 4) return bad(where + "\"border\" must be [left, top, right, bottom]");
      for (int i = 0; i < 4; ++i) {
        if (!b[i].is_number_integer() || b[i].get<int>() < 0) return bad(where + "\"border\" must hold whole numbers >= 0");
        a.border[i] = b[i];
      }
      // Borders may meet but not overlap: in a sprite 16 wide, 8 + 8 passes and leaves an empty
      // middle, while 9 + 8 is refused.
      if (a.border[0] + a.border[2] > a.w || a.border[1] + a.border[3] > a.h)
        return bad(where + "\"border\" is larger than the sprite");
    }
    sprites_[name] = a;
  }
}

}  // namespace fh
