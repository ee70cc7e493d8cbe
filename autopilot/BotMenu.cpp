/*
 * Works the menu from what is on screen, not from a stored step: while the mode's panel is hidden
 * it presses the button that opens it, and once the panel shows it presses a hero's button there.
 * A countdown shared by both steps spaces the attempts, so at most one press happens per pause.
 * The hero comes from the options or the settings store, narrowed to those owned.
 */
#include "autopilot/BotMenu.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "progress/Heroes.h"
#include "progress/Names.h"

namespace fh {

namespace {

bool Shown(GameObject* o) { return o && !o->removed() && o->activeInHierarchy(); }

// The button of the object at `path` ("Standard Panel/Warrior/Choose"),
// when it is shown and can be pressed.
Button* ShownButton(const std::string& path) {
  size_t slash = path.find('/');
  GameObject* o = Scene::FindActive(path.substr(0, slash));
  while (o && slash != std::string::npos) {
    // For "Standard Panel/Warrior/Choose" slash goes 14, 22, npos. On the last part next is npos,
    // so the length below is huge and substr cuts it at the end of the string.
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
  std::vector<int> owned;
  // A null ownedKey marks a hero that needs no purchase, so the store is not asked.
  for (const HeroEntry& h : kHeroRoster)
    if (!h.ownedKey || Settings::GetInt(h.ownedKey, 0) == 1) owned.push_back(h.index);
  return owned;
}

int BotMenu::HeroFromWord(const std::string& word) {
  for (const HeroEntry& h : kHeroRoster)
    if (word == h.word || word == std::to_string(h.index)) return h.index;
  return 0;
}

std::string BotMenu::HeroWords() {
  std::string out;
  for (int i = 0; i < kHeroCount; ++i)
    out += std::string(i == 0 ? "" : i + 1 == kHeroCount ? " or " : ", ") + kHeroRoster[i].word;
  return out + " (or 1 to " + std::to_string(kHeroCount) + ")";
}

int BotMenu::HeroToPlay(int wanted) {
  // An index outside the roster, such as 0, falls back to the stored choice, which must still pass
  // the ownership test below.
  if (!HeroByIndex(wanted)) wanted = Settings::GetInt(keys::characterInt, 1);
  const std::vector<int> owned = OwnedHeroes();
  return std::find(owned.begin(), owned.end(), wanted) != owned.end() ? wanted : kHeroRoster[0].index;
}

bool BotMenu::BeforeFrame(Engine& engine) {
  if (engine.activeScene() != names::Menu) {
    onMenu_ = false;
    return false;
  }
  if (!onMenu_) {  // just arrived: let the menu settle as a player's eye would
    onMenu_ = true;
    wait_ = kPause;
  }
  // The arrival frame counts too: 40 frames pass here and the 41st acts.
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  // Set before looking, so a button that is not ready yet is tried again only after a full pause.
  wait_ = kPause;
  const bool endless = options_.mode == "endless";
  const std::string panel = endless ? names::EndlessPanel : names::StandardPanel;
  if (!Shown(Scene::FindActive(panel))) {
    if (Button* b = ShownButton(endless ? names::EndlessButton : names::StandardButton)) {
      b->Press();
      ++presses_;
    }
    return true;
  }
  // Resolved here as well as in HeroToPlay, so that 0 is not mistaken below for a hero that is not
  // owned.
  const int wanted = HeroByIndex(options_.hero) ? options_.hero : Settings::GetInt(keys::characterInt, 1);
  const HeroEntry& hero = *HeroByIndex(HeroToPlay(wanted));
  const HeroEntry& first = kHeroRoster[0];
  if (hero.index != wanted && !lockedSaid_) {
    lockedSaid_ = true;
    const HeroEntry* told = HeroByIndex(wanted);
    Log::Info(std::string("bot: the ") + (told ? told->name : first.name) + " is not bought; it plays the " +
              hero.name);
  }
  const std::string choosePath = std::string("/") + names::ChooseButton;
  Button* choose = ShownButton(panel + "/" + hero.name + choosePath);
  if (!choose && hero.index != first.index) choose = ShownButton(panel + "/" + first.name + choosePath);
  if (choose) {
    choose->Press();
    ++presses_;
  }
  return true;
}

}  // namespace fh
