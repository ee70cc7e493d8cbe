#include "app/BotMenu.h"

#include <algorithm>

#include "app/Bot.h"
#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "menus/Buttons.h"
#include "menus/WatchBot.h"
#include "progress/Keys.h"

namespace fh {

namespace {

const char* const kHeroNames[] = {"", "Warrior", "Spearman", "Enchanter", "Cyborg"};

bool Shown(GameObject* o) { return o && !o->removed() && o->activeInHierarchy(); }

// The button of the object at `path` ("Standard Panel/Warrior/Choose"),
// when it is shown and can be pressed.
Button* ShownButton(const std::string& path) {
  size_t slash = path.find('/');
  GameObject* o = Scene::FindActive(path.substr(0, slash));
  while (o && slash != std::string::npos) {
    const size_t next = path.find('/', slash + 1);
    Transform* t = o->transform().Find(path.substr(slash + 1, next - slash - 1));
    o = t ? &t->gameObject() : nullptr;
    slash = next;
  }
  if (!Shown(o)) return nullptr;
  Button* b = o->GetComponent<Button>();
  return b && b->interactable ? b : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the bot on the menu

BotMenu::BotMenu(BotMenuOptions options) : options_(std::move(options)) {}

std::vector<int> BotMenu::OwnedHeroes() {
  std::vector<int> owned{1};
  if (Settings::GetInt(keys::spearman, 0) == 1) owned.push_back(2);
  if (Settings::GetInt(keys::enchantress, 0) == 1) owned.push_back(3);
  owned.push_back(4);
  return owned;
}

int BotMenu::HeroToPlay(int wanted) {
  if (wanted < 1 || wanted > 4) wanted = Settings::GetInt(keys::characterInt, 1);
  const std::vector<int> owned = OwnedHeroes();
  return std::find(owned.begin(), owned.end(), wanted) != owned.end() ? wanted : 1;
}

bool BotMenu::BeforeFrame(Engine& engine) {
  if (engine.activeScene() != "Menu") {
    onMenu_ = false;
    return false;
  }
  if (!onMenu_) {  // just arrived: let the menu settle as a player's eye would
    onMenu_ = true;
    wait_ = kPause;
  }
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  wait_ = kPause;
  const bool endless = options_.mode == "endless";
  const std::string panel = endless ? "Endless Panel" : "Standard Panel";
  if (!Shown(Scene::FindActive(panel))) {
    if (Button* b = ShownButton(endless ? "Endless Button" : "Standard Button")) {
      b->Press();
      ++presses_;
    }
    return true;
  }
  const int wanted = options_.hero >= 1 && options_.hero <= 4 ? options_.hero : Settings::GetInt(keys::characterInt, 1);
  int hero = HeroToPlay(wanted);
  if (hero != wanted && !lockedSaid_) {
    lockedSaid_ = true;
    Log::Info(std::string("bot: the ") + kHeroNames[std::clamp(wanted, 1, 4)] + " is not bought; it plays the " +
              kHeroNames[hero]);
  }
  Button* choose = ShownButton(panel + "/" + kHeroNames[hero] + "/Choose");
  if (!choose && hero != 1) choose = ShownButton(panel + "/Warrior/Choose");
  if (choose) {
    choose->Press();
    ++presses_;
  }
  return true;
}

// ---------------------------------------------------------------- the attract mode

Attract::Attract(AttractOptions options) : options_(options) {}

Attract::~Attract() {
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) Release(*engine_);
}

void Attract::Release(Engine& engine) {
  if (playerStore_) engine.SwapStore(std::move(playerStore_));
  if (AdService* ads = AdService::Current(); ads && bot_)
    ads->network.mode = static_cast<AdNetworkOptions::Mode>(savedAdMode_);
  if (bot_) lastDemo_ = bot_->Report();
  bot_.reset();
  Input::State& in = Input::state();
  in.hasJoystickOverride = false;
  in.joystickOverride = {};
  in.held = false;
}

void Attract::Start(Engine& engine) {
  WatchBot::requested = false;
  // The player's store stays untouched: the demo plays on a copy in memory.
  SettingsStore& real = engine.store();
  real.Commit();
  auto copy = std::make_unique<SettingsStore>("");
  for (const auto& [key, value] : real.values()) {
    if (auto* i = std::get_if<int>(&value)) copy->SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&value)) copy->SetFloat(key, *f);
    else copy->SetString(key, std::get<std::string>(value));
  }
  copy->Commit();
  const std::vector<int> owned = BotMenu::OwnedHeroes();
  hero_ = owned[cycle_++ % owned.size()];
  playerStore_ = engine.SwapStore(std::move(copy));
  // No advert is shown or rewarded during a demo: the network answers nothing.
  if (AdService* ads = AdService::Current()) {
    savedAdMode_ = static_cast<int>(ads->network.mode);
    ads->network.mode = AdNetworkOptions::Mode::Never;
  }
  BotOptions bo;
  bo.enabled = true;
  bo.then = "stop";
  bo.revives = 0;
  bo.menu = {"standard", hero_};
  bot_ = std::make_unique<Bot>(bo);
  demoSince_ = Time::unscaledTime();
  ++demos_;
  Log::Info(std::string("demo run: the bot plays the ") + kHeroNames[hero_]);
}

void Attract::Stop(Engine& engine) {
  Time::setTimeScale(1);
  // The demo's scene goes while the copy is still in place, so whatever it
  // writes on its way out lands in the copy; the menu then starts on the
  // player's store.
  engine.LoadSceneNow("Menu");
  Release(engine);
  idleSince_ = Time::unscaledTime();
  Log::Info("demo run over");
}

void Attract::BeforeFrame(Engine& engine) {
  engine_ = &engine;
  const Input::State& in = Input::state();
  const double now = Time::unscaledTime();
  const bool pressed = in.userPresses != lastPresses_;
  lastPresses_ = in.userPresses;

  if (bot_) {
    if (pressed || bot_->finished() || now - demoSince_ >= options_.maxSeconds) {
      Stop(engine);
      // The press that ended the demo is spent: it does not also press
      // whatever button of the title lies under it.
      if (pressed) Input::state().pressed = false;
      return;
    }
    if (!Scene::FindActive(kOverlayName))
      Scene::Instantiate(TemplateRef{engine.activeScene() == "Menu" ? kMenuOverlayTemplate : kOverlayTemplate}, Vec3{});
    bot_->BeforeFrame(engine);
    return;
  }

  const bool onMenu = engine.activeScene() == "Menu";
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
  WatchBot::requested = false;  // a request from elsewhere than the menu is dropped
  if (options_.idleSeconds > 0 && bareTitle && now - idleSince_ >= options_.idleSeconds) Start(engine);
}

json Attract::Report() const {
  return {{"demo", bot_ != nullptr},
          {"demos", demos_},
          {"hero", hero_},
          {"idle", bot_ ? 0.0 : Time::unscaledTime() - idleSince_},
          {"lastDemo", bot_ ? bot_->Report() : lastDemo_}};
}

}  // namespace fh
