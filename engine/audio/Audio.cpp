/*
 * Plays the sounds of AudioSource components through SDL_mixer and keeps their timing even when
 * nothing can be heard. Play notes the start time and hands the source to AudioSystem::Start,
 * which loads the clip through a cache, takes its length and, if there is a device, a mixer
 * channel. Whether a source is playing is worked out from that length and the unscaled clock, not
 * from the device, so headless runs behave alike. After the late ticks the service applies pauses
 * and volumes and frees finished channels.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/AssetLoader.h"

namespace fh {

namespace {

constexpr int kChannels = 32;
constexpr int kDeviceRate = 44100;

// Levels used when no engine is running (tools, early start-up).
float g_musicLevel = 0, g_sfxLevel = 0;

// Little-endian read without a bounds check: the caller makes sure that at + 4 bytes exist. Each
// char goes through uint8_t first, since a negative char would otherwise fill the upper bits with
// ones.
uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

double NowUnscaled() { return Engine::HasCurrent() ? Engine::Current().clock().unscaledTime : 0.0; }

// JSON has no infinities or NaN, and a silent level is often minus infinity, so such values are
// written as strings.
json LevelJson(float db) {
  if (std::isfinite(db)) return db;
  if (std::isnan(db)) return "nan";
  return db < 0 ? "-inf" : "inf";
}


}  // namespace

// Walks the RIFF blocks from byte 12 until the data block gives an answer. The format block must
// come before the data, and for ADPCM the fact block too; unknown blocks are skipped.
float WavDuration(const std::string& b, const std::string& name) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    throw DataError(name + ": not a WAV file (no RIFF/WAVE header)");
  size_t at = 12;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0, factSamples = 0;
  bool haveFmt = false;
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    uint32_t size = U32(b, at + 4);
    size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16 || body + 16 > b.size()) throw DataError(name + ": WAV format block is too short");
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = U32(b, body + 4);
      bits = U16(b, body + 14);
      haveFmt = true;
    } else if (id == "fact" && size >= 4 && body + 4 <= b.size()) {
      factSamples = U32(b, body);
    } else if (id == "data") {
      if (!haveFmt) throw DataError(name + ": WAV data comes before its format block");
      // IMA ADPCM (the web build packs its long sounds so): the fact block
      // holds the length.
      if (format == 0x11 && channels >= 1 && channels <= 2 && bits == 4 && rate >= 4000 && rate <= 192000) {
        if (!factSamples) throw DataError(name + ": IMA ADPCM WAV file without its length (fact block)");
        return float(double(factSamples) / rate);
      }
      if (format != 1) throw DataError(name + ": only PCM and IMA ADPCM WAV files are supported");
      if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 4000 || rate > 192000)
        throw DataError(name + ": unsupported WAV format (" + std::to_string(channels) + " channels, " +
                        std::to_string(bits) + " bit, " + std::to_string(rate) + " Hz)");
      // A data size larger than the file counts only the bytes present. For example 88200 bytes of
      // 16-bit stereo at 44100 Hz give 88200 / (2 * 2 * 44100) = 0.5 seconds.
      uint64_t bytes = std::min<uint64_t>(size, b.size() - body);
      return float(double(bytes) / (double(channels) * (bits / 8) * rate));
    }
    // Blocks are padded to an even length, and the pad byte is not part of size: a 5-byte block at
    // 12 is followed by one at 20 + 5 + 1 = 26.
    at = body + size + (size & 1);
  }
  throw DataError(name + ": WAV file has no data block");
}

// ---- mixer ----

float AudioMixer::DecibelsToGain(float db) {
  // The negated test is what catches NaN, for which every comparison is false. Above the limit 0
  // dB gives 1 and -20 dB gives 0.1.
  if (!(db > -80.0f)) return 0.0f;  // also -infinity and NaN
  return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
  // A gain of 0 gives minus infinity, which DecibelsToGain turns back into 0.
  return 20.0f * std::log10(gain);
}

void AudioMixer::SetLevel(const std::string& parameter, float decibels) {
  if (auto* sys = AudioSystem::Current()) return sys->SetLevel(parameter, decibels);
  if (parameter == "music") g_musicLevel = decibels;
  else if (parameter == "SFX") g_sfxLevel = decibels;
}

float AudioMixer::GetLevel(const std::string& parameter) {
  if (auto* sys = AudioSystem::Current()) return sys->GetLevel(parameter);
  if (parameter == "music") return g_musicLevel;
  if (parameter == "SFX") return g_sfxLevel;
  return 0;
}

// ---- service ----

AudioSystem* AudioSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
}

AudioSystem::AudioSystem(Engine& engine) {
  if (engine.options().headless) {
    Log::Info("Audio: headless run, sounds play silent");
  } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "), sounds play silent");
  } else if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info(std::string("Audio: no audio device (") + Mix_GetError() + "), sounds play silent");
    // The subsystem was started by the test before, so it is given back here; device_ stays false
    // and the destructor will not do it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    device_ = true;
    Mix_AllocateChannels(kChannels);
    channels_.assign(kChannels, nullptr);
  }
  engine.AddDumpSection("mixer", [this] {
    json j = json::object();
    j["music"] = LevelJson(music_);
    j["SFX"] = LevelJson(sfx_);
    j["held"] = held_;
    return j;
  });
}

AudioSystem::~AudioSystem() {
  if (!device_) return;
  // Channels stop before their chunks are freed, because a playing channel still reads its chunk's
  // samples.
  Mix_HaltChannel(-1);
  for (auto& [path, info] : clips_)
    if (info.chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(info.chunk));
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSystem::SetLevel(const std::string& parameter, float db) {
  if (parameter == "music") music_ = db;
  else if (parameter == "SFX") sfx_ = db;
  else Log::Error("Audio mixer: no exposed parameter '" + parameter + "' (music, SFX)");
}

float AudioSystem::GetLevel(const std::string& parameter) const {
  if (parameter == "music") return music_;
  if (parameter == "SFX") return sfx_;
  return 0;
}

const AudioSystem::ClipInfo& AudioSystem::Clip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) return it->second;
  // Reading and parsing may throw DataError before anything is stored, so a bad file is never
  // cached and is read again at the next request.
  std::string bytes = AssetLoader::Current().ReadBytes(path);
  ClipInfo info;
  info.seconds = WavDuration(bytes, path);
  if (device_) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 lets SDL_mixer close rw. The chunk holds its own converted samples, so bytes may go at
    // the end of this call. If loading fails the clip is still cached with its length and plays
    // silently.
    info.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!info.chunk) Log::Error(path + ": the audio device cannot play it (" + Mix_GetError() + ")");
  }
  return clips_.emplace(path, info).first->second;
}

int AudioSystem::Volume(const AudioSource& s) const {
  float level = s.group == "music" ? music_ : sfx_;
  // Both factors are clamped to 0..1, so a level above 0 dB does not amplify. Volume 0.5 at -20 dB
  // gives 0.5 * 0.1 * 128 = 6.4, rounded to 6.
  float gain = Clamp01(s.volume) * Clamp01(AudioMixer::DecibelsToGain(level));
  return int(std::lround(gain * MIX_MAX_VOLUME));
}

void AudioSystem::Start(AudioSource& s) {
  if (s.clip.empty()) return;
  const ClipInfo* info = nullptr;
  try {
    info = &Clip(s.clip);
  } catch (const DataError& e) {
    // Logged once per clip path, however many sources use it. Play has set length_ to 0, so after
    // this failure the source does not count as playing.
    if (std::find(warned_.begin(), warned_.end(), s.clip) == warned_.end()) {
      warned_.push_back(s.clip);
      Log::Error(std::string("AudioSource on '") + s.gameObject().name + "': " + e.what());
    }
    return;
  }
  s.length_ = info->seconds;
  // Halt comes before heard_ is set, since it clears that flag, and before a new channel is taken,
  // so that a replayed source does not sound twice.
  Halt(s);
  s.heard_ = !Engine::Current().fastForward();
  // Only loops wait for the end of a fast-forward; a one-shot started during it stays unheard.
  if (!s.heard_ && s.loop) unheard_.push_back(&s);
  if (!device_ || !info->chunk || !s.heard_) return;
  int ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(info->chunk), s.loop ? -1 : 0);
  if (ch < 0) return;  // every channel busy: this one stays silent
  if (size_t(ch) >= channels_.size()) channels_.resize(ch + 1, nullptr);
  // The channel may have ended since the last AfterLateTicks and still be listed under its former
  // source, which must let go of it.
  if (AudioSource* old = channels_[ch]) old->channel_ = -1;
  channels_[ch] = &s;
  s.channel_ = ch;
  Mix_Volume(ch, Volume(s));
  // Pausing all channels reached only those in use at that moment, so one started during a hold is
  // paused by itself.
  if (held_) Mix_Pause(ch);
}

void AudioSystem::Halt(AudioSource& s) {
  unheard_.erase(std::remove(unheard_.begin(), unheard_.end(), &s), unheard_.end());
  s.heard_ = false;
  int ch = s.channel_;
  s.channel_ = -1;
  // The table must still name this source, or a stale channel number would silence another
  // source's sound.
  if (!device_ || ch < 0 || size_t(ch) >= channels_.size() || channels_[ch] != &s) return;
  Mix_HaltChannel(ch);
  channels_[ch] = nullptr;
}

int AudioSystem::audibleVolume(const AudioSource& s) const {
  int ch = s.channel_;
  if (!device_ || ch < 0 || size_t(ch) >= channels_.size() || channels_[ch] != &s || !Mix_Playing(ch)) return -1;
  return Mix_Volume(ch, -1);
}

// Follows level and volume changes, and frees channels whose sound ended.
void AudioSystem::AfterLateTicks() {
  // Away from the player (Engine::SetAway) every channel is held.
  const bool hold = Engine::Current().away() != 0;
  if (hold != held_) {
    held_ = hold;
    if (device_ && hold) Mix_Pause(-1);
    else if (device_) Mix_Resume(-1);
  }
  if (!unheard_.empty() && !Engine::Current().fastForward()) {
    // Start calls Halt, which erases from unheard_, so the loop runs over a copy. Loops stopped in
    // the meantime are skipped; the others start from their beginning.
    const std::vector<AudioSource*> waiting = unheard_;
    for (AudioSource* s : waiting)
      if (s->isPlaying()) Start(*s);
    unheard_.clear();
  }
  if (!device_) return;
  for (size_t ch = 0; ch < channels_.size(); ++ch) {
    AudioSource* s = channels_[ch];
    if (!s) continue;
    // A paused channel still counts as playing in SDL_mixer, so a hold does not free it.
    if (!Mix_Playing(int(ch))) {
      s->channel_ = -1;
      channels_[ch] = nullptr;
      continue;
    }
    Mix_Volume(int(ch), Volume(*s));
  }
}

FH_REGISTER_SYSTEM(AudioSystem, 500)

// ---- AudioSource ----

void AudioSource::Play() {
  // A source on a removed or inactive object ignores the call, and its play count does not change.
  if (gameObject().removed() || !gameObject().activeInHierarchy()) return;
  ++playCount_;
  playing_ = true;
  startedAt_ = NowUnscaled();
  length_ = 0;
  if (auto* sys = AudioSystem::Current()) sys->Start(*this);
}

void AudioSource::Stop() {
  playing_ = false;
  if (auto* sys = AudioSystem::Current()) sys->Halt(*this);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || clip.empty()) return false;
  // A loop plays until Stop, provided its clip was loaded. A 0.5 second one-shot started at 10.0
  // plays until 10.5.
  if (loop) return length_ > 0;
  return NowUnscaled() - startedAt_ < double(length_);
}

float AudioSource::clipLength() const {
  if (clip.empty()) return 0;
  auto* sys = AudioSystem::Current();
  if (!sys) return 0;
  try {
    // The first request for a clip loads it into the cache; a bad file gives 0 here without a log
    // line.
    return sys->Clip(clip).seconds;
  } catch (const DataError&) {
    return 0;
  }
}

void AudioSource::OnAttach() {
  if (playOnStart) Play();
}

// The service keeps plain pointers to sources in channels_ and unheard_; Stop takes this one out
// of both before it goes.
void AudioSource::OnDetach() { Stop(); }

void AudioSource::OnActiveChanged(bool active) {
  if (!active) Stop();
  else if (playOnStart) Play();
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.custom(
       "clip",
       [](AudioSource& s, const json& j, LoadContext& ctx) {
         if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
           s.clip.clear();
           return;
         }
         if (!j.is_string()) ctx.fail("expected a sound path (\"sounds/<name>.wav\")");
         std::string path = j.get<std::string>();
         ctx.asset(path);  // fails naming the field when missing
         if (auto* sys = AudioSystem::Current()) {
           try {
             // Loading the clip with the scene reports an unusable file against its field and
             // fills the cache, so the first Play need not read the file.
             sys->Clip(path);
           } catch (const DataError& e) {
             ctx.fail(e.what());
           }
         }
         s.clip = path;
       },
       [](const AudioSource& s) { return json(s.clip); })
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnStart", &AudioSource::playOnStart)
      .custom(
          "group",
          [](AudioSource& s, const json& j, LoadContext& ctx) {
            if (!j.is_string() || (j.get<std::string>() != "music" && j.get<std::string>() != "SFX"))
              ctx.fail("expected \"music\" or \"SFX\"");
            s.group = j.get<std::string>();
          },
          [](const AudioSource& s) { return json(s.group); })
      .state("playCount", [](const AudioSource& s) { return json(s.playCount_); })
      .state("playing", [](const AudioSource& s) { return json(s.isPlaying()); })
      .state("heard", [](const AudioSource& s) { return json(s.heard()); });
}

FH_REGISTER(AudioSource)

}  // namespace fh
