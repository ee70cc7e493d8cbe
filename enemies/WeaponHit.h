#pragma once
// The damage a weapon's collider deals on touching an enemy or the boss.

#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace fh {

// The weapon's damage when `tag` is one of the weapon tags (sword, spear,
// explosion, wand and Cyborg bullets) and `other` carries that weapon; none
// for any other tag. A weapon tag on an object without its weapon is logged
// under `who` (e.g. "enemy 'Enemy Melee'"), since the hit would be lost.
std::optional<float> WeaponHitDamage(const std::string& who, GameObject& other, const std::string& tag);

}  // namespace fh
