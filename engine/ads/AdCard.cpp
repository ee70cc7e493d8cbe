// The advert card of the simulated network, drawn over everything in a
// window (order 950, after the renderer has drawn the world and the UI):
// the house advert the game names (AdCardContent) with a countdown and a
// close button.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ads/AdCard.h"
#include "engine/ads/AdService.h"
#include "engine/data/AssetLoader.h"
#include "engine/render/RenderSystem.h"

namespace fh {

namespace {

// Reads AdService afresh on each draw and changes nothing in it, so the timing, the reward and the
// closing stay decided in one place. The rectangles come from AdService::Layout, which RunCard
// also uses to test the click, so the drawn close button and the spot that reacts to it cannot
// drift apart.
class AdCardView : public System {
 public:
  explicit AdCardView(Engine& engine) : engine_(engine) {}

  void Draw() override {
    AdService* ads = AdService::Current();
    RenderSystem* rs = RenderSystem::Current();
    if (!ads || !ads->cardUp() || !rs || !rs->painter()) return;
    Painter& p = *rs->painter();
    const Vec2 screen = rs->screenSize();
    // The smaller of the two ratios to 1280 x 720, so the card fits in both directions: 1920 x
    // 1080 gives 1.5, while 1920 x 720 gives 1 and leaves spare width.
    const float u = std::min(screen.x / 1280.0f, screen.y / 720.0f);
    const AdService::CardLayout l = AdService::Layout(screen);
    const AdService::Card& card = ads->card();
    const bool rewarded = card.kind == Advert::Kind::Rewarded;

    // Used when the game gives no content: its texts and sprite list are empty, so the optional
    // parts below are skipped while the frame still has default colours to draw with.
    static const AdCardContent kPlain;
    const AdCardContent* content = Content();
    const AdCardContent& c = content ? *content : kPlain;

    p.FillRect({0, 0, screen.x, screen.y}, c.backdrop);
    if (!c.sprites.empty()) {
      p.FillRect({0, l.pictures.y - 20 * u, screen.x, l.pictures.h + 40 * u}, c.band);
      p.FillRect({0, l.pictures.y + l.pictures.h + 20 * u, screen.x, 6 * u}, c.accent);
    }

    p.FillRect(l.badge, c.accent);
    p.Text(ads->Word("ADVERT"), 24 * u, true, l.badge, {0.1f, 0.08f, 0.02f, 1}, TextAlign::Center, false, false);

    if (!c.title.empty()) p.Text(ads->Word(c.title), 92 * u, true, l.title, c.titleColor, TextAlign::Center, false, true);
    if (!c.tagline.empty())
      p.Text(ads->Word(c.tagline), 34 * u, false, l.tagline, c.taglineColor, TextAlign::Center, false, true);

    // Each sprite gets an equal share of the row; the test for an empty list avoids dividing by
    // zero. At u = 1 the row is 840 by 180, so three sprites get slots of 280 and a size of
    // min(224, 180) = 180.
    const float slot = c.sprites.empty() ? 0 : l.pictures.w / c.sprites.size();
    for (size_t i = 0; i < c.sprites.size(); ++i) {
      const AtlasSprite* s = rs->atlas().find(c.sprites[i]);
      const float size = std::min(slot * 0.8f, l.pictures.h);
      // Adding the index shifts each sprite's wave by one radian, so neighbours do not rise and
      // fall together.
      const float bob = std::sin(card.seconds * 3 + i) * 6 * u;
      PixelRect r{l.pictures.x + slot * i + (slot - size) / 2, l.pictures.y + (l.pictures.h - size) / 2 + bob, size,
                  size};
      if (s) {
        // A sprite taller than wide narrows the square and stays centred: 50 x 100 has aspect 0.5,
        // so a square of 180 moves right by 45 and becomes 90 wide. The max keeps a height of zero
        // from dividing.
        const float aspect = static_cast<float>(s->w) / std::max(1, s->h);
        if (aspect < 1) { r.x += r.w * (1 - aspect) / 2; r.w *= aspect; }
        p.Sprite(s, r, {1, 1, 1, 1});
      } else {
        p.FillRect(r, PlaceholderColor(c.sprites[i]));
      }
    }

    if (!c.play.empty()) {
      p.FillRect(l.playButton, c.playColor);
      p.Text(ads->Word(c.play), 40 * u, true, l.playButton, {1, 1, 1, 1}, TextAlign::Center, false, true);
    }

    std::string footer;
    // Rounded up, so with 0.2 seconds left the ring still reads 1. Only an interstitial shows this
    // number, since a rewarded card has its close button from the start.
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

 private:
  // The content the game names, built once, the first time a card is drawn
  // (outside the scene: it is no object of it).
  const AdCardContent* Content() {
    const std::string& path = engine_.options().adCardTemplate;
    if (path.empty()) return nullptr;
    // No roots means the tree is not built yet. It stays in content_ afterwards, because the
    // pointer returned below is used for the rest of the draw.
    if (content_.roots.empty()) content_ = engine_.assets().BuildTemplate(path);
    for (GameObject* o : content_.order)
      if (auto* c = o->GetComponent<AdCardContent>()) return c;
    return nullptr;
  }

  Engine& engine_;
  BuiltTree content_;
};

}  // namespace

void AdCardContent::Describe(TypeBuilder<AdCardContent>& t) {
  t.field("title", &AdCardContent::title)
      .field("tagline", &AdCardContent::tagline)
      .field("play", &AdCardContent::play)
      .field("sprites", &AdCardContent::sprites)
      .field("backdrop", &AdCardContent::backdrop)
      .field("band", &AdCardContent::band)
      .field("accent", &AdCardContent::accent)
      .field("titleColor", &AdCardContent::titleColor)
      .field("taglineColor", &AdCardContent::taglineColor)
      .field("playColor", &AdCardContent::playColor);
}

FH_REGISTER(AdCardContent)
FH_REGISTER_SYSTEM(AdCardView, 950)

}  // namespace fh
