#pragma once
// The command line of fourheroes.
#include <string>
#include <vector>

namespace fh {

struct Options {
  bool headless = false;
  std::string scene = "Menu";
  bool sceneGiven = false;
  int frames = 600;             // headless only
  bool framesGiven = false;
  float dt = 1.0f / 60.0f;      // headless frame time
  unsigned seed = 1;
  std::string profileDir;       // default: $XDG_DATA_HOME/fourheroes
  std::string assetsOverlay;
  std::string scenario;
  std::string record;           // the run's journal goes here
  std::string replay;           // a journal played back headless
  std::string dumpPath;         // "-" for standard output
  std::vector<std::string> settingsArgs;  // after the "settings" subcommand
  bool settingsCommand = false;
  bool help = false;
  bool bot = false;             // the autopilot plays (autopilot/Bot.h)
  std::string botThen = "stop"; // after its revives or the finish: stop, restart or menu
  std::string botMode = "standard"; // on the menu: the mode the bot starts
  int botHero = 0;              // on the menu: the hero it picks (1-4; 0: the one last chosen)
  bool attract = false;         // headless: the attract mode runs as in a window
  float attractIdle = 20;       // idle seconds on the menu before a demo; 0: none
  // In a window: frames played before the first drawn one, without
  // drawing or sound (with --bot the autopilot plays them), up to this
  // many seconds of frames, or until the bot reaches aheadWave.
  float aheadSeconds = 0;
  int aheadWave = 0;
};

// Parses argv; on error returns false with a message.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
std::string DefaultProfileDir();
const char* UsageText();

}  // namespace fh
