#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "engine/store/SettingsStore.h"
#include "tests/core/TestSupport.h"

namespace fh {
namespace {

TEST(Application, OnlyHttpAndHttpsAddressesAreOpened) {
  struct Case { const char* url; bool ok; };
  const Case cases[] = {
      {"https://example.org/invite/abc", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/x?y=1&z=2", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"example.org", false},
      {"https://example.org/a b", false},       // no spaces
      {"https://example.org/\";rm -rf ~", false},  // nothing a shell would care about
      {"https://example.org/\n", false},
      {"", false},
  };
  Engine e(test::HeadlessOptions());
  int opened = 0;
  for (const Case& c : cases) {
    // The filter and OpenURL must agree on each address, so one that the filter refuses is not
    // recorded as opened either.
    EXPECT_EQ(IsOpenableURL(c.url), c.ok) << c.url;
    EXPECT_EQ(Application::OpenURL(c.url), c.ok) << c.url;
    opened += c.ok;
  }
  // Headless runs open nothing; they record what would have been opened.
  json d = e.Dump();
  // Three rows are accepted, so three addresses are expected; the size is asserted before the
  // first element is read.
  ASSERT_EQ(d["device"]["openedURLs"].size(), static_cast<size_t>(opened));
  EXPECT_EQ(d["device"]["openedURLs"][0], "https://example.org/invite/abc");
}

TEST(Device, VibrateShakesThePictureButNeverTheCamera) {
  Engine e(test::HeadlessOptions());
  GameObject* cam = Scene::Create("Main Camera");
  cam->AddComponent<Camera>();
  cam->transform().localPosition = {3, 4, -10};
  auto* platform = e.GetSystem<PlatformSystem>();
  ASSERT_NE(platform, nullptr);
  e.RunFrame(1.0f / 60);
  EXPECT_EQ(platform->shakeOffset(), Vec2(0, 0));

  Device::Vibrate();
  Device::Vibrate();
  EXPECT_EQ(Device::vibrateCount(), 2);
  e.RunFrame(1.0f / 60);
  EXPECT_GT(platform->shakeOffset().length(), 0);
  // The factor 1.5 leaves room for a diagonal: an offset of kShakePixels on both axes has a length
  // of about 1.41 times that.
  EXPECT_LE(platform->shakeOffset().length(), PlatformSystem::kShakePixels * 1.5f);
  EXPECT_EQ(cam->transform().localPosition, Vec3(3, 4, -10));
  Time::setTimeScale(0);  // the shake runs on unscaled time and still ends while frozen
  test::Frames(e, 20);
  EXPECT_EQ(platform->shakeOffset(), Vec2(0, 0));
  EXPECT_EQ(e.Dump()["device"]["vibrations"], 2);
}

// The motor merges calls that come while it runs: a hero drained on every
// physics tick feels one steady rumble, not a buzz per hit, while hits far
// apart each get their own buzz.
TEST(Device, CallsWhileTheMotorRunsLengthenOneBuzz) {
  struct Case { float gap; int calls; int buzzes; bool steady; };
  const float tick = 0.02f;  // one physics tick
  for (const Case& c : {Case{tick, 50, 1, true}, Case{1.0f / 60, 90, 1, true}, Case{0.2f, 10, 10, false}}) {
    Engine e(test::HeadlessOptions());
    auto* platform = e.GetSystem<PlatformSystem>();
    ASSERT_NE(platform, nullptr);
    e.RunFrame(tick);
    EXPECT_FALSE(platform->buzzing());
    bool gaps = false;
    for (int i = 0; i < c.calls; ++i) {
      Device::Vibrate();
      EXPECT_TRUE(platform->buzzing()) << "a call starts the motor at once";
      e.RunFrame(c.gap);
      if (i + 1 < c.calls && !platform->buzzing()) gaps = true;
    }
    EXPECT_EQ(platform->buzzCount(), c.buzzes) << "calls every " << c.gap << " s";
    EXPECT_EQ(!gaps, c.steady) << "calls every " << c.gap << " s";
    if (c.steady) {
      EXPECT_LE(platform->deviceCalls(), c.calls / 2) << "the device is not told on every call";
    }
    EXPECT_EQ(Device::vibrateCount(), c.calls) << "every call is still counted";
    test::Frames(e, 10);
    EXPECT_FALSE(platform->buzzing()) << "the rumble stops soon after the calls do";
    EXPECT_EQ(e.Dump()["device"]["buzzes"], c.buzzes);
  }
}

TEST(Application, TargetFrameRateAndQuit) {
  Engine e(test::HeadlessOptions());
  EXPECT_EQ(Application::targetFrameRate(), 60) << "no target: the player's cap";
  Application::SetTargetFrameRate(59);
  EXPECT_EQ(Application::targetFrameRate(), 59);
  Application::SetTargetFrameRate(-5);  // no limit of the scene's own
  EXPECT_EQ(Application::targetFrameRate(), 60);
  e.store().SetInt("fpsCap", 30);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  Application::SetTargetFrameRate(59);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  Application::SetTargetFrameRate(24);
  EXPECT_EQ(Application::targetFrameRate(), 24) << "a lower target of the scene stands";
  EXPECT_EQ(e.Dump()["device"]["frameCap"], 30);
  EXPECT_FALSE(e.quitRequested());
  Application::Quit();
  EXPECT_TRUE(e.quitRequested());
}

TEST(WindowOptions, CommandLine) {
  // used is the expected return value: the number of arguments consumed, 0 for an option that is
  // not a window option, or -1 with a message that contains error.
  struct Case { std::vector<std::string> args; int used; const char* error; };
  const Case cases[] = {
      {{"--window", "800x450"}, 2, ""},
      {{"--fullscreen"}, 1, ""},
      {{"--screenshot", "/tmp/shot.png"}, 2, ""},
      {{"--scene", "Menu"}, 0, ""},
      {{"--window", "800"}, -1, "WIDTHxHEIGHT"},
      {{"--window", "0x450"}, -1, "WIDTHxHEIGHT"},
      {{"--window", "80ax450"}, -1, "WIDTHxHEIGHT"},
      {{"--screenshot"}, -1, "needs a value"},
  };
  for (const Case& c : cases) {
    // The options are global, so each row starts from the defaults.
    windowOptions() = WindowOptions{};
    std::vector<char*> argv;
    for (auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    std::string error;
    EXPECT_EQ(ParseWindowOption(static_cast<int>(argv.size()), argv.data(), 0, error), c.used) << c.args[0];
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  windowOptions() = WindowOptions{};
  std::vector<std::string> args = {"--window", "800x450"};
  char* argv[] = {args[0].data(), args[1].data()};
  std::string error;
  ParseWindowOption(2, argv, 0, error);
  EXPECT_EQ(windowOptions().width, 800);
  EXPECT_EQ(windowOptions().height, 450);
  // Restores the defaults for tests that run later in the same process.
  windowOptions() = WindowOptions{};
}

// The undrawn frames before a windowed run's first drawn one (--ahead):
// played with the drawing and sound off, the autopilot's input before each,
// in slices of a wall-clock budget, until the condition is met or a quit.
TEST(Window, PlayAheadRunsUndrawnFramesInSlices) {
  Engine e(test::HeadlessOptions());
  int before = 0;
  bool drawnMeanwhile = false;
  const auto input = [&] { ++before; };
  const auto ahead = [&] {
    drawnMeanwhile |= !e.fastForward();
    return e.clock().frame < 90;
  };
  // A budget of nothing still plays a frame, and says there is more.
  EXPECT_FALSE(PlayAhead(e, input, ahead, 0));
  EXPECT_EQ(e.clock().frame, 1);
  EXPECT_FALSE(e.fastForward());
  EXPECT_TRUE(PlayAhead(e, input, ahead, 1e9));
  EXPECT_EQ(e.clock().frame, 90);
  EXPECT_EQ(before, 90);
  EXPECT_FALSE(drawnMeanwhile);
  EXPECT_FLOAT_EQ(e.clock().unscaledTime, 90 / 60.0f);
  EXPECT_FALSE(e.fastForward());
  // A quit ends them too.
  e.RequestQuit();
  EXPECT_TRUE(PlayAhead(e, input, [] { return true; }, 1e9));
  EXPECT_EQ(e.clock().frame, 90);
}

}  // namespace
}  // namespace fh
