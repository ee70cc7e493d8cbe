#pragma once
// Frame time, game time and the global time scale.
namespace fh {

struct Time {
  static constexpr float kFixedStep = 0.02f;  // physics step in seconds of game time

  // Scaled seconds of the current frame; inside a physics tick, the fixed step.
  static float deltaTime();
  static float fixedDeltaTime() { return kFixedStep; }
  // Scaled seconds since the program started.
  static float time();
  // Unscaled seconds of the current frame and since start.
  static float unscaledDeltaTime();
  static float unscaledTime();
  static float timeScale();
  static void setTimeScale(float scale);
  static long long frameCount();
};

}  // namespace fh
