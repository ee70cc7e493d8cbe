// The layers the build relies on, checked on the sources themselves: the
// engine knows nothing of the game, and the game reaches the back-ends (SDL,
// Box2D, Recast/Detour, SQLite) only through the engine. Back-end headers on
// the default include path (<box2d/box2d.h>, <sqlite3.h>) would compile in a
// game file all the same, so the build alone cannot catch them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(FH_TEST_FIXTURES).parent_path().parent_path();
const char* const kGameFolders[] = {"progress", "hero", "weapons", "enemies", "pickups", "menus", "autopilot", "app"};

struct Include {
  std::string file;
  int line;
  std::string header;
};

std::vector<Include> IncludesBelow(const std::string& folder) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Include> out;
  for (auto& e : fs::recursive_directory_iterator(kRoot / folder)) {
    std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(e.path());
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      std::smatch m;
      if (std::regex_search(text, m, kInclude))
        out.push_back({fs::relative(e.path(), kRoot).string(), n, m[1]});
    }
  }
  return out;
}

bool IsBackEnd(const std::string& h) {
  static const std::regex kBackEnd(R"(^(SDL2?/|SDL[_.]|box2d/|Recast|Detour|DetourCrowd|recastnavigation/|sqlite3))");
  return std::regex_search(h, kBackEnd);
}

TEST(Layering, EngineIncludesNoGameFolder) {
  for (const Include& inc : IncludesBelow("engine"))
    for (const char* game : kGameFolders)
      EXPECT_NE(inc.header.rfind(std::string(game) + "/", 0), 0u)
          << inc.file << ":" << inc.line << " includes the game's " << inc.header;
}

TEST(Layering, GameFoldersReachTheBackEndsOnlyThroughTheEngine) {
  for (const char* game : kGameFolders) {
    for (const Include& inc : IncludesBelow(game)) {
      EXPECT_FALSE(IsBackEnd(inc.header)) << inc.file << ":" << inc.line << " includes the back-end header "
                                          << inc.header;
      // The runner (app/) owns the engine; behaviours use the facades.
      if (std::string(game) != "app") {
        EXPECT_TRUE(inc.header != "engine/core/Engine.h" && inc.header != "engine/data/AssetLoader.h")
            << inc.file << ":" << inc.line << " includes " << inc.header << " (use the Scene/Settings facades)";
      }
    }
  }
}

TEST(Layering, TheCheckSeesBackEndHeaders) {
  for (const char* h : {"SDL.h", "SDL2/SDL.h", "SDL_mixer.h", "box2d/box2d.h", "Recast.h", "DetourNavMesh.h",
                        "DetourCrowd.h", "sqlite3.h"})
    EXPECT_TRUE(IsBackEnd(h)) << h;
  for (const char* h : {"engine/physics/Physics.h", "string", "nlohmann/json.hpp"}) EXPECT_FALSE(IsBackEnd(h)) << h;
}

}  // namespace
