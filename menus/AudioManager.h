#pragma once
// The music and effects volumes: each slider's value is a linear gain,
// applied to its mixer group in decibels and kept in the settings store so
// the same loudness comes back at the next start.
#include "engine/audio/Audio.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/UI.h"

namespace fh {

class AudioManager : public Behaviour {
 public:
  AudioMixer myMixer;
  Ref<Slider> musicSlider;
  Ref<Slider> sfxSlider;

  // Bound to the sliders' change notifications.
  void SetMusicVolume();
  void SetSFXVolume();
  void LoadVolume();

  void OnStart() override;

  static void Describe(TypeBuilder<AudioManager>& t);
};

}  // namespace fh
