// The committed sprite atlas: its generator reproduces it exactly, every rect
// lies inside the picture without overlapping another, and every sprite name
// the scenes and animations use is there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// FH_SOURCE_ASSETS has to name the assets directory without a trailing slash: parent_path() of
// "/x/assets" is "/x", but of "/x/assets/" it is "/x/assets", and the paths below would then
// repeat the folder.
const fs::path kRoot = fs::path(FH_SOURCE_ASSETS).parent_path();
const fs::path kAtlasPng = kRoot / "assets/sprites/atlas.png";
const fs::path kAtlasJson = kRoot / "assets/sprites/atlas.json";

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string rather than an error: ReadHeader then returns an all-zero header, and the JSON
// parser throws.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its integers with the most significant byte first, so the bytes 00 00 04 00 give
// 1024. Each char goes through uint8_t first, because a signed char of 0x80 or more would spread
// its sign into the higher bytes. The caller makes sure that at + 3 lies inside the string.
uint32_t BigEndian32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// A width of 0 marks a picture whose header could not be read; a valid PNG cannot have it.
struct PngHeader {
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
};

PngHeader ReadHeader(const std::string& png) {
  PngHeader h;
  // 33 bytes are the 8 of the signature plus the whole IHDR chunk: 4 of length, 4 of type, 13 of
  // data and 4 of checksum. The size is tested first, so the comparisons here and the fixed
  // offsets below stay in range.
  if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0)
    return h;
  // The chunk's data begins at 8 + 4 + 4 = 16: width, height, then one byte each for bit depth and
  // colour type.
  h.width = BigEndian32(png, 16);
  h.height = BigEndian32(png, 20);
  h.bitDepth = uint8_t(png[24]);
  h.colourType = uint8_t(png[25]);
  return h;
}

TEST(AtlasArt, GeneratorReproducesCommittedAtlasExactly) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not installed";
  // The process id keeps test processes running at the same time out of each other's output; the
  // removal clears what an earlier process with the same id may have left.
  fs::path out = fs::temp_directory_path() / ("fh_atlas_" + std::to_string(::getpid()));
  fs::remove_all(out);
  std::string cmd = "python3 \"" + (kRoot / "tools/art/make_atlas.py").string() + "\" --out \"" +
                    out.string() + "\" >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // Compared inside EXPECT_TRUE so that a mismatch prints the hint instead of two binary files.
  // The JSON is text, so EXPECT_EQ can show its difference.
  EXPECT_TRUE(ReadFile(out / "atlas.png") == ReadFile(kAtlasPng))
      << "atlas.png differs from a fresh run of tools/art/make_atlas.py; regenerate and commit it";
  EXPECT_EQ(ReadFile(out / "atlas.json"), ReadFile(kAtlasJson));
  fs::remove_all(out);
}

TEST(AtlasArt, RectsLieInsideThePictureWithoutOverlap) {
  PngHeader png = ReadHeader(ReadFile(kAtlasPng));
  // Stops here on an unreadable picture, since every rect would otherwise be reported as outside a
  // 0x0 atlas.
  ASSERT_GT(png.width, 0u) << kAtlasPng << " is not a PNG";
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.colourType, 6) << "atlas must be RGBA";
  EXPECT_LE(png.width, 2048u);
  EXPECT_LE(png.height, 2048u);

  auto meta = nlohmann::json::parse(ReadFile(kAtlasJson));
  EXPECT_EQ(meta.at("pixelsPerUnit"), 32);
  struct R { std::string name; int x, y, w, h; };
  std::vector<R> rects;
  for (auto& [name, s] : meta.at("sprites").items()) {
    auto r = s.at("rect");
    ASSERT_EQ(r.size(), 4u) << name;
    R q{name, r[0], r[1], r[2], r[3]};
    // The right and bottom edges are exclusive: in an atlas 1024 wide, a rect at x = 960 with w =
    // 64 just fits.
    EXPECT_TRUE(q.x >= 0 && q.y >= 0 && q.w > 0 && q.h > 0 && q.x + q.w <= int(png.width) &&
                q.y + q.h <= int(png.height))
        << name << " rect outside the " << png.width << "x" << png.height << " atlas";
    auto pv = s.at("pivot");
    ASSERT_EQ(pv.size(), 2u) << name;
    // Pivots are fractions of the sprite, not pixels.
    for (float v : {pv[0].get<float>(), pv[1].get<float>()}) EXPECT_TRUE(v >= 0 && v <= 1) << name;
    rects.push_back(q);
  }
  // Starting j after i tests each pair once and never a rect against itself.
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const R &a = rects[i], &b = rects[j];
      // Two rects are apart when one ends before the other begins on at least one axis. Touching
      // is allowed: x = 0 with w = 32 and a neighbour at x = 32 pass, while a neighbour at x = 31
      // in the same row fails.
      bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
}

TEST(AtlasArt, HasEverySpriteTheGameNames) {
  // The parsed document is a temporary, so the sprites are copied out of it; a reference would
  // dangle after this line.
  auto sprites = nlohmann::json::parse(ReadFile(kAtlasJson)).at("sprites");
  // name prefix and number of frames (0: a single sprite without suffix)
  const std::vector<std::pair<std::string, int>> wanted = {
      {"warrior_idle_", 2}, {"warrior_walk_", 4}, {"warrior_hit_", 1},
      {"spearman_idle_", 2}, {"spearman_walk_", 4}, {"spearman_hit_", 1},
      {"enchanter_idle_", 2}, {"enchanter_walk_", 4}, {"enchanter_hit_", 1},
      {"cyborg_idle_", 2}, {"cyborg_walk_", 4}, {"cyborg_hit_", 1},
      {"sword", 0}, {"sword_swing_", 3}, {"shield", 0}, {"circle_shield", 0}, {"spear", 0},
      {"spear_thrust_", 3}, {"wand", 0}, {"wand_cast_", 3}, {"wand_bullet", 0}, {"disc", 0}, {"disc_field", 0}, {"enchanter_aura", 0},
      {"cyborg_gun", 0}, {"cyborg_gun_fire_", 2}, {"cyborg_bullet", 0}, {"casing", 0},
      {"explosion_", 6},
      {"enemy_melee_idle_", 2}, {"enemy_melee_walk_", 4}, {"enemy_melee_attack_", 3},
      {"enemy_melee_hit_", 1}, {"enemy_melee_death_", 5},
      {"enemy_ranged_idle_", 2}, {"enemy_ranged_walk_", 4}, {"enemy_ranged_attack_", 3},
      {"enemy_ranged_hit_", 1}, {"enemy_ranged_death_", 5}, {"enemy_bullet", 0},
      {"boss1_idle_", 2}, {"boss1_walk_", 4}, {"boss1_attack_", 4}, {"boss1_hit_", 1},
      {"boss2_idle_", 2}, {"boss2_walk_", 4}, {"boss2_attack_", 4}, {"boss2_hit_", 1},
      {"boss_death_", 6}, {"boss_bullet", 0}, {"boss_rage_", 4},
      {"xp_orb_", 4}, {"coin_", 6}, {"chest_closed", 0}, {"chest_open_", 3},
      {"health_pickup", 0}, {"boss_reward", 0},
      {"floor_", 4}, {"wall", 0}, {"obstacle_rock", 0}, {"obstacle_pillar", 0},
      {"obstacle_crate", 0}, {"decor_grass_", 3}, {"red_area", 0},
      {"joystick_base", 0}, {"joystick_knob", 0}, {"button", 0}, {"button_pressed", 0},
      {"panel", 0}, {"bar_back", 0}, {"bar_fill", 0}, {"bar_frame", 0}, {"cartridge_icon", 0},
      {"icon_pause", 0}, {"icon_coin", 0}, {"icon_heart", 0}, {"icon_xp", 0}, {"icon_level", 0},
      {"ui_white", 0},
  };
  // Frames count from 0 without gaps: {"sword_swing_", 3} asks for sword_swing_0 to sword_swing_2,
  // and {"sword", 0} for exactly "sword".
  for (auto& [prefix, frames] : wanted) {
    if (frames == 0) {
      EXPECT_TRUE(sprites.contains(prefix)) << "missing sprite " << prefix;
      continue;
    }
    for (int i = 0; i < frames; ++i)
      EXPECT_TRUE(sprites.contains(prefix + std::to_string(i))) << "missing sprite " << prefix << i;
  }
  // sizes others lay out by
  auto size = [&](const char* n) {
    // at() throws for an unknown name, which fails the test instead of comparing an invented size.
    auto r = sprites.at(n).at("rect");
    return std::pair<int, int>(r[2], r[3]);
  };
  EXPECT_EQ(size("circle_shield"), std::make_pair(64, 64));
  EXPECT_EQ(size("explosion_0"), std::make_pair(64, 64));
  EXPECT_EQ(size("floor_0"), std::make_pair(32, 32));
  EXPECT_EQ(size("joystick_base"), std::make_pair(160, 160));
  EXPECT_EQ(size("joystick_knob"), std::make_pair(72, 72));
  EXPECT_EQ(size("button"), std::make_pair(96, 48));
  EXPECT_EQ(size("bar_fill"), std::make_pair(64, 12));
  EXPECT_EQ(size("cartridge_icon"), std::make_pair(12, 28));
  EXPECT_EQ(size("ui_white"), std::make_pair(4, 4));
}

}  // namespace
