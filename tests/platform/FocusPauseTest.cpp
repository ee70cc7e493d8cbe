// The game pauses by itself when the player cannot see it: the window's
// focus or a minimise, the app going to the background (SDL's events), a
// hidden page, a full-screen advert. It comes back paused, never in play.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "engine/ads/AdService.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "hero/PlayerScript.h"
#include "pickups/PickupCoin.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

bool Shown(const std::string& name) { return Scene::FindActive(name) != nullptr; }

class FocusPause : public ::testing::Test {
 public:
  void SetUp() override { Input::state() = Input::State{}; }
  void Open(const std::string& scene) {
    engine.LoadSceneNow(scene);
    Frames(engine, 30);
  }
  PlatformSystem& platform() { return *engine.GetSystem<PlatformSystem>(); }
  Engine engine{HeadlessOptions()};
};

// Each way of losing the player, and the event that brings them back.
struct Source {
  const char* name;
  std::function<void(FocusPause&)> lose, regain;
};

TEST_F(FocusPause, EachSourceOpensThePausePanelAndTheGameComesBackPaused) {
  const Source sources[] = {
      {"focus lost", [](FocusPause& t) { t.platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)); },
       [](FocusPause& t) { t.platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)); }},
      {"minimised", [](FocusPause& t) { t.platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)); },
       [](FocusPause& t) { t.platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED)); }},
      {"background", [](FocusPause& t) { t.platform().HandleEvent(AppEvent(SDL_APP_WILLENTERBACKGROUND)); },
       [](FocusPause& t) { t.platform().HandleEvent(AppEvent(SDL_APP_DIDENTERFOREGROUND)); }},
      {"hidden page", [](FocusPause& t) { t.engine.SetAway(Engine::kAwayPage, true); },
       [](FocusPause& t) { t.engine.SetAway(Engine::kAwayPage, false); }},
  };
  for (const std::string scene : {"boss", "endless"}) {
    for (const Source& s : sources) {
      SCOPED_TRACE(scene + ", " + s.name);
      Open(scene);
      ASSERT_FALSE(Shown("Pause Panel"));
      s.lose(*this);
      engine.RunFrame(1.0f / 60);
      EXPECT_TRUE(Shown("Pause Panel"));
      EXPECT_EQ(Time::timeScale(), 0);
      EXPECT_TRUE(engine.GetSystem<AudioSystem>()->held());

      // Away for a while: no game time passes, the hero stays where it was.
      const double t = engine.clock().time;
      Frames(engine, 120);
      EXPECT_EQ(engine.clock().time, t);

      s.regain(*this);
      Frames(engine, 60);
      EXPECT_FALSE(engine.GetSystem<AudioSystem>()->held());
      EXPECT_TRUE(Shown("Pause Panel")) << "back paused, not in play";
      EXPECT_EQ(engine.clock().time, t);
      ASSERT_TRUE(Scene::FindActive("Pause Panel"));

      // Losing it again while paused leaves the panel as it is (it is not
      // taken for a second press that would resume).
      s.lose(*this);
      Frames(engine, 2);
      s.regain(*this);
      Frames(engine, 2);
      EXPECT_TRUE(Shown("Pause Panel"));
      EXPECT_EQ(Time::timeScale(), 0);
    }
  }
}

TEST_F(FocusPause, WhileAwayNoTimePassesEvenWithThePanelClosedByHand) {
  Open("boss");
  platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  engine.RunFrame(1.0f / 60);
  ASSERT_TRUE(CallOperation(*Scene::FindActive("Pause Canvas"), "resumeGame"));
  const double t = engine.clock().time;
  Frames(engine, 30);
  EXPECT_EQ(engine.clock().time, t) << "the window still has no focus";
  platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  Frames(engine, 30);
  EXPECT_NEAR(engine.clock().time, t + 0.5, 1e-4);
}

// The death screen, the finish panel and the menus stay as they are.
TEST_F(FocusPause, ScreensOverThePauseButtonAndTheMenuAreLeftAlone) {
  engine.LoadSceneNow("Menu");
  Frames(engine, 10);
  platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Frames(engine, 2);
  platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  Frames(engine, 2);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(engine.activeScene(), "Menu");

  Open("boss");
  auto* hero = Scene::FindObjectOf<PlayerScript>();
  ASSERT_TRUE(hero);
  hero->health = 0;
  Frames(engine, 2);
  ASSERT_TRUE(PlayerScript::death);
  if (auto* ads = engine.GetSystem<AdService>(); ads->cardUp()) ads->CloseCard(false);  // the death's interstitial
  Frames(engine, 2);
  platform().HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Frames(engine, 2);
  EXPECT_FALSE(Shown("Pause Panel")) << "the death screen covers the pause button";
  EXPECT_TRUE(PlayerScript::death);
}

// A rewarded revive whose card stays up 10 s after the reward: the hero
// comes back when the card closes, with its whole second of protection.
TEST_F(FocusPause, ARevivedHeroWaitsBehindTheAdvertCard) {
  auto* ads = engine.GetSystem<AdService>();
  ads->network = {AdNetworkOptions::Mode::Load, 0};
  Open("boss");
  auto* hero = Scene::FindObjectOf<PlayerScript>();
  ASSERT_TRUE(hero);
  hero->health = 0;
  Frames(engine, 2);
  ASSERT_TRUE(ads->cardUp()) << "the interstitial of the death";
  ads->CloseCard(false);
  Frames(engine, 40);
  GameObject* revive = Scene::FindActive("Revive Button");
  ASSERT_TRUE(revive);
  revive->GetComponent<Button>()->Press();
  Frames(engine, 1);
  ASSERT_TRUE(ads->cardUp());
  Frames(engine, 60);
  ASSERT_TRUE(ads->GrantReward());

  const Vec3 at = hero->transform().position();
  const double t = engine.clock().time;
  Frames(engine, 600);  // 10 s with the card up after the reward
  EXPECT_FALSE(PlayerScript::death) << "the reward is granted";
  EXPECT_EQ(engine.clock().time, t) << "but no game time passes behind the card";
  EXPECT_EQ(hero->transform().position().x, at.x);
  EXPECT_EQ(hero->transform().position().y, at.y);
  auto* capsule = hero->gameObject().GetComponent<CapsuleCollider2D>();
  ASSERT_TRUE(capsule);
  EXPECT_FALSE(capsule->enabled()) << "the protection has not started to run out";

  ads->CloseCard(false);
  Frames(engine, 30);  // half of the protection
  EXPECT_FALSE(capsule->enabled());
  EXPECT_EQ(hero->health, hero->maxhealth);
  Frames(engine, 40);
  EXPECT_TRUE(capsule->enabled()) << "protected for one second of play after the card";
  EXPECT_FALSE(Shown("Pause Panel")) << "a chosen revive plays on";
}

}  // namespace
}  // namespace fh::test
