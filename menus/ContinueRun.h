#pragma once
// The title's "continue": shown when the store holds the journal of a run
// that was cut short (the game was killed or closed in the middle of it).
// Pressing it plays the run again, without drawing or sound, and hands it
// over paused where it stopped. A run of another build is not replayed:
// the title says so once and forgets it, keeping the rest of the progress.
// Beside it, "watch last run" (shown once a run has ended this session)
// asks for the last run's journal to be played back in the window; the
// application's attract mode carries the request out and clears it.
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace fh {

class ContinueRun : public Behaviour {
 public:
  static bool watchRequested;  // "watch last run" pressed, not yet started
  Ref<GameObject> continueButton;
  Ref<GameObject> watchButton;
  Ref<AudioSource> buttonClick;

  static constexpr const char* kOtherBuild = "This run cannot be continued after an update";

  void OnStart() override;
  void continueRun();
  void watchLastRun();

  static void Describe(TypeBuilder<ContinueRun>& t);
};

}  // namespace fh
