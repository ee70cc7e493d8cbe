#pragma once
// The autopilot on the menu.
//
// BotMenu presses the menu's real buttons as a player would: the mode's
// button ("Standard Button" or "Endless Button"), then the "select" button
// of the hero's card on the panel that opens. The Bot calls it first thing
// in each frame, so a run can start from the menu and, with --bot-then
// menu, loop game -> menu -> game.
#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace fh {

class Engine;

struct BotMenuOptions {
  std::string mode = "standard";  // "standard" or "endless"
  int hero = 0;                   // 1 Warrior, 2 Spearman, 3 Enchanter, 4 Cyborg; 0: the one last chosen
};

class BotMenu {
 public:
  explicit BotMenu(BotMenuOptions options = {});

  // On the menu scene: waits a moment, then presses the next button, and
  // returns true (the rest of the bot has nothing to do there). Returns
  // false in any other scene.
  bool BeforeFrame(Engine& engine);

  // The hero the bot plays when told `wanted` (0: the stored choice): that
  // one if the player owns it, else the Warrior. Reads the store.
  static int HeroToPlay(int wanted);
  // The heroes the player owns, in index order (the Warrior and the Cyborg
  // always; the Spearman and the Enchanter once bought).
  static std::vector<int> OwnedHeroes();

  // The hero of a command-line word ("warrior") or number ("1"); 0 for none.
  static int HeroFromWord(const std::string& word);
  // "warrior, spearman, enchanter or cyborg (or 1 to 4)"
  static std::string HeroWords();

  int presses() const { return presses_; }

  // Frames the bot waits on arriving at the menu and between two presses.
  static constexpr int kPause = 40;

 private:
  BotMenuOptions options_;
  int wait_ = kPause;
  bool onMenu_ = false;
  int presses_ = 0;
  bool lockedSaid_ = false;
};

}  // namespace fh
