/*
 * Two fixed tables turn a hero level into damage and range, and the stat text shows damage as its
 * gain over level 1.
 */
#include "weapons/WeaponLevels.h"

#include <charconv>
#include <cmath>

#include "engine/ui/UI.h"
#include "progress/GameLanguage.h"

namespace fh {

namespace {
constexpr float kDamage[10] = {10, 10, 12, 12, 14, 14, 16, 17, 18, 19};
constexpr float kRange[10] = {3, 3.5f, 4, 4, 4, 4.5f, 4.5f, 4.5f, 5, 5.5f};
}  // namespace

std::optional<float> DamageForLevel(int level) {
  // Keeps the index within 0 to 9: level 7 reads entry 6, which is 16.
  if (level < 1 || level > 10) return std::nullopt;
  return kDamage[level - 1];
}

std::optional<float> RangeForLevel(int level) {
  if (level < 1 || level > 10) return std::nullopt;
  return kRange[level - 1];
}

std::string ShortFloat(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  // to_chars writes no terminating null, so res.ptr marks the end of the text.
  return std::string(buf, res.ptr);
}

void WriteDamageStat(Text* stat, const GameLanguage* language, float enemyDamage) {
  if (!stat || !language) return;
  // The 10 matches the first kDamage entry, so change both together; level 5 has 14 and shows +4.
  std::string bonus = ShortFloat(enemyDamage - 10.0f);
  if (language->currentLanguage == "en")
    stat->text = "Damage +" + bonus;
  else if (language->currentLanguage == "tr")
    stat->text = "hasar +" + bonus;
}

}  // namespace fh
