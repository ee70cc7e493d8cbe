// The advert service and its simulated network: when requests are answered,
// that events wait for the start of a frame, the card on screen and what a
// released advert still hears.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/ads/WebAds.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

// An advert whose handlers write what they hear, with the frame, to a list.
struct Listener {
  // An entry is the event and the frame it was heard in, such as "loaded@31"; failedToShow puts
  // its message before the @.
  std::vector<std::string> heard;
  void Attach(Advert& ad) {
    // The handlers keep copies of note, and note keeps this Listener's address, so the Listener
    // must outlive any delivery to it.
    auto note = [this](const std::string& what) { heard.push_back(what + "@" + std::to_string(Time::frameCount())); };
    ad.events().loaded = [note] { note("loaded"); };
    // The message is dropped, so these tests do not depend on the wording of a failed load.
    ad.events().failedToLoad = [note](const std::string&) { note("failedToLoad"); };
    ad.events().opening = [note] { note("opening"); };
    ad.events().failedToShow = [note](const std::string& m) { note("failedToShow:" + m); };
    ad.events().earnedReward = [note] { note("reward"); };
    ad.events().closed = [note] { note("closed"); };
  }
};

// Gives each test a fresh headless engine and its advert service. The input state is global and
// outlives the engine, so it is reset before and after each test; otherwise a press left by one
// test would reach the next.
class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.emplace(HeadlessOptions());
    Input::state() = Input::State{};
    service = engine->GetSystem<AdService>();
    ASSERT_TRUE(service);
  }
  void TearDown() override { Input::state() = Input::State{}; }
  void Frames(int n) { test::Frames(*engine, n); }

  // Optional, so that SetUp can build the engine after the fixture itself is constructed.
  std::optional<Engine> engine;
  AdService* service = nullptr;
};

TEST(AdNetworkOption, ParsesLoadFailAndNever) {
  struct Case { const char* text; bool ok; AdNetworkOptions::Mode mode; int frames; };
  // Only "load" takes a frame count; "fail" and "never" are expected to come with 30. In the
  // refused rows the mode and the frames are fillers that are not compared. Those rows cover a
  // missing, a negative and a half-numeric count, a bare "load", empty text and wrong case.
  const Case cases[] = {
      {"load=30", true, AdNetworkOptions::Mode::Load, 30}, {"load=0", true, AdNetworkOptions::Mode::Load, 0},
      {"fail", true, AdNetworkOptions::Mode::Fail, 30},    {"never", true, AdNetworkOptions::Mode::Never, 30},
      {"load=", false, {}, 0},  {"load=-1", false, {}, 0}, {"load=3x", false, {}, 0},
      {"load", false, {}, 0},   {"", false, {}, 0},        {"FAIL", false, {}, 0},
  };
  for (const Case& c : cases) {
    AdNetworkOptions o;
    std::string error;
    EXPECT_EQ(ParseAdNetwork(c.text, o, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(o.mode, c.mode) << c.text;
      EXPECT_EQ(o.loadFrames, c.frames) << c.text;
    } else {
      // A refusal has to name the option, so that the user can tell which argument was wrong.
      EXPECT_NE(error.find("--ads"), std::string::npos) << c.text << ": " << error;
    }
  }
}

TEST_F(Ads, RequestsAreAnsweredAtTheStartOfALaterFrameAsTheNetworkSays) {
  struct Case { AdNetworkOptions net; std::vector<std::string> heard; bool loaded; };
  // The frames in this table count as if the request were made in frame 1, so a wait of 30 is
  // heard at 31.
  const Case cases[] = {
      {{AdNetworkOptions::Mode::Load, 30}, {"loaded@31"}, true},
      {{AdNetworkOptions::Mode::Load, 0}, {"loaded@2"}, true},  // loaded at once, told next frame
      {{AdNetworkOptions::Mode::Fail, 30}, {"failedToLoad@2"}, false},
      {{AdNetworkOptions::Mode::Never, 30}, {}, false},
  };
  for (const Case& c : cases) {
    service->network = c.net;
    Frames(1);  // the request is made during frame 1 of this case
    // Shifts the table's frames to the running count, since the engine is shared by the cases. The
    // first case requests in frame 1 and has base 0. After its 120 frames the second requests in
    // frame 122, so base is 121 and "loaded@2" becomes "loaded@123".
    const long long base = Time::frameCount() - 1;
    // Declared before the advert and so destroyed after it, which keeps the handlers' pointer
    // valid.
    Listener l;
    // A unit name for each network keeps the counters apart; with a shared name, the later cases
    // would see more than one request.
    Advert ad = Advert::CreateRewarded("unit-" + c.net.text());
    l.Attach(ad);
    ad.Request();
    EXPECT_TRUE(l.heard.empty()) << "never inside the call";
    // Far longer than the longest wait of 30, so that a repeated answer, or one from Never, would
    // show up.
    Frames(120);
    std::vector<std::string> expected;
    for (const std::string& h : c.heard) {
      const auto at = h.find('@');
      expected.push_back(h.substr(0, at + 1) + std::to_string(base + std::stoll(h.substr(at + 1))));
    }
    EXPECT_EQ(l.heard, expected) << c.net.text();
    EXPECT_EQ(ad.IsLoaded(), c.loaded) << c.net.text();
    const AdService::Counters n = service->counters(ad.unitId());
    EXPECT_EQ(n.requests, 1) << c.net.text();
    EXPECT_EQ(n.loads, c.loaded ? 1 : 0) << c.net.text();
    EXPECT_EQ(n.failures, c.net.mode == AdNetworkOptions::Mode::Fail ? 1 : 0) << c.net.text();
  }
}

TEST_F(Ads, TheCardTakesThePointerAndAClosedRewardedAdvertGrantsOnlyWhenWatched) {
  // A button under the card.
  GameObject* canvas = Scene::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* bo = Scene::Create("Button", &canvas->transform());
  auto* rt = bo->AddComponent<RectTransform>();
  // Anchored to all four corners with no extra size, the button fills the canvas and lies under
  // the tap below.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  bo->AddComponent<Image>();
  auto* button = bo->AddComponent<Button>();
  // Makes a click visible to the test: it would disable the canvas, whose state is checked after
  // the tap.
  button->onClick.push_back(OpCall{canvas, "Disable"});

  service->network = {AdNetworkOptions::Mode::Load, 1};
  for (bool watched : {false, true}) {
    Listener l;
    // Separate unit names let the dump after the loop show the rewards of the two runs side by
    // side.
    Advert ad = Advert::CreateRewarded(watched ? "watched" : "closed");
    l.Attach(ad);
    ad.Request();
    Frames(3);
    ASSERT_TRUE(ad.IsLoaded());
    // The reference for the frames expected below. In the first pass the request is made at 0 and
    // f is 3: loaded came at 1, opening comes at 4, and closed at 6, after the two frames of the
    // tap.
    const long long f = Time::frameCount();
    ad.Show();
    EXPECT_TRUE(service->cardUp());
    EXPECT_FALSE(ad.IsLoaded()) << "a shown advert is used up";

    // A tap on the button under the card reaches nothing.
    Input::state().pointer = {640, 360};
    // Press and release fall in separate frames, so the button would see a whole tap if the card
    // let it through.
    Input::state().pressed = Input::state().held = true;
    Frames(1);
    Input::state().released = true;
    Frames(1);
    EXPECT_TRUE(canvas->GetComponent<Canvas>()->enabled) << "the card covers the button";

    ASSERT_TRUE(service->CloseCard(watched));
    EXPECT_FALSE(service->cardUp());
    EXPECT_FALSE(service->CloseCard(true)) << "nothing left on screen";
    Frames(1);
    std::vector<std::string> expected{"loaded@" + std::to_string(f - 2), "opening@" + std::to_string(f + 1)};
    // The reward is heard before closed, in the same frame, so a handler for closed can already
    // know whether it was earned.
    if (watched) expected.push_back("reward@" + std::to_string(f + 3));
    expected.push_back("closed@" + std::to_string(f + 3));
    EXPECT_EQ(l.heard, expected);
    const AdService::Counters n = service->counters(ad.unitId());
    EXPECT_EQ(n.shows, 1);
    EXPECT_EQ(n.rewards, watched ? 1 : 0);
    EXPECT_EQ(n.closes, 1);
  }
  json dump = engine->Dump()["ads"];
  EXPECT_EQ(dump["placements"]["watched"]["rewards"], 1);
  EXPECT_EQ(dump["placements"]["closed"]["rewards"], 0);
  EXPECT_EQ(dump["onScreen"], "");
}

TEST_F(Ads, ShowingWithoutAnAdvertFailsAndAReleasedAdvertHearsNothing) {
  service->network = {AdNetworkOptions::Mode::Load, 1};
  Listener l;
  Advert ad = Advert::CreateInterstitial("early");
  l.Attach(ad);
  // Even this refusal is not told inside the call; it is heard in the next frame, as @1.
  ad.Show();  // nothing requested yet
  Frames(1);
  EXPECT_EQ(l.heard, std::vector<std::string>{"failedToShow:no advert is loaded@1"});

  Advert other = Advert::CreateInterstitial("other");
  other.Request();
  ad.Request();
  // Both requests are made at frame 1 with a wait of 1, so both adverts are loaded by frame 3. The
  // refusal of the second Show can then only come from the card already up, and it is heard at 4.
  Frames(2);
  other.Show();
  ad.Show();
  Frames(1);
  EXPECT_EQ(l.heard.back(), "failedToShow:another advert is on screen@4");

  // Released while on screen: its card goes and its queued events are dropped.
  Listener gone;
  // Attached only once the card is up and its opening frame has passed, so anything heard from
  // here on would come from the release.
  gone.Attach(other);
  ASSERT_TRUE(service->cardUp());
  // Assigning an empty Advert releases the old one, and the card goes at once, without waiting for
  // a frame.
  other = Advert();
  EXPECT_FALSE(service->cardUp());
  Frames(5);
  EXPECT_TRUE(gone.heard.empty());
}

// The page's host answers (the web back end): what each answer of the
// ad-placement API becomes for the advert's handlers.
TEST_F(Ads, ThePageHostsAnswersReachTheAdvertAndARewardOnlyFollowsAView) {
  using namespace webads;
  struct Case {
    const char* name;
    bool rewarded;
    std::vector<int> beforeShow, afterShow;  // page events
    std::vector<std::string> heard;           // without frames
    int rewards;
  };
  // The first case sends the reward twice and expects it to be heard and counted once. In the
  // failed case the page says nothing after Show; the refusal comes from the service itself.
  const Case cases[] = {
      {"watched", true, {kLoaded}, {kOpening, kEarnedReward, kEarnedReward, kClosed},
       {"loaded", "opening", "reward", "closed"}, 1},
      {"dismissed early", true, {kLoaded}, {kOpening, kClosed}, {"loaded", "opening", "closed"}, 0},
      {"failed", true, {kFailedToLoad}, {}, {"failedToLoad", "failedToShow:no advert is loaded"}, 0},
      // A reward before the advert shows, or for an interstitial, is ignored.
      {"early reward", true, {kEarnedReward, kLoaded}, {kClosed}, {"loaded", "closed"}, 0},
      {"interstitial", false, {kLoaded}, {kOpening, kEarnedReward, kClosed}, {"loaded", "opening", "closed"}, 0},
      {"no break", false, {kLoaded}, {kFailedToShow}, {"loaded", "failedToShow:frequencyCapped"}, 0},
  };
  for (const Case& c : cases) {
    service->network.mode = AdNetworkOptions::Mode::Page;
    Listener l;
    Advert ad = c.rewarded ? Advert::CreateRewarded(c.name) : Advert::CreateInterstitial(c.name);
    l.Attach(ad);
    ad.Request();
    Frames(3);
    EXPECT_TRUE(l.heard.empty()) << c.name << ": only the page answers";
    // Page events are addressed by this number, not by the unit name, so the test stops here if
    // there is none.
    const int id = service->pageIdOf(c.name);
    ASSERT_GT(id, 0);
    // The text matters only to failure events, and the Listener drops it for a failed load, so
    // "notReady" appears in no expected list.
    for (int e : c.beforeShow) service->PageEvent(id, e, "notReady");
    Frames(1);
    ad.Show();
    Frames(1);
    // Here the page's text does reach the handler: "no break" expects
    // "failedToShow:frequencyCapped".
    for (int e : c.afterShow) service->PageEvent(id, e, "frequencyCapped");
    Frames(1);
    // Cuts "opening@7" down to "opening", as the table lists only the order of events.
    for (std::string& h : l.heard) h = h.substr(0, h.find('@'));
    EXPECT_EQ(l.heard, c.heard) << c.name;
    EXPECT_EQ(service->counters(c.name).rewards, c.rewards) << c.name;
    EXPECT_FALSE(service->cardUp()) << c.name << ": the page shows it, not our card";
  }
}

// A suspension holds every network's answers and refuses to show; once it
// ends, what was asked for is answered (at once when its time has come).
TEST_F(Ads, ASuspendedServiceAnswersAndShowsNothingUntilItResumes) {
  for (const AdNetworkOptions net : {AdNetworkOptions{AdNetworkOptions::Mode::Load, 0},
                                     AdNetworkOptions{AdNetworkOptions::Mode::Load, 5},
                                     AdNetworkOptions{AdNetworkOptions::Mode::Fail, 5}}) {
    // Adds the network to any failure message, since most checks below do not print it.
    SCOPED_TRACE(net.text());
    service->network = net;
    Listener l;
    // Under the two Load networks this advert is ready before the suspension, so a missing card is
    // due to the suspension and not to a missing advert.
    Advert loaded = Advert::CreateInterstitial("before-" + net.text());
    loaded.Request();
    Frames(10);
    service->Suspend(true);
    Advert ad = Advert::CreateRewarded("held-" + net.text());
    l.Attach(ad);
    ad.Request();
    loaded.Show();
    // Outlasts the longest wait of 5 frames, so the held answer is already due when the service
    // resumes.
    Frames(30);
    EXPECT_TRUE(l.heard.empty());
    EXPECT_FALSE(ad.IsLoaded());
    EXPECT_FALSE(service->cardUp()) << "nothing is shown while suspended";
    // The request counts when it is made, although its answer is held back.
    EXPECT_EQ(service->counters(ad.unitId()).requests, 1);
    EXPECT_EQ(engine->Dump()["ads"]["suspended"], true);

    service->Suspend(false);
    const long long resumed = Time::frameCount();
    Frames(1);
    const bool fails = net.mode == AdNetworkOptions::Mode::Fail;
    // The answer comes in the first frame after resuming, not after a new wait: in the first pass
    // the service resumes at 40 and "loaded@41" is heard.
    EXPECT_EQ(l.heard, std::vector<std::string>{(fails ? "failedToLoad@" : "loaded@") + std::to_string(resumed + 1)});
    EXPECT_EQ(ad.IsLoaded(), !fails);
    // The dump has this key only during a suspension, so its absence is checked rather than a
    // false value.
    EXPECT_FALSE(engine->Dump()["ads"].contains("suspended"));
  }
}

}  // namespace
}  // namespace fh::test
