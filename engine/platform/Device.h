#pragma once
// Device and application services.
#include <string>

namespace fh {

struct Device {
  // A short shake of the picture (a drawing offset: no object moves; not
  // with the screenShake setting off) and a gamepad rumble when a gamepad
  // is connected. With the vibration setting off, nothing at all.
  static void Vibrate();
  static int vibrateCount();  // calls since the engine started that the vibration setting let through
};

struct Application {
  // Opens an http(s) address with the system's handler; never through a
  // shell. Returns false, and opens nothing, for any other address.
  // Headless runs only record the address.
  static bool OpenURL(const std::string& url);
  static void Quit();
  // Whether the game may offer to quit: not in a browser tab, which the
  // browser itself closes (a quit there would only freeze the page).
  static bool canQuit();
  // Frames per second the windowed loop aims at; 0 or less: as fast as the
  // display's vertical sync allows. What the loop aims at is this, held to
  // the player's fpsCap setting.
  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();
};

// The system clipboard's text. A window uses the desktop's clipboard;
// headless runs keep one in memory, which a scenario's "clipboard" step
// sets and the dump's device section shows.
struct Clipboard {
  static void SetText(const std::string& text);
  static std::string Text();  // "" when it holds no text
  // Whether it reaches the system's clipboard: not in a browser tab, where
  // SDL keeps one of its own that the page never sees.
  static bool available();
};

// Whether an address may be handed to the system: http:// or https://,
// a host, no spaces, quotes or control characters.
bool IsOpenableURL(const std::string& url);

}  // namespace fh
