#include "pickups/Exp.h"

#include "autopilot/Sight.h"
#include "engine/ui/UI.h"
#include "hero/PlayerScript.h"
#include "progress/Tags.h"
#include "progress/Names.h"

namespace fh {

// The tick only looks for the panel the reward shows: an ordinary orb, one
// of thousands lying about late in a run, leaves the frame pass.
void Exp::OnStart() {
  if (enemy) SetFrameTicks(false);
}

void Exp::OnTick() {
  if (!enemy && !FinishPanel) FinishPanel = Scene::FindActive(names::FinishPanel);
}

void Exp::OnTriggerBegin(const Contact& c) {
  if (gameObject().removed() || c.tag() != tags::Player) return;
  PlayerScript* hero = c.other->GetComponent<PlayerScript>();
  if (enemy) {
    if (hero) hero->XpPlus();
  } else {
    if (!FinishPanel) FinishPanel = Scene::FindActive(names::FinishPanel);
    if (Canvas* canvas = FinishPanel ? FinishPanel->GetComponent<Canvas>() : nullptr)
      canvas->enabled = true;
    else
      Log::Error("boss reward: no active \"FinishPanel\" with a canvas to show");
    Time::setTimeScale(0);
    if (hero) hero->BossXpPlus();
  }
  Scene::Remove(&gameObject());
}

void Exp::Describe(TypeBuilder<Exp>& t) {
  // An orb is worth a little; the boss reward ends the run won.
  t.tells<Sight>([](const Exp& x, Sight& s) {
    s.pickups.push_back({x.gameObject().transform().position().xy(), x.enemy ? 1.0f : 50.0f});
  });
  t.field("enemy", &Exp::enemy).field("FinishPanel", &Exp::FinishPanel);
}

FH_REGISTER(Exp)

}  // namespace fh
