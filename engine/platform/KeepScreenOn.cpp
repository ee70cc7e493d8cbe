/*
 * Keeps a list of the attached KeepScreenOn components and answers from it whether the display
 * should stay lit right now.
 */
#include "engine/platform/KeepScreenOn.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace fh {

std::vector<KeepScreenOn*>& KeepScreenOn::all() {
  static std::vector<KeepScreenOn*> v;
  return v;
}

void KeepScreenOn::OnAttach() { all().push_back(this); }
// Removing a pointer that is already gone changes nothing, so the destructor can repeat the
// detach.
void KeepScreenOn::OnDetach() { all().erase(std::remove(all().begin(), all().end(), this), all().end()); }

bool KeepScreenOn::Wanted() {
  if (Time::timeScale() <= 0) return false;  // paused
  return std::any_of(all().begin(), all().end(), [](KeepScreenOn* k) { return k->gameObject().activeInHierarchy(); });
}

FH_REGISTER(KeepScreenOn)

}  // namespace fh
