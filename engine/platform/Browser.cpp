#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UISystem.h"

// web/library.js
extern "C" void fh_web_loop_event(int stopped, int code);

namespace fh {

namespace {

struct Loop {
  Engine* engine = nullptr;
  RenderSystem* rs = nullptr;
  std::function<void()> beforeFrame;
  double previous = 0;
  long long frames = 0;
  int interval = 1;  // display refreshes per frame
  // Milliseconds spent per frame in the game's update and in drawing, over
  // the last kWindow frames (for "stats").
  static constexpr int kWindow = 120;
  double updateMs[kWindow] = {}, drawMs[kWindow] = {};
};
Loop g_loop;

void Stop(int code) {
  emscripten_cancel_main_loop();
  fh_web_loop_event(1, code);
}

void Frame() {
  Loop& l = g_loop;
  const double now = emscripten_get_now() / 1000.0;
  float dt = static_cast<float>(now - l.previous);
  l.previous = now;
  if (l.frames == 0) dt = 1.0f / 60.0f;
  if (dt > 0.1f) dt = 0.1f;  // a hidden tab or a stall is not a leap in game time
  const double t0 = emscripten_get_now();
  try {
    if (l.beforeFrame) l.beforeFrame();
    l.engine->RunFrame(dt);
  } catch (const DataError& e) {
    std::fprintf(stderr, "fourheroes: error: %s\n", e.what());
    Stop(2);
    return;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fourheroes: internal error: %s\n", e.what());
    Stop(3);
    return;
  }
  const double t1 = emscripten_get_now();
  l.rs->Present();
  const int slot = static_cast<int>(l.frames % Loop::kWindow);
  l.updateMs[slot] = t1 - t0;
  l.drawMs[slot] = emscripten_get_now() - t1;
  ++l.frames;
  if (l.engine->quitRequested()) {
    Stop(0);
    return;
  }
  // A target frame rate below the display's: show each frame for several
  // refreshes (the browser paces frames; it cannot be slept in).
  const int fps = Application::targetFrameRate();
  const int interval = fps > 0 ? std::max(1, static_cast<int>(std::lround(60.0 / fps))) : 1;
  if (interval != l.interval) {
    l.interval = interval;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
  }
}

}  // namespace

int RunBrowserLoop(Engine& engine, RenderSystem& rs, std::function<void()> beforeFrame) {
  g_loop.engine = &engine;
  g_loop.rs = &rs;
  g_loop.beforeFrame = std::move(beforeFrame);
  g_loop.previous = emscripten_get_now() / 1000.0;
  fh_web_loop_event(0, 0);
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;
}

}  // namespace fh

// The page is being hidden or closed, and a hidden page may be ended at
// any time: the game keeps what must not be lost (Engine::Leaving), and
// the page then syncs the store to the browser's storage.
extern "C" EMSCRIPTEN_KEEPALIVE void fh_web_leaving() {
  if (fh::g_loop.engine) fh::g_loop.engine->Leaving();
}

// The page's window into the running game, for the browser test and for
// bug reports: "dump" is the state dump, "ui" the laid-out widgets in
// window pixels, "stats" the frame count and the mean milliseconds per
// frame of the game's update (which draws into SDL's queue) and of
// presenting it, "say:TEXT" the text in the player's language (for the
// page's own notices), "call:OBJECT/OP" calls an operation by name on the
// named active object as a scenario's call step does (true when it was
// there). The returned text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fh_web_query(const char* what) {
  static std::string out;
  using fh::json;
  json j;
  const std::string w = what ? what : "";
  if (!fh::g_loop.engine) {
    j = nullptr;
  } else if (w == "dump") {
    j = fh::g_loop.engine->Dump();
  } else if (w == "ui") {
    const fh::Vec2 screen = fh::ScreenSize();
    j["screen"] = {screen.x, screen.y};
    j["widgets"] = json::array();
    if (fh::UISystem* ui = fh::UISystem::Current()) {
      for (const fh::UIElement& e : ui->Layout(screen)) {
        if (!e.object) continue;
        const char* kind = e.object->GetComponent<fh::Button>()     ? "button"
                           : e.object->GetComponent<fh::Joystick>() ? "joystick"
                           : e.object->GetComponent<fh::Slider>()   ? "slider"
                                                                    : nullptr;
        if (!kind) continue;
        j["widgets"].push_back({{"name", e.object->name}, {"kind", kind},
                                {"rect", {e.rect.x, e.rect.y, e.rect.w, e.rect.h}}});
      }
    }
  } else if (w.rfind("call:", 0) == 0) {
    const size_t slash = w.rfind('/');
    fh::GameObject* o = slash > 5 ? fh::Scene::FindActive(w.substr(5, slash - 5)) : nullptr;
    j = o && fh::CallOperation(*o, w.substr(slash + 1));
  } else if (w.rfind("say:", 0) == 0) {
    j = fh::UIText::Translate(w.substr(4));
  } else if (w == "stats") {
    const fh::Loop& l = fh::g_loop;
    const int n = static_cast<int>(std::min<long long>(l.frames, fh::Loop::kWindow));
    double u = 0, d = 0;
    for (int i = 0; i < n; ++i) u += l.updateMs[i], d += l.drawMs[i];
    j = {{"frames", l.frames}, {"updateMs", n ? u / n : 0}, {"presentMs", n ? d / n : 0}};
  } else {
    j = nullptr;
  }
  out = j.dump();
  return out.c_str();
}

// The page's way to preset stored values, as a scenario's "settings" do, for
// the browser test and bug reports: {"key": value, ...} with ints, floats
// (written with a decimal point) and strings. The active scene is then
// loaded again, at once, so that the behaviours that own stored values read
// them as at a start (a frame first would write their old values back).
// Returns "" when done, else what was wrong (and nothing is written).
extern "C" EMSCRIPTEN_KEEPALIVE const char* fh_web_preset(const char* settings) {
  static std::string out;
  using fh::json;
  out.clear();
  fh::Engine* engine = fh::g_loop.engine;
  const json j = json::parse(settings ? settings : "", nullptr, false);
  if (!engine) out = "the game is not running";
  else if (!j.is_object()) out = "expected a JSON object of settings";
  for (auto it = j.begin(); out.empty() && it != j.end(); ++it)
    if (!it->is_number_integer() && !it->is_number_float() && !it->is_string())
      out = "settings key '" + it.key() + "': expected an int, a float or a string";
    else if (it->is_number_integer() && (it->get<double>() < INT_MIN || it->get<double>() > INT_MAX))
      out = "settings key '" + it.key() + "': out of range for a 32-bit int";
  if (!out.empty()) return out.c_str();
  fh::SettingsStore& st = engine->store();
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it->is_number_integer()) st.SetInt(it.key(), it->get<int>());
    else if (it->is_number_float()) st.SetFloat(it.key(), it->get<float>());
    else st.SetString(it.key(), it->get<std::string>());
  }
  st.Commit();
  try {
    engine->LoadSceneNow(engine->activeScene());
  } catch (const std::exception& e) {
    out = e.what();
  }
  return out.c_str();
}
#endif
