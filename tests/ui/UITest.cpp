#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Input.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "tests/core/TestSupport.h"

namespace fh {

// Counts the operations that the fixture's widgets call.
class UiCounter : public Behaviour {
 public:
  int hits = 0, hits2 = 0, changes = 0, pauses = 0, resumes = 0;
  void Hit() { ++hits; }
  void Hit2() { ++hits2; }
  void Changed() { ++changes; }
  void Pause() { ++pauses; }
  void Resume() { ++resumes; }
  static void Describe(TypeBuilder<UiCounter>& t) {
    t.op("Hit", &UiCounter::Hit).op("Hit2", &UiCounter::Hit2).op("Changed", &UiCounter::Changed);
    t.op("Pause", &UiCounter::Pause).op("Resume", &UiCounter::Resume);
  }
};
FH_REGISTER(UiCounter)

namespace {

const std::string kFixtures = FH_TEST_FIXTURES "/ui";

// The widgets scene on the headless 1280x720 screen (scale 1): "Go" is
// centred at (960, 540), the slider spans x 760..1160 at y 360, the
// joystick zone is the left half, "Pause" the top-right 80x80 corner.
class Widgets : public ::testing::Test {
 protected:
  Widgets() : e(test::HeadlessOptions(kFixtures)) {
    e.LoadSceneNow("widgets");
    counter = Scene::FindActive("Counter")->GetComponent<UiCounter>();
    joystick = Scene::FindObjectOf<Joystick>();
    slider = Scene::FindActive("Volume")->GetComponent<Slider>();
    e.RunFrame(1.0f / 60);
  }
  void Down(Vec2 p) {
    auto& in = Input::state();
    in.pointer = p;
    in.pressed = in.held = true;
    e.RunFrame(1.0f / 60);
  }
  void Move(Vec2 p) {
    Input::state().pointer = p;
    e.RunFrame(1.0f / 60);
  }
  void Up(Vec2 p) {
    auto& in = Input::state();
    in.pointer = p;
    in.held = false;
    in.released = true;
    e.RunFrame(1.0f / 60);
  }
  void Tap(Vec2 p) { Down(p); Up(p); }
  void Key(Vec2 axes) {
    Input::state().axes = axes;
  }
  Canvas* CanvasOf(const char* name) { return Scene::FindActive(name)->GetComponent<Canvas>(); }

  Engine e;
  UiCounter* counter = nullptr;
  Joystick* joystick = nullptr;
  Slider* slider = nullptr;
};

TEST_F(Widgets, TapCallsEveryOperationOfTheButtonOnceOnRelease) {
  Down({960, 540});
  EXPECT_EQ(counter->hits, 0);  // a press is not a click yet
  EXPECT_TRUE(Scene::FindActive("Go")->GetComponent<Button>()->held());
  Up({960, 540});
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(counter->hits2, 1);
  // The label over the button hands the press on to it.
  Tap({880, 520});
  EXPECT_EQ(counter->hits, 2);
}

TEST_F(Widgets, PressThatSlidesOffTheButtonDoesNotClick) {
  Down({960, 540});
  Move({960, 650});
  EXPECT_FALSE(Scene::FindActive("Go")->GetComponent<Button>()->held());
  Up({960, 650});
  EXPECT_EQ(counter->hits, 0);
  // Sliding back on before the release clicks after all.
  Down({960, 540});
  Move({960, 650});
  Move({970, 545});
  Up({970, 545});
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(Widgets, ButtonThatIsNotInteractableIgnoresTapsAndPress) {
  auto* b = Scene::FindActive("Go")->GetComponent<Button>();
  b->interactable = false;
  Tap({960, 540});
  b->Press();
  EXPECT_EQ(counter->hits, 0);
  b->interactable = true;
  b->Press();
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(Widgets, SliderDragFollowsThePointerAndNotifiesOnEveryChange) {
  Down({760, 360});  // left end
  EXPECT_FLOAT_EQ(slider->value, 0);
  EXPECT_EQ(counter->changes, 1);
  Move({1060, 360});  // three quarters
  EXPECT_FLOAT_EQ(slider->value, 7.5f);
  EXPECT_EQ(counter->changes, 2);
  Move({1060, 300});  // only the x position counts: no change, no call
  EXPECT_EQ(counter->changes, 2);
  Move({2000, 360});  // beyond the end: clamped
  EXPECT_FLOAT_EQ(slider->value, 10);
  Up({2000, 360});
  EXPECT_EQ(counter->changes, 3);
  Move({760, 360});  // released: moving no longer drags
  EXPECT_FLOAT_EQ(slider->value, 10);
}

TEST_F(Widgets, SetValueClampsAndNotifiesOnlyOnChange) {
  struct Case { float set; float want; int calls; };
  const Case cases[] = {{5, 5, 0}, {7, 7, 1}, {-3, 0, 1}, {0, 0, 0}, {42, 10, 1}, {NAN, 10, 0}};
  for (const Case& c : cases) {
    int before = counter->changes;
    slider->setValue(c.set);
    EXPECT_FLOAT_EQ(slider->value, c.want) << c.set;
    EXPECT_EQ(counter->changes - before, c.calls) << c.set;
  }
  slider->setMaxValue(4);  // lowering the maximum pulls the value down and tells
  EXPECT_FLOAT_EQ(slider->value, 4);
  EXPECT_EQ(counter->changes, 3 + 1);
  slider->wholeNumbers = true;
  slider->setValue(2.6f);
  EXPECT_FLOAT_EQ(slider->value, 3);
}

TEST_F(Widgets, JoystickAppearsUnderTheThumbAndFollowsIt) {
  Down({300, 400});
  EXPECT_TRUE(joystick->dragging());
  EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);  // centred where the thumb landed
  EXPECT_FLOAT_EQ(joystick->Vertical(), 0);
  Move({350, 400});
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, 1e-5);
  Move({300, 300});  // up on screen is +y
  EXPECT_NEAR(joystick->Vertical(), 1, 1e-5);
  EXPECT_NEAR(joystick->Horizontal(), 0, 1e-5);
  Move({600, 700});  // far beyond the radius: limited to length 1
  Vec2 v = joystick->Value();
  EXPECT_NEAR(v.length(), 1, 1e-5);
  EXPECT_NEAR(v.x, 0.7071f, 1e-3);
  EXPECT_NEAR(v.y, -0.7071f, 1e-3);
  Up({600, 700});
  EXPECT_FALSE(joystick->dragging());
  EXPECT_EQ(joystick->Value(), Vec2(0, 0));
}

TEST_F(Widgets, JoystickIgnoresPressesOutsideItsZone) {
  Down({900, 100});  // right half, on nothing
  EXPECT_FALSE(joystick->dragging());
  Move({300, 400});
  EXPECT_EQ(joystick->Value(), Vec2(0, 0));
}

TEST(Joystick, OffsetToValueWithLimitDeadZoneAndSnapping) {
  struct Case { Vec2 offset; float dead; bool sx, sy; Vec2 want; };
  const Case cases[] = {
      {{45, 0}, 0, false, false, {0.5f, 0}},
      {{0, -180}, 0, false, false, {0, -1}},       // limited to the radius
      {{60, 80}, 0, false, false, {0.6f, 0.8f}},   // on the radius exactly
      {{9, 0}, 0.2f, false, false, {0, 0}},        // inside the dead zone
      {{27, 0}, 0.2f, false, false, {0.3f, 0}},
      {{20, 60}, 0, true, false, {0, 60 / 90.0f}}, // 18 degrees off the vertical: x snaps to 0
      {{30, 60}, 0, true, false, {1, 60 / 90.0f}}, // 27 degrees off: x snaps to 1
      {{60, 30}, 0, true, false, {1, 30 / 90.0f}},
      {{-60, -50}, 0, true, true, {-1, -1}},       // a diagonal: eight directions
      {{80, 20}, 0, true, true, {1, 0}},           // within 22.5 degrees of the x axis
      {{0, 0}, 0, true, true, {0, 0}},
  };
  for (const Case& c : cases) {
    Vec2 v = Joystick::FromOffset(c.offset, 90, c.dead, c.sx, c.sy);
    EXPECT_NEAR(v.x, c.want.x, 1e-4) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(v.y, c.want.y, 1e-4) << c.offset.x << "," << c.offset.y;
  }
}

TEST_F(Widgets, KeysDriveTheJoystickUnlessAThumbOrAnOverrideDoes) {
  Key({1, 0});
  EXPECT_FLOAT_EQ(joystick->Horizontal(), 1);
  Key({1, 1});  // a diagonal on keys is a full push, not a longer one
  EXPECT_NEAR(joystick->Horizontal(), 0.7071f, 1e-3);
  EXPECT_NEAR(joystick->Vertical(), 0.7071f, 1e-3);
  joystick->snapX = joystick->snapY = true;
  EXPECT_FLOAT_EQ(joystick->Horizontal(), 1);
  EXPECT_FLOAT_EQ(joystick->Vertical(), 1);
  joystick->snapX = joystick->snapY = false;

  Down({300, 400});  // the thumb takes over from the keys
  Move({300, 355});
  EXPECT_FLOAT_EQ(joystick->Horizontal(), 0);
  EXPECT_NEAR(joystick->Vertical(), 0.45f, 1e-5);

  Input::state().hasJoystickOverride = true;  // a scenario's values come first
  Input::state().joystickOverride = {-0.25f, 0.5f};
  EXPECT_FLOAT_EQ(joystick->Horizontal(), -0.25f);
  EXPECT_FLOAT_EQ(joystick->Vertical(), 0.5f);
}

TEST_F(Widgets, DisabledCanvasTakesNoInputAndAnEnabledOneBlocksWhatIsBelow) {
  CanvasOf("HUD")->enabled = false;
  Tap({960, 540});
  Down({300, 400});
  Move({350, 400});
  EXPECT_EQ(counter->hits, 0);
  EXPECT_FALSE(joystick->dragging());
  Up({350, 400});

  CanvasOf("HUD")->enabled = true;
  CanvasOf("Overlay")->enabled = true;  // its full-screen shade lies over the HUD
  Tap({960, 540});
  Down({300, 400});
  EXPECT_EQ(counter->hits, 0);
  EXPECT_FALSE(joystick->dragging());
  Up({300, 400});
  Tap({640, 360});
  EXPECT_EQ(counter->resumes, 1);
}

TEST_F(Widgets, CanvasDisabledDuringAPressCancelsTheClick) {
  Down({960, 540});
  CanvasOf("HUD")->enabled = false;
  Move({960, 540});
  CanvasOf("HUD")->enabled = true;
  Up({960, 540});
  EXPECT_EQ(counter->hits, 0);
}

TEST_F(Widgets, PauseKeyPressesTheTopmostShownPauseButton) {
  auto pause = [&] {
    Input::state().pause = true;
    e.RunFrame(1.0f / 60);
  };
  pause();
  EXPECT_EQ(counter->pauses, 1);
  CanvasOf("Overlay")->enabled = true;  // the resume button now lies on top
  pause();
  EXPECT_EQ(counter->pauses, 1);
  EXPECT_EQ(counter->resumes, 1);
  // A screen over the pause button without a pause key of its own (the
  // death screen) takes the key from none.
  Scene::FindActive("Resume")->GetComponent<Button>()->pauseKey = false;
  pause();
  EXPECT_EQ(counter->pauses, 1);
  EXPECT_EQ(counter->resumes, 1);
  CanvasOf("Overlay")->enabled = false;
  Scene::FindActive("Pause")->SetActive(false);  // no pause button shown: nothing happens
  pause();
  EXPECT_EQ(counter->pauses, 1);
  EXPECT_EQ(counter->resumes, 1);
}

// The service keeps each object's widget parts itself: a part added to an
// object already in the scene counts from the next frame on, and a removed
// object's parts leave with it.
TEST_F(Widgets, PartsAddedOrRemovedInTheSceneJoinOrLeaveTheInput) {
  GameObject* label = Scene::FindActive("Go Label");  // an image over "Go"
  auto* own = label->AddComponent<Button>();
  own->onClick.push_back(OpCall{&counter->gameObject(), "Hit"});
  Tap({960, 540});
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(counter->hits2, 0);  // the label's own button took the tap, not "Go"

  Scene::Remove(label);
  Tap({960, 540});
  EXPECT_EQ(counter->hits, 2);
  EXPECT_EQ(counter->hits2, 1);  // "Go" again
  for (const UIElement& el : e.GetSystem<UISystem>()->Layout({1280, 720})) EXPECT_NE(el.object, label);
}

TEST_F(Widgets, LayoutFollowsAnchorsAndScalesWithTheScreen) {
  struct Case { Vec2 screen; const char* object; PixelRect want; };
  const Case cases[] = {
      {{1280, 720}, "Go", {860, 500, 200, 80}},
      {{1280, 720}, "Pause", {1180, 20, 80, 80}},
      {{1280, 720}, "Go Label", {870, 510, 180, 60}},
      {{2560, 1440}, "Go", {1720, 1000, 400, 160}},   // twice the reference: twice the size
      {{2560, 1440}, "Zone", {0, 0, 1280, 1440}},     // stretched with its anchors
      {{1280, 1440}, "Pause", {1280 - 20 * 1.41421f - 80 * 1.41421f, 20 * 1.41421f, 80 * 1.41421f, 80 * 1.41421f}},
  };
  auto* ui = e.GetSystem<UISystem>();
  for (const Case& c : cases) {
    auto els = ui->Layout(c.screen);
    const UIElement* found = nullptr;
    for (auto& el : els)
      if (el.object->name == c.object) found = &el;
    ASSERT_NE(found, nullptr) << c.object;
    EXPECT_NEAR(found->rect.x, c.want.x, 0.01) << c.object << " at " << c.screen.x;
    EXPECT_NEAR(found->rect.y, c.want.y, 0.01) << c.object << " at " << c.screen.x;
    EXPECT_NEAR(found->rect.w, c.want.w, 0.01) << c.object << " at " << c.screen.x;
    EXPECT_NEAR(found->rect.h, c.want.h, 0.01) << c.object << " at " << c.screen.x;
  }
}

// A fitting canvas keeps the whole reference rectangle on the screen: it
// scales by the smaller of the two ratios, whatever the shape.
TEST_F(Widgets, AFittingCanvasScalesByTheTighterSide) {
  Scene::FindActive("HUD")->GetComponent<Canvas>()->fit = true;
  struct Case { Vec2 screen; float scale; };
  const Case cases[] = {{{844, 390}, 390.0f / 720}, {{1024, 768}, 0.8f}, {{1280, 720}, 1}, {{2560, 1440}, 2}};
  for (const Case& c : cases) {
    for (const UIElement& el : e.GetSystem<UISystem>()->Layout(c.screen)) {
      if (el.object->name == "Go") {
        EXPECT_NEAR(el.rect.w, 200 * c.scale, 0.01) << c.screen.x;
      }
      if (el.object->name == "Pause") {
        EXPECT_NEAR(el.rect.x + el.rect.w, c.screen.x - 20 * c.scale, 0.01) << c.screen.x;
        EXPECT_NEAR(el.rect.y, 20 * c.scale, 0.01) << c.screen.x;
      }
    }
  }
}

// A UI scale that would push a widget off the screen is held where it just
// stays on: "Go", 200 wide, moved 200 right of its anchor at 960, ends at
// 960 + 300 f, on the 1280 screen up to f = 16/15. Every canvas grows by
// the same held factor.
TEST_F(Widgets, AUiScaleWithoutRoomIsHeldWhereEverythingStaysOnTheScreen) {
  Scene::FindActive("Go")->GetComponent<RectTransform>()->anchoredPosition = {200, 0};
  e.store().SetFloat("uiScale", 1.6f);
  float go = 0, pause = 0;
  for (const UIElement& el : e.GetSystem<UISystem>()->Layout({1280, 720})) {
    if (el.object->name == "Go") {
      go = el.rect.w;
      EXPECT_LE(el.rect.x + el.rect.w, 1280.5f);
    }
    if (el.object->name == "Pause") pause = el.rect.w;
  }
  EXPECT_NEAR(go, 200 * 16 / 15.0f, 1);
  EXPECT_NEAR(pause, 80 * 16 / 15.0f, 0.5f);
}

TEST_F(Widgets, LocalScaleAndPositionMoveAWidgetAndItsChildren) {
  auto& tr = Scene::FindActive("Go")->transform();
  tr.localScale = {2, 2, 1};
  tr.localPosition = {-100, 0, 0};
  auto els = e.GetSystem<UISystem>()->Layout({1280, 720});
  for (auto& el : els) {
    if (el.object->name == "Go") {
      EXPECT_NEAR(el.rect.x, 860 - 100 - 100, 0.01);
      EXPECT_NEAR(el.rect.w, 400, 0.01);
    }
    if (el.object->name == "Go Label") {
      EXPECT_NEAR(el.rect.w, 400 - 40, 0.01);  // the child's offsets scale too
      EXPECT_NEAR(el.scale, 2, 1e-5);
    }
  }
}

TEST(UiSceneData, OperationCallsAndChoicesAreCheckedWhenTheSceneLoads) {
  struct Case { const char* scene; const char* mentions[3]; };
  const Case cases[] = {
      {"bad_op", {"Button.onClick", "Explode", "Counter"}},
      {"bad_target", {"Slider.onValueChanged", "Nobody", "bad_target"}},
      {"bad_align", {"Text.align", "middle", "Label"}},
  };
  for (const Case& c : cases) {
    Engine e(test::HeadlessOptions(kFixtures));
    try {
      e.LoadSceneNow(c.scene);
      ADD_FAILURE() << c.scene << " loaded";
    } catch (const DataError& err) {
      for (const char* m : c.mentions) EXPECT_NE(std::string(err.what()).find(m), std::string::npos) << err.what();
    }
  }
}

TEST_F(Widgets, DumpShowsWidgetState) {
  slider->setValue(2);
  CanvasOf("Overlay")->enabled = true;
  json d = e.Dump();
  bool sawSlider = false, sawCanvas = false;
  for (auto& o : d["objects"]) {
    for (auto& c : o["components"]) {
      if (c["type"] == "Slider") {
        EXPECT_EQ(c["value"], 2.0f);
        EXPECT_EQ(c["maxValue"], 10.0f);
        sawSlider = true;
      }
      if (c["type"] == "Canvas" && o["name"] == "Overlay") {
        EXPECT_EQ(c["enabled"], true);
        sawCanvas = true;
      }
    }
  }
  EXPECT_TRUE(sawSlider && sawCanvas);
}

}  // namespace
}  // namespace fh
