#pragma once
// The shop's two answers to a press of "buy": with too few coins, a short
// notice that says so while the price flashes and shakes; with enough, a
// question with the price that buys only on "yes". One of each on the
// menu, shared by the three shops (the two hero choices and the shop panel).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class lockCharacter;

class ShopConfirm : public Behaviour {
 public:
  static constexpr float kNoticeSeconds = 2.0f;
  static constexpr float kFlashSeconds = 0.6f;

  Ref<GameObject> question;    // the confirmation ("buy this hero?"), hidden until asked
  Ref<Text> heroText;          // the hero's name
  Ref<Text> priceText;         // the price, beside a coin
  Ref<GameObject> notice;      // "not enough coins", shown for a while
  Ref<Text> noticeText;

  static Ref<ShopConfirm> current;  // the menu's

  // The buy button of a hero: asks, or refuses with the price shaking.
  void Ask(lockCharacter& shop, bool enchanter, int price, Text* priceText);
  void Yes();
  void No();
  bool asking() const { return question && question->activeSelf(); }

  void OnStart() override;
  void OnTick() override;

  static void Describe(TypeBuilder<ShopConfirm>& t);

 private:
  void Refuse(Text* priceText);
  Ref<lockCharacter> shop_;
  bool enchanter_ = false;
  float noticeLeft_ = 0, flashLeft_ = 0;
  Ref<Text> flashing_;
  Color flashColor_;
  float flashX_ = 0;
};

}  // namespace fh
