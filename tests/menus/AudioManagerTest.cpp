/*
 * Checks that the volume sliders, the settings store and the audio mixer agree after start-up and
 * after each slider change. Build creates the manager and both sliders, connects the sliders'
 * change calls to the manager and runs one frame, in which the start-up values are applied. Saved
 * volumes must therefore be in the store before Build is called. A slider value v is stored as it
 * is and reaches the mixer as 20 * log10(v) decibels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "menus/AudioManager.h"
#include "tests/core/TestSupport.h"

namespace fh::test {
namespace {

// The settings panel's two volume sliders (range 0.0001..1, as in the
// game's scenes), wired to the manager like the scene data does.
class Volume : public ::testing::Test {
 protected:
  void Build(float musicInScene, float sfxInScene) {
    // The manager has to exist before the sliders, because MakeSlider puts the address of its
    // object into their change calls.
    manager = Scene::Create("Audio Manager")->AddComponent<AudioManager>();
    music = MakeSlider("Music Slider", musicInScene, "SetMusicVolume");
    sfx = MakeSlider("SFX Slider", sfxInScene, "SetSFXVolume");
    manager->musicSlider = music;
    manager->sfxSlider = sfx;
    engine.RunFrame(1.0f / 60);
  }
  Slider* MakeSlider(const std::string& name, float value, const std::string& op) {
    Slider* s = Scene::Create(name)->AddComponent<Slider>();
    s->minValue = 0.0001f;
    s->maxValue = 1;
    // Assigned directly instead of through setValue, so a test can place a number outside the
    // range, as scene data could.
    s->value = value;
    s->onValueChanged.push_back(OpCall{&manager->gameObject(), op});
    return s;
  }
  // The fallback -99 lies outside the slider range, so a missing key cannot pass for a stored
  // volume.
  float Stored(const std::string& key) { return engine.store().GetFloat(key, -99); }

  Engine engine{HeadlessOptions()};
  AudioManager* manager = nullptr;
  Slider *music = nullptr, *sfx = nullptr;
};

TEST_F(Volume, FirstStartAppliesAndStoresTheSlidersOfTheScene) {
  Build(0.8f, 0.1f);
  EXPECT_FLOAT_EQ(Stored("musicVolume"), 0.8f);
  EXPECT_FLOAT_EQ(Stored("SFXVolume"), 0.1f);
  EXPECT_NEAR(AudioMixer::GetLevel("music"), 20 * std::log10(0.8f), 1e-4);
  EXPECT_NEAR(AudioMixer::GetLevel("SFX"), -20, 1e-4);
}

TEST_F(Volume, AStoredMusicVolumeIsRestoredInDecibels) {
  engine.store().SetFloat("musicVolume", 0.5f);
  engine.store().SetFloat("SFXVolume", 0.25f);
  Build(1, 1);
  EXPECT_FLOAT_EQ(music->value, 0.5f);
  // 20 * log10(0.5) is about -6.02 dB, and 0.25 gives twice that. The scene's value of 1 would
  // give 0 dB, so it must have been replaced.
  EXPECT_NEAR(AudioMixer::GetLevel("music"), -6.0206f, 1e-3);
  EXPECT_FLOAT_EQ(sfx->value, 0.25f);
  EXPECT_NEAR(AudioMixer::GetLevel("SFX"), -12.0412f, 1e-3);
}

TEST_F(Volume, AMissingEffectsVolumeGivesTheSliderMinimumAndAFiniteLevel) {
  engine.store().SetFloat("musicVolume", 0.5f);
  // With only the music volume stored, the effects slider drops to 0.0001, or -80 dB, instead of
  // keeping the scene's 1 as on a first start.
  Build(1, 1);
  EXPECT_FLOAT_EQ(sfx->value, 0.0001f);
  EXPECT_TRUE(std::isfinite(AudioMixer::GetLevel("SFX")));
  EXPECT_NEAR(AudioMixer::GetLevel("SFX"), -80, 1e-3);
  EXPECT_FLOAT_EQ(Stored("SFXVolume"), 0.0001f);
}

TEST_F(Volume, MovingASliderAppliesAndStoresAtOnce) {
  Build(0.5f, 0.5f);
  // No frame runs before the checks: the change call happens inside setValue.
  sfx->setValue(1);
  EXPECT_NEAR(AudioMixer::GetLevel("SFX"), 0, 1e-6);
  EXPECT_FLOAT_EQ(Stored("SFXVolume"), 1);
  music->setValue(-3);  // anything given is clamped to the slider's range
  EXPECT_FLOAT_EQ(music->value, 0.0001f);
  EXPECT_FLOAT_EQ(Stored("musicVolume"), 0.0001f);
  music->setValue(7);
  EXPECT_FLOAT_EQ(music->value, 1);
  EXPECT_NEAR(AudioMixer::GetLevel("music"), 0, 1e-6);
}

TEST_F(Volume, ASceneValueOutsideTheRangeIsClampedBeforeItIsApplied) {
  // An unclamped 0 would send log10 to minus infinity; it becomes 0.0001, and 3 becomes 1.
  Build(0, 3);
  EXPECT_FLOAT_EQ(Stored("musicVolume"), 0.0001f);
  EXPECT_TRUE(std::isfinite(AudioMixer::GetLevel("music")));
  EXPECT_FLOAT_EQ(Stored("SFXVolume"), 1);
}

}  // namespace
}  // namespace fh::test
