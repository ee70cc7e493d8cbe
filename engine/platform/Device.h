#pragma once
// Device and application services.
#include <string>

namespace fh {

struct Device {
  static void Vibrate();  // a short shake of the picture, and gamepad rumble
  static int vibrateCount();
};

struct Application {
  // Opens an http(s) address with the system's handler; never through a shell.
  // Returns false for any other scheme.
  static bool OpenURL(const std::string& url);
  static void Quit();
  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();
};

}  // namespace fh
