#pragma once
// The player's comfort options: how the game is shown, felt and steered,
// never a rule of the game. Each is a settings key, written with its
// default when the engine starts on a store that lacks it, and read (and
// held to its range) wherever it applies, so a change counts at once.
// A stored value of the wrong kind or out of range never fails: numbers are
// clamped, anything else reads as the default.
#include <string>
#include <vector>

namespace fh {

class SettingsStore;

struct Comfort {
  static constexpr const char* kLeftHanded = "leftHanded";
  static constexpr const char* kJoystickSize = "joystickSize";
  static constexpr const char* kJoystickDeadZone = "joystickDeadZone";
  static constexpr const char* kUiScale = "uiScale";
  static constexpr const char* kScreenShake = "screenShake";
  static constexpr const char* kFlashes = "flashes";
  static constexpr const char* kDamageNumbers = "damageNumbers";
  static constexpr const char* kVibration = "vibration";
  static constexpr const char* kGameSpeed = "gameSpeed";
  static constexpr const char* kFpsCap = "fpsCap";
  static constexpr const char* kKeyMap = "keyMap";

  // A numeric option: stored as an int (`whole`) or a float; `step` is what
  // one press of the page's arrows changes (for fpsCap the values are
  // min and max alone).
  struct Option {
    const char* key;
    bool whole;
    float min, max, def, step;
  };
  static const std::vector<Option>& Options();
  static const Option* Find(const std::string& key);
  // The value of a numeric option from a store: clamped to its range; the
  // default when absent, not a number or NaN. fpsCap reads as 30 or 60.
  static float Read(const SettingsStore& store, const Option& o);
  // Writes every option that the store lacks with its default.
  static void WriteDefaults(SettingsStore& store);

  // The current engine's values (defaults without an engine).
  static float Value(const char* key);
  static bool leftHanded() { return Value(kLeftHanded) != 0; }
  static float joystickSize() { return Value(kJoystickSize); }
  static float joystickDeadZone() { return Value(kJoystickDeadZone); }
  static float uiScale() { return Value(kUiScale); }
  static bool screenShake() { return Value(kScreenShake) != 0; }
  static bool flashes() { return Value(kFlashes) != 0; }
  static bool damageNumbers() { return Value(kDamageNumbers) != 0; }
  static bool vibration() { return Value(kVibration) != 0; }
  static float gameSpeed() { return Value(kGameSpeed); }
  static int fpsCap() { return static_cast<int>(Value(kFpsCap)); }

  // The desktop keys, in this order.
  enum Action { kUp, kDown, kLeft, kRight, kAbility, kPause, kActionCount };
  static const char* ActionName(int action);  // "up", "down", ... "pause"
  static const std::vector<std::string>& DefaultKeys();  // key names, by action
  // "up=W,down=S,left=A,right=D,ability=Space,pause=P": names as the
  // platform layer writes them (a key name may itself be ","). Actions
  // missing from the text, or named twice, keep their default.
  static std::vector<std::string> ParseKeyMap(const std::string& text);
  static std::string FormatKeyMap(const std::vector<std::string>& keys);
  static std::vector<std::string> keys();  // the current engine's key map
};

}  // namespace fh
