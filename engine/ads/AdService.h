#pragma once
// The advert service (order 80, after the platform's input and before the
// UI): a simulated advert network of our own. Each request is answered
// after a number of frames (loaded, or failed, or never, as the command
// line's --ads says); a shown advert is a full-screen card, drawn in a
// window by AdCardView (order 950) and closed by its close button, or by a
// scenario step in headless runs. While the card is up it takes the pointer
// and the keys, so nothing under it is pressed, and the game waits behind it
// (Engine::kAwayAdvert: game time stands still, so a reward takes effect
// when the card closes).
//
// The card of a window: an interstitial shows its close button after
// kInterstitialSeconds; a rewarded advert grants its reward when it has run
// kRewardedSeconds and can be closed before that, without the reward. In
// headless runs the card never runs by itself: CloseCard does it.
//
// The dump gets an "ads" section: the unit id on screen and, per unit id,
// its requests, loads, failures, shows, rewards and closes.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/core/Engine.h"
#include "engine/render/Painter.h"

namespace fh {

namespace detail {
struct AdObject {
  enum class State { Idle, Loading, Loaded, Showing };
  Advert::Kind kind = Advert::Kind::Interstitial;
  std::string unitId;
  Advert::Events events;
  State state = State::Idle;
  long long answerAt = 0;  // Loading: the frame at whose start the network answers
  int id = 0;              // the page's name for it (the web back end)
  bool rewarded = false;   // this showing has granted its reward (the web back end)
};
}  // namespace detail

// How the simulated network answers requests; Page: the page's host
// answers them (engine/ads/WebAds.h), chosen when the page has its API.
struct AdNetworkOptions {
  enum class Mode { Load, Fail, Never, Page };
  Mode mode = Mode::Load;
  int loadFrames = 30;  // Load: frames from a request to its advert (0: at once)
  std::string text() const;  // "load=30", "fail", "never", "page"
};
// Read by each new engine's service; the command line sets it.
AdNetworkOptions& adNetworkOptions();
// Parses "load=N", "fail" or "never"; false with a message otherwise.
bool ParseAdNetwork(const std::string& text, AdNetworkOptions& out, std::string& error);

class AdService : public System {
 public:
  static constexpr float kInterstitialSeconds = 3;
  static constexpr float kRewardedSeconds = 5;

  explicit AdService(Engine& engine);
  ~AdService() override;
  void BeginFrame() override;
  static AdService* Current();

  AdNetworkOptions network;  // from adNetworkOptions() at creation

  // While suspended no request is answered (requests are still counted and
  // answered once the suspension ends, when their time has come) and no
  // advert is shown, whatever the network: the attract demo's runs show,
  // count and reward none.
  void Suspend(bool suspended) { suspended_ = suspended; }
  bool suspended() const { return suspended_; }
  // A word of the card in the player's language (English where unknown).
  static std::string Word(const std::string& english);

  struct Counters {
    int requests = 0, loads = 0, failures = 0, shows = 0, rewards = 0, closes = 0;
  };
  // Per unit id (zeros for a unit never asked for).
  Counters counters(const std::string& unitId) const;

  // The advert on screen.
  struct Card {
    Advert::Kind kind = Advert::Kind::Interstitial;
    std::string unitId;
    float seconds = 0;     // unscaled seconds it has been up (windowed runs)
    bool watched = false;  // a rewarded advert ran to the end
  };
  bool cardUp() const { return !onScreen_.expired(); }
  const Card& card() const { return card_; }
  bool closeButtonShown() const;
  // Closes the advert on screen; watchedToEnd grants a rewarded advert's
  // reward first. False when none is up.
  bool CloseCard(bool watchedToEnd);
  // Grants the reward of the rewarded advert on screen, which stays up (as
  // a window's card does once it has run kRewardedSeconds). False when
  // there is none, or its reward was granted already.
  bool GrantReward();
  // A replay's hand on the card within this frame, at the point where the
  // window's card acts (0 close, 1 watched to the end, 2 reward).
  void ActOnCard(int action) { cardAction_ = action; }

  // Where the card's parts sit on a screen of the given size (pixels, y down).
  struct CardLayout {
    PixelRect closeButton;
    PixelRect title, tagline, pictures, playButton, footer, badge;
  };
  static CardLayout Layout(Vec2 screen);

  // ---- used by Advert and Ads ----
  std::shared_ptr<detail::AdObject> Create(Advert::Kind kind, const std::string& unitId);
  void Request(const std::shared_ptr<detail::AdObject>& ad);
  void Show(const std::shared_ptr<detail::AdObject>& ad);
  void Release(detail::AdObject& ad);
  void Initialize(std::function<void()> onComplete);
  // An answer of the page's host (webads::PageEvent) about the advert of
  // that id; it reaches the advert's handlers at the next frame's start.
  void PageEvent(int id, int what, const std::string& text);
  // The page's id of the newest live advert of a unit (0: none).
  int pageIdOf(const std::string& unitId) const;

 private:
  enum class What { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed, Initialized };
  struct Event {
    std::weak_ptr<detail::AdObject> ad;
    What what;
    std::string text;
    std::function<void()> initialized;
  };
  void Queue(const std::shared_ptr<detail::AdObject>& ad, What what, std::string text = "");
  void AnswerRequests();
  void RunCard();
  void Deliver();
  json Dump() const;

  Engine& engine_;
  std::vector<std::weak_ptr<detail::AdObject>> ads_;
  std::vector<Event> queue_;
  std::map<std::string, Counters> counters_;
  std::weak_ptr<detail::AdObject> onScreen_;
  Card card_;
  int nextId_ = 1;
  bool closing_ = false;  // CloseCard grants a watched advert's reward
  int cardAction_ = -1;
  bool suspended_ = false;
};

}  // namespace fh
