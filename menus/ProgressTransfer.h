#pragma once
// The settings panel's "export progress" and "import progress" buttons.
//
// Export puts the player's progress code on the clipboard and into a file
// beside the store (progress-code.txt), then shows a notice that says so,
// with the code. Import takes a code from the clipboard, or from that file
// when the clipboard holds none, and checks it: a refused code is answered
// with the reason and changes nothing; a good one is shown (coins, the
// heroes and their levels) with "replace" and "cancel", and only "replace"
// imports it, after which the scene loads again with the new progress.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/store/ProgressCode.h"
#include "engine/ui/UI.h"
#include "progress/Say.h"

namespace fh {

class ProgressTransfer : public Behaviour {
 public:
  // False hides the buttons: a run's pause panel offers none, since the run
  // writes its own progress on every frame.
  bool offered = true;
  Ref<GameObject> buttons;   // the row of the two buttons on the settings panel
  Ref<GameObject> notice;    // what an export did, or why an import was refused
  Ref<Say> noticeTitle;
  Ref<Text> noticeText;
  Ref<Text> noticeCode;      // the exported code, in small type
  Ref<GameObject> question;  // "replace your progress?"
  Ref<Text> questionText;    // what the code holds
  Ref<AudioSource> click;    // optional

  void ExportProgress();
  void ImportProgress();
  void Replace();
  void Cancel();
  void CloseNotice();

  void OnStart() override;
  static void Describe(TypeBuilder<ProgressTransfer>& t);

  // The player's words for a refusal, in the current language.
  static std::string RefusalText(ProgressRefusal why);
  const std::string& pending() const { return pending_; }

 private:
  void Tell(const std::string& title, const std::string& text, const std::string& code);
  void Click();
  std::string pending_;  // the code the question asks about
};

}  // namespace fh
