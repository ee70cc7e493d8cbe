#pragma once
// The windowed run: options taken from the command line and the real-time
// loop. Headless runs never come here.
//
// Options:
//   --window WxH        window size in pixels (default 1280x720)
//   --fullscreen        start in fullscreen (F11 or Alt+Enter toggles)
//   --screenshot PATH   save the picture of the last frame as PNG and quit;
//                       frames then advance by a fixed 1/60 s so the
//                       picture is the same on every run
// and, parsed by the main option parser and handed over in
// windowOptions().frames:
//   --frames N          quit after N frames (default 30 with --screenshot)
#include <functional>
#include <string>

namespace fh {

class Engine;

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string screenshotPath;
  int frames = 0;
};

WindowOptions& windowOptions();

// If argv[i] is a window option (--window, --fullscreen, --screenshot),
// stores it and returns how many arguments it used (1 or 2); returns 0 for
// anything else, and -1 with a message in error for a bad or missing value.
int ParseWindowOption(int argc, char** argv, int i, std::string& error);
// One line per option, for the usage text.
const char* WindowOptionsHelp();

// Runs frames in real time (frame time measured and clamped to 0.1 s) and
// shows them, until quit is requested or the window is closed. Returns the
// process exit code (1 when no window could be opened).
// beforeFrame, when given, runs just before each frame (the autopilot's input).
// ahead, when given, is asked before each of the first frames: while it
// says true, frames of 1/60 s run without drawing or sound (a late moment
// of a run, reached before anything is shown).
int RunWindowed(Engine& engine, const std::function<void()>& beforeFrame = {},
                const std::function<bool()>& ahead = {});

// Runs the undrawn frames that ahead asks for, for at most budget seconds
// on the wall clock (a browser's page must answer in between); true when
// ahead says no more.
bool PlayAhead(Engine& engine, const std::function<void()>& beforeFrame, const std::function<bool()>& ahead,
               double budget);

}  // namespace fh
