/*
 * Turns SDL events and device state into the engine's input state, and carries out requests to
 * vibrate, open an address, use the clipboard or limit the frame rate. The PlatformSystem
 * registers itself as the current instance, and the static facades at the end forward to it. In a
 * windowed run each BeginFrame resolves the key map, drains the event queue, applies the away
 * reasons and then samples the held movement controls; a headless run skips all that and keeps its
 * clipboard in memory. Vibration is stored as deadlines on the unscaled clock, which buzzing and
 * shakeOffset compare with the present time.
 */
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cctype>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/core/Comfort.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeepScreenOn.h"

namespace fh {

namespace {
PlatformSystem* g_platform = nullptr;

// The travel outside the dead zone is stretched back to 0..1, so the output grows from 0 at its
// edge instead of jumping to 0.2: a raw 19660 is about 0.6 and gives (0.6 - 0.2) / 0.8 = 0.5. The
// clamp catches raw -32768, which divides to just below -1.
float StickAxis(Sint16 raw) {
  float v = raw / 32767.0f;
  const float dead = 0.2f;
  if (std::fabs(v) < dead) return 0;
  return Clamp((v - (v > 0 ? dead : -dead)) / (1 - dead), -1, 1);
}

// A pointer's window coordinates in the renderer's pixels, where the UI is
// laid out. They differ where the window is drawn at a pixel ratio above 1
// (a browser on a high-density screen: the window is in CSS pixels).
Vec2 ToPixels(Uint32 windowId, int x, int y) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  SDL_Renderer* r = w ? SDL_GetRenderer(w) : nullptr;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  if (r) {
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GetRendererOutputSize(r, &pw, &ph);
  }
  // With no window, no renderer or an empty size the coordinates pass through unscaled, which also
  // keeps zero out of the divisions below. Otherwise a 400 wide window drawn 800 pixels wide turns
  // x = 100 into 200.
  if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return {static_cast<float>(x), static_cast<float>(y)};
  return {x * static_cast<float>(pw) / ww, y * static_cast<float>(ph) / wh};
}
}  // namespace

PlatformSystem* PlatformSystem::Current() { return g_platform; }

PlatformSystem::PlatformSystem(Engine& engine) : engine_(engine) {
  g_platform = this;
  // Added before the headless return below, so both kinds of run report this section. The lambda
  // holds this and reads the values when it is called, not now.
  engine.AddDumpSection("device", [this] {
    json j = json::object();
    j["vibrateCalls"] = callCount_;
    j["vibrations"] = vibrateCount_;
    j["rumbles"] = rumbleCount_;
    j["buzzes"] = buzzCount_;
    j["targetFrameRate"] = targetFps_;
    j["frameCap"] = Comfort::fpsCap();
    j["screenKeptOn"] = KeepScreenOn::Wanted();
    j["openedURLs"] = opened_;
    j["clipboard"] = clipboard();
    return j;
  });
  if (engine.options().headless) return;
  windowed_ = true;
  // A failure here is logged and the run goes on; sdlInit_ makes the destructor quit the
  // subsystems only if they were started.
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0) sdlInit_ = true;
  else Log::Error(std::string("no gamepad support: ") + SDL_GetError());
}

PlatformSystem::~PlatformSystem() {
  // The pad has to be closed while the controller subsystem is still up.
  if (pad_) SDL_GameControllerClose(pad_);
  if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
  // If a newer instance has taken the pointer over, it stays in place.
  if (g_platform == this) g_platform = nullptr;
}

void PlatformSystem::BeginFrame() {
  if (windowed_) PollEvents();
}

void PlatformSystem::ToggleFullscreen(unsigned windowId) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  if (!w) return;
  // The desktop fullscreen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test recognises
  // both fullscreen modes.
  bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// One-frame flags (pressed, released, pause) are cleared by the engine at
// the end of each frame; this only sets them.
void PlatformSystem::PollEvents() {
  // Looked up again each frame before any event is handled, so a changed key binding works from
  // the next frame on. A name SDL doesn't know falls back to that action's default key.
  const std::vector<std::string> names = Comfort::keys();
  for (int a = 0; a < Comfort::kActionCount; ++a) {
    SDL_Scancode sc = SDL_GetScancodeFromName(names[a].c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) sc = SDL_GetScancodeFromName(Comfort::DefaultKeys()[a].c_str());
    mapped_[a] = sc;
  }
  // The away reasons count as the whole queue leaves them: a window that
  // is hidden and shown again at once (as it opens) was never away.
  batching_ = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  batching_ = false;
  // Batching must be off by now, or ApplyAway would return without passing anything on. Movement
  // is read last because draining the queue is what brings SDL's keyboard and pad state up to
  // date.
  ApplyAway();
  ReadMovement();
}

void PlatformSystem::ApplyAway() {
  if (batching_) return;
  // The two reasons are reported separately, so regaining focus cannot cancel a background state
  // that still holds.
  engine_.SetAway(Engine::kAwayWindow, windowAway_);
  engine_.SetAway(Engine::kAwayBackground, backgroundAway_);
}

void PlatformSystem::HandleEvent(const SDL_Event& e) {
  Input::State& in = Input::state();
  switch (e.type) {
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          windowAway_ = true;
          ApplyAway();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          windowAway_ = false;
          ApplyAway();
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      backgroundAway_ = true;
      ApplyAway();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      backgroundAway_ = false;
      ApplyAway();
      break;
    case SDL_QUIT:
      engine_.RequestQuit();
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode k = e.key.keysym.sym;
      const bool alt = e.key.keysym.mod & KMOD_ALT;
      const SDL_Scancode sc = e.key.keysym.scancode;
      // Auto-repeat is dropped before anything is counted, so a key held down is one press and
      // toggles fullscreen or pause once.
      if (e.key.repeat) break;
      ++in.userPresses;
      // While a key is being captured, the next key with a name is stored and used up here, so it
      // doesn't also pause or toggle something. A key without a name can't be stored, because
      // bindings are looked up by name; it leaves the capture waiting.
      if (in.captureKey && sc != SDL_SCANCODE_UNKNOWN && *SDL_GetScancodeName(sc)) {
        in.capturedKey = SDL_GetScancodeName(sc);
        in.captureKey = false;
        break;
      }
      if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) ToggleFullscreen(e.key.windowID);
      else if (sc == mapped_[Comfort::kPause] || k == SDLK_AC_BACK) in.pause = true;
      else if (sc == mapped_[Comfort::kAbility]) in.ability = true;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // Any mouse button counts as a press by the user, but only the left one acts as the pointer.
      ++in.userPresses;
      if (e.button.button != SDL_BUTTON_LEFT) break;
      in.pointer = ToPixels(e.button.windowID, e.button.x, e.button.y);
      in.pressed = true;
      in.held = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      in.pointer = ToPixels(e.button.windowID, e.button.x, e.button.y);
      // A release is reported only when its press was seen here, so a button that went down
      // elsewhere doesn't produce a stray one.
      if (in.held) in.released = true;
      in.held = false;
      break;
    case SDL_MOUSEMOTION:
      in.pointer = ToPixels(e.motion.windowID, e.motion.x, e.motion.y);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // The first pad is kept; others that appear while it is open are ignored.
      if (!pad_) {
        pad_ = SDL_GameControllerOpen(e.cdevice.which);
        if (pad_) {
          // The added event carries a device index, while the removed and button events carry an
          // instance id, so the id is stored for comparing with those.
          padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
          Log::Info(std::string("gamepad connected: ") + (SDL_GameControllerName(pad_) ? SDL_GameControllerName(pad_) : "?"));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && e.cdevice.which == padId_) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        padId_ = -1;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      ++in.userPresses;
      // A button on any pad counts as a press, but only Start on the opened pad pauses.
      if (pad_ && e.cbutton.which == padId_ && e.cbutton.button == SDL_CONTROLLER_BUTTON_START) in.pause = true;
      break;
    default:
      break;
  }
}

// Movement: the mapped keys (WASD by default) and the arrows, plus the
// gamepad's left stick and pad.
void PlatformSystem::ReadMovement() {
  Input::State& in = Input::state();
  const int* mapped = mapped_;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  float x = 0, y = 0;
  if (keys[mapped[Comfort::kRight]] || keys[SDL_SCANCODE_RIGHT]) x += 1;
  if (keys[mapped[Comfort::kLeft]] || keys[SDL_SCANCODE_LEFT]) x -= 1;
  if (keys[mapped[Comfort::kUp]] || keys[SDL_SCANCODE_UP]) y += 1;
  if (keys[mapped[Comfort::kDown]] || keys[SDL_SCANCODE_DOWN]) y -= 1;
  if (pad_) {
    x += StickAxis(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX));
    // SDL's stick axis grows downwards and in.axes grows upwards, hence the subtraction.
    y -= StickAxis(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY));
    if (SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x += 1;
    if (SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x -= 1;
    if (SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_UP)) y += 1;
    if (SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y -= 1;
  }
  // Sources add up and opposite ones cancel: a right key with the stick at 0.5 sums to 1.5 and is
  // cut to 1. Each axis is clamped alone, so a diagonal on the keys is (1, 1), longer than 1.
  in.axes = {Clamp(x, -1, 1), Clamp(y, -1, 1)};
}

void PlatformSystem::Vibrate() {
  ++callCount_;
  if (!Comfort::vibration()) return;  // the player turned the buzz off
  ++vibrateCount_;
  const double now = engine_.clock().unscaledTime;
  const double buzz = kRumbleMs / 1000.0;
  // Has to be tested before buzzUntil_ moves. With 90 ms buzzes, a call at 0 s starts one until
  // 0.09; a call at 0.03 has 0.06 left and sends nothing; a call at 0.05 has 0.04 left, under the
  // 0.045 half, and extends it to 0.14. That makes two device calls but one buzz.
  if (now >= buzzUntil_) ++buzzCount_;
  if (buzzUntil_ - now < buzz / 2) {
    // A new buzz, or one running out: the device's new request replaces
    // the running one, so the motor runs on without a break.
    buzzUntil_ = now + buzz;
    ++deviceCalls_;
    // Mostly the slow, heavy motor at a third of its strength: a thud, not a buzz.
    if (pad_) SDL_GameControllerRumble(pad_, 0x5400, 0x1000, kRumbleMs);
#ifdef __EMSCRIPTEN__
    emscripten_vibrate(kRumbleMs);
#endif
  }
  // The gap limits only the shake; the motor was dealt with above. rumbleCount_ advances before
  // the screen shake setting is looked at, so it rises with that setting off too.
  if (now - lastRumble_ < kRumbleGap) return;
  lastRumble_ = now;
  ++rumbleCount_;
  if (Comfort::screenShake()) shakeUntil_ = now + kShakeSeconds;
}

bool PlatformSystem::buzzing() const { return engine_.clock().unscaledTime < buzzUntil_; }

// A decaying wobble in unscaled time, so it also plays while the game is frozen.
Vec2 PlatformSystem::shakeOffset() const {
  const double now = engine_.clock().unscaledTime;
  if (now >= shakeUntil_) return {};
  // Falls from 1 to 0 over the shake: with 0.09 s of the 0.18 left, the amplitude is 2 of the 4
  // pixels. The two axes swing at different rates, so the picture doesn't just move along a line.
  const float left = static_cast<float>((shakeUntil_ - now) / kShakeSeconds);
  const float amp = kShakePixels * left;
  const float t = static_cast<float>(now);
  return {amp * std::sin(t * 93.0f), amp * std::cos(t * 71.0f)};
}

bool IsOpenableURL(const std::string& url) {
  std::string lower;
  for (char ch : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  size_t hostAt = 0;
  if (lower.rfind("https://", 0) == 0) hostAt = 8;
  else if (lower.rfind("http://", 0) == 0) hostAt = 7;
  else return false;
  if (url.size() <= hostAt || url[hostAt] == '/' || url[hostAt] == ':') return false;
  // The unsigned type matters: as negative values, UTF-8 bytes above 0x7f would count as control
  // characters and be refused.
  for (unsigned char ch : url)
    if (ch <= 0x20 || ch == 0x7f || ch == '"' || ch == '\'' || ch == '`' || ch == '\\' || ch == '<' || ch == '>')
      return false;
  return true;
}

bool PlatformSystem::OpenURL(const std::string& url) {
  if (!IsOpenableURL(url)) {
    Log::Error("not opening \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  // Recorded before the attempt, so an address SDL then fails to open is listed too. A headless
  // run stops after recording and reports success.
  opened_.push_back(url);
  if (!windowed_) return true;
  // SDL hands the address to the desktop's opener as a program argument.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Error("cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void PlatformSystem::SetClipboard(const std::string& text) {
  if (!windowed_) {
    clipboard_ = text;
  } else if (SDL_SetClipboardText(text.c_str()) != 0) {
    Log::Error(std::string("cannot put the text on the clipboard: ") + SDL_GetError());
  }
}

std::string PlatformSystem::clipboard() const {
  if (!windowed_) return clipboard_;
  char* text = SDL_GetClipboardText();  // "" when empty or on failure; always freed
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

// ---- facades

void Clipboard::SetText(const std::string& text) {
  if (auto* p = PlatformSystem::Current()) p->SetClipboard(text);
}
std::string Clipboard::Text() {
  auto* p = PlatformSystem::Current();
  return p ? p->clipboard() : "";
}
bool Clipboard::available() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return true;
#endif
}

void Device::Vibrate() {
  if (auto* p = PlatformSystem::Current()) p->Vibrate();
}
int Device::vibrateCount() {
  auto* p = PlatformSystem::Current();
  return p ? p->vibrateCount() : 0;
}

bool Application::OpenURL(const std::string& url) {
  auto* p = PlatformSystem::Current();
  return p ? p->OpenURL(url) : false;
}
void Application::Quit() {
  if (Engine::HasCurrent()) Engine::Current().RequestQuit();
}
bool Application::canQuit() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return true;
#endif
}
void Application::SetTargetFrameRate(int fps) {
  if (auto* p = PlatformSystem::Current()) p->setTargetFrameRate(fps);
}
int Application::targetFrameRate() {
  auto* p = PlatformSystem::Current();
  const int asked = p ? p->targetFrameRate() : 0;
  const int cap = Comfort::fpsCap();
  // The game's request can only lower the player's cap: with a cap of 60, asking for 30 gives 30,
  // while asking for 120 or nothing (0) gives 60.
  return asked > 0 && asked < cap ? asked : cap;
}

FH_REGISTER_SYSTEM(PlatformSystem, 50)

}  // namespace fh
