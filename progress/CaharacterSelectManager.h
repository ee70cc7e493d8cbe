#pragma once
// Character choice: in the menu, the eight hero-and-mode buttons set the
// character index and load the mode's scene; in a game scene, the manager
// places the chosen hero's template at the spawn point when it starts.
// Index: 1 Warrior, 2 Spearman, 3 Enchanter, 4 Cyborg.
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

  void WarriorStandart();
  void SpearmanStandart();
  void EnchanterStandart();
  void CyborgStandart();
  void WarriorEndless();
  void SpearmanEndless();
  void EnchanterEndless();
  void CyborgEndless();

  static void Describe(TypeBuilder<CaharacterSelectManager>& t);

 private:
  void Choose(int index, const char* scene);
};

}  // namespace fh
