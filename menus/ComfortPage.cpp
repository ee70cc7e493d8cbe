/*
 * Maps the visible rows to a fixed item list through page_ * kRowsPerPage + row, so that drawing
 * and arrow presses agree on what a row means. Waiting for a key is shared with the platform
 * through Input::state(): Step raises captureKey, and once it is lowered again OnTick stores the
 * captured key. Closing or turning the page drops an unfinished wait.
 */
#include "menus/ComfortPage.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Comfort.h"
#include "engine/core/Input.h"
#include "menus/GameLanguage.h"

namespace fh {

namespace {
std::string Say(const std::string& english) {
  return GameLanguage::gl ? GameLanguage::gl->Say(english) : english;
}

// Sizes and speeds read as a share of the normal one.
std::string Percent(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(v * 100)));
  return buf;
}
}  // namespace

const std::vector<ComfortPage::Item>& ComfortPage::Items() {
  // List order is page order: items 8 to 11 form the third page, game speed, frame cap, move up
  // and move down. For key rows, action is the index into Comfort::keys().
  static const std::vector<Item> items = {
      {Comfort::kLeftHanded, -1, "left-handed"},
      {Comfort::kJoystickSize, -1, "joystick size"},
      {Comfort::kJoystickDeadZone, -1, "dead zone"},
      {Comfort::kUiScale, -1, "UI size"},
      {Comfort::kScreenShake, -1, "screen shake"},
      {Comfort::kFlashes, -1, "flashes"},
      {Comfort::kDamageNumbers, -1, "damage numbers"},
      {Comfort::kVibration, -1, "vibration"},
      {Comfort::kGameSpeed, -1, "game speed"},
      {Comfort::kFpsCap, -1, "frame cap"},
      {"", Comfort::kUp, "move up"},
      {"", Comfort::kDown, "move down"},
      {"", Comfort::kLeft, "move left"},
      {"", Comfort::kRight, "move right"},
      {"", Comfort::kAbility, "ability"},
      {"", Comfort::kPause, "pause"},
  };
  return items;
}

// Rounds up, so a part-filled last page counts: 16 items give (16 + 3) / 4 = 4 pages, and a 17th
// would make 5.
int ComfortPage::PageCount() { return (static_cast<int>(Items().size()) + kRowsPerPage - 1) / kRowsPerPage; }

std::string ComfortPage::ValueText(const Item& item) {
  if (item.key.empty()) return Comfort::keys()[item.action];
  // The result is used unchecked, so an option key listed in Items must be one that Comfort knows.
  const Comfort::Option* o = Comfort::Find(item.key);
  const float v = Comfort::Value(o->key);
  // Tested before the whole flag, so the cap reads as a number and not as "on".
  if (item.key == Comfort::kFpsCap) return std::to_string(static_cast<int>(v));
  if (o->whole) return Say(v != 0 ? "on" : "off");
  return Percent(v);
}

void ComfortPage::Click() {
  if (click) click->Play();
}

void ComfortPage::Open() {
  page_ = 0;
  StopCapture();
  if (panel) panel->SetActive(true);
  Refresh();
  Click();
}

void ComfortPage::Close() {
  StopCapture();
  if (panel) panel->SetActive(false);
  Click();
}

void ComfortPage::NextPage() {
  StopCapture();
  page_ = (page_ + 1) % PageCount();
  Refresh();
  Click();
}

void ComfortPage::PrevPage() {
  StopCapture();
  // Adding PageCount() - 1 steps back without going negative: from page 0 of 4, (0 + 3) % 4 = 3.
  page_ = (page_ + PageCount() - 1) % PageCount();
  Refresh();
  Click();
}

void ComfortPage::StopCapture() {
  // Lowered only if this page is waiting, because OnTick comes here every tick while the panel is
  // closed.
  if (capturing_ >= 0) Input::state().captureKey = false;
  capturing_ = -1;
}

void ComfortPage::Step(int row, int dir) {
  const size_t index = static_cast<size_t>(page_ * kRowsPerPage + row);
  if (index >= Items().size()) return;
  const Item& item = Items()[index];
  Click();
  if (item.key.empty()) {
    // Either arrow: wait for a key; pressed again on the same row, stop waiting.
    const bool same = capturing_ == item.action;
    // This resets capturing_ to -1, so the comparison with the pressed row has to come first.
    StopCapture();
    if (!same) {
      capturing_ = item.action;
      Input::State& in = Input::state();
      // Emptied before the flag goes up, so a key left from an earlier capture is not taken as the
      // answer.
      in.capturedKey.clear();
      in.captureKey = true;
    }
    Refresh();
    return;
  }
  StopCapture();
  const Comfort::Option& o = *Comfort::Find(item.key);
  float v = Comfort::Value(o.key);
  // When the range is a single step, either arrow flips the value. Other values move one step and
  // are rounded to two decimals, so float error does not pile up: 0.7 with a step of 0.1 gives
  // 0.8.
  if (o.whole && o.max - o.min == o.step) v = v == o.min ? o.max : o.min;  // a switch flips
  else v = std::round((v + dir * o.step) * 100) / 100;
  v = v < o.min ? o.min : v > o.max ? o.max : v;
  if (o.whole) Settings::SetInt(o.key, static_cast<int>(v));
  else Settings::SetFloat(o.key, v);
  Refresh();
}

void ComfortPage::Refresh() {
  for (int r = 0; r < kRowsPerPage; ++r) {
    const size_t index = static_cast<size_t>(page_ * kRowsPerPage + r);
    const bool has = index < Items().size();
    Text* label = r < static_cast<int>(labels.size()) ? labels[r].get() : nullptr;
    Text* value = r < static_cast<int>(values.size()) ? values[r].get() : nullptr;
    if (label) label->text = has ? Say(Items()[index].label) : "";
    if (!value) continue;
    // The next test needs the empty key as well as the action: option rows carry action -1, which
    // equals capturing_ when nothing is awaited.
    if (!has) value->text = "";
    else if (Items()[index].key.empty() && Items()[index].action == capturing_) value->text = Say("press a key");
    else value->text = ValueText(Items()[index]);
  }
  if (pageNumber) pageNumber->text = std::to_string(page_ + 1) + " / " + std::to_string(PageCount());
}

void ComfortPage::OnTick() {
  if (!panel || !panel->activeSelf()) {
    StopCapture();
    return;
  }
  Input::State& in = Input::state();
  // The flag is down but capturing_ is still set, so the wait is over. An empty capturedKey leaves
  // the map unchanged.
  if (capturing_ >= 0 && !in.captureKey) {
    // The platform caught a key: it becomes this action's; an action that
    // had it takes this one's old key, so no key does two things.
    if (!in.capturedKey.empty()) {
      std::vector<std::string> keys = Comfort::keys();
      // Runs before the new key is written, while the old one is still there to hand over: with up
      // on W and down on S, giving S to up leaves down on W.
      for (int a = 0; a < Comfort::kActionCount; ++a)
        if (a != capturing_ && keys[a] == in.capturedKey) keys[a] = keys[capturing_];
      keys[capturing_] = in.capturedKey;
      Settings::SetString(Comfort::kKeyMap, Comfort::FormatKeyMap(keys));
    }
    in.capturedKey.clear();
    capturing_ = -1;
  }
  Refresh();  // the language, or a value changed elsewhere
}

void ComfortPage::Describe(TypeBuilder<ComfortPage>& t) {
  using C = ComfortPage;
  t.field("panel", &C::panel)
      .field("labels", &C::labels)
      .field("values", &C::values)
      .field("pageNumber", &C::pageNumber)
      .field("click", &C::click)
      .state("page", [](const C& c) { return json(c.page()); })
      .state("capturing", [](const C& c) { return json(c.capturing() >= 0 ? Comfort::ActionName(c.capturing()) : ""); })
      .op("Open", &C::Open)
      .op("Close", &C::Close)
      .op("NextPage", &C::NextPage)
      .op("PrevPage", &C::PrevPage)
      .op("Minus1", &C::Minus1)
      .op("Minus2", &C::Minus2)
      .op("Minus3", &C::Minus3)
      .op("Minus4", &C::Minus4)
      .op("Plus1", &C::Plus1)
      .op("Plus2", &C::Plus2)
      .op("Plus3", &C::Plus3)
      .op("Plus4", &C::Plus4);
}

FH_REGISTER(ComfortPage)

void GameSpeedNote::OnTick() {
  if (!text) return;
  const float speed = Comfort::gameSpeed();
  // A speed of 0.8 reads "game speed 80%" in English; at 1 or above the note is emptied.
  text->text = speed < 1 ? Say("game speed") + " " + Percent(speed) : "";
}

void GameSpeedNote::Describe(TypeBuilder<GameSpeedNote>& t) { t.field("text", &GameSpeedNote::text); }

FH_REGISTER(GameSpeedNote)

}  // namespace fh
