#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/physics/Physics.h"

namespace fh {

// A behaviour whose Behaviour part does not start the object: finding it by
// either class must give the right address.
struct LookupPayload {
  double weight = 0.5;
  virtual ~LookupPayload() = default;
};
class LookupMixed : public LookupPayload, public Behaviour {
 public:
  int value = 7;
  static void Describe(TypeBuilder<LookupMixed>& t) { t.field("value", &LookupMixed::value); }
};
FH_REGISTER(LookupMixed)

namespace {

// Look-ups by class answer by what a component is (its own class or a base),
// whichever class is asked for first, and keep the components' order.
TEST(ComponentLookup, FindsByOwnClassOrBaseWhateverWasAskedFirst) {
  GameObject parent, child;
  auto* box = parent.AddComponent<BoxCollider2D>();
  auto* mixed = parent.AddComponent<LookupMixed>();
  auto* circle = child.AddComponent<CircleCollider2D>();
  child.transform().SetParent(&parent.transform());

  EXPECT_EQ(child.GetComponent<BoxCollider2D>(), nullptr);  // a circle is no box: asked before any box
  EXPECT_EQ(child.GetComponent<Collider2D>(), circle);
  EXPECT_EQ(parent.GetComponent<Collider2D>(), box);  // the first collider of the object
  EXPECT_EQ(parent.GetComponent<BoxCollider2D>(), box);
  EXPECT_EQ(parent.GetComponent<CircleCollider2D>(), nullptr);
  EXPECT_EQ(parent.GetComponent<Rigidbody2D>(), nullptr);

  LookupMixed* found = parent.GetComponent<LookupMixed>();
  ASSERT_EQ(found, mixed);
  EXPECT_EQ(found->value, 7);
  EXPECT_EQ(found->weight, 0.5);
  EXPECT_EQ(parent.GetComponent<Behaviour>(), static_cast<Behaviour*>(mixed));

  const std::vector<Collider2D*> all = parent.GetComponentsInChildren<Collider2D>(true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], box);
  EXPECT_EQ(all[1], circle);
  EXPECT_EQ(parent.GetComponentsInChildren<CircleCollider2D>(true), std::vector<CircleCollider2D*>{circle});
  child.transform().SetParent(nullptr);
}

}  // namespace
}  // namespace fh
