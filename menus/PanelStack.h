#pragma once
// Lays a panel's rows out from the top down, leaving out the rows that are
// hidden, and fits the panel's height around the rows shown: an end screen
// whose advert buttons are gone closes up instead of keeping their gaps.
// Each row is anchored at the top of the panel (anchors at y = 1).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class PanelStack : public Behaviour {
 public:
  std::vector<Ref<GameObject>> rows;  // top to bottom
  float top = 28;     // reference pixels above the first row
  float gap = 14;     // between two rows shown
  float bottom = 28;  // below the last row

  void OnLateTick() override;
  // Places the rows and fits the panel now.
  void Arrange();

  static void Describe(TypeBuilder<PanelStack>& t);
};

}  // namespace fh
