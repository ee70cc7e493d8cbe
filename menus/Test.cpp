/*
 * Asks the shared GameLanguage for one fixed phrase on each tick, skipping ticks without one.
 */
#include "menus/Test.h"

#include "progress/GameLanguage.h"

namespace fh {

void Test::OnTick() {
  if (GameLanguage::gl) Log::Info(GameLanguage::gl->Say("Some word."));
}

void Test::Describe(TypeBuilder<Test>&) {}

FH_REGISTER(Test)

}  // namespace fh
