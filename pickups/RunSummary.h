#pragma once
// The end screens' account of the run: the wave reached, the time survived
// (in the endless run, its clock) and the enemies killed, written on three
// value texts whose labels say what they are in the player's language.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class RunSummary : public Behaviour {
 public:
  static float runStart;   // game time at which the run's scene started
  Ref<Text> waveText, timeText, killsText;

  void OnStart() override;
  void OnTick() override;

  // The run as the panel shows it: wave (the standard run's last, the
  // boss's, reads "boss"), time "mm:ss", kills. `clock` is the endless
  // run's, null in the standard run.
  struct Shown { std::string wave, time, kills; };
  static Shown Current(const class EndlessModeTimer* clock);

  static void Describe(TypeBuilder<RunSummary>& t);

 private:
  Ref<Canvas> canvas_;  // the end screen's: written only while it is drawn
  Ref<EndlessModeTimer> clock_;
};

}  // namespace fh
