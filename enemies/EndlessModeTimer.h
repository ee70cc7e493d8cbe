#pragma once
// The endless run's clock: game time since the run began, shown as
// minutes and seconds ("01:05"; minutes past 99 keep all their digits).
// It stands still while the time scale is 0.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class EndlessModeTimer : public Behaviour {
 public:
  float totalTime = 0;  // seconds of game time in the run
  Ref<Text> timerText;  // the clock's own text, taken on the first frame

  void DisplayTime(float timeInSeconds);
  // The clock's text for a time in seconds.
  static std::string Format(float timeInSeconds);

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<EndlessModeTimer>& t);
};

}  // namespace fh
