/*
 * Decides at start, from what the journal system reports, which of two title buttons to show, and
 * turns their presses into requests. No replay runs here: one press asks the journal to continue,
 * the other raises a static flag.
 */
#include "menus/ContinueRun.h"

#include "engine/core/Log.h"
#include "engine/journal/Journal.h"
#include "engine/ui/UI.h"

namespace fh {

bool ContinueRun::watchRequested = false;

void ContinueRun::OnStart() {
  JournalSystem* journal = JournalSystem::Current();
  const auto run = journal ? journal->storedRun() : JournalSystem::StoredRun::None;
  if (run == JournalSystem::StoredRun::OtherBuild) {
    Log::Info("the stored run was played by another build; it cannot be continued");
    journal->DropStoredRun(UIText::Translate(kOtherBuild));
  }
  // run was read before the drop, so a discarded run still counts as OtherBuild and leaves the
  // button hidden, as does having no journal system.
  if (continueButton) continueButton->SetActive(run == JournalSystem::StoredRun::Ready);
  if (watchButton) watchButton->SetActive(journal && journal->lastRunKept());
}

void ContinueRun::continueRun() {
  if (buttonClick) buttonClick->Play();
  if (JournalSystem* journal = JournalSystem::Current()) journal->RequestContinue();
}

void ContinueRun::watchLastRun() {
  if (buttonClick) buttonClick->Play();
  watchRequested = true;
}

void ContinueRun::Describe(TypeBuilder<ContinueRun>& t) {
  t.field("continueButton", &ContinueRun::continueButton)
      .field("watchButton", &ContinueRun::watchButton)
      .field("buttonClick", &ContinueRun::buttonClick)
      .op("continueRun", &ContinueRun::continueRun)
      .op("watchLastRun", &ContinueRun::watchLastRun);
}

FH_REGISTER(ContinueRun)

}  // namespace fh
