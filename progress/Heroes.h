#pragma once
// The hero roster: the one list of the game's heroes. Everything that
// names, picks, draws or sells a hero by its number reads it from here.
#include <string_view>

#include "progress/Keys.h"

namespace fh {

struct HeroEntry {
  int index;              // the stored choice (characterInt): 1..4
  const char* name;       // as the game says it: "Warrior"; also its card on the hero-choice panels
  const char* word;       // on the command line: "warrior"
  const char* sprite;     // prefix of its sprites: "warrior" gives "warrior_idle_0"
  const char* ownedKey;   // settings key that is 1 once bought; null: always owned
  int price;              // coins, when it is sold
  const char* panelWord;  // the character panel's label, a word of the word table: "enchantress"
  // Settings keys of its experience, experience needed and permanent level.
  const char* xpKey;
  const char* xpMaxKey;
  const char* levelKey;
};

inline constexpr HeroEntry kHeroRoster[] = {
    {1, "Warrior", "warrior", "warrior", nullptr, 0, "warrior", keys::warriorXP, keys::warriorXPMax,
     keys::warriorLevel},
    {2, "Spearman", "spearman", "spearman", keys::spearman, 1000, "spearman", keys::spearmanXP,
     keys::spearmanXPMax, keys::spearmanLevel},
    {3, "Enchanter", "enchanter", "enchanter", keys::enchantress, 750, "enchantress", keys::enchanterXP,
     keys::enchanterXPMax, keys::enchanterLevel},
    {4, "Cyborg", "cyborg", "cyborg", nullptr, 0, "cyborg", keys::cyborgXP, keys::cyborgXPMax,
     keys::cyborgLevel},
};
inline constexpr int kHeroCount = sizeof(kHeroRoster) / sizeof(kHeroRoster[0]);

// The hero of that index, or null.
constexpr const HeroEntry* HeroByIndex(int index) {
  for (const HeroEntry& h : kHeroRoster)
    if (h.index == index) return &h;
  return nullptr;
}
// The hero of that command-line word, or null.
constexpr const HeroEntry* HeroByWord(std::string_view word) {
  for (const HeroEntry& h : kHeroRoster)
    if (word == h.word) return &h;
  return nullptr;
}

}  // namespace fh
