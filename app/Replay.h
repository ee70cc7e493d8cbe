#pragma once
// --replay FILE: a run journal (engine/journal) played back. Headless, as
// fast as the machine goes, ending with the state dump of --dump; in a
// window, drawn at the recorded frame times under a "REPLAY" banner until
// it plays out or the player presses anything.
#include "app/Options.h"

namespace fh {

// Returns the exit status: 0, 1 when the dump could not be written, 2 for a
// journal that is cut short, damaged, of another format or another build.
int RunReplay(const Options& options);

}  // namespace fh
