#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/KeepScreenOn.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/ProgressCode.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UISystem.h"

// web/library.js
extern "C" void fh_web_loop_event(int stopped, int code);
extern "C" void fh_web_frame_done(int keepScreenOn);
extern "C" int fh_web_ad_showing();

namespace fh {

namespace {

struct Loop {
  Engine* engine = nullptr;
  RenderSystem* rs = nullptr;
  std::function<void()> beforeFrame;
  std::function<bool()> ahead;  // undrawn frames still to play first
  double previous = 0;
  long long frames = 0;
  FramePacer pacer;
  bool stopped = false;
  // Milliseconds spent per frame before it (the autopilot's thinking, when
  // it plays), in the game's update, in drawing it (into SDL's queue) and
  // in presenting it, over the last kWindow frames (for "stats").
  static constexpr int kWindow = 120;
  double beforeMs[kWindow] = {}, updateMs[kWindow] = {}, drawMs[kWindow] = {}, presentMs[kWindow] = {};
};
Loop g_loop;

void Stop(int code) {
  g_loop.stopped = true;  // no further refresh is asked for
  fh_web_loop_event(1, code);
}

// A game frame, when the pacer says one is due (the target frame rate,
// whatever the display's).
void Frame(double now) {
  Loop& l = g_loop;
  // An advert of the page's host covers the game: it waits, frozen.
  if (fh_web_ad_showing()) {
    l.previous = now;
    return;
  }
  if (!l.pacer.Due(now, Application::targetFrameRate())) return;
  float dt = static_cast<float>(now - l.previous);
  l.previous = now;
  if (l.frames == 0) dt = 1.0f / 60.0f;
  if (dt > 0.1f) dt = 0.1f;  // a hidden tab or a stall is not a leap in game time
  const double t0 = emscripten_get_now();
  double tb = t0;
  try {
    // The undrawn frames first, a slice at each refresh so that the page
    // answers meanwhile.
    if (l.ahead) {
      if (PlayAhead(*l.engine, l.beforeFrame, l.ahead, 0.05)) l.ahead = nullptr;
      return;
    }
    if (l.beforeFrame) l.beforeFrame();
    tb = emscripten_get_now();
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
  l.drawMs[slot] = l.rs->lastDrawMs();
  l.updateMs[slot] = t1 - tb - l.drawMs[slot];
  l.beforeMs[slot] = tb - t0;
  l.presentMs[slot] = emscripten_get_now() - t1;
  ++l.frames;
  fh_web_frame_done(KeepScreenOn::Wanted());
  if (l.engine->quitRequested()) Stop(0);
}

// Runs at each of the display's refreshes, with the refresh's time in
// milliseconds. The pacer and the frame time go by that time, not by the
// clock when the callback runs: under load the callback starts late by a
// varying amount, and a frame held back as too early behind a late one is a
// refresh lost for nothing.
EM_BOOL Refresh(double ms, void*) {
  Frame(ms / 1000.0);
  return !g_loop.stopped;
}

}  // namespace

int RunBrowserLoop(Engine& engine, RenderSystem& rs, std::function<void()> beforeFrame,
                   std::function<bool()> ahead) {
  g_loop.engine = &engine;
  g_loop.rs = &rs;
  g_loop.beforeFrame = std::move(beforeFrame);
  g_loop.ahead = std::move(ahead);
  g_loop.previous = emscripten_get_now() / 1000.0;
  fh_web_loop_event(0, 0);
  emscripten_request_animation_frame_loop(Refresh, nullptr);
  // main() ends here without returning: the page runs the frames.
  emscripten_exit_with_live_runtime();
  return 0;
}

}  // namespace fh

// The page's visibility (web/pre.js calls it on "visibilitychange"): a
// hidden page takes the game away from the player, who finds it paused.
extern "C" EMSCRIPTEN_KEEPALIVE void fh_web_page_hidden(int hidden) {
  if (fh::g_loop.engine) fh::g_loop.engine->SetAway(fh::Engine::kAwayPage, hidden != 0);
}

// The page is being hidden or closed, and a hidden page may be ended at
// any time: the game keeps what must not be lost (Engine::Leaving), and
// the page then syncs the store to the browser's storage.
extern "C" EMSCRIPTEN_KEEPALIVE void fh_web_leaving() {
  if (fh::g_loop.engine) fh::g_loop.engine->Leaving();
}

// The page's window into the running game, for the browser test and for
// bug reports: "dump" is the state dump, "settings" the stored settings,
// "ui" the laid-out widgets in window pixels, "scene" the active scene's
// name, "stats" the frame count and the mean milliseconds per frame
// before the frame (the autopilot's thinking), of the game's update, of
// drawing it into SDL's queue and of presenting it (the drawing of SDL's
// queue), "say:TEXT" the text in the player's language (for the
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
  } else if (w == "scene") {
    j = fh::g_loop.engine->activeScene();
  } else if (w == "settings") {
    j = fh::g_loop.engine->store().Dump();
  } else if (w == "stats") {
    const fh::Loop& l = fh::g_loop;
    const int n = static_cast<int>(std::min<long long>(l.frames, fh::Loop::kWindow));
    const auto mean = [n](const double* ms) {
      double sum = 0;
      for (int i = 0; i < n; ++i) sum += ms[i];
      return n ? sum / n : 0;
    };
    j = {{"frames", l.frames}, {"beforeMs", mean(l.beforeMs)}, {"updateMs", mean(l.updateMs)},
         {"drawMs", mean(l.drawMs)}, {"presentMs", mean(l.presentMs)}};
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

namespace {

// Why a code was refused, as a word the page translates into the player's
// language.
const char* RefusalKind(fh::ProgressRefusal why) {
  switch (why) {
    case fh::ProgressRefusal::Newer: return "newer";
    case fh::ProgressRefusal::Damaged: return "damaged";
    case fh::ProgressRefusal::Save: return "save";
    case fh::ProgressRefusal::NotCode: return "notcode";
    default: return "range";
  }
}

}  // namespace

// The player's progress as a code (engine/store/ProgressCode.h), for the
// page's download and its code to copy. The returned text lives until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fh_web_progress_export() {
  static std::string out;
  out = fh::g_loop.engine ? fh::ExportProgress(fh::g_loop.engine->store()) : "";
  return out.c_str();
}

// Reads a progress code the player gave the page; with apply, replaces the
// progress with it and loads the active scene again at once (as
// fh_web_preset does), so the game reads the new values. Without apply it
// only checks the code, before the page asks the player to confirm.
// Returns {"ok": true} or {"ok": false, "kind": RefusalKind(why), "error": the
// message in English}; a refused code changes nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fh_web_progress_import(const char* code, int apply) {
  static std::string out;
  using fh::json;
  fh::Engine* engine = fh::g_loop.engine;
  std::string error;
  fh::ProgressRefusal why = fh::ProgressRefusal::NotCode;
  bool ok = false;
  if (!engine) {
    error = "the game is not running";
  } else if (!apply) {
    std::map<std::string, fh::SettingsStore::Value> values;
    ok = fh::ReadProgressCode(code ? code : "", values, error, &why);
  } else if ((ok = fh::ImportProgress(engine->store(), code ? code : "", error, &why))) {
    try {
      engine->LoadSceneNow(engine->activeScene());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "fourheroes: error: %s\n", e.what());
    }
  }
  json j = {{"ok", ok}};
  if (!ok) j["kind"] = RefusalKind(why), j["error"] = error;
  out = j.dump();
  return out.c_str();
}

#endif
