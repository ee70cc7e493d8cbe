#pragma once
// Character choice: in the menu, the eight hero-and-mode buttons set the
// character index and load the mode's scene; in a game scene, the manager
// places the chosen hero's template at the spawn point when it starts.
// Index: 1 Warrior, 2 Spearman, 3 Enchanter, 4 Cyborg.
#include <cstddef>

#include "engine/core/Behaviour.h"

namespace fh {

class CaharacterSelectManager : public Behaviour {
 public:
  static int characterInt;

  bool isForGame = false;
  Ref<GameObject> spawnPoint;
  TemplateRef warrior, spearman, enchanter, cyborg;

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<CaharacterSelectManager>& t);

 private:
  // The operations of the hero-and-mode buttons, one pair per roster slot:
  // "WarriorStandart" chooses the Warrior for the boss fight, "WarriorEndless"
  // for the endless mode, and so on for each hero's name.
  template <size_t Slot>
  void Standart();
  template <size_t Slot>
  void Endless();
  void Choose(int index, const char* scene);
};

}  // namespace fh
