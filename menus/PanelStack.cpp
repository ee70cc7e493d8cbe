/*
 * Places the rows with a running depth `y` after the frame ticks, so a row shown or hidden during
 * a tick is accounted for in the same frame.
 */
#include "menus/PanelStack.h"

namespace fh {

void PanelStack::OnLateTick() { Arrange(); }

void PanelStack::Arrange() {
  float y = top;
  bool any = false;
  for (Ref<GameObject>& row : rows) {
    if (!row || !row->activeSelf()) continue;
    RectTransform* rt = row->GetComponent<RectTransform>();
    if (!rt) continue;
    if (any) y += gap;
    // Anchored y points up, hence the minus: with top 28, height 60 and a centred pivot the first
    // row sits at -(28 + 30) = -58.
    rt->anchoredPosition.y = -(y + rt->sizeDelta.y * (1 - rt->pivot.y));
    y += rt->sizeDelta.y;
    any = true;
  }
  if (RectTransform* box = gameObject().GetComponent<RectTransform>()) box->sizeDelta.y = y + bottom;
}

void PanelStack::Describe(TypeBuilder<PanelStack>& t) {
  t.field("rows", &PanelStack::rows)
      .field("top", &PanelStack::top)
      .field("gap", &PanelStack::gap)
      .field("bottom", &PanelStack::bottom)
      .op("Arrange", &PanelStack::Arrange);
}

FH_REGISTER(PanelStack)

}  // namespace fh
