/*
 * Loads fixture scenes whose objects are copies of templates with some fields overridden, then
 * reads the components to see which values won. Untouched copies are read beside overridden ones,
 * which shows that an override stays within its own copy. Objects are reached by scene name and
 * then by a path of child names. The last test loads broken scenes and checks what the load error
 * says.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "menus/Buttons.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

// The two literals are joined at compile time, so the macro must expand to a string literal.
const std::string kFixtures = FH_TEST_FIXTURES "/data";

// Follows a path of names one level at a time: "Badge/Icon" looks for "Badge" among the children
// of o, then for "Icon" among the children of that. Gives null when o is null or a step finds
// nothing. An empty path looks for a child with an empty name and does not return o.
GameObject* Child(GameObject* o, const std::string& path) {
  size_t start = 0;
  while (o && start <= path.size()) {
    const size_t cut = path.find('/', start);
    const std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    GameObject* next = nullptr;
    // The search does not stop at a match, so among children of the same name the last one wins.
    for (Transform* t : o->transform().children())
      if (t->gameObject().name == part) next = &t->gameObject();
    o = next;
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return o;
}

TEST(TemplateOverrides, ReplaceFieldsOfTheRootAndOfNamedChildrenOnly) {
  Engine e(HeadlessOptions(kFixtures));
  e.LoadSceneNow("overrides");
  GameObject* plain = Scene::FindActive("Plain");
  GameObject* custom = Scene::FindActive("Custom");
  ASSERT_TRUE(plain && custom);

  EXPECT_EQ(Child(plain, "Label")->GetComponent<Text>()->text, "label");
  Text* label = Child(custom, "Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "Custom label");
  EXPECT_EQ(label->fontSize, 20) << "fields not named keep the template's values";
  EXPECT_EQ(custom->GetComponent<RectTransform>()->sizeDelta.x, 300);
  EXPECT_EQ(Child(custom, "Badge/Icon")->GetComponent<Image>()->fillAmount, 0.25f);
  EXPECT_EQ(Child(plain, "Badge/Icon")->GetComponent<Image>()->fillAmount, 1.0f) << "each copy has its own values";

  // A reference in an override names an object of the instance's file.
  Button* b = custom->GetComponent<Button>();
  // Has to stop the test on failure, as the next line indexes the first entry.
  ASSERT_EQ(b->onClick.size(), 1u);
  EXPECT_EQ(b->onClick[0].target.get(), Scene::FindActive("Target"));
  b->Press();
  EXPECT_TRUE(Scene::FindActive("Target")->GetComponent<Canvas>()->enabled);
}

TEST(TemplateOverrides, AnOuterOverrideWinsOverTheNestedTemplates) {
  Engine e(HeadlessOptions(kFixtures));
  e.LoadSceneNow("overrides");
  Text* framed = Child(Scene::FindActive("Framed"), "Inner/Label")->GetComponent<Text>();
  Text* reframed = Child(Scene::FindActive("Reframed"), "Inner/Label")->GetComponent<Text>();
  // Both objects hold an "Inner" copy, but only "Reframed" has its label text replaced from
  // outside.
  EXPECT_EQ(framed->text, "inner");
  EXPECT_EQ(reframed->text, "outer");
  EXPECT_EQ(reframed->fontSize, 24) << "the nested override's other fields stay";
}

TEST(TemplateOverrides, InstancesAddChildrenAndReferencesReachIntoCopiesByName) {
  Engine e(HeadlessOptions(kFixtures));
  e.LoadSceneNow("overrides");
  GameObject* custom = Scene::FindActive("Custom");
  GameObject* extra = Child(custom, "Extra");
  ASSERT_NE(extra, nullptr);
  // "Label" and "Badge" come from the template, "Extra" from the instance.
  EXPECT_EQ(custom->transform().children().size(), 3u) << "after the template's own two";
  Buttons* b = Scene::FindActive("Pointer")->GetComponent<Buttons>();
  EXPECT_EQ(b->pausePanel.get(), Child(Scene::FindActive("Reframed"), "Inner/Badge/Icon"));
  EXPECT_EQ(b->settingsPanel.get(), extra);
}

TEST(TemplateOverrides, BrokenOverridesNameTheFileObjectAndField) {
  struct Case { std::string scene; std::vector<std::string> mentions; };
  // Each row pairs a scene with the pieces its load error should mention: the file, the object's
  // path, the field and the reason.
  const Case cases[] = {
      {"override_nochild", {"override_nochild.json", "Canvas/Broken", "override.Lable/Text", "no object 'Lable'"}},
      {"override_nocomp", {"override_nocomp.json", "Canvas/Broken", "Label/Slider", "carries no Slider"}},
      {"override_nofield", {"override_nofield.json", "Canvas/Broken/Label", "Text.txt", "unknown field"}},
      {"override_badtype", {"override_badtype.json", "Canvas/Broken/Badge/Icon", "Image.fillAmount", "expected a number"}},
      {"override_notobject", {"override_notobject.json", "Canvas/Broken", "Label/Text", "object of fields"}},
      {"override_badpath", {"override_badpath.json", "Buttons.pausePanel", "'Broken/Badge/Icn'", "no object 'Icn' under 'Badge'"}},
  };
  for (const Case& c : cases) {
    // A new engine for each row keeps a failed load from affecting the next.
    Engine e(HeadlessOptions(kFixtures));
    ExpectMentions(LoadError(e, c.scene), c.mentions, c.scene);
  }
}

}  // namespace
}  // namespace fh::test
