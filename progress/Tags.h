#pragma once
// The tags the game's rules test. Tags are set on templates and scene
// objects as scene data; code compares against these names only, so a
// misspelt tag fails to compile instead of silently never matching.
namespace fh::tags {

inline constexpr const char* Player = "Player";
inline constexpr const char* enemy = "enemy";
inline constexpr const char* EnemyBullet = "EnemyBullet";
inline constexpr const char* Sword = "Sword";
inline constexpr const char* Spear = "Spear";
inline constexpr const char* WandBullet = "WandBullet";
inline constexpr const char* CyborgBullet = "CyborgBullet";
inline constexpr const char* explosion = "explosion";
inline constexpr const char* Shield = "Shield";
inline constexpr const char* redArea = "redArea";
inline constexpr const char* bossAttack = "bossAttack";
inline constexpr const char* hp = "hp";

}  // namespace fh::tags
