#pragma once
// Frame time, game time and the global time scale.
namespace fh {

struct Time {
  static constexpr float kFixedStep = 0.02f;  // physics step in seconds of game time
  // At most this many physics steps run in one frame (2 s of game time).
  static constexpr int kMaxPhysicsTicksPerFrame = 100;
  // The highest time scale; higher requests are held to it.
  static constexpr float kMaxTimeScale = 100;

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
