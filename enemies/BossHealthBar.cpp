/*
 * Each tick polls the current boss, shows or hides the bar to match, and redraws fill, colour and
 * label from its health and stage.
 */
#include "enemies/BossHealthBar.h"

#include <algorithm>

#include "enemies/BossScript.h"
#include "progress/Say.h"

namespace fh {

// During the rage pause stage2 is still false though health is already cut to the stage 2 share,
// so canMove must count too or the bar would show part full.
int BossHealthBar::Stage(const BossScript& boss) { return boss.stage2 || !boss.canMove ? 2 : 1; }

float BossHealthBar::Share(const BossScript& boss) {
  const float full = boss.maxhealth * (Stage(boss) == 2 ? BossScript::kStage2HealthShare : 1);
  // A killing hit can push health below zero, hence the clamp; zero maxhealth gives an empty bar,
  // not a division by zero.
  return full > 0 ? std::clamp(boss.health / full, 0.0f, 1.0f) : 0;
}

void BossHealthBar::OnTick() {
  // The boss that started last; empty before wave 6 and once it is removed.
  const BossScript* boss = BossScript::instance.get();
  if (bar && bar->activeSelf() != (boss != nullptr)) bar->SetActive(boss != nullptr);
  if (!boss) return;
  const int stage = Stage(*boss);
  if (fill) {
    fill->fillAmount = Share(*boss);
    fill->color = stage == 2 ? stage2Color : stage1Color;
  }
  if (stageLabel) stageLabel->defaultText = stage == 2 ? "stage 2" : "stage 1";
}

void BossHealthBar::Describe(TypeBuilder<BossHealthBar>& t) {
  t.field("bar", &BossHealthBar::bar)
      .field("fill", &BossHealthBar::fill)
      .field("stageLabel", &BossHealthBar::stageLabel)
      .field("stage1Color", &BossHealthBar::stage1Color)
      .field("stage2Color", &BossHealthBar::stage2Color);
}

FH_REGISTER(BossHealthBar)

}  // namespace fh
