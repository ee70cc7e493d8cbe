/*
 * Plays the game frame by frame from a checked JSON scenario, with a fixed frame time and an
 * optional bot or attract mode. LoadScenario splits each step object into single-kind
 * ScenarioSteps sorted by frame; ScenarioSteps::Before passes the ones due to ApplyStep, which
 * acts on the shared Input state, the scene, the store or the adverts. Dumps are only collected
 * there, and RunHeadless writes them once the frame has run. A malformed scenario throws
 * DataError, while a step that finds no object or advert is logged and the run goes on.
 */
#include "app/Headless.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "autopilot/Attract.h"
#include "autopilot/Bot.h"
#include "autopilot/BotMenu.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/AssetLoader.h"
#include "engine/platform/Device.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"

namespace fh {

namespace {

// Never returns, so the code after each check can rely on the type or range just tested.
[[noreturn]] void Fail(const std::string& where, const std::string& msg) { throw DataError(where + ": " + msg); }

// The array and size tests come first so that j[0] and j[1] exist when read. Both must fit a float
// because ApplyStep reads them as floats.
bool IsPair(const json& j) { return j.is_array() && j.size() == 2 && FitsFloat(j[0]) && FitsFloat(j[1]); }

// A JSON integer within [lo, hi] (large values must not wrap on the way in).
bool WholeIn(const json& j, long long lo, long long hi) {
  // The parser keeps non-negative integers as unsigned, and they are compared as such:
  // 18446744073709551615 read as a long long would be -1 and pass a lower bound of INT_MIN.
  if (j.is_number_unsigned()) {
    unsigned long long v = j.get<unsigned long long>();
    // A lo of 0 or less holds for any unsigned value. It is not cast, since a negative lo would
    // become a huge number and refuse everything. hi must not be negative, for the same reason.
    return v <= static_cast<unsigned long long>(hi) && (lo <= 0 || v >= static_cast<unsigned long long>(lo));
  }
  // Negative integers are decided here. A number written with a decimal point, such as 5.0, is not
  // an integer and is refused.
  return j.is_number_integer() && j.get<long long>() >= lo && j.get<long long>() <= hi;
}

// Longest frame a scenario may ask for.
constexpr double kMaxFrameSeconds = 1;

}  // namespace

// A field left out keeps its default in Scenario, which for frames and dt tells RunHeadless to use
// the command line's value. Unknown fields are errors, so a misspelt one cannot be silently
// ignored.
Scenario LoadScenario(const std::string& path) {
  json j = AssetLoader::ParseJson(AssetLoader::ReadFile(path, path), path);
  if (!j.is_object()) Fail(path, "a scenario is a JSON object");
  Scenario s;
  for (auto& [key, v] : j.items()) {
    std::string where = path + ": field '" + key + "'";
    if (key == "scene") {
      if (!v.is_string()) Fail(where, "expected a scene name");
      s.scene = v.get<std::string>();
    } else if (key == "frames") {
      // 0 is allowed and runs no frame at all; the -1 that means "not given" cannot be written in
      // a file.
      if (!WholeIn(v, 0, INT_MAX)) Fail(where, "expected a whole number from 0 to " + std::to_string(INT_MAX));
      s.frames = v.get<int>();
    } else if (key == "dt") {
      if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > kMaxFrameSeconds)
        Fail(where, "expected seconds in (0, 1]");
      s.dt = v.get<float>();
    } else if (key == "settings") {
      if (!v.is_object()) Fail(where, "expected {\"key\": value}");
      // Only the shape is checked here. The values are checked by PresetSettings when they are
      // applied, and the same goes for a "set" step.
      s.settings = v;
    } else if (key == "steps") {
      if (!v.is_array()) Fail(where, "expected a list of steps");
      for (size_t i = 0; i < v.size(); ++i) {
        const json& st = v[i];
        std::string sw = path + ": step " + std::to_string(i + 1);
        if (!st.is_object() || !st.contains("frame") || !WholeIn(st["frame"], 1, INT_MAX))
          Fail(sw, "each step needs \"frame\": a frame number from 1 to " + std::to_string(INT_MAX));
        int frame = st["frame"].get<int>();
        // One step object may hold several kinds: {"frame": 5, "tap": [640, 360], "dump": "-"}
        // becomes two entries, both for frame 5.
        for (auto& [k, d] : st.items()) {
          if (k == "frame") continue;
          std::string fw = sw + ": field '" + k + "'";
          if (k == "joystick") {
            if (!d.is_null() && !IsPair(d)) Fail(fw, "expected [x, y] in -1..1, or null to release");
          } else if (k == "tap") {
            if (!IsPair(d)) Fail(fw, "expected a screen position [x, y] in pixels of 1280x720");
          } else if (k == "press") {
            if (!d.is_string() && !WholeIn(d, 1, LLONG_MAX))
              Fail(fw, "expected an object with a Button: its name, a name path (\"Panel/Card/Button\") or its id");
          } else if (k == "call") {
            if (!d.is_object() || !d.contains("object") || !d.contains("op") || !d["object"].is_string() ||
                !d["op"].is_string())
              Fail(fw, "expected {\"object\": name, \"op\": operation}");
          } else if (k == "set") {
            if (!d.is_object()) Fail(fw, "expected {\"key\": value}");
          } else if (k == "dump") {
            // "path", or {"path": ..., "names": [...], "types": [...]} to list only some objects.
            const auto& dj = d;  // clang before 16 cannot capture a structured binding
            // A list that is absent passes, as it means no filter. One that is present must be an
            // array holding nothing but strings, because RunHeadless converts it to a vector of
            // strings.
            auto strings = [&](const char* key) {
              if (!dj.contains(key)) return true;
              if (!dj[key].is_array()) return false;
              for (auto& e : dj[key])
                if (!e.is_string()) return false;
              return true;
            };
            if (!d.is_string() && !(d.is_object() && d.contains("path") && d["path"].is_string() &&
                                    strings("names") && strings("types")))
              Fail(fw, "expected a file path, or {\"path\": file, \"names\": [...], \"types\": [...]}");
            if (d.is_object())
              for (auto& [dk, dv] : d.items())
                if (dk != "path" && dk != "names" && dk != "types")
                  Fail(fw + "." + dk, "unknown field (path, names, types)");
          } else if (k == "timeScale") {
            if (!d.is_number() || !(d.get<double>() >= 0) || d.get<double>() > Time::kMaxTimeScale)
              Fail(fw, "expected a number from 0 to " + std::to_string(int(Time::kMaxTimeScale)));
          } else if (k == "ads") {
            if (!d.is_string() || (d != "close" && d != "watch" && d != "reward"))
              Fail(fw, "expected \"close\" (close the advert on screen), \"watch\" (watch it to the end) or "
                       "\"reward\" (run it until its reward, the card staying up)");
          } else if (k == "clipboard") {
            if (!d.is_string()) Fail(fw, "expected the clipboard's new text");
          } else {
            Fail(fw, "unknown step kind (joystick, tap, press, call, set, dump, timeScale, ads, clipboard)");
          }
          s.steps.push_back({frame, k, d});
        }
      }
    } else {
      Fail(where, "unknown field (scene, frames, dt, settings, steps)");
    }
  }
  // ScenarioSteps::Before walks the list once with a cursor and stops at the first later frame, so
  // the list must be sorted. The sort is stable to keep the order of steps that share a frame.
  std::stable_sort(s.steps.begin(), s.steps.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
  return s;
}

// The way a number is written picks its stored type: 3 becomes an int, 3.0 a float. Booleans,
// null, lists and objects are refused. Commit is reached only when every key has passed; a bad key
// throws before it, with the keys ahead of it already set in the store.
void PresetSettings(Engine& engine, const json& settings, const std::string& where) {
  SettingsStore& st = engine.store();
  for (auto& [key, v] : settings.items()) {
    if (v.is_number_integer() && !WholeIn(v, INT_MIN, INT_MAX))
      Fail(where + ": settings key '" + key + "'", "number out of range for a 32-bit int: " + v.dump());
    if (v.is_number_float() && !FitsFloat(v))
      Fail(where + ": settings key '" + key + "'", "number out of range for a float: " + v.dump());
    if (v.is_number_integer()) st.SetInt(key, v.get<int>());
    else if (v.is_number_float()) st.SetFloat(key, v.get<float>());
    else if (v.is_string()) st.SetString(key, v.get<std::string>());
    else Fail(where + ": settings key '" + key + "'", "expected an int, a float (with a decimal point) or a string");
  }
  st.Commit();
}

bool WriteDump(Engine& engine, const std::string& path, const std::vector<std::string>& names,
               const std::vector<std::string>& types) {
  // Stored strings need not be UTF-8 (an old or hand-edited store): print
  // any bytes, with U+FFFD for those that are not.
  std::string text = engine.Dump(names, types).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  // Stays empty as long as the write succeeds; any text in it is the reason for the failure.
  std::string why;
  if (path == "-") {
    // The flush is part of the test because buffered output may fail only when it is really
    // written, for instance on a full disk.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      why = std::strerror(errno);
  } else {
    // Cleared so that an old error is not reported as this one's cause: a stream can fail without
    // setting errno, and then the plain "write failed" is used.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out) out.flush();
    if (!out) why = errno ? std::strerror(errno) : "write failed";
  }
  if (why.empty()) return true;
  const std::string where = path == "-" ? "standard output" : path;
  std::fprintf(stderr, "fourheroes: error: cannot write the state dump to %s: %s\n", where.c_str(), why.c_str());
  Log::Error("cannot write the dump to " + where + ": " + why);
  return false;
}

namespace {

// The active object a press step names: by id (a number, as in the
// dump), by a path of names ending at it ("Standard Panel/Enchanter/Choose":
// the object and its nearest parents), or by its name alone. The first
// in creation order when several match.
GameObject* FindPressed(const json& what) {
  if (!what.is_string()) {
    const uint64_t id = what.get<uint64_t>();
    // The search ends at the object with this id even if it is inactive or removed; the press then
    // finds nothing.
    for (GameObject* o : Scene::Objects())
      if (o->id() == id) return o->activeInHierarchy() && !o->removed() ? o : nullptr;
    return nullptr;
  }
  const std::string path = what.get<std::string>();
  if (path.find('/') == std::string::npos) return Scene::FindActive(path);
  std::vector<std::string> names;
  for (size_t from = 0;;) {
    const size_t slash = path.find('/', from);
    // For the last name slash is npos, and substr cuts the oversized length at the end of the
    // string.
    names.push_back(path.substr(from, slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  for (GameObject* o : Scene::Objects()) {
    if (o->removed() || !o->activeInHierarchy()) continue;
    const Transform* t = &o->transform();
    // i counts the names still to match, from the last one back while t climbs the parents. For
    // "Standard Panel/Enchanter/Choose", an object named Choose takes i from 3 to 2, its parent
    // Enchanter to 1 and Standard Panel to 0. Parents above the first name are not looked at, so a
    // path need not start at a root.
    size_t i = names.size();
    while (i > 0 && t && t->gameObject().name == names[i - 1]) {
      --i;
      t = t->parent();
    }
    if (i == 0) return o;
  }
  return nullptr;
}

// Relies on LoadScenario having checked the shape of s.data, and reads it without testing again.
// Input set here is seen by the frame that RunHeadless runs next.
void ApplyStep(Engine& engine, const ScenarioStep& s, std::vector<json>& dumps) {
  Input::State& in = Input::state();
  const std::string where = "scenario frame " + std::to_string(s.frame);
  if (s.kind == "joystick") {
    // Null hands the joystick back. A position stays in force over the following frames until
    // another step changes it, and only setting one counts as a press.
    in.hasJoystickOverride = !s.data.is_null();
    if (in.hasJoystickOverride) ++in.userPresses;  // a thumb on the screen
    if (in.hasJoystickOverride) in.joystickOverride = Vec2(s.data[0].get<float>(), s.data[1].get<float>());
  } else if (s.kind == "tap") {
    in.pointer = Vec2(s.data[0].get<float>(), s.data[1].get<float>());
    in.pressed = true;
    in.held = true;
    ++in.userPresses;
  } else if (s.kind == "press") {
    const std::string name = s.data.is_string() ? s.data.get<std::string>() : "id " + s.data.dump();
    GameObject* o = FindPressed(s.data);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    // Counted even when no button is found. Attract compares this count with the last one it saw,
    // so the step ends a demo or restarts the idle time just as a tap does.
    ++in.userPresses;
    if (!b) Log::Error(where + ": no active object '" + name + "' with a button");
    else b->Press();
  } else if (s.kind == "call") {
    std::string name = s.data["object"].get<std::string>(), op = s.data["op"].get<std::string>();
    GameObject* o = Scene::FindActive(name);
    if (!o) Log::Error(where + ": no active object '" + name + "'");
    else if (!CallOperation(*o, op)) Log::Error(where + ": object '" + name + "' has no operation '" + op + "'");
  } else if (s.kind == "set") {
    PresetSettings(engine, s.data, where);
  } else if (s.kind == "timeScale") {
    Time::setTimeScale(s.data.get<float>());
  } else if (s.kind == "ads") {
    AdService* ads = AdService::Current();
    // "reward" grants the reward through GrantReward; the other two close the card, with true for
    // "watch" and false for "close". Without an advert service the step counts as not done.
    const bool done = !ads ? false : s.data == "reward" ? ads->GrantReward() : ads->CloseCard(s.data == "watch");
    if (!done) Log::Error(where + ": no advert on screen to " + s.data.get<std::string>());
  } else if (s.kind == "clipboard") {
    Clipboard::SetText(s.data.get<std::string>());
  } else if (s.kind == "dump") {
    dumps.push_back(s.data);
  }
}

}  // namespace

std::vector<json> ScenarioSteps::Before(Engine& engine, int frame) {
  Input::State& in = Input::state();
  // The release comes before the new steps, so taps on frames 10 and 11 stay separate: frame 11
  // first lets go of the old one, then presses again.
  if (tapHeld_) {  // a tap lasts one frame: release it on the next
    in.held = false;
    in.released = true;
    tapHeld_ = false;
  }
  std::vector<json> dumps;
  // Compares with <= rather than ==, so a step whose frame number has already gone by is still
  // applied instead of blocking those behind it.
  while (next_ < scenario_.steps.size() && scenario_.steps[next_].frame <= frame) {
    const ScenarioStep& s = scenario_.steps[next_++];
    ApplyStep(engine, s, dumps);
    if (s.kind == "tap") tapHeld_ = true;
  }
  return dumps;
}

BotOptions BotOptionsFrom(const Options& options) {
  BotOptions bo;
  bo.then = options.botThen;
  bo.menu = {options.botMode, options.botHero};
  return bo;
}

int RunHeadless(Engine& engine, const Options& options, const Scenario& scenario) {
  // An explicit --frames beats the scenario: 300 in the file with --frames 50 runs 50. The frame
  // time goes the other way, and the scenario's dt wins over the command line's.
  int frames = scenario.frames >= 0 && !options.framesGiven ? scenario.frames : options.frames;
  float dt = scenario.dt > 0 ? scenario.dt : options.dt;
  ScenarioSteps steps(scenario);
  bool dumpFailed = false;
  std::unique_ptr<Bot> bot;
  if (options.bot) {
    bot = std::make_unique<Bot>(BotOptionsFrom(options));
    // The callback refers to the local bot and would dangle after this function returns; the
    // section is therefore set again at the end with a report held by value.
    engine.AddDumpSection("bot", [&bot] { return bot->Report(); });
  }
  std::unique_ptr<Attract> attract;
  if (options.attract && !options.bot) {
    attract = std::make_unique<Attract>(AttractOptions{options.attractIdle});
    engine.AddDumpSection("attract", [&attract] { return attract->Report(); });
  }
  for (int f = 1; f <= frames && !engine.quitRequested(); ++f) {
    std::vector<json> dumps = steps.Before(engine, f);
    // Comes after the steps so that a press scripted for this frame is noticed at once, and before
    // RunFrame because it may swap the store or load the menu.
    if (attract) attract->BeforeFrame(engine);
    if (bot) {
      if (bot->finished()) break;
      bot->BeforeFrame(engine);
    }
    engine.RunFrame(dt);
    // Written after RunFrame, so a dump shows the state that this frame's steps led to.
    for (auto& d : dumps) {
      if (d.is_string()) {
        // The right side of |= is always evaluated, so one failed dump does not keep the later
        // ones from being written.
        dumpFailed |= !WriteDump(engine, d.get<std::string>());
      } else {
        auto list = [&](const char* key) { return d.value(key, std::vector<std::string>{}); };
        dumpFailed |= !WriteDump(engine, d["path"].get<std::string>(), list("names"), list("types"));
      }
    }
  }
  if (engine.quitRequested()) engine.Leaving();  // a signal that came between two frames
  // Written while the bot or a running demo still exists, so their sections show live reports.
  if (!options.dumpPath.empty()) dumpFailed |= !WriteDump(engine, options.dumpPath);
  if (bot) {  // the section outlives the bot
    json last = bot->Report();
    engine.AddDumpSection("bot", [last] { return last; });
  }
  if (attract) {
    // Taken before Release, which destroys the demo's bot; afterwards the report would say that no
    // demo was running.
    json last = attract->Report();
    attract->Release(engine);  // the player's store back before the engine closes it
    engine.AddDumpSection("attract", [last] { return last; });
  }
  return dumpFailed ? 1 : 0;  // the run went on; what it was asked to write is missing
}

}  // namespace fh
