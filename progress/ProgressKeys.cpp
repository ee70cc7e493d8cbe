/*
 * Fills the shared list of progress keys, giving each a type and its allowed values, from a static
 * initialiser and again on any later call.
 */
#include "progress/ProgressKeys.h"

#include <climits>

#include "engine/store/ProgressCode.h"
#include "progress/Keys.h"

namespace fh {

void NameProgressKeys() {
  using T = ProgressKey::Type;
  // A double holds INT_MAX exactly, so the bound is not rounded.
  constexpr double kMaxInt = INT_MAX;
  std::vector<ProgressKey>& k = progressKeys();
  // Without this, a second call would list the keys twice.
  k.clear();
  for (const char* level : {keys::warriorLevel, keys::enchanterLevel, keys::cyborgLevel, keys::spearmanLevel})
    k.push_back({level, T::Int, 1, 10, {}});
  for (const char* xp : {keys::warriorXP, keys::warriorXPMax, keys::enchanterXP, keys::enchanterXPMax, keys::cyborgXP,
                         keys::cyborgXPMax, keys::spearmanXP, keys::spearmanXPMax})
    k.push_back({xp, T::Int, 0, kMaxInt, {}});
  k.push_back({keys::coinAmount, T::Int, 0, kMaxInt, {}});
  for (const char* hero : {keys::enchantress, keys::spearman}) k.push_back({hero, T::Int, 0, 1, {}});
  // These bounds are the roster's first and last index and must follow it when a hero is added.
  k.push_back({keys::characterInt, T::Int, 1, 4, {}});
  k.push_back({keys::gameLanguage, T::String, 0, 0, {"en", "tr"}});
  for (const char* volume : {keys::musicVolume, keys::sfxVolume}) k.push_back({volume, T::Float, 0, 1, {}});
}

namespace {
// Named as the program starts, before any export or import.
const bool named = (NameProgressKeys(), true);
}  // namespace

}  // namespace fh
