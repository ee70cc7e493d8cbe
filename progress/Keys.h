#pragma once
// The settings-store keys of the stored progress. The odd digit suffixes are
// the stored format: a key spelled any other way finds none of a player's
// saved progress.
namespace fh::keys {

inline constexpr const char* characterInt = "characterInt";
inline constexpr const char* warriorXP = "warriorXP";
inline constexpr const char* warriorXPMax = "warriorXPMax";
inline constexpr const char* warriorLevel = "warriorLevel";
inline constexpr const char* enchanterXP = "enchanterXP";
inline constexpr const char* enchanterXPMax = "enchanterXPMax";
inline constexpr const char* enchanterLevel = "enchanterLevel";
inline constexpr const char* cyborgXP = "cyborgXP2";
inline constexpr const char* cyborgXPMax = "cyborgXPMax2";
inline constexpr const char* cyborgLevel = "cyborgLevel2";
inline constexpr const char* spearmanXP = "spearmanXP22";
inline constexpr const char* spearmanXPMax = "spearmanXPMax22";
inline constexpr const char* spearmanLevel = "spearmanLevel22";
inline constexpr const char* coinAmount = "coinAmount";
inline constexpr const char* enchantress = "enchantress22222";
inline constexpr const char* spearman = "spearman22222";
inline constexpr const char* gameLanguage = "GameLanguage";
inline constexpr const char* musicVolume = "musicVolume";
inline constexpr const char* sfxVolume = "SFXVolume";

}  // namespace fh::keys
