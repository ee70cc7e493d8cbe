#pragma once
// Handlers of the on-screen buttons of the menu and the game scenes: panels,
// pause and resume through the time scale, leaving for the menu, restarting
// the running scene, quitting, the community link and the run's coins.
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"

namespace fh {

class Buttons : public Behaviour {
 public:
  Ref<GameObject> standartCharactersPanel;
  Ref<GameObject> endlessCharactersPanel;
  Ref<GameObject> pausePanel;
  Ref<GameObject> marketPanel;
  Ref<GameObject> settingsPanel;
  Ref<AudioSource> buttonClick;

  // Settings key of the community invite link, and its value on first start.
  static constexpr const char* kCommunityLinkKey = "communityLink";
  static constexpr const char* kDefaultCommunityLink = "https://fourheroes.example/community";

  void standart();
  void endless();
  void standartCharacterPanelClose();
  void endlessCharacterPanelClose();
  void marketPanelOpen();
  void marketPanelClose();
  void menu();
  void normalMenu();
  void restart();
  void normalRestart();
  void pauseGame();
  void resumeGame();
  void settingsOpen();
  void SettingsClose();
  void ExitButton();
  void AddMoney();
  void discord();

  void OnStart() override;
  // One of the panels this object opens is open.
  bool PanelOpen() const;

  static void Describe(TypeBuilder<Buttons>& t);

 private:
  void Click();
};

// Fixes the application's target frame rate when its object is created.
class FrameRateLimit : public Behaviour {
 public:
  float limit = 60;

  void OnCreate() override;

  static void Describe(TypeBuilder<FrameRateLimit>& t);
};

}  // namespace fh
