#include "enemies/EndlessModeTimer.h"

#include <cmath>
#include <cstdio>

namespace fh {

std::string EndlessModeTimer::Format(float t) {
  // Whole minutes, and whole seconds of the remainder, each rounded down.
  double minutes = std::floor(t / 60.0f);
  double seconds = std::floor(std::fmod(t, 60.0f));
  // Beyond any run's length the text stops growing rather than overflow.
  constexpr double kLimit = 1e15;
  if (!(minutes > -kLimit && minutes < kLimit)) minutes = minutes < 0 ? -kLimit : kLimit;
  if (!(seconds > -60 && seconds < 60)) seconds = 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
  return buf;
}

void EndlessModeTimer::DisplayTime(float timeInSeconds) {
  if (timerText) timerText->text = Format(timeInSeconds);
}

void EndlessModeTimer::OnStart() {
  timerText = gameObject().GetComponent<Text>();
  DisplayTime(totalTime);
}

void EndlessModeTimer::OnTick() {
  // Shows the time as it was at the start of the tick.
  DisplayTime(totalTime);
  totalTime += Time::deltaTime();
}

void EndlessModeTimer::Describe(TypeBuilder<EndlessModeTimer>& t) {
  t.field("totalTime", &EndlessModeTimer::totalTime).field("timerText", &EndlessModeTimer::timerText);
}

FH_REGISTER(EndlessModeTimer)

}  // namespace fh
