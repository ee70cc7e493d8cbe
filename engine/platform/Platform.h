#pragma once
// The platform service: reads the window's events, keyboard, mouse, touch
// and gamepad into Input::state() at the start of each frame (windowed runs
// only; headless runs leave the state to the scenario), and keeps the
// device and application state (vibration, target frame rate, opened
// addresses). Runs before the UI (order 50).
#include <string>
#include <vector>

#include "engine/core/Comfort.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace fh {

class PlatformSystem : public System {
 public:
  // Each shake is short and gentle, and shakes come at most every
  // kRumbleGap seconds however often the game asks (a hero touched by an
  // enemy is hurt on every physics tick). The motor (gamepad, phone) runs
  // kRumbleMs after a call; a call while it runs lengthens the same buzz
  // instead of starting another, so a steady drain of calls is one steady
  // rumble. The device is told again only when less than half of the buzz
  // is left.
  static constexpr float kShakeSeconds = 0.18f;
  static constexpr float kShakePixels = 4;
  static constexpr float kRumbleGap = 0.3f;
  static constexpr int kRumbleMs = 90;

  explicit PlatformSystem(Engine& engine);
  ~PlatformSystem() override;
  void BeginFrame() override;

  // Counts the call; buzzes (shakes the picture, rumbles) only when the
  // player's vibration setting is on.
  void Vibrate();
  int callCount() const { return callCount_; }
  int vibrateCount() const { return vibrateCount_; }  // calls the setting let through
  int rumbleCount() const { return rumbleCount_; }    // shakes actually played
  int buzzCount() const { return buzzCount_; }        // separate runs of the motor
  int deviceCalls() const { return deviceCalls_; }    // times the motor was told to run
  bool buzzing() const;                               // the motor runs at this moment
  // Drawing offset of the shake at this moment, in pixels.
  Vec2 shakeOffset() const;
  bool OpenURL(const std::string& url);
  const std::vector<std::string>& openedURLs() const { return opened_; }
  void setTargetFrameRate(int fps) { targetFps_ = fps > 0 ? fps : 0; }
  int targetFrameRate() const { return targetFps_; }
  bool gamepadConnected() const { return pad_ != nullptr; }
  // The clipboard: the desktop's in a window, else one in memory.
  void SetClipboard(const std::string& text);
  std::string clipboard() const;

  static PlatformSystem* Current();

  // One event of SDL's queue (windowed runs read them at the start of each
  // frame). The window losing focus or being minimised, and the app going
  // to the background, take the game away from the player
  // (Engine::SetAway); focus gained, a restore, the window shown and the
  // foreground bring it back.
  void HandleEvent(const SDL_Event& e);

 private:
  void PollEvents();
  void ReadMovement();
  void ApplyAway();
  void ToggleFullscreen(unsigned windowId);

  Engine& engine_;
  bool windowed_ = false;
  bool sdlInit_ = false;
  SDL_GameController* pad_ = nullptr;
  int padId_ = -1;
  int callCount_ = 0;
  int vibrateCount_ = 0;
  int rumbleCount_ = 0;
  double shakeUntil_ = -1;
  double lastRumble_ = -1e9;
  int buzzCount_ = 0;
  int deviceCalls_ = 0;
  double buzzUntil_ = -1e9;  // unscaled time at which the motor stops
  int targetFps_ = 0;
  bool windowAway_ = false, backgroundAway_ = false;
  bool batching_ = false;  // reading the queue: the away reasons wait for its end
  int mapped_[Comfort::kActionCount] = {};  // the scancode of each key action, read each frame
  std::vector<std::string> opened_;
  std::string clipboard_;  // headless
};

}  // namespace fh
