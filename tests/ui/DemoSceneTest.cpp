#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/ui/UI.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

// The demo scene with a little play: a drag on the joystick, a tap on the
// pause button, a slider drag on the panel it opens, Escape to close it.
json RunDemo() {
  Engine e(test::HeadlessOptions());
  e.LoadSceneNow("ui_demo");
  auto& in = Input::state();
  auto frame = [&](Vec2 p, bool down, bool up) {
    in.pointer = p;
    if (down) in.pressed = in.held = true;
    if (up) { in.held = false; in.released = true; }
    e.RunFrame(1.0f / 60);
  };
  test::Frames(e, 30);
  frame({300, 500}, true, false);
  for (int i = 0; i < 20; ++i) frame({300.0f + i * 6, 500.0f - i * 3}, false, false);
  frame({420, 440}, false, true);
  frame({1222, 53}, true, false);  // the pause button, top right
  frame({1222, 53}, false, true);
  frame({700, 300}, true, false);   // the music slider on the panel
  frame({650, 300}, false, false);
  frame({650, 300}, false, true);
  in.pause = true;
  e.RunFrame(1.0f / 60);
  test::Frames(e, 60);
  return e.Dump();
}

TEST(DemoScene, RunsHeadlessWithTheSameDumpTwice) {
  json a = RunDemo();
  json b = RunDemo();
  EXPECT_EQ(a, b);
  // The play above reached the widgets: the panel opened and closed again,
  // and the music slider moved.
  bool sawPanel = false, sawSlider = false;
  for (auto& o : a["objects"])
    for (auto& c : o["components"]) {
      if (o["name"] == "Pause Canvas" && c["type"] == "Canvas") {
        EXPECT_EQ(c["enabled"], false);
        sawPanel = true;
      }
      if (o["name"] == "Music Slider" && c["type"] == "Slider") {
        EXPECT_LT(c["value"].get<float>(), 0.8f);
        sawSlider = true;
      }
    }
  EXPECT_TRUE(sawPanel && sawSlider);
}

}  // namespace
}  // namespace fh
