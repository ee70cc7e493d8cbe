/*
 * Turns stored settings into comfort values that can be used directly, with one table supplying
 * range and default for the numeric ones. Value finds the table row and passes it with the current
 * engine's store to Read, so nothing is cached and the next call sees a changed setting. The key
 * map is a single string, split and joined by ParseKeyMap and FormatKeyMap.
 */
#include "engine/core/Comfort.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"

namespace fh {

const std::vector<Comfort::Option>& Comfort::Options() {
  // Columns: key, whole, min, max, default, step. A row is enough for Read, Value and
  // WriteDefaults to handle an option.
  static const std::vector<Option> options = {
      {kLeftHanded, true, 0, 1, 0, 1},
      {kJoystickSize, false, 0.6f, 1.6f, 1, 0.1f},
      {kJoystickDeadZone, false, 0, 0.5f, 0.1f, 0.05f},
      {kUiScale, false, 0.8f, 1.6f, 1, 0.1f},
      {kScreenShake, true, 0, 1, 1, 1},
      {kFlashes, true, 0, 1, 1, 1},
      {kDamageNumbers, true, 0, 1, 1, 1},
      {kVibration, true, 0, 1, 1, 1},
      {kGameSpeed, false, 0.5f, 1, 1, 0.1f},
      {kFpsCap, true, 30, 60, 60, 30},
  };
  return options;
}

const Comfort::Option* Comfort::Find(const std::string& key) {
  for (const Option& o : Options())
    if (key == o.key) return &o;
  return nullptr;
}

float Comfort::Read(const SettingsStore& store, const Option& o) {
  const auto it = store.values().find(o.key);
  if (it == store.values().end()) return o.def;
  float v;
  if (const int* i = std::get_if<int>(&it->second)) v = static_cast<float>(*i);
  else if (const float* f = std::get_if<float>(&it->second)) v = *f;
  else return o.def;
  // NaN must go before the clamp: its comparisons are false, so it would pass through unchanged.
  if (std::isnan(v)) return o.def;
  if (o.whole) v = std::round(v);
  // Snaps to the nearer cap: 44 gives 30, 45 gives 60.
  if (o.key == std::string(kFpsCap)) return v < 45 ? 30 : 60;
  return v < o.min ? o.min : v > o.max ? o.max : v;
}

void Comfort::WriteDefaults(SettingsStore& store) {
  for (const Option& o : Options()) {
    // A present key stays as it is, even with a bad value; Read copes with that.
    if (store.HasKey(o.key)) continue;
    if (o.whole) store.SetInt(o.key, static_cast<int>(o.def));
    else store.SetFloat(o.key, o.def);
  }
  if (!store.HasKey(kKeyMap)) store.SetString(kKeyMap, FormatKeyMap(DefaultKeys()));
}

float Comfort::Value(const char* key) {
  const Option* o = Find(key);
  if (!o) return 0;
  if (!Engine::HasCurrent()) return o->def;
  return Read(Engine::Current().store(), *o);
}

// ---- key map

const char* Comfort::ActionName(int action) {
  static const char* const names[kActionCount] = {"up", "down", "left", "right", "ability", "pause"};
  return action >= 0 && action < kActionCount ? names[action] : "";
}

const std::vector<std::string>& Comfort::DefaultKeys() {
  static const std::vector<std::string> keys = {"W", "S", "A", "D", "Space", "Escape"};
  return keys;
}

std::vector<std::string> Comfort::ParseKeyMap(const std::string& text) {
  std::vector<std::string> keys = DefaultKeys();
  std::vector<bool> seen(kActionCount, false);
  // Where each "name=" starts: at the beginning or right after a comma.
  struct Mark { size_t at, valueAt; int action; };
  std::vector<Mark> marks;
  // A comma alone does not end a value, since it may be a key name; only a known "name=" after a
  // comma does. In "up=,,down=S" the marks are at 0 and 5, so up gets the text from 3 to 4, which
  // is ",".
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && text[i - 1] != ',') continue;
    for (int a = 0; a < kActionCount; ++a) {
      const std::string head = std::string(ActionName(a)) + "=";
      if (text.compare(i, head.size(), head) == 0) marks.push_back({i, i + head.size(), a});
    }
  }
  for (size_t m = 0; m < marks.size(); ++m) {
    const size_t end = m + 1 < marks.size() ? marks[m + 1].at - 1 : text.size();
    if (end < marks[m].valueAt) continue;
    std::string value = text.substr(marks[m].valueAt, end - marks[m].valueAt);
    const int a = marks[m].action;
    if (value.empty() || seen[a]) {
      seen[a] = true;
      keys[a] = DefaultKeys()[a];
      continue;
    }
    seen[a] = true;
    keys[a] = value;
  }
  return keys;
}

std::string Comfort::FormatKeyMap(const std::vector<std::string>& keys) {
  std::string out;
  for (int a = 0; a < kActionCount; ++a) {
    if (a) out += ",";
    out += std::string(ActionName(a)) + "=" + (a < static_cast<int>(keys.size()) ? keys[a] : DefaultKeys()[a]);
  }
  return out;
}

std::vector<std::string> Comfort::keys() {
  if (!Engine::HasCurrent()) return DefaultKeys();
  return ParseKeyMap(Engine::Current().store().GetString(kKeyMap, ""));
}

}  // namespace fh
