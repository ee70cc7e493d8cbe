#pragma once
// What the advert card shows: the house advert of the game, given as scene
// data. The game names a template holding one AdCardContent
// (EngineOptions::adCardTemplate); the card draws whatever it gives, and
// only its frame (badge, footer, close button) when there is none.
#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace fh {

class AdCardContent : public Component {
 public:
  // Texts, as keys of the word table (shown in the player's language).
  std::string title, tagline, play;
  // Sprites side by side in the middle band, bobbing a little.
  std::vector<std::string> sprites;
  Color backdrop{0.06f, 0.07f, 0.16f, 1};
  Color band{0.12f, 0.15f, 0.3f, 1};     // behind the sprites
  Color accent{0.98f, 0.78f, 0.25f, 1};  // the badge and the line under the band
  Color titleColor{0.98f, 0.8f, 0.3f, 1};
  Color taglineColor{0.92f, 0.93f, 1, 1};
  Color playColor{0.24f, 0.72f, 0.33f, 1};

  static void Describe(TypeBuilder<AdCardContent>& t);
};

}  // namespace fh
