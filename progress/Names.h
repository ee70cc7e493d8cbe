#pragma once
// The names of the scenes and of the screens and buttons that code looks
// up by name. Scene data uses them as written here; code compares against
// these only, so a misspelt name fails to compile instead of never matching.
namespace fh::names {

// Scenes.
inline constexpr const char* Menu = "Menu";
inline constexpr const char* boss = "boss";  // the standard run: five waves and the boss
inline constexpr const char* endless = "endless";

// Screens of the game scenes.
inline constexpr const char* FinishPanel = "FinishPanel";
inline constexpr const char* DeathCanvas = "Death Canvas";

// The menu: the two modes' buttons and the hero-choice panels they open
// (each hero's card, named after the hero, holds a "Choose" button).
inline constexpr const char* StandardButton = "Standard Button";
inline constexpr const char* EndlessButton = "Endless Button";
inline constexpr const char* StandardPanel = "Standard Panel";
inline constexpr const char* EndlessPanel = "Endless Panel";
inline constexpr const char* ChooseButton = "Choose";

}  // namespace fh::names
