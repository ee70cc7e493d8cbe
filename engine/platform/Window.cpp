/*
 * Parses the window's command-line options and drives the engine in real time. ParseWindowOption
 * fills one shared WindowOptions, which RunWindowed reads, so parsing has to come first. On the
 * desktop the loop plays ahead undrawn, then for each frame settles the frame time, runs the
 * frame, presents it and waits out the rest of its budget; in a browser the frames are handed to
 * RunBrowserLoop instead.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/journal/Journal.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Device.h"
#include "engine/render/RenderSystem.h"

namespace fh {

WindowOptions& windowOptions() {
  static WindowOptions o;
  return o;
}

const char* WindowOptionsHelp() {
  return "  --window WxH        window size in pixels (default 1280x720)\n"
         "  --fullscreen        start in fullscreen (F11 or Alt+Enter toggles)\n"
         "  --screenshot PATH   save the last frame as PNG and quit (fixed 1/60 s frames)\n"
         "                      (with --frames N: after N frames; default 30)\n";
}

namespace {
bool PositiveInt(const std::string& s, int& v) {
  size_t used = 0;
  try {
    v = std::stoi(s, &used);
  } catch (const std::exception&) {
    return false;
  }
  // std::stoi stops quietly at the first character that isn't a digit, so the used count is what
  // rejects "12px".
  return used == s.size() && v > 0;
}
}  // namespace

int ParseWindowOption(int argc, char** argv, int i, std::string& error) {
  const std::string a = argv[i];
  WindowOptions& o = windowOptions();
  if (a == "--fullscreen") {
    o.fullscreen = true;
    return 1;
  }
  if (a != "--window" && a != "--screenshot") return 0;
  if (i + 1 >= argc || !*argv[i + 1]) {
    error = a + " needs a value";
    return -1;
  }
  const std::string v = argv[i + 1];
  if (a == "--screenshot") {
    o.screenshotPath = v;
    return 2;
  }
  const size_t x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string::npos || !PositiveInt(v.substr(0, x), w) || !PositiveInt(v.substr(x + 1), h)) {
    error = "--window expects WIDTHxHEIGHT in pixels, e.g. 1280x720";
    return -1;
  }
  // Stored only once both numbers are valid, so a bad value such as 800x0 leaves the earlier size
  // alone.
  o.width = w;
  o.height = h;
  return 2;
}

bool PlayAhead(Engine& engine, const std::function<void()>& beforeFrame, const std::function<bool()>& ahead,
               double budget) {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  bool done = false;
  engine.SetFastForward(true);
  try {
    while (!(done = engine.quitRequested() || !ahead())) {
      if (beforeFrame) beforeFrame();
      engine.RunFrame(1.0f / 60.0f);
      // Checked after the frame, so each call that has work left runs at least one frame however
      // small the budget. Stopping here leaves done false, which tells the caller to come back.
      if ((SDL_GetPerformanceCounter() - start) / freq >= budget) break;
    }
  } catch (...) {
    engine.SetFastForward(false);
    throw;
  }
  engine.SetFastForward(false);
  return done;
}

int RunWindowed(Engine& engine, const std::function<void()>& beforeFrame, const std::function<bool()>& ahead) {
  RenderSystem* rs = engine.GetSystem<RenderSystem>();
  if (!rs || !rs->windowed()) {
    std::fprintf(stderr, "fourheroes: %s\n",
                 rs && !rs->windowError().empty() ? rs->windowError().c_str() : "no window could be opened");
    return 1;
  }
#ifdef __EMSCRIPTEN__
  return RunBrowserLoop(engine, *rs, beforeFrame, ahead);  // the page runs the frames
#endif
  // The huge budget means in effect no time limit. The clock below starts afterwards, so this time
  // doesn't enter the first frame.
  if (ahead) PlayAhead(engine, beforeFrame, ahead, 1e9);
  const WindowOptions& o = windowOptions();
  const bool shot = !o.screenshotPath.empty();
  const long long lastFrame = o.frames > 0 ? o.frames : (shot ? 30 : 0);
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 previous = SDL_GetPerformanceCounter();
  long long frames = 0;
  int code = 0;
  while (!engine.quitRequested()) {
    const Uint64 start = SDL_GetPerformanceCounter();
    float dt = static_cast<float>((start - previous) / freq);
    previous = start;
    if (shot || frames == 0) dt = 1.0f / 60.0f;
    if (dt > 0.1f) dt = 0.1f;  // a stall (dragging the window, a debugger) is not a leap in game time
    if (beforeFrame) beforeFrame();
    // A journal played in the window keeps its recorded frame times.
    if (JournalSystem* js = JournalSystem::Current(); js && js->replaying()) dt = js->FrameTime();
    engine.RunFrame(dt);
    ++frames;
    if (lastFrame > 0 && frames >= lastFrame) {
      // Saved before Present, because SDL doesn't promise that the drawn picture survives it.
      if (shot && !rs->SaveScreenshot(o.screenshotPath)) code = 1;
      rs->Present();
      break;
    }
    rs->Present();
    const int fps = Application::targetFrameRate();
    if (fps > 0) {
      const double budget = 1.0 / fps;
      double spent = (SDL_GetPerformanceCounter() - start) / freq;
      // Sleeps to about 1 ms short of the budget, since a delay can overrun, and spins for the
      // rest: at 60 fps with 5 ms spent it sleeps 10 ms. The 2 ms margin keeps the value positive
      // for the unsigned cast.
      if (spent + 0.002 < budget) SDL_Delay(static_cast<Uint32>((budget - spent - 0.001) * 1000));
      while ((SDL_GetPerformanceCounter() - start) / freq < budget) {
      }
    }
  }
  if (engine.quitRequested()) engine.Leaving();  // a signal that came between two frames
  return code;
}

}  // namespace fh
