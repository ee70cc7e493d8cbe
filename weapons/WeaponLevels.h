#pragma once
// Weapon damage and range by hero level, and the menu's damage stat text.
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"

namespace fh {

class Text;
class GameLanguage;

// Damage of one touch at a hero level of 1 to 10; none outside that range.
std::optional<float> DamageForLevel(int level);
// Range in world units at a hero level of 1 to 10; none outside that range.
std::optional<float> RangeForLevel(int level);

// Writes the table value for `level` into `field`, or leaves it as it was
// when the level is outside 1 to 10.
inline void ApplyDamageTable(int level, float& field) {
  if (auto v = DamageForLevel(level)) field = *v;
}
inline void ApplyRangeTable(int level, float& field) {
  if (auto v = RangeForLevel(level)) field = *v;
}

// A float in its short decimal form: whole numbers without a decimal point.
std::string ShortFloat(float v);

// "Damage +<bonus>" in English, "hasar +<bonus>" in Turkish, where the bonus
// is enemyDamage - 10; any other language (or a missing widget or language)
// leaves the text as it is.
void WriteDamageStat(Text* stat, const GameLanguage* language, float enemyDamage);

}  // namespace fh
