// The advert card of the simulated network, drawn over everything in a
// window (order 950, after the renderer has drawn the world and the UI):
// a house advert for this game with a countdown and a close button.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/render/RenderSystem.h"

namespace fh {

namespace {

class AdCardView : public System {
 public:
  explicit AdCardView(Engine&) {}

  void Draw() override {
    AdService* ads = AdService::Current();
    RenderSystem* rs = RenderSystem::Current();
    if (!ads || !ads->cardUp() || !rs || !rs->painter()) return;
    Painter& p = *rs->painter();
    const Vec2 screen = rs->screenSize();
    const float u = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    const AdService::CardLayout l = AdService::Layout(screen);
    const AdService::Card& card = ads->card();
    const bool rewarded = card.kind == Advert::Kind::Rewarded;

    // A night-blue backdrop with a lighter band behind the heroes.
    p.FillRect({0, 0, screen.x, screen.y}, {0.06f, 0.07f, 0.16f, 1});
    p.FillRect({0, l.heroes.y - 20 * u, screen.x, l.heroes.h + 40 * u}, {0.12f, 0.15f, 0.3f, 1});
    p.FillRect({0, l.heroes.y + l.heroes.h + 20 * u, screen.x, 6 * u}, {0.98f, 0.78f, 0.25f, 1});

    p.FillRect(l.badge, {0.98f, 0.78f, 0.25f, 1});
    p.Text(ads->Word("ADVERT"), 24 * u, true, l.badge, {0.1f, 0.08f, 0.02f, 1}, TextAlign::Center, false, false);

    p.Text(ads->Word("FOUR HEROES"), 92 * u, true, l.title, {0.98f, 0.8f, 0.3f, 1}, TextAlign::Center, false, true);
    p.Text(ads->Word("Four heroes. Endless waves. One thumb."), 34 * u, false, l.tagline, {0.92f, 0.93f, 1, 1},
           TextAlign::Center, false, true);

    // The four heroes side by side, bobbing a little.
    static const char* kHeroes[] = {"warrior_idle_0", "spearman_idle_0", "enchanter_idle_0", "cyborg_idle_0"};
    const float slot = l.heroes.w / 4;
    for (int i = 0; i < 4; ++i) {
      const AtlasSprite* s = rs->atlas().find(kHeroes[i]);
      const float size = std::min(slot * 0.8f, l.heroes.h);
      const float bob = std::sin(card.seconds * 3 + i) * 6 * u;
      PixelRect r{l.heroes.x + slot * i + (slot - size) / 2, l.heroes.y + (l.heroes.h - size) / 2 + bob, size, size};
      if (s) {
        const float aspect = static_cast<float>(s->w) / std::max(1, s->h);
        if (aspect < 1) { r.x += r.w * (1 - aspect) / 2; r.w *= aspect; }
        p.Sprite(s, r, {1, 1, 1, 1});
      } else {
        p.FillRect(r, PlaceholderColor(kHeroes[i]));
      }
    }

    p.FillRect(l.playButton, {0.24f, 0.72f, 0.33f, 1});
    p.Text(ads->Word("PLAY FREE"), 40 * u, true, l.playButton, {1, 1, 1, 1}, TextAlign::Center, false, true);

    std::string footer;
    const int left = static_cast<int>(std::ceil((rewarded ? AdService::kRewardedSeconds : AdService::kInterstitialSeconds) -
                                                card.seconds));
    if (rewarded)
      footer = ads->Word(card.watched ? "Reward earned - close the advert to collect it"
                                      : "Closing before the end gives no reward");
    else
      footer = ads->Word("Thanks for watching");  // the ring counts down to the close button
    p.Text(footer, 30 * u, false, l.footer, {0.85f, 0.87f, 0.95f, 1}, TextAlign::Center, false, false);

    if (ads->closeButtonShown()) {
      const PixelRect& c = l.closeButton;
      const Vec2 centre{c.x + c.w / 2, c.y + c.h / 2};
      p.Disc(centre, c.w / 2, {0, 0, 0, 0.55f});
      p.Ring(centre, c.w / 2, 3 * u, {1, 1, 1, 0.9f});
      p.Text("\xC3\x97", 48 * u, true, c, {1, 1, 1, 1}, TextAlign::Center, false, false);  // multiplication sign
    } else {
      // The countdown where the close button will be.
      const PixelRect& c = l.closeButton;
      const Vec2 centre{c.x + c.w / 2, c.y + c.h / 2};
      p.Ring(centre, c.w / 2, 3 * u, {1, 1, 1, 0.5f});
      p.Text(std::to_string(left), 32 * u, true, c, {1, 1, 1, 0.8f}, TextAlign::Center, false, false);
    }
  }
};

}  // namespace

FH_REGISTER_SYSTEM(AdCardView, 950)

}  // namespace fh
