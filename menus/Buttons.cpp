/*
 * Turns button presses into panel switches, time scale changes, scene loads and coin updates. The
 * time scale is global: pausing sets it to 0, and the handlers that resume or load a scene put it
 * back to 1. Leaving a run comes in two forms, menu and restart, which bank the run's coins, and
 * normalMenu and normalRestart, which do not. The type description also shows the autopilot which
 * buttons lead out of a finished run.
 */
#include "menus/Buttons.h"

#include "autopilot/Sight.h"
#include "engine/platform/Device.h"
#include "engine/ui/UI.h"
#include "pickups/CoinCounterScript.h"
#include "pickups/PickupCoin.h"
#include "progress/Names.h"

namespace fh {

namespace {

void Show(Ref<GameObject>& panel, bool on) {
  if (panel) panel->SetActive(on);
}

}  // namespace

void Buttons::OnStart() {
  // A pause in the scene before may have left the scale at 0, which would start this one frozen.
  Time::setTimeScale(1);
  if (quitButton && !Application::canQuit()) quitButton->SetActive(false);
}

bool Buttons::PanelOpen() const {
  // An unset panel counts as closed. A panel added to this class must be listed here too, or
  // PanelOpen will not see it.
  for (const Ref<GameObject>* p : {&standartCharactersPanel, &endlessCharactersPanel, &pausePanel, &marketPanel,
                                   &settingsPanel})
    if (*p && (*p)->activeSelf()) return true;
  return false;
}

void Buttons::Click() {
  if (buttonClick) buttonClick->Play();
}

void Buttons::standart() { Show(standartCharactersPanel, true); }
void Buttons::endless() { Show(endlessCharactersPanel, true); }
void Buttons::standartCharacterPanelClose() { Show(standartCharactersPanel, false); }
void Buttons::endlessCharacterPanelClose() { Show(endlessCharactersPanel, false); }
void Buttons::marketPanelOpen() { Show(marketPanel, true); }
void Buttons::marketPanelClose() { Show(marketPanel, false); }

void Buttons::menu() {
  Time::setTimeScale(1);
  // The coins are banked before the load is requested; normalMenu leaves out this step and is
  // otherwise the same.
  PickupCoin::BankRunCoins();
  Click();
  Scene::Load(names::Menu);
}

void Buttons::normalMenu() {
  Time::setTimeScale(1);
  Click();
  Scene::Load(names::Menu);
}

void Buttons::restart() {
  Time::setTimeScale(1);
  Click();
  PickupCoin::BankRunCoins();
  // Loading the active scene by its own name starts it afresh, so the handler works in whichever
  // scene it is placed.
  Scene::Load(Scene::ActiveName());
}

void Buttons::normalRestart() {
  Time::setTimeScale(1);
  Click();
  Scene::Load(Scene::ActiveName());
}

void Buttons::pauseGame() {
  Show(pausePanel, true);
  Click();
  Time::setTimeScale(0);
}

void Buttons::resumeGame() {
  Show(pausePanel, false);
  Click();
  Time::setTimeScale(1);
}

void Buttons::settingsOpen() {
  Show(settingsPanel, true);
  Click();
}

void Buttons::SettingsClose() {
  Show(settingsPanel, false);
  Click();
}

void Buttons::ExitButton() { Application::Quit(); }

void Buttons::AddMoney() { CoinCounterScript::coinAmount += 150; }

void Buttons::discord() {
  // The default is written only while the key is absent, so a link already in the settings is
  // kept.
  if (!Settings::HasKey(kCommunityLinkKey)) Settings::SetString(kCommunityLinkKey, kDefaultCommunityLink);
  const std::string url = Settings::GetString(kCommunityLinkKey);
  // The stored text can be anything, so it is checked before it goes to the platform; a refused
  // link is logged and nothing opens.
  if (!IsOpenableURL(url)) {
    Log::Error("Community link is not an http or https address; not opened");
    return;
  }
  Application::OpenURL(url);
}

void Buttons::Describe(TypeBuilder<Buttons>& t) {
  // On a shown canvas of its own, the usable buttons below that call its
  // restart or menu are the ways out of a screen that ends the run; those
  // of its pause panel only leave a paused run.
  t.tells<Sight>([](const Buttons& b, Sight& s) {
    const GameObject& root = b.gameObject();
    const Canvas* canvas = root.GetComponent<Canvas>();
    if (!canvas || !canvas->enabled) return;
    // A lambda cannot name itself, so it receives itself as self in order to recurse.
    auto visit = [&](auto& self, const GameObject& o) -> void {
      // Returning here skips the whole subtree, not just this object.
      if (!o.activeSelf() || &o == b.pausePanel.get()) return;
      if (Button* button = o.GetComponent<Button>(); button && button->interactable)
        for (const OpCall& call : button->onClick) {
          // Only calls aimed at this very object count. The operation name must then be exactly
          // "restart" or "menu", so normalRestart and normalMenu are passed over.
          if (call.target.get() != &root) continue;
          Button** way = call.op == "restart" ? &s.screen.restart : call.op == "menu" ? &s.screen.menu : nullptr;
          if (!way) continue;
          // The first match, parents before children, keeps the slot; later ones still mark the
          // screen as up.
          if (!*way) *way = button;
          s.screen.up = true;
        }
      for (Transform* ch : o.transform().children()) self(self, ch->gameObject());
    };
    visit(visit, root);
  });
  t.field("standartCharactersPanel", &Buttons::standartCharactersPanel)
      .field("endlessCharactersPanel", &Buttons::endlessCharactersPanel)
      .field("pausePanel", &Buttons::pausePanel)
      .field("marketPanel", &Buttons::marketPanel)
      .field("settingsPanel", &Buttons::settingsPanel)
      .field("buttonClick", &Buttons::buttonClick)
      .field("quitButton", &Buttons::quitButton)
      .op("standart", &Buttons::standart)
      .op("endless", &Buttons::endless)
      .op("standartCharacterPanelClose", &Buttons::standartCharacterPanelClose)
      .op("endlessCharacterPanelClose", &Buttons::endlessCharacterPanelClose)
      .op("marketPanelOpen", &Buttons::marketPanelOpen)
      .op("marketPanelClose", &Buttons::marketPanelClose)
      .op("menu", &Buttons::menu)
      .op("normalMenu", &Buttons::normalMenu)
      .op("restart", &Buttons::restart)
      .op("normalRestart", &Buttons::normalRestart)
      .op("pauseGame", &Buttons::pauseGame)
      .op("resumeGame", &Buttons::resumeGame)
      .op("settingsOpen", &Buttons::settingsOpen)
      .op("SettingsClose", &Buttons::SettingsClose)
      .op("ExitButton", &Buttons::ExitButton)
      .op("AddMoney", &Buttons::AddMoney)
      .op("discord", &Buttons::discord);
}

// The cast drops any fraction: a limit of 59.9 becomes 59.
void FrameRateLimit::OnCreate() { Application::SetTargetFrameRate(static_cast<int>(limit)); }

void FrameRateLimit::Describe(TypeBuilder<FrameRateLimit>& t) { t.field("limit", &FrameRateLimit::limit); }

FH_REGISTER(Buttons)
FH_REGISTER(FrameRateLimit)

}  // namespace fh
