#pragma once
// The comfort page of the settings panel: one row per comfort option (a
// label, its value and two arrows), four rows a page. The arrows step a
// number within its range or flip an on/off option; on a key row either
// arrow waits for the next key pressed, which becomes that action's key
// (a key already bound elsewhere swaps places). Every change is written
// to the settings store at once, where the engine and the game read it.
//
// GameSpeedNote shows the game speed on the pause panel while it is below 1.
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class ComfortPage : public Behaviour {
 public:
  static constexpr int kRowsPerPage = 4;

  Ref<GameObject> panel;             // the page's panel, inactive while closed
  std::vector<Ref<Text>> labels;     // one per row of a page
  std::vector<Ref<Text>> values;
  Ref<Text> pageNumber;
  Ref<AudioSource> click;            // optional

  void Open();
  void Close();
  void NextPage();
  void PrevPage();
  // The arrows of each row: -1 and +1.
  void Minus1() { Step(0, -1); }
  void Minus2() { Step(1, -1); }
  void Minus3() { Step(2, -1); }
  void Minus4() { Step(3, -1); }
  void Plus1() { Step(0, 1); }
  void Plus2() { Step(1, 1); }
  void Plus3() { Step(2, 1); }
  void Plus4() { Step(3, 1); }

  void OnTick() override;
  static void Describe(TypeBuilder<ComfortPage>& t);

  // What the page lists, in order: a numeric option's key, or an action of
  // the key map.
  struct Item {
    std::string key;    // a comfort option, or "" for a key of the map
    int action = -1;
    std::string label;  // English, a key of the word table
  };
  static const std::vector<Item>& Items();
  static int PageCount();
  int page() const { return page_; }
  int capturing() const { return capturing_; }  // the action waiting for a key, or -1
  // The value shown for an item, in the current language.
  static std::string ValueText(const Item& item);

 private:
  void Step(int row, int dir);
  void StopCapture();
  void Refresh();
  void Click();
  int page_ = 0;
  int capturing_ = -1;
};

class GameSpeedNote : public Behaviour {
 public:
  Ref<Text> text;  // on the pause panel
  void OnTick() override;
  static void Describe(TypeBuilder<GameSpeedNote>& t);
};

}  // namespace fh
