#pragma once
// Pointer, keys and the joystick override, filled by the platform (or by a
// scenario in headless runs) at the start of each frame.
#include <string>

#include "engine/core/Math.h"

namespace fh {

struct Input {
  // Primary pointer (mouse or first touch), in window pixels, y down.
  static Vec2 pointerPosition();
  static bool pointerHeld();
  static bool pointerPressedThisFrame();
  static bool pointerReleasedThisFrame();
  // Movement keys (WASD, arrows) or a gamepad's left stick: -1..1 per axis, y up.
  static Vec2 moveAxes();
  // Pause key (Escape, gamepad start) pressed this frame.
  static bool pausePressedThisFrame();
  // The ability key (Space by default) pressed this frame: fires a charged
  // ability as a double tap does.
  static bool abilityPressedThisFrame();

  // Written by the platform layer or the scenario runner.
  struct State {
    Vec2 pointer;
    bool held = false, pressed = false, released = false;
    Vec2 axes;
    bool pause = false;
    bool hasJoystickOverride = false;  // a scenario sets the joystick values directly
    Vec2 joystickOverride;
    // Counts the player's own presses: keys, clicks, touches, gamepad
    // buttons. Only the platform (or a scenario's tap) adds to it, never the
    // autopilot, so an idle screen and a player's touch can be told apart.
    unsigned userPresses = 0;
    bool ability = false;
    // While set (a key-remapping page waits for a key), the next key down
    // is written to capturedKey by name and does nothing else.
    bool captureKey = false;
    std::string capturedKey;
  };
  static State& state();
};

}  // namespace fh
