#pragma once
// The boss's health bar over the HUD. Shown from the boss's first frame
// until it is removed: the fill is its health over the full health of the
// stage it is in (maxhealth in stage 1, half of it from the rage pause on,
// when the bar fills again), with the stage's colour and label.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class BossScript;
class Say;

class BossHealthBar : public Behaviour {
 public:
  Ref<GameObject> bar;    // switched on while a boss lives
  Ref<Image> fill;        // a horizontal fill
  Ref<Say> stageLabel;    // says "stage 1" or "stage 2"
  Color stage1Color{0.9f, 0.25f, 0.2f, 1};
  Color stage2Color{0.7f, 0.25f, 0.95f, 1};

  // The share of the stage's full health left, 0 to 1, and the stage (1 or
  // 2; the rage pause counts as stage 2) of a boss.
  static float Share(const BossScript& boss);
  static int Stage(const BossScript& boss);

  void OnTick() override;

  static void Describe(TypeBuilder<BossHealthBar>& t);
};

}  // namespace fh
