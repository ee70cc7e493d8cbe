#pragma once
// The attract mode.
//
// Attract is the demo behind the title screen. When the menu sits idle (no
// key, click, touch or gamepad button) for idleSeconds, or when the menu's
// "Watch the bot" button asks for it, a demo run starts: the autopilot
// picks the next hero the player owns and plays the standard mode under a
// "DEMO" banner. Any press of the player's ends it and goes back to the
// menu at once, as does the run's end. A demo never touches the player's
// progress: it plays on a throwaway in-memory copy of the settings store,
// and the advert service is suspended while it runs, so no advert is
// shown, counted or rewarded.
//
// The title's "watch last run" plays the last run's journal back the same
// way: on a throwaway copy of the store, adverts suspended, at the recorded
// frame times under a "REPLAY" banner; any press of the player's, or the
// journal's end, goes back to the title.
#include <memory>

#include "engine/core/Registry.h"

namespace fh {

class Bot;
class Engine;
class SettingsStore;

struct AttractOptions {
  float idleSeconds = 20;   // idle time on the menu before a demo; 0: never by itself
  float maxSeconds = 180;   // a demo run ends after this long
};

class Attract {
 public:
  explicit Attract(AttractOptions options = {});
  ~Attract();  // gives a running demo's store back first (call before the engine goes)

  // Call just before each frame: watches the player's presses, starts and
  // ends demos and drives the autopilot during one.
  void BeforeFrame(Engine& engine);
  // Ends a running demo (the player's store back) without loading the menu.
  void Release(Engine& engine);

  bool demoRunning() const { return bot_ != nullptr; }
  bool replayRunning() const { return replaying_; }
  // {"demo": running, "replay": the last run playing, "demos": started, "hero": the demo's hero, "idle":
  //  seconds idle on the menu, "lastDemo": the last demo bot's report}
  json Report() const;

  // The demo's banner: at the top of the game scenes, at the foot of the
  // menu (under its title).
  static constexpr const char* kOverlayTemplate = "templates/ui/demo_overlay";
  static constexpr const char* kMenuOverlayTemplate = "templates/ui/demo_overlay_menu";
  static constexpr const char* kOverlayName = "Demo Overlay";
  static constexpr const char* kReplayOverlayTemplate = "templates/ui/replay_overlay";
  static constexpr const char* kReplayOverlayName = "Replay Overlay";
  // Shows the "REPLAY" banner when the scene has none (call each frame).
  static void ShowReplayBanner();
  // A copy in memory of `store`'s settings, for a run that must not reach it.
  static std::unique_ptr<SettingsStore> Copy(SettingsStore& store);

 private:
  void Start(Engine& engine);
  void Stop(Engine& engine);
  void StartReplay(Engine& engine);

  AttractOptions options_;
  Engine* engine_ = nullptr;
  unsigned lastPresses_ = 0;
  double idleSince_ = 0;
  double demoSince_ = 0;
  std::unique_ptr<Bot> bot_;
  std::unique_ptr<SettingsStore> playerStore_;  // the player's, while a demo plays on a copy
  bool replaying_ = false;
  int demos_ = 0;
  int hero_ = 0;
  size_t cycle_ = 0;
  json lastDemo_;
};

}  // namespace fh
