/*
 * Simulates an advert network, or passes the work to the web page's own adverts, behind the Advert
 * handles the game holds. A handle owns its AdObject and the service keeps only weak references,
 * so dropping the handle ends the advert. An advert goes from Idle through Loading and Loaded to
 * Showing and back to Idle, so it must be requested again before each show. Results are queued as
 * events, and the game's handlers run only from Deliver, the last step of BeginFrame, never from
 * inside a Request or Show call.
 */
#include "engine/ads/AdService.h"

#include "engine/ads/WebAds.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace fh {

namespace {
AdService* g_ads = nullptr;

// Gives an Advert without an object something to write its handlers to. It is emptied on each
// call, so handlers set there are never kept or called.
Advert::Events& DummyEvents() {
  static Advert::Events e;
  e = {};
  return e;
}
}  // namespace

// ---------------------------------------------------------------- options

std::string AdNetworkOptions::text() const {
  // Writes the mode in the form ParseAdNetwork reads, except "page", which is no option value: the
  // service's constructor selects that mode itself.
  switch (mode) {
    case Mode::Fail: return "fail";
    case Mode::Never: return "never";
    case Mode::Page: return "page";
    default: return "load=" + std::to_string(loadFrames);
  }
}

AdNetworkOptions& adNetworkOptions() {
  static AdNetworkOptions o;
  return o;
}

// Returns false and fills `error` when the text fits no form, leaving `out` as it was.
bool ParseAdNetwork(const std::string& text, AdNetworkOptions& out, std::string& error) {
  if (text == "fail") {
    out.mode = AdNetworkOptions::Mode::Fail;
    return true;
  }
  if (text == "never") {
    out.mode = AdNetworkOptions::Mode::Never;
    return true;
  }
  if (text.rfind("load=", 0) == 0 && text.size() > 5) {
    const std::string n = text.substr(5);
    char* end = nullptr;
    long frames = std::strtol(n.c_str(), &end, 10);
    // The whole rest must be a number: "load=3x" stops at the x and is refused. Signs are refused
    // by hand because strtol accepts them, and a number too large for a long comes back as its
    // limit, which fails the upper bound.
    if (*end == '\0' && n[0] != '-' && n[0] != '+' && frames >= 0 && frames <= 1000000) {
      out.mode = AdNetworkOptions::Mode::Load;
      out.loadFrames = static_cast<int>(frames);
      return true;
    }
  }
  error = "--ads needs load=N (N frames, 0 or more), fail or never; got '" + text + "'";
  return false;
}

// ---------------------------------------------------------------- the service

AdService::AdService(Engine& engine) : network(adNetworkOptions()), engine_(engine) {
  g_ads = this;
  // In a window with page adverts available, the page replaces whichever mode the options chose;
  // headless runs keep the simulated network.
  if (!engine.options().headless && webads::Available()) network.mode = AdNetworkOptions::Mode::Page;
  engine.AddDumpSection("ads", [this] { return Dump(); });
}

AdService::~AdService() {
  if (g_ads == this) g_ads = nullptr;
}

AdService* AdService::Current() { return g_ads; }

// Looks up without operator[], which would add an empty row for an unknown unit and so change the
// dump.
AdService::Counters AdService::counters(const std::string& unitId) const {
  auto it = counters_.find(unitId);
  return it == counters_.end() ? Counters{} : it->second;
}

std::shared_ptr<detail::AdObject> AdService::Create(Advert::Kind kind, const std::string& unitId) {
  auto ad = std::make_shared<detail::AdObject>();
  ad->kind = kind;
  ad->unitId = unitId;
  ad->id = nextId_++;
  // Drops entries whose handle is gone, so the list does not grow with each advert ever created.
  ads_.erase(std::remove_if(ads_.begin(), ads_.end(), [](auto& w) { return w.expired(); }), ads_.end());
  ads_.push_back(ad);
  return ad;
}

void AdService::Queue(const std::shared_ptr<detail::AdObject>& ad, What what, std::string text) {
  queue_.push_back(Event{ad, what, std::move(text), {}});
}

// Starts a load, also for an advert already loaded, which then has to load again. In Load mode
// with 3 frames, a request in frame 100 gets answerAt 103 and AnswerRequests answers it there; -1
// means AnswerRequests never does.
void AdService::Request(const std::shared_ptr<detail::AdObject>& ptr) {
  detail::AdObject& ad = *ptr;
  if (ad.state == detail::AdObject::State::Showing) return;  // the one on screen is in use
  counters_[ad.unitId].requests++;
  ad.state = detail::AdObject::State::Loading;
  const long long now = engine_.clock().frame;
  switch (network.mode) {
    case AdNetworkOptions::Mode::Page:
      ad.answerAt = -1;  // the page answers
      webads::Request(ad.id, ad.kind == Advert::Kind::Rewarded, ad.unitId);
      return;
    case AdNetworkOptions::Mode::Load:
      ad.answerAt = now + network.loadFrames;
      break;
    case AdNetworkOptions::Mode::Fail:
      ad.answerAt = now + 1;
      break;
    case AdNetworkOptions::Mode::Never:
      ad.answerAt = -1;
      break;
  }
  // Zero frames makes IsLoaded true as soon as Request returns. While suspended the advert stays
  // Loading, and AnswerRequests picks it up once the suspension ends.
  if (network.mode == AdNetworkOptions::Mode::Load && network.loadFrames == 0 && !suspended_) {
    ad.state = detail::AdObject::State::Loaded;  // at once; the event still waits for the next frame
    counters_[ad.unitId].loads++;
    Queue(ptr, What::Loaded);
  }
}

void AdService::Show(const std::shared_ptr<detail::AdObject>& ad) {
  if (ad->state != detail::AdObject::State::Loaded) {
    Queue(ad, What::FailedToShow, "no advert is loaded");
    return;
  }
  // cardUp covers the card drawn here; the search covers an advert the page is showing, which has
  // no card.
  if (cardUp() || std::any_of(ads_.begin(), ads_.end(), [](auto& w) {
        auto a = w.lock();
        return a && a->state == detail::AdObject::State::Showing;
      })) {
    Queue(ad, What::FailedToShow, "another advert is on screen");
    return;
  }
  if (suspended_) {
    Queue(ad, What::FailedToShow, "adverts are suspended");
    return;
  }
  ad->state = detail::AdObject::State::Showing;
  // The shows counter waits for the page's kOpening, as the page may still refuse. Clearing
  // `rewarded` lets this showing earn its own reward.
  if (network.mode == AdNetworkOptions::Mode::Page) {  // the page shows it; no card of ours
    ad->rewarded = false;
    webads::Show(ad->id);
    return;
  }
  counters_[ad->unitId].shows++;
  onScreen_ = ad;
  card_ = Card{ad->kind, ad->unitId, 0, false};
  engine_.SetAway(Engine::kAwayAdvert, true);  // the game waits behind the card
  Queue(ad, What::Opening);
}

// Takes the card down without a Closed event. The away flag is set from cardUp, so releasing one
// advert does not wake the game while another's card is up.
void AdService::Release(detail::AdObject& ad) {
  if (network.mode == AdNetworkOptions::Mode::Page) webads::Forget(ad.id);
  if (auto p = onScreen_.lock(); p.get() == &ad) onScreen_.reset();  // its card goes with it
  engine_.SetAway(Engine::kAwayAdvert, cardUp());
}

void AdService::Initialize(std::function<void()> onComplete) {
  // Carries no advert, which is why Deliver handles this event before it tries to lock one.
  queue_.push_back(Event{{}, What::Initialized, "", std::move(onComplete)});
}

// Turns a page message into a state change and a queued event. Each case first checks the state it
// must come from, so a repeated or late message, such as a second kClosed, changes no state or
// counter.
void AdService::PageEvent(int id, int what, const std::string& text) {
  std::shared_ptr<detail::AdObject> ad;
  for (auto& w : ads_)
    if (auto a = w.lock(); a && a->id == id) ad = a;
  if (!ad) return;  // its handle is gone
  Counters& c = counters_[ad->unitId];
  using S = detail::AdObject::State;
  switch (what) {
    case webads::kLoaded:
      if (ad->state != S::Loading) return;
      ad->state = S::Loaded;
      c.loads++;
      Queue(ad, What::Loaded);
      break;
    case webads::kFailedToLoad:
      if (ad->state != S::Loading) return;
      ad->state = S::Idle;
      c.failures++;
      Queue(ad, What::FailedToLoad, text);
      break;
    case webads::kOpening:
      if (ad->state != S::Showing) return;
      c.shows++;
      Queue(ad, What::Opening);
      break;
    case webads::kFailedToShow:
      if (ad->state != S::Showing) return;
      ad->state = S::Idle;
      Queue(ad, What::FailedToShow, text);
      break;
    case webads::kEarnedReward:  // the API's adViewed: watched to the end
      if (ad->state != S::Showing || ad->kind != Advert::Kind::Rewarded || ad->rewarded) return;
      ad->rewarded = true;
      c.rewards++;
      Queue(ad, What::EarnedReward);
      break;
    case webads::kClosed:
      if (ad->state != S::Showing) return;
      ad->state = S::Idle;
      c.closes++;
      Queue(ad, What::Closed);
      break;
    default:
      break;
  }
}

// Ids grow with each Create, so the highest is the unit's newest living advert; 0 means there is
// none.
int AdService::pageIdOf(const std::string& unitId) const {
  int id = 0;
  for (auto& w : ads_)
    if (auto a = w.lock(); a && a->unitId == unitId) id = std::max(id, a->id);
  return id;
}

std::string AdService::Word(const std::string& english) { return UIText::Translate(english); }

bool AdService::closeButtonShown() const {
  if (!cardUp()) return false;
  return card_.kind == Advert::Kind::Rewarded || card_.seconds >= kInterstitialSeconds;
}

// Grants at most once per card, and only for a rewarded one; `watched` holds that, so RunCard may
// call it on every frame past the time. The hand is noted here only when the reward comes on its
// own, since CloseCard notes 1 for a reward and close together.
bool AdService::GrantReward() {
  auto ad = onScreen_.lock();
  if (!ad || ad->kind != Advert::Kind::Rewarded || card_.watched) return false;
  if (!closing_) engine_.NoteHand("ad", 2);
  card_.watched = true;
  counters_[ad->unitId].rewards++;
  Queue(ad, What::EarnedReward);
  return true;
}

bool AdService::CloseCard(bool watchedToEnd) {
  auto ad = onScreen_.lock();
  if (!ad) return false;
  engine_.NoteHand("ad", watchedToEnd ? 1 : 0);
  closing_ = true;
  // Must come before onScreen_ is reset, because GrantReward finds the advert through it. It also
  // puts EarnedReward ahead of Closed in the queue.
  if (watchedToEnd) GrantReward();
  closing_ = false;
  counters_[ad->unitId].closes++;
  ad->state = detail::AdObject::State::Idle;
  onScreen_.reset();
  engine_.SetAway(Engine::kAwayAdvert, false);
  Queue(ad, What::Closed);
  return true;
}

// Handlers do not run here, only Queue, so ads_ cannot change during the loop.
void AdService::AnswerRequests() {
  if (suspended_) return;
  const long long now = engine_.clock().frame;
  for (auto& w : ads_) {
    auto ad = w.lock();
    if (!ad || ad->state != detail::AdObject::State::Loading || ad->answerAt < 0 || ad->answerAt > now) continue;
    Counters& c = counters_[ad->unitId];
    if (network.mode == AdNetworkOptions::Mode::Fail) {
      ad->state = detail::AdObject::State::Idle;
      c.failures++;
      Queue(ad, What::FailedToLoad, "code 3, no fill: the network has no advert for unit '" + ad->unitId + "'");
    } else {
      ad->state = detail::AdObject::State::Loaded;
      c.loads++;
      Queue(ad, What::Loaded);
    }
  }
}

void AdService::RunCard() {
  Input::State& in = Input::state();
  // The codes match those given to NoteHand: 0 closes, 1 closes with the reward, 2 grants the
  // reward and leaves the card up. The action is cleared first so that it runs once.
  if (cardAction_ >= 0) {  // a replayed hand on the card, where the card's own close would be
    const int act = cardAction_;
    cardAction_ = -1;
    if (act == 2) GrantReward();
    else CloseCard(act == 1);
  }
  if (!cardUp()) return;
  // A headless card has no running clock and hears no click; it stays until a replayed action or a
  // direct call closes it.
  if (!engine_.options().headless) {
    card_.seconds += engine_.clock().unscaledDeltaTime;
    // Tested before the click, so a close in the very frame the time runs out still earns the
    // reward.
    if (card_.seconds >= kRewardedSeconds) GrantReward();
    if (in.pressed && closeButtonShown() && Layout(ScreenSize()).closeButton.contains(in.pointer))
      CloseCard(false);  // a reward already earned stays earned
  }
  // The card covers the game: nothing under it hears the pointer or the keys.
  in.pressed = in.released = in.held = in.pause = false;
  in.axes = {};
}

void AdService::Deliver() {
  std::vector<Event> events;
  // Swapping also keeps the loop valid, since a handler that calls Request or Show adds to queue_
  // and not to the list being walked.
  events.swap(queue_);  // what the handlers cause waits for the next frame
  for (Event& e : events) {
    if (e.what == What::Initialized) {
      if (e.initialized) e.initialized();
      continue;
    }
    // An event whose advert has been released is dropped. The lock also keeps the object alive if
    // its own handler destroys the handle.
    auto ad = e.ad.lock();
    if (!ad) continue;
    Advert::Events h = ad->events;  // a handler may replace the handlers
    switch (e.what) {
      case What::Loaded: if (h.loaded) h.loaded(); break;
      case What::FailedToLoad: if (h.failedToLoad) h.failedToLoad(e.text); break;
      case What::Opening: if (h.opening) h.opening(); break;
      case What::FailedToShow: if (h.failedToShow) h.failedToShow(e.text); break;
      case What::EarnedReward: if (h.earnedReward) h.earnedReward(); break;
      case What::Closed: if (h.closed) h.closed(); break;
      case What::Initialized: break;
    }
  }
}

// Answers and card actions come before Deliver, so the events they queue reach the game in the
// same frame.
void AdService::BeginFrame() {
  AnswerRequests();
  RunCard();
  Deliver();
}

json AdService::Dump() const {
  json j = json::object();
  j["network"] = network.text();
  if (suspended_) j["suspended"] = true;  // only while it lasts: the attract demo's runs
  j["onScreen"] = cardUp() ? card_.unitId : "";
  json units = json::object();
  for (auto& [id, c] : counters_)
    units[id] = {{"requests", c.requests}, {"loads", c.loads},   {"failures", c.failures},
                 {"shows", c.shows},       {"rewards", c.rewards}, {"closes", c.closes}};
  j["placements"] = units;
  return j;
}

// Shared by drawing and click test. At 1920 x 1080, u is 1.5: the close button is 96 wide at x =
// 1920 - 96 - 36 = 1788, the pictures span y 432 to 702, and the play button 777 to 897, clear of
// the footer at 945.
AdService::CardLayout AdService::Layout(Vec2 screen) {
  const float w = screen.x, h = screen.y, u = std::min(w / 1280.0f, h / 720.0f);
  CardLayout l;
  const float cb = 64 * u;
  l.closeButton = {w - cb - 24 * u, 24 * u, cb, cb};
  l.badge = {24 * u, 24 * u, 150 * u, 40 * u};
  l.title = {0, h * 0.14f, w, 110 * u};
  l.tagline = {0, h * 0.14f + 110 * u, w, 50 * u};
  l.pictures = {w / 2 - 420 * u, h * 0.40f, 840 * u, 180 * u};
  l.playButton = {w / 2 - 170 * u, h * 0.40f + 230 * u, 340 * u, 80 * u};
  l.footer = {0, h - 90 * u, w, 60 * u};
  return l;
}

FH_REGISTER_SYSTEM(AdService, 80)

// ---------------------------------------------------------------- the facade

Advert::Advert(std::shared_ptr<detail::AdObject> obj) : obj_(std::move(obj)) {}
Advert::Advert(Advert&& o) noexcept : obj_(std::move(o.obj_)) {}
Advert& Advert::operator=(Advert&& o) noexcept {
  if (this != &o) {
    // The old advert is released first, so its card leaves the screen before the new object is
    // taken over.
    Release();
    obj_ = std::move(o.obj_);
  }
  return *this;
}
Advert::~Advert() { Release(); }

void Advert::Release() {
  // A handle may outlive the service, so the object is then simply dropped. After a move obj_ is
  // null and this does nothing.
  if (obj_ && g_ads) g_ads->Release(*obj_);
  obj_.reset();
}

Advert Advert::CreateInterstitial(const std::string& unitId) {
  // Without a service the handle gets an object no list knows: it can hold handlers, but it never
  // loads.
  if (!g_ads) return Advert(std::make_shared<detail::AdObject>());
  return Advert(g_ads->Create(Kind::Interstitial, unitId));
}

Advert Advert::CreateRewarded(const std::string& unitId) {
  if (!g_ads) return Advert(std::make_shared<detail::AdObject>());
  return Advert(g_ads->Create(Kind::Rewarded, unitId));
}

Advert::Kind Advert::kind() const { return obj_ ? obj_->kind : Kind::Interstitial; }
const std::string& Advert::unitId() const {
  static const std::string none;
  return obj_ ? obj_->unitId : none;
}
Advert::Events& Advert::events() { return obj_ ? obj_->events : DummyEvents(); }
void Advert::Request() {
  if (obj_ && g_ads) g_ads->Request(obj_);
}
bool Advert::IsLoaded() const { return obj_ && obj_->state == detail::AdObject::State::Loaded; }
void Advert::Show() {
  if (obj_ && g_ads) g_ads->Show(obj_);
}

void Ads::Initialize(std::function<void()> onComplete) {
  if (g_ads) g_ads->Initialize(std::move(onComplete));
}

}  // namespace fh
