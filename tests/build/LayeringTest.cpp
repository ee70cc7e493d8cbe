// The layers the build relies on, checked on the sources themselves: the
// engine knows nothing of the game, and the game reaches the back-ends (SDL,
// Box2D, Recast/Detour, SQLite) only through the engine. Back-end headers on
// the default include path (<box2d/box2d.h>, <sqlite3.h>) would compile in a
// game file all the same, so the build alone cannot catch them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "progress/Heroes.h"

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
      // The runner (app/) owns the engine, and the autopilot drives its frames
      // from outside as a player would; behaviours use the facades.
      if (std::string(game) != "app" && std::string(game) != "autopilot") {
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

// Who may include whom among the game folders: the runner reaches the game
// only through the autopilot's headers (and the registry, in the engine);
// the autopilot knows no hero, weapon, enemy or pickup (they tell it what
// they are); the scene objects' classes stand below the menus.
TEST(Layering, GameFoldersIncludeOnlyTheFoldersBelowThem) {
  struct Rule {
    const char* folder;
    std::vector<std::string> mayNotInclude;
  };
  const Rule rules[] = {
      {"app", {"progress/", "hero/", "weapons/", "enemies/", "pickups/", "menus/"}},
      {"autopilot", {"hero/", "weapons/", "enemies/", "pickups/", "app/"}},
      {"hero", {"menus/", "autopilot/Bot", "app/"}},
      {"weapons", {"menus/", "autopilot/Bot", "app/"}},
      {"enemies", {"menus/", "autopilot/Bot", "app/"}},
      {"pickups", {"menus/", "autopilot/Bot", "app/"}},
      {"progress", {"hero/", "weapons/", "enemies/", "pickups/", "menus/", "autopilot/", "app/"}},
  };
  for (const Rule& r : rules)
    for (const Include& inc : IncludesBelow(r.folder))
      for (const std::string& banned : r.mayNotInclude)
        EXPECT_NE(inc.header.rfind(banned, 0), 0u) << inc.file << ":" << inc.line << " includes " << inc.header;
}

// The engine names no hero of the game: not in code, not in a comment.
TEST(Layering, TheEngineNamesNoHeroOfTheRoster) {
  for (auto& e : fs::recursive_directory_iterator(kRoot / "engine")) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path());
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      std::string lower = text;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const fh::HeroEntry& h : fh::kHeroRoster)
        EXPECT_EQ(lower.find(h.word), std::string::npos)
            << fs::relative(e.path(), kRoot).string() << ":" << n << " names the " << h.name;
    }
  }
}

}  // namespace