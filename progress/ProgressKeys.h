#pragma once
// Names the keys of the player's progress for export and import
// (engine/store/ProgressCode.h): levels, experience, coins, the heroes
// bought, the language and the volumes, each with its range. Done as the
// program starts; calling it again names them afresh.
namespace fh {

void NameProgressKeys();

}  // namespace fh
