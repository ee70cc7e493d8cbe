/*
 * Stands between a shop's price and the purchase. Ask either refuses for lack of coins or
 * remembers the shop and the hero and opens the question; Yes then buys through the remembered
 * shop, and No forgets it. A refusal starts two countdowns, one for the notice and one for the
 * flashing price, and OnTick runs both down.
 */
#include "pickups/ShopConfirm.h"

#include <cmath>

#include "menus/GameLanguage.h"
#include "pickups/CoinCounterScript.h"
#include "pickups/lockCharacter.h"

namespace fh {

Ref<ShopConfirm> ShopConfirm::current;

namespace {
std::string Say(const std::string& text) { return GameLanguage::gl ? GameLanguage::gl->Say(text) : text; }
}  // namespace

void ShopConfirm::OnStart() {
  current = this;
  if (question) question->SetActive(false);
  if (notice) notice->SetActive(false);
}

void ShopConfirm::Ask(lockCharacter& shop, bool enchanter, int price, Text* priceText) {
  if (CoinCounterScript::coinAmount < price) {
    Refuse(priceText);
    return;
  }
  shop_ = &shop;
  enchanter_ = enchanter;
  if (heroText) heroText->text = Say(enchanter ? "enchanter" : "spearman");
  // The parameter is the shop's own price label and hides the field of the same name, so `this->`
  // is needed to reach the question's text.
  if (this->priceText) this->priceText->text = std::to_string(price);
  if (question) question->SetActive(true);
}

void ShopConfirm::Refuse(Text* priceText) {
  if (noticeText) noticeText->text = Say("not enough coins");
  if (notice) notice->SetActive(true);
  noticeLeft_ = kNoticeSeconds;
  // Otherwise a second refusal during a flash would record the red, shifted label as its resting
  // state and leave it that way.
  if (flashing_ && flashLeft_ > 0) {  // a flash under way ends where it began
    flashing_->color = flashColor_;
    if (auto* rt = flashing_->gameObject().GetComponent<RectTransform>()) rt->anchoredPosition.x = flashX_;
  }
  flashing_ = priceText;
  flashLeft_ = priceText ? kFlashSeconds : 0;
  if (priceText) {
    flashColor_ = priceText->color;
    if (auto* rt = priceText->gameObject().GetComponent<RectTransform>()) flashX_ = rt->anchoredPosition.x;
  }
}

void ShopConfirm::Yes() {
  if (shop_) {
    if (enchanter_) shop_->BuyEnchantress();
    else shop_->BuySpearman();
  }
  // Forgets the shop as well, so a second Yes buys nothing.
  No();
}

void ShopConfirm::No() {
  shop_ = nullptr;
  if (question) question->SetActive(false);
}

void ShopConfirm::OnTick() {
  // The menu runs at time scale 1; the unscaled clock keeps the effects
  // going whatever it is.
  const float dt = Time::unscaledDeltaTime();
  // The countdown runs inside the condition, so the notice is hidden once, on the tick that
  // reaches zero.
  if (noticeLeft_ > 0 && (noticeLeft_ -= dt) <= 0 && notice) notice->SetActive(false);
  if (flashLeft_ > 0 && flashing_) {
    flashLeft_ -= dt;
    RectTransform* rt = flashing_->gameObject().GetComponent<RectTransform>();
    if (flashLeft_ <= 0) {
      flashing_->color = flashColor_;
      if (rt) rt->anchoredPosition.x = flashX_;
      flashing_ = nullptr;
    } else {
      const float t = kFlashSeconds - flashLeft_;
      // The colour changes every 0.1 s: red at t = 0.05, resting at 0.15, red again at 0.25.
      const bool red = static_cast<int>(t / 0.1f) % 2 == 0;
      flashing_->color = red ? Color{1, 0.3f, 0.25f, 1} : flashColor_;
      // The swing fades with the time left, from 8 units at first to 4 at half time, so the label
      // ends close to `flashX_`.
      if (rt) rt->anchoredPosition.x = flashX_ + 8 * std::sin(t * 40) * (flashLeft_ / kFlashSeconds);
    }
  }
}

void ShopConfirm::Describe(TypeBuilder<ShopConfirm>& t) {
  t.shared("current", &ShopConfirm::current)
      .field("question", &ShopConfirm::question)
      .field("heroText", &ShopConfirm::heroText)
      .field("priceText", &ShopConfirm::priceText)
      .field("notice", &ShopConfirm::notice)
      .field("noticeText", &ShopConfirm::noticeText)
      .state("asking", [](const ShopConfirm& s) { return json(s.asking()); })
      .state("noticeLeft", [](const ShopConfirm& s) { return json(s.noticeLeft_); })
      .op("Yes", &ShopConfirm::Yes)
      .op("No", &ShopConfirm::No);
}

FH_REGISTER(ShopConfirm)

}  // namespace fh
