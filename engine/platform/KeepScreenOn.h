#pragma once
// Marks a scene where the player plays without touching the screen for a
// while (a run steered by a thumb resting on the joystick): while such an
// object is active and the game is not paused (time scale above 0), the
// device is asked to keep the screen on (a browser's screen wake lock).
//   {"type": "KeepScreenOn"}
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace fh {

class KeepScreenOn : public Component {
 public:
  ~KeepScreenOn() override { OnDetach(); }
  void OnAttach() override;
  void OnDetach() override;
  // Whether the screen should stay on at this moment.
  static bool Wanted();

  static void Describe(TypeBuilder<KeepScreenOn>&) {}

 private:
  static std::vector<KeepScreenOn*>& all();
};

}  // namespace fh
