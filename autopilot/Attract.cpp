#include "autopilot/Attract.h"

#include "autopilot/Bot.h"
#include "autopilot/BotMenu.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/journal/Journal.h"
#include "engine/store/SettingsStore.h"
#include "menus/Buttons.h"
#include "menus/ContinueRun.h"
#include "menus/WatchBot.h"
#include "progress/Heroes.h"
#include "progress/Names.h"

namespace fh {

Attract::Attract(AttractOptions options) : options_(options) {}

Attract::~Attract() {
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) Release(*engine_);
}

void Attract::Release(Engine& engine) {
  if (playerStore_) engine.SwapStore(std::move(playerStore_));
  if (AdService* ads = AdService::Current(); ads && (bot_ || replaying_)) ads->Suspend(false);
  if (replaying_) {
    if (JournalSystem* js = JournalSystem::Current()) js->EndReplay();
    replaying_ = false;
  }
  if (bot_) lastDemo_ = bot_->Report();
  bot_.reset();
  Input::State& in = Input::state();
  in.hasJoystickOverride = false;
  in.joystickOverride = {};
  in.held = false;
}

std::unique_ptr<SettingsStore> Attract::Copy(SettingsStore& real) {
  real.Commit();
  auto copy = std::make_unique<SettingsStore>("");
  for (const auto& [key, value] : real.values()) {
    if (auto* i = std::get_if<int>(&value)) copy->SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value)) copy->SetFloat(key, *f);
    else copy->SetString(key, std::get<std::string>(value));
  }
  copy->Commit();
  return copy;
}

void Attract::ShowReplayBanner() {
  if (!Scene::FindActive(kReplayOverlayName)) Scene::Instantiate(TemplateRef{kReplayOverlayTemplate}, Vec3{});
}

void Attract::Start(Engine& engine) {
  WatchBot::requested = false;
  // The player's store stays untouched: the demo plays on a copy in memory.
  auto copy = Copy(engine.store());
  const std::vector<int> owned = BotMenu::OwnedHeroes();
  hero_ = owned[cycle_++ % owned.size()];
  playerStore_ = engine.SwapStore(std::move(copy));
  // No advert is shown, counted or rewarded during a demo.
  if (AdService* ads = AdService::Current()) ads->Suspend(true);
  BotOptions bo;
  bo.then = "stop";
  bo.revives = 0;
  bo.menu = {"standard", hero_};
  bot_ = std::make_unique<Bot>(bo);
  demoSince_ = Time::unscaledTime();
  ++demos_;
  Log::Info(std::string("demo run: the bot plays the ") + HeroByIndex(hero_)->name);
}

void Attract::Stop(Engine& engine) {
  Time::setTimeScale(1);
  // The demo's scene goes while the copy is still in place, so whatever it
  // writes on its way out lands in the copy; the menu then starts on the
  // player's store.
  engine.LoadSceneNow(names::Menu);
  Release(engine);
  idleSince_ = Time::unscaledTime();
  Log::Info("demo run over");
}

void Attract::StartReplay(Engine& engine) {
  ContinueRun::watchRequested = false;
  JournalSystem* js = JournalSystem::Current();
  if (!js) return;
  Journal j;
  try {
    j = Journal::Parse(engine.store().lastJournal(), "the last run");
  } catch (const DataError& e) {
    Log::Info(std::string("the last run cannot be watched: ") + e.what());
    return;
  }
  const std::string scene = j.scene;
  // The replay writes into its own copy of the store (Replay puts the
  // run's starting store there first); the player's waits aside.
  playerStore_ = engine.SwapStore(Copy(engine.store()));
  if (AdService* ads = AdService::Current()) ads->Suspend(true);
  replaying_ = true;
  js->Replay(std::move(j));
  engine.LoadSceneNow(scene);
  Log::Info("watching the last run");
}

void Attract::BeforeFrame(Engine& engine) {
  engine_ = &engine;
  const Input::State& in = Input::state();
  const double now = Time::unscaledTime();
  const bool pressed = in.userPresses != lastPresses_;
  lastPresses_ = in.userPresses;

  if (replaying_) {
    JournalSystem* js = JournalSystem::Current();
    if (!js || js->replayInterrupted() || js->replayFramesLeft() == 0) {
      Stop(engine);
      Input::state().pressed = false;  // the press that ended it presses nothing on the title
      return;
    }
    js->BeforeFrame();
    ShowReplayBanner();
    return;
  }

  if (bot_) {
    if (pressed || bot_->finished() || now - demoSince_ >= options_.maxSeconds) {
      Stop(engine);
      // The press that ended the demo is spent: it does not also press
      // whatever button of the title lies under it.
      if (pressed) Input::state().pressed = false;
      return;
    }
    if (!Scene::FindActive(kOverlayName))
      Scene::Instantiate(TemplateRef{engine.activeScene() == names::Menu ? kMenuOverlayTemplate : kOverlayTemplate}, Vec3{});
    bot_->BeforeFrame(engine);
    return;
  }

  const bool onMenu = engine.activeScene() == names::Menu;
  // Only the bare title is idle: a panel open on it (a hero choice, the
  // shop, the settings) is the player reading. Held keys and a finger on
  // the screen count as the player being there.
  const Buttons* buttons = onMenu ? Scene::FindObjectOf<Buttons>() : nullptr;
  const bool bareTitle = onMenu && !(buttons && buttons->PanelOpen());
  if (pressed || !bareTitle || in.held || in.axes.x != 0 || in.axes.y != 0) idleSince_ = now;
  if (WatchBot::requested && onMenu) {
    Start(engine);
    return;
  }
  if (ContinueRun::watchRequested && onMenu) {
    StartReplay(engine);
    return;
  }
  ContinueRun::watchRequested = false;
  WatchBot::requested = false;  // a request from elsewhere than the menu is dropped
  if (options_.idleSeconds > 0 && bareTitle && now - idleSince_ >= options_.idleSeconds) Start(engine);
}

json Attract::Report() const {
  return {{"demo", bot_ != nullptr},
          {"replay", replaying_},
          {"demos", demos_},
          {"hero", hero_},
          {"idle", bot_ ? 0.0 : Time::unscaledTime() - idleSince_},
          {"lastDemo", bot_ ? bot_->Report() : lastDemo_}};
}

}  // namespace fh
