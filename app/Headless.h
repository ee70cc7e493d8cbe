#pragma once
// Headless runs: the same game without window or audio device, with a fixed
// frame time, driven by an optional scenario file (see README, "Scenarios").
#include <string>

#include "app/Options.h"
#include "engine/core/Registry.h"

namespace fh {

class Engine;
struct BotOptions;

struct ScenarioStep {
  int frame = 0;            // applied just before this frame runs (1 = first frame)
  std::string kind;         // joystick, release, tap, press, call, set, dump, timeScale
  json data;
};

struct Scenario {
  std::string scene;        // empty: from the command line
  int frames = -1;          // -1: from the command line
  float dt = 0;             // 0: from the command line
  json settings = json::object();  // preset before the first scene loads
  std::vector<ScenarioStep> steps; // sorted by frame, file order within a frame
};

// Plays a scenario's steps frame by frame (headless, or in a window with
// --screenshot, to see a screen that taps lead to).
class ScenarioSteps {
 public:
  explicit ScenarioSteps(const Scenario& scenario) : scenario_(scenario) {}
  // Applies the steps of this frame (1 = first) and releases last frame's
  // tap; returns the dumps asked for after it.
  std::vector<json> Before(Engine& engine, int frame);

 private:
  const Scenario& scenario_;
  size_t next_ = 0;
  bool tapHeld_ = false;
};

// Parses a scenario file; throws DataError naming the file, step and field.
Scenario LoadScenario(const std::string& path);
// Writes settings presets ({"key": 1} int, {"key": 1.5} float, {"key": "s"} string).
void PresetSettings(Engine& engine, const json& settings, const std::string& where);
// The autopilot's options from the command line (--bot-then, --bot-mode, --bot-hero).
BotOptions BotOptionsFrom(const Options& options);
// Runs the headless game; returns the exit status.
int RunHeadless(Engine& engine, const Options& options, const Scenario& scenario);
// Writes the state dump ("-": standard output); false, said on standard
// error and in the log, when it could not be written.
// Given names or component types, only the objects with one of the names or
// carrying one of the types are listed.
bool WriteDump(Engine& engine, const std::string& path, const std::vector<std::string>& names = {},
               const std::vector<std::string>& types = {});

}  // namespace fh
