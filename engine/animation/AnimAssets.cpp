/*
 * Builds animation clips and controllers from JSON and checks the values while reading; a value
 * that fails a check throws a DataError naming the file and the place in it. ParseClip collects
 * sprite tracks, then curve tracks, then events sorted by time. ParseController reads parameters
 * and states before the entry and the transitions, because those refer to them by name and are
 * stored as indices. A state's clip is either inline or fetched by path, through the caller's
 * loader or ReadClipFile. The two Read functions take their JSON from AssetLoader and pass it to
 * the parsers.
 */
#include "engine/animation/AnimAssets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/data/AssetLoader.h"

namespace fh {

namespace {

// Gives messages such as "a.json: events[2].t: expected a number". Being noreturn, it lets callers
// use a value right after its check, with no else branch.
[[noreturn]] void Fail(const std::string& path, const std::string& where, const std::string& what) {
  throw DataError(path + ": " + where + ": " + what);
}

// A number a float holds: larger ones would turn into infinity.
bool IsNumber(const json& j) { return FitsFloat(j); }

// Playback faster than this is a typo, not an animation.
constexpr float kMaxStateSpeed = 1000;

// A missing key gives the fallback, but a key that is present must hold a usable number, so null
// is an error. The two checks split the failure into two messages: a number that doesn't fit a
// float, and something that is no number.
float NumberAt(const json& obj, const char* key, float fallback, const std::string& path, const std::string& where) {
  if (!obj.contains(key)) return fallback;
  const json& v = obj.at(key);
  if (v.is_number() && !IsNumber(v)) Fail(path, where + "." + key, "number out of range: " + v.dump());
  if (!IsNumber(v)) Fail(path, where + "." + key, "expected a number");
  return v.get<float>();
}

// Strict about the type: 0 and 1 are refused, and only a missing key gives the fallback.
bool BoolAt(const json& obj, const char* key, bool fallback, const std::string& path, const std::string& where) {
  if (!obj.contains(key)) return fallback;
  const json& v = obj.at(key);
  if (!v.is_boolean()) Fail(path, where + "." + key, "expected true or false");
  return v.get<bool>();
}

// required concerns only a missing key, which otherwise reads as an empty string. A key that is
// present must be a string either way.
std::string StringAt(const json& obj, const char* key, const std::string& path, const std::string& where,
                     bool required = true) {
  if (!obj.contains(key)) {
    if (required) Fail(path, where, std::string("missing \"") + key + "\"");
    return {};
  }
  const json& v = obj.at(key);
  if (!v.is_string()) Fail(path, where + "." + key, "expected a string");
  return v.get<std::string>();
}

// A missing list reads as empty; the static array gives the returned reference something lasting
// to point to. The key is appended to where without a dot, so callers pass "" at the top level and
// "curves[0]." with its dot further down.
const json& ListAt(const json& obj, const char* key, const std::string& path, const std::string& where) {
  static const json empty = json::array();
  if (!obj.contains(key)) return empty;
  const json& v = obj.at(key);
  if (!v.is_array()) Fail(path, where + key, "expected a list");
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// [r, g, b] / [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
bool ParseColor(const json& j, std::array<float, 4>& out) {
  // Starting from opaque white gives colors without an alpha part an alpha of 1.
  out = {1, 1, 1, 1};
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Only lengths 7 and 9 pass, so the digits come in pairs and s[i + 1] below stays inside the
    // string.
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    for (size_t i = 1; i < s.size(); i += 2) {
      int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      // For "#ff8000", i = 1 gives out[0] = 255 / 255 = 1, i = 3 gives out[1] = 128 / 255, about
      // 0.5, and i = 5 gives out[2] = 0; out[3] keeps its 1.
      out[(i - 1) / 2] = float(hi * 16 + lo) / 255.0f;
    }
    return true;
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!IsNumber(j[i])) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Sprite is left out of the table, so a curve can't name it; sprite tracks come from ParseFrames
// alone. When ok is false the returned Position is only a filler and must not be used.
AnimProperty PropertyFromName(const std::string& name, bool& ok) {
  static const std::pair<const char*, AnimProperty> kNames[] = {
      {"position", AnimProperty::Position},   {"scale", AnimProperty::Scale},
      {"rotation", AnimProperty::Rotation},   {"color", AnimProperty::Color},
      {"anchoredPosition", AnimProperty::AnchoredPosition},
      {"active", AnimProperty::Active},       {"colliderEnabled", AnimProperty::ColliderEnabled}};
  ok = true;
  for (auto& [n, p] : kNames)
    if (name == n) return p;
  ok = false;
  return AnimProperty::Position;
}

// Checks key times: numbers, ascending (equal times allowed: a step).
float KeyTime(const json& key, const std::string& path, const std::string& where, float previous) {
  if (!key.is_object()) Fail(path, where, "expected {\"t\": ..., ...}");
  if (!key.contains("t") || !IsNumber(key.at("t"))) Fail(path, where + ".t", "expected a number");
  float t = key.at("t").get<float>();
  if (t < 0) Fail(path, where + ".t", "time must not be negative");
  // Callers start with previous = 0 and feed each result back in: 0, 0.5, 0.5 passes, and a
  // following 0.4 fails.
  if (t < previous) Fail(path, where + ".t", "key times must be in ascending order");
  return t;
}

// Adds one sprite track to the clip. times and sprites grow together, so the same index in both
// belongs to one frame. The target may be left out and is then an empty string.
void ParseFrames(const json& frames, const std::string& path, const std::string& where, AnimClip& clip) {
  if (!frames.is_object()) Fail(path, where, "expected {\"target\": ..., \"sprites\": [...]}");
  AnimTrack track;
  track.property = AnimProperty::Sprite;
  track.target = StringAt(frames, "target", path, where, false);
  const json& sprites = ListAt(frames, "sprites", path, where + ".");
  if (sprites.empty()) Fail(path, where + ".sprites", "expected at least one frame");
  float prev = 0;
  for (size_t i = 0; i < sprites.size(); ++i) {
    std::string w = where + ".sprites[" + std::to_string(i) + "]";
    prev = KeyTime(sprites[i], path, w, prev);
    track.times.push_back(prev);
    track.sprites.push_back(StringAt(sprites[i], "sprite", path, w));
  }
  clip.tracks.push_back(std::move(track));
}

// Adds one track to the clip, its keys stored as four floats each whatever the property; dims says
// how many of them the file gave. A position key [1, 2] becomes {1, 2, 0, 0} with dims 2.
void ParseCurve(const json& curve, const std::string& path, const std::string& where, AnimClip& clip) {
  if (!curve.is_object()) Fail(path, where, "expected {\"target\", \"property\", \"keys\"}");
  AnimTrack track;
  track.target = StringAt(curve, "target", path, where, false);
  std::string prop = StringAt(curve, "property", path, where);
  bool ok;
  track.property = PropertyFromName(prop, ok);
  if (!ok)
    Fail(path, where + ".property",
         "unknown property '" + prop +
             "' (position, scale, rotation, color, anchoredPosition, active, colliderEnabled)");
  const json& keys = ListAt(curve, "keys", path, where + ".");
  if (keys.empty()) Fail(path, where + ".keys", "expected at least one key");
  float prev = 0;
  // 0 stands for "no key read yet": the first key sets the size and the later ones are held to it.
  track.dims = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string w = where + ".keys[" + std::to_string(i) + "]";
    prev = KeyTime(keys[i], path, w, prev);
    if (!keys[i].contains("value")) Fail(path, w, "missing \"value\"");
    const json& v = keys[i].at("value");
    std::array<float, 4> value{0, 0, 0, 0};
    int dims = 1;
    switch (track.property) {
      case AnimProperty::Position:
      case AnimProperty::Scale:
      case AnimProperty::AnchoredPosition: {
        // Position and scale take two or three numbers. For anchoredPosition the upper limit
        // equals the lower one, so exactly two are accepted.
        size_t maxDims = track.property == AnimProperty::AnchoredPosition ? 2 : 3;
        if (!v.is_array() || v.size() < 2 || v.size() > maxDims)
          Fail(path, w + ".value", maxDims == 2 ? "expected [x, y]" : "expected [x, y] or [x, y, z]");
        for (size_t k = 0; k < v.size(); ++k) {
          if (!IsNumber(v[k])) Fail(path, w + ".value", "expected numbers");
          value[k] = v[k].get<float>();
        }
        dims = int(v.size());
        break;
      }
      case AnimProperty::Rotation:
        if (!IsNumber(v)) Fail(path, w + ".value", "expected degrees");
        value[0] = v.get<float>();
        break;
      case AnimProperty::Color:
        if (!ParseColor(v, value)) Fail(path, w + ".value", "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"");
        // Color keys count as four numbers even without alpha, since ParseColor fills it in, so
        // "#rrggbb" and "#rrggbbaa" can be mixed in one curve.
        dims = 4;
        break;
      case AnimProperty::Active:
      case AnimProperty::ColliderEnabled:
        if (!v.is_boolean()) Fail(path, w + ".value", "expected true or false");
        // Switches share the float storage of the other properties, as 1 for true and 0 for false.
        value[0] = v.get<bool>() ? 1.0f : 0.0f;
        break;
      case AnimProperty::Sprite:
        break;
    }
    // Position keys [0, 0] and then [1, 1, 1] fail here, as 2 and 3 numbers don't match.
    if (track.dims != 0 && dims != track.dims) Fail(path, w + ".value", "all keys of a curve need the same size");
    track.dims = dims;
    track.times.push_back(prev);
    track.values.push_back(value);
  }
  clip.tracks.push_back(std::move(track));
}


}  // namespace

std::shared_ptr<const AnimClip> ParseClip(const json& j, const std::string& path) {
  if (!j.is_object()) Fail(path, "clip", "expected a JSON object");
  auto clip = std::make_shared<AnimClip>();
  clip->path = path;
  // Checked separately because NumberAt would quietly turn a missing length into its fallback of
  // 0.
  if (!j.contains("length")) Fail(path, "clip", "missing \"length\"");
  clip->length = NumberAt(j, "length", 0, path, "clip");
  if (clip->length < 0) Fail(path, "clip.length", "must not be negative");
  clip->loop = BoolAt(j, "loop", false, path, "clip");

  if (j.contains("frames")) {
    const json& frames = j.at("frames");
    // "frames" may be one object or a list of them. Each object becomes a track of its own, and
    // only the list form puts an index into error messages.
    if (frames.is_array()) {
      for (size_t i = 0; i < frames.size(); ++i)
        ParseFrames(frames[i], path, "frames[" + std::to_string(i) + "]", *clip);
    } else {
      ParseFrames(frames, path, "frames", *clip);
    }
  }
  const json& curves = ListAt(j, "curves", path, "");
  for (size_t i = 0; i < curves.size(); ++i) ParseCurve(curves[i], path, "curves[" + std::to_string(i) + "]", *clip);

  const json& events = ListAt(j, "events", path, "");
  for (size_t i = 0; i < events.size(); ++i) {
    std::string w = "events[" + std::to_string(i) + "]";
    const json& e = events[i];
    if (!e.is_object()) Fail(path, w, "expected {\"t\": ..., \"op\": ...}");
    AnimEvent ev;
    if (!e.contains("t") || !IsNumber(e.at("t"))) Fail(path, w + ".t", "expected a number");
    ev.t = e.at("t").get<float>();
    // Both ends are allowed, so an event may sit exactly at the clip's length.
    if (ev.t < 0 || ev.t > clip->length) Fail(path, w + ".t", "must lie between 0 and the clip's length");
    ev.op = StringAt(e, "op", path, w);
    if (ev.op.empty()) Fail(path, w + ".op", "must not be empty");
    clip->events.push_back(std::move(ev));
  }
  // Events may stand in the file in any order, unlike keys, which must already ascend. The stable
  // sort keeps events of equal time in their file order.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.t < b.t; });
  return clip;
}

// The order of the sections matters: conditions look up parameters, and the entry and the
// transitions look up states, so both lists must be complete by then. Nothing is returned unless
// the whole controller passes.
std::shared_ptr<const AnimController> ParseController(const json& j, const std::string& path,
                                                      const ClipLoader& loadClip) {
  if (!j.is_object()) Fail(path, "controller", "expected a JSON object");
  auto c = std::make_shared<AnimController>();
  c->path = path;

  const json& params = ListAt(j, "parameters", path, "");
  for (size_t i = 0; i < params.size(); ++i) {
    std::string w = "parameters[" + std::to_string(i) + "]";
    const json& p = params[i];
    if (!p.is_object()) Fail(path, w, "expected {\"name\", \"type\"}");
    AnimParamDef def;
    def.name = StringAt(p, "name", path, w);
    // Lookups by name return the first match, so a second parameter of the same name could never
    // be reached.
    if (c->parameter(def.name)) Fail(path, w + ".name", "parameter '" + def.name + "' is declared twice");
    std::string type = StringAt(p, "type", path, w);
    if (type == "float") {
      def.type = AnimParamType::Float;
      def.defaultFloat = NumberAt(p, "default", 0, path, w);
    } else if (type == "bool") {
      def.type = AnimParamType::Bool;
      def.defaultBool = BoolAt(p, "default", false, path, w);
    } else if (type == "trigger") {
      // Triggers take no default; a "default" given for one is not read.
      def.type = AnimParamType::Trigger;
    } else {
      Fail(path, w + ".type", "unknown type '" + type + "' (float, bool, trigger)");
    }
    c->parameters.push_back(std::move(def));
  }

  const json& states = ListAt(j, "states", path, "");
  if (states.empty()) Fail(path, "states", "expected at least one state");
  for (size_t i = 0; i < states.size(); ++i) {
    std::string w = "states[" + std::to_string(i) + "]";
    const json& s = states[i];
    if (!s.is_object()) Fail(path, w, "expected {\"name\", \"clip\"}");
    AnimState st;
    st.name = StringAt(s, "name", path, w);
    if (st.name == "any") Fail(path, w + ".name", "'any' is reserved for transitions from any state");
    // This must run before the push below, or each state would find itself and count as a
    // duplicate.
    if (c->stateIndex(st.name) >= 0) Fail(path, w + ".name", "state '" + st.name + "' is declared twice");
    st.speed = NumberAt(s, "speed", 1, path, w);
    if (st.speed < 0) Fail(path, w + ".speed", "must not be negative");
    if (st.speed > kMaxStateSpeed) Fail(path, w + ".speed", "must be at most " + std::to_string(int(kMaxStateSpeed)));
    // A clip that is missing or null is accepted, so a state of a finished controller can have no
    // clip.
    if (s.contains("clip") && !s.at("clip").is_null()) {
      const json& cj = s.at("clip");
      if (cj.is_object()) {
        // An inline clip has no file of its own, so it gets a path like "hero.json
        // (states[0].clip)", which its error messages then carry.
        st.clip = ParseClip(cj, path + " (" + w + ".clip)");
      } else if (cj.is_string()) {
        std::string clipPath = cj.get<std::string>();
        try {
          // An empty loadClip falls back to reading the file directly. Errors are thrown again
          // with the controller's path and the state in front, so the message shows both who asked
          // for the clip and what is wrong in it.
          st.clip = loadClip ? loadClip(clipPath) : ReadClipFile(clipPath);
        } catch (const DataError& e) {
          Fail(path, w + ".clip", e.what());
        }
      } else {
        Fail(path, w + ".clip", "expected a clip path or an inline clip");
      }
    }
    c->states.push_back(std::move(st));
  }

  // Without "entry", c->entry keeps the default AnimController gives it. A name that is given must
  // match a state.
  if (j.contains("entry")) {
    std::string entry = StringAt(j, "entry", path, "controller");
    c->entry = c->stateIndex(entry);
    if (c->entry < 0) Fail(path, "entry", "no state named '" + entry + "'");
  }

  const json& transitions = ListAt(j, "transitions", path, "");
  for (size_t i = 0; i < transitions.size(); ++i) {
    std::string w = "transitions[" + std::to_string(i) + "]";
    const json& t = transitions[i];
    if (!t.is_object()) Fail(path, w, "expected {\"from\", \"to\", \"conditions\"}");
    AnimTransition tr;
    std::string from = StringAt(t, "from", path, w);
    // "any" is handled before the lookup because stateIndex also returns -1 for an unknown name.
    // Past this point a from of -1 means any state.
    if (from == "any") {
      tr.from = -1;
    } else {
      tr.from = c->stateIndex(from);
      if (tr.from < 0) Fail(path, w + ".from", "no state named '" + from + "'");
    }
    std::string to = StringAt(t, "to", path, w);
    tr.to = c->stateIndex(to);
    if (tr.to < 0) Fail(path, w + ".to", "no state named '" + to + "'");
    // A separate flag is needed since 0 is a valid exit time. An explicit null counts as no exit
    // time.
    if (t.contains("exitTime") && !t.at("exitTime").is_null()) {
      tr.hasExitTime = true;
      tr.exitTime = NumberAt(t, "exitTime", 0, path, w);
      if (tr.exitTime < 0) Fail(path, w + ".exitTime", "must not be negative");
    }
    tr.duration = NumberAt(t, "duration", 0, path, w);
    tr.canTransitionToSelf = BoolAt(t, "canTransitionToSelf", false, path, w);
    const json& conds = ListAt(t, "conditions", path, w + ".");
    for (size_t k = 0; k < conds.size(); ++k) {
      std::string cw = w + ".conditions[" + std::to_string(k) + "]";
      const json& cj = conds[k];
      if (!cj.is_object()) Fail(path, cw, "expected {\"param\", \"op\"}");
      AnimCondition cond;
      cond.param = StringAt(cj, "param", path, cw);
      const AnimParamDef* def = c->parameter(cond.param);
      if (!def) Fail(path, cw + ".param", "no parameter named '" + cond.param + "'");
      // The pointer from parameter() points into c->parameters, so subtracting the start of the
      // vector gives its index. This index stays right only as long as the parameters are not
      // reordered.
      cond.paramIndex = int(def - c->parameters.data());
      std::string op = StringAt(cj, "op", path, cw);
      // Each op sets the parameter type it needs, which is compared with the declared type below:
      // "greater" on a bool parameter is refused. The last branch doesn't return, so needs is set
      // whenever the comparison is reached.
      AnimParamType needs;
      if (op == "greater") { cond.op = AnimCondOp::Greater; needs = AnimParamType::Float; }
      else if (op == "less") { cond.op = AnimCondOp::Less; needs = AnimParamType::Float; }
      else if (op == "equals") { cond.op = AnimCondOp::Equals; needs = AnimParamType::Float; }
      else if (op == "notEqual") { cond.op = AnimCondOp::NotEqual; needs = AnimParamType::Float; }
      else if (op == "true") { cond.op = AnimCondOp::True; needs = AnimParamType::Bool; }
      else if (op == "false") { cond.op = AnimCondOp::False; needs = AnimParamType::Bool; }
      else if (op == "trigger") { cond.op = AnimCondOp::Trigger; needs = AnimParamType::Trigger; }
      else Fail(path, cw + ".op", "unknown op '" + op + "' (greater, less, equals, notEqual, true, false, trigger)");
      if (def->type != needs)
        Fail(path, cw + ".op", "op '" + op + "' does not fit the type of parameter '" + cond.param + "'");
      if (needs == AnimParamType::Float) {
        // Only the float ops use "value". It is checked for here because NumberAt would read a
        // missing one as 0.
        if (!cj.contains("value")) Fail(path, cw, "missing \"value\"");
        cond.value = NumberAt(cj, "value", 0, path, cw);
      }
      tr.conditions.push_back(std::move(cond));
    }
    if (tr.conditions.empty() && !tr.hasExitTime)
      Fail(path, w, "a transition needs conditions or an exit time");
    c->transitions.push_back(std::move(tr));
  }
  return c;
}

// Returns -1 when there is no such state. ParseController also calls it on the half-filled list to
// find duplicates.
int AnimController::stateIndex(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// The result points into parameters and is valid only until that vector grows; null means no such
// parameter.
const AnimParamDef* AnimController::parameter(const std::string& name) const {
  for (auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

namespace {
const json& ReadJson(const std::string& path) {
  // An empty clip path in a state ends up here when no loader is given; ParseController then adds
  // the state's place to this short message.
  if (path.empty()) throw DataError("empty asset path");
  return AssetLoader::Current().Json(path);
}
}  // namespace

std::shared_ptr<const AnimClip> ReadClipFile(const std::string& path) { return ParseClip(ReadJson(path), path); }

// ParseController goes on reading this JSON by reference while its states load clip files, without
// a loadClip through the same AssetLoader. Loading another file must therefore leave earlier JSON
// in place.
std::shared_ptr<const AnimController> ReadControllerFile(const std::string& path, const ClipLoader& loadClip) {
  return ParseController(ReadJson(path), path, loadClip);
}

}  // namespace fh
