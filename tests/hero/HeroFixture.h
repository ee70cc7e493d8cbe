#pragma once
// A small game scene for hero tests: the fixture "boss" scene holds a camera
// with CamScript, a joystick, the real death screen and the HUD widgets the
// hero looks up by name, but no arena and no character manager, so each
// test places the hero it needs. The fixture's hero templates are the game's
// hero objects with plain pictures in place of the weapons: the weapons'
// behaviours stay out of these tests, which set the weapons' statics
// themselves (the walk scenario runs the real templates).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/store/SettingsStore.h"
#include "hero/PlayerScript.h"
#include "tests/core/TestSupport.h"

namespace fh::test {

class HeroTest : public ::testing::Test {
 protected:
  static constexpr float kStep = 0.02f;  // one physics tick per frame

  void SetUp() override { Boot(); }
  void TearDown() override {
    engine.reset();
    Input::state() = Input::State{};
  }

  // A fresh engine on the fixture scene; the store may be preset in between.
  void Boot() {
    engine.reset();
    engine.emplace(HeadlessOptions(FH_TEST_FIXTURES "/hero"));
    Input::state() = Input::State{};
  }
  void Load() { engine->LoadSceneNow("boss"); }

  // Copies a hero template ("warrior", "spearman", "enchanter",
  // "cyborg") into the scene; it starts on the next frame.
  PlayerScript& Place(const std::string& hero, Vec3 at = {}) {
    GameObject* o = Scene::Instantiate(TemplateRef{"templates/heroes/hero_" + hero}, at, 0);
    return *o->GetComponent<PlayerScript>();
  }

  void Frames(int n = 1, float dt = kStep) {
    for (int i = 0; i < n; ++i) engine->RunFrame(dt);
  }
  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f)); }

  static void Joystick(float x, float y) {
    Input::state().hasJoystickOverride = true;
    Input::state().joystickOverride = Vec2(x, y);
  }
  static void Release() { Joystick(0, 0); }

  SettingsStore& store() { return engine->store(); }

  std::optional<Engine> engine;
};

}  // namespace fh::test
