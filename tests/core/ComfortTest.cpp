// The comfort options as the engine keeps them: written with their defaults
// on a fresh store, held to their ranges when read whatever the store
// holds, the key map's text, and the game speed and frame cap on the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Comfort.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/store/SettingsStore.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

TEST(Comfort, AFreshStoreGetsEveryOptionWithItsDefault) {
  Engine e(test::HeadlessOptions());
  const json s = e.store().Dump();
  const json expected = {{"leftHanded", 0},      {"joystickSize", 1.0}, {"joystickDeadZone", 0.1},
                         {"uiScale", 1.0},       {"screenShake", 1},    {"flashes", 1},
                         {"damageNumbers", 1},   {"vibration", 1},      {"gameSpeed", 1.0},
                         {"fpsCap", 60},         {"keyMap", "up=W,down=S,left=A,right=D,ability=Space,pause=Escape"}};
  for (auto& [key, value] : expected.items()) {
    ASSERT_TRUE(s.contains(key)) << key;
    if (value.is_number_float()) {
      EXPECT_TRUE(s[key].is_number_float()) << key << " is stored as a float";
      EXPECT_NEAR(s[key].get<double>(), value.get<double>(), 1e-6) << key;
    } else {
      EXPECT_EQ(s[key], value) << key;
    }
  }
}

TEST(Comfort, AStoredValueIsKeptWhenTheEngineStartsAgain) {
  SettingsStore store("");
  store.SetFloat("uiScale", 1.4f);
  Comfort::WriteDefaults(store);
  EXPECT_FLOAT_EQ(store.GetFloat("uiScale"), 1.4f);
}

// Whatever a hand-edited file or an import holds, a read is within range.
TEST(Comfort, ReadsAreHeldToTheirRanges) {
  struct Case { const char* key; SettingsStore::Value stored; float read; };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"uiScale", 3.0f, 1.6f},          {"uiScale", 0.1f, 0.8f},       {"uiScale", 2, 1.6f},
      {"uiScale", nan, 1},              {"uiScale", -inf, 0.8f},       {"uiScale", std::string("big"), 1},
      {"joystickSize", 1.25f, 1.25f},   {"joystickDeadZone", 0.9f, 0.5f}, {"joystickDeadZone", -1.0f, 0},
      {"gameSpeed", 0.1f, 0.5f},        {"gameSpeed", 0, 0.5f},        {"gameSpeed", 7.0f, 1},
      {"leftHanded", 5, 1},             {"leftHanded", -3, 0},         {"leftHanded", 0.6f, 1},
      {"vibration", std::string("0"), 1},
      {"fpsCap", 30, 30},               {"fpsCap", 0, 30},             {"fpsCap", 44, 30},
      {"fpsCap", 45, 60},               {"fpsCap", 144, 60},           {"fpsCap", 30.0f, 30},
  };
  for (const Case& c : cases) {
    SettingsStore store("");
    std::visit([&](auto&& v) {
      using V = std::decay_t<decltype(v)>;
      if constexpr (std::is_same_v<V, int>) store.SetInt(c.key, v);
      else if constexpr (std::is_same_v<V, float>) store.SetFloat(c.key, v);
      else store.SetString(c.key, v);
    }, c.stored);
    EXPECT_FLOAT_EQ(Comfort::Read(store, *Comfort::Find(c.key)), c.read) << c.key << " " << json(store.Dump()[c.key]);
  }
}

TEST(Comfort, KeyMapText) {
  using K = std::vector<std::string>;
  struct Case { const char* text; K keys; };
  const K def = Comfort::DefaultKeys();
  const Case cases[] = {
      {"up=W,down=S,left=A,right=D,ability=Space,pause=Escape", def},
      {"up=Up,down=Down,left=Left,right=Right,ability=Left Shift,pause=P", {"Up", "Down", "Left", "Right", "Left Shift", "P"}},
      {"pause=P,up=I", {"I", "S", "A", "D", "Space", "P"}},         // any order; the missing keep their default
      {"up=W,down=S,left=A,right=D,ability=,,pause==", {"W", "S", "A", "D", ",", "="}},  // "," and "=" are keys too
      {"up=,down=S", def},                                              // empty: the default
      {"up=K,up=L", def},                                               // named twice: the default
      {"", def},
      {"nonsense", def},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Comfort::ParseKeyMap(c.text), c.keys) << c.text;
    EXPECT_EQ(Comfort::ParseKeyMap(Comfort::FormatKeyMap(c.keys)), c.keys) << "round trip of " << c.text;
  }
}

// The player's game speed multiplies the game's own time scale: game time
// runs at half speed, the game still sees its own scale, and 0 still freezes.
TEST(Comfort, GameSpeedIsAFactorOnTheGamesTimeScale) {
  Engine e(test::HeadlessOptions());
  e.store().SetFloat("gameSpeed", 0.5f);
  test::Frames(e, 120);
  EXPECT_NEAR(Time::time(), 1.0, 1e-4);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_NEAR(Time::deltaTime(), 0.5f / 60, 1e-6);
  EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
  Time::setTimeScale(0);
  test::Frames(e, 60);
  EXPECT_NEAR(Time::time(), 1.0, 1e-4) << "frozen";
  Time::setTimeScale(2);
  test::Frames(e, 60);
  EXPECT_NEAR(Time::time(), 2.0, 1e-4) << "scale 2 at speed 0.5";
  e.store().SetFloat("gameSpeed", 1.0f);  // at once
  test::Frames(e, 60);
  EXPECT_NEAR(Time::time(), 4.0, 1e-4);
}

// Under a 30 fps cap a 1/30 s frame is two game frames of 1/60 s; a 1/60 s
// frame stays one, capped or not.
TEST(Comfort, FrameCapSplitsLongFramesInTwo) {
  Engine e(test::HeadlessOptions());
  e.store().SetInt("fpsCap", 30);
  e.RunFrame(1.0f / 30);
  EXPECT_EQ(Time::frameCount(), 2);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 60, 1e-6);
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(Time::frameCount(), 3);
  e.store().SetInt("fpsCap", 60);
  e.RunFrame(1.0f / 30);
  EXPECT_EQ(Time::frameCount(), 4);
  EXPECT_NEAR(Time::time(), 2.0 / 30 + 1.0 / 60, 1e-5);
}

}  // namespace
}  // namespace fh
