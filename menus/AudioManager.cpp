#include "menus/AudioManager.h"

#include <cmath>

#include "progress/Keys.h"

namespace fh {

namespace {

// Slider value as a level in decibels; the slider stores it as a gain.
void Apply(Ref<Slider>& slider, const char* parameter, const char* key) {
  if (!slider) return;
  // A value given by scene data outside the slider's range is brought into
  // it first, so a minimum above 0 always keeps the level finite.
  slider->setValue(slider->value);
  const float v = slider->value;
  AudioMixer::SetLevel(parameter, 20.0f * std::log10(v));
  Settings::SetFloat(key, v);
}

}  // namespace

void AudioManager::SetMusicVolume() { Apply(musicSlider, "music", keys::musicVolume); }
void AudioManager::SetSFXVolume() { Apply(sfxSlider, "SFX", keys::sfxVolume); }

void AudioManager::LoadVolume() {
  if (musicSlider) musicSlider->setValue(Settings::GetFloat(keys::musicVolume, 0));
  if (sfxSlider) sfxSlider->setValue(Settings::GetFloat(keys::sfxVolume, 0));
  SetMusicVolume();
  SetSFXVolume();
}

void AudioManager::OnStart() {
  if (Settings::HasKey(keys::musicVolume)) {
    LoadVolume();
  } else {
    SetMusicVolume();
    SetSFXVolume();
  }
}

void AudioManager::Describe(TypeBuilder<AudioManager>& t) {
  t.field("myMixer", &AudioManager::myMixer)
      .field("musicSlider", &AudioManager::musicSlider)
      .field("sfxSlider", &AudioManager::sfxSlider)
      .op("SetMusicVolume", &AudioManager::SetMusicVolume)
      .op("SetSFXVolume", &AudioManager::SetSFXVolume)
      .op("LoadVolume", &AudioManager::LoadVolume);
}

FH_REGISTER(AudioManager)

}  // namespace fh
