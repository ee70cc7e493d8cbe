#pragma once
// Adverts of the advert service: interstitial and rewarded adverts, each for
// an advert unit id.
//
//   rewardedAd = Advert::CreateRewarded(unitId);
//   rewardedAd.events().loaded = [this] { Log::Info("Rewarded ad loaded."); };
//   rewardedAd.events().earnedReward = [this] { ... };
//   rewardedAd.Request();
//   ...
//   if (rewardedAd.IsLoaded()) rewardedAd.Show();
//
// Every event is queued and delivered on the main thread at the start of a
// frame, before input and button events; never inside the call that caused
// it. An advert whose handle is gone (its behaviour was removed, its scene
// left) hears nothing more, and its advert leaves the screen.
//
// The service needs no initialising before requests; Ads::Initialize only
// reports completion (at the start of the next frame).
#include <functional>
#include <memory>
#include <string>

namespace fh {

namespace detail {
struct AdObject;
}

class Advert {
 public:
  enum class Kind { Interstitial, Rewarded };

  struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& details)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void()> earnedReward;  // rewarded adverts watched to the end
    std::function<void()> closed;
  };

  Advert() = default;  // no advert
  static Advert CreateInterstitial(const std::string& unitId);
  static Advert CreateRewarded(const std::string& unitId);
  Advert(Advert&&) noexcept;
  Advert& operator=(Advert&&) noexcept;
  ~Advert();

  explicit operator bool() const { return obj_ != nullptr; }
  Kind kind() const;
  const std::string& unitId() const;

  // The handlers of this advert's events (an empty advert has a dummy set).
  Events& events();
  // Requests an advert with a default, empty request.
  void Request();
  bool IsLoaded() const;
  // Shows the loaded advert; without one, "failed to show" follows.
  void Show();

 private:
  explicit Advert(std::shared_ptr<detail::AdObject> obj);
  void Release();
  std::shared_ptr<detail::AdObject> obj_;
};

struct Ads {
  // Initialises the advert service; onComplete is told at the start of the
  // next frame.
  static void Initialize(std::function<void()> onComplete = {});
};

}  // namespace fh
