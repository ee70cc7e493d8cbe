#include "autopilot/Bot.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/AdService.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UI.h"

namespace fh {

namespace {

constexpr float kHeroRadius = 0.3f;
constexpr int kDirections = 24;
// Where the bot taps for the abilities: low in the middle, clear of the
// HUD's bars and buttons.
constexpr float kTapX = 640, kTapY = 560;
// Frames between two presses on the death and finish screens.
constexpr int kScreenPause = 45;

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Distance from p to a polygon's outline; negative inside.
float PolygonDistance(Vec2 p, const std::vector<Vec2>& poly) {
  float best = 1e9f;
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vec2 a = poly[j], b = poly[i];
    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    Vec2 ab = b - a, ap = p - a;
    float l2 = Dot(ab, ab);
    float t = l2 > 0 ? std::clamp(Dot(ap, ab) / l2, 0.0f, 1.0f) : 0;
    best = std::min(best, (ap - ab * t).length());
  }
  return inside ? -best : best;
}

// Whether p may lie within r of the obstacle: the bounding box grown by r
// (and a hair, against rounding) holds every such point, so the distance
// need only be worked out inside it.
bool Near(const Bot::Obstacle& o, Vec2 p, float r) {
  r += 1e-3f;
  return p.x >= o.lo.x - r && p.x <= o.hi.x + r && p.y >= o.lo.y - r && p.y <= o.hi.y + r;
}

// Whether a straight walk from a to b comes within margin of the obstacle.
bool WalkHits(Vec2 a, Vec2 b, const Bot::Obstacle& o, float margin) {
  if (std::max(a.x, b.x) < o.lo.x - margin || std::min(a.x, b.x) > o.hi.x + margin ||
      std::max(a.y, b.y) < o.lo.y - margin || std::min(a.y, b.y) > o.hi.y + margin)
    return false;
  const int steps = std::max(1, static_cast<int>((b - a).length() / 0.1f));
  for (int s = 0; s <= steps; ++s) {
    const Vec2 p = a + (b - a) * (static_cast<float>(s) / steps);
    if (Near(o, p, margin) && PolygonDistance(p, o.outline) < margin) return true;
  }
  return false;
}

}  // namespace

Bot::Bot(BotOptions options) : options_(std::move(options)) {}

// ---------------------------------------------------------------- reading the scene

void Bot::Observe(World& w) {
  // Every shown object tells what it is (autopilot/Sight.h).
  Sight& s = w.sight;
  for (GameObject* o : Scene::Objects()) {
    if (o->removed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (!c->type().tells.empty()) Tell(*c, s);
  }
  if (!s.hero.present) return;
  w.hero = true;
  w.endless = !s.waveToClear;
  w.pos = s.hero.pos;
  w.speed = s.hero.speed;
  w.health = s.hero.health;
  w.maxhealth = s.hero.maxhealth;
  w.enemies = s.enemies;
  w.shots = s.shots;
  w.boss = s.boss;
  w.reach = s.hero.reach;
  w.ranged = s.hero.ranged;
  w.shortBlade = s.hero.shortReach;
  w.shieldUp = s.hero.guarded;
  w.discUp = s.hero.sweeping;
  w.abilityReady = s.hero.abilityReady;
  w.endlessRoom = s.hero.crowdRoom;
  if (s.weapon.present) {
    // A shooter keeps a margin inside its range.
    w.reach = w.ranged ? s.weapon.reach * 0.85f : s.weapon.reach;
    w.armed = s.weapon.armed;
    // Not in the endless mode's ever-growing crowd, nor when badly hurt.
    w.blastComing = s.weapon.burstsWhenEmpty && !w.endless && w.health > 0.4f * w.maxhealth;
  } else {
    w.armed = s.hero.armed;
  }

  // The arena and its obstacles do not move: read them once per hero.
  if (s.hero.id != heroId_) {
    heroId_ = s.hero.id;
    obstacleCache_.clear();
    for (GameObject* o : Scene::Objects()) {
      if (o->removed() || !o->activeInHierarchy() || o->GetComponent<Rigidbody2D>()) continue;
      for (auto& c : o->components()) {
        auto* col = dynamic_cast<Collider2D*>(c.get());
        if (!col || !col->enabled() || col->isTrigger) continue;
        Obstacle ob{col->WorldOutline(), {}, {}};
        if (ob.outline.empty()) continue;
        ob.lo = ob.hi = ob.outline[0];
        for (Vec2 v : ob.outline) {
          ob.lo = {std::min(ob.lo.x, v.x), std::min(ob.lo.y, v.y)};
          ob.hi = {std::max(ob.hi.x, v.x), std::max(ob.hi.y, v.y)};
        }
        obstacleCache_.push_back(std::move(ob));
      }
    }
  }
  w.obstacles = obstacleCache_;
  if (NavSurface* n = Scene::FindObjectOf<NavSurface>()) {
    w.min = n->min;
    w.max = n->max;
  }

  // Pickups: only those no enemy stands by are worth the walk; a badly hurt
  // hero takes health before anything else.
  const bool hurt = w.health < 0.7f * w.maxhealth;
  const bool low = w.health < 0.4f * w.maxhealth;
  const bool whole = w.health >= w.maxhealth;
  auto safe = [&](Vec2 p, float clear) {
    for (const Sight::Threat& e : w.enemies)
      if ((e.p - p).length() < clear) return false;
    return true;
  };
  std::vector<Sight::Pickup> pickups = s.pickups;
  if (!s.hero.healTag.empty())
    for (GameObject* o : Scene::Objects())
      if (!o->removed() && o->activeInHierarchy() && !o->transform().parent() && o->tag == s.hero.healTag)
        pickups.push_back({o->transform().position().xy(), 0, s.hero.healWorth});
  for (const Sight::Pickup& k : pickups) {
    const float value = k.heals > 0 && low    ? k.heals * 8
                        : k.heals > 0 && hurt ? k.heals * 4
                        : whole               ? k.worth
                                              : std::max(k.worth, k.heals);
    if (value > 0 && safe(k.p, 1.3f)) w.pickups.push_back({k.p, value, k.p});
  }
  // A pickup behind an obstacle is reached round its corners (one or two of
  // them): walking straight at it presses the hero against the obstacle for
  // good.
  const float margin = kHeroRadius + 0.05f;
  for (Pickup& k : w.pickups) {
    k.via = k.p;
    for (const Obstacle& ob : w.obstacles) {
      const std::vector<Vec2>& poly = ob.outline;
      if (poly.size() < 3 || !WalkHits(w.pos, k.p, ob, margin)) continue;
      Vec2 mid;
      for (Vec2 v : poly) mid += v;
      mid = mid * (1.0f / poly.size());
      std::vector<Vec2> corners;
      for (Vec2 v : poly) {
        const float l = (v - mid).length();
        Vec2 c = l > 0 ? v + (v - mid) * ((margin + 0.3f) / l) : v;
        if (!Blocked(w, c)) corners.push_back(c);
      }
      auto clear = [&](Vec2 a, Vec2 b) { return !WalkHits(a, b, ob, margin); };
      float best = 1e9f;
      for (Vec2 a : corners) {
        if (!clear(w.pos, a)) continue;
        const float first = (a - w.pos).length();
        auto consider = [&](float rest) {
          if (first + rest < best) {
            best = first + rest;
            k.via = a;
            k.detour = rest;
          }
        };
        if (clear(a, k.p)) consider((k.p - a).length());
        for (Vec2 b : corners)
          if (!(b == a) && clear(a, b) && clear(b, k.p)) consider((b - a).length() + (k.p - b).length());
      }
      break;
    }
  }

  // Spawning is over: the enemies left hold the wave open, so go and get them.
  if (s.spawnOver) w.hunting = w.spawnOver = true;
  // The endless mode has no wave to clear: a lull is only a lull.
  if (w.enemies.size() <= 3 && !w.endless) w.hunting = true;
  for (const Sight::Threat& e : w.enemies) w.crowd += e.p;
  if (!w.enemies.empty()) w.crowd = w.crowd * (1.0f / w.enemies.size());
}

bool Bot::Blocked(const World& w, Vec2 p) const {
  const float m = kHeroRadius + 0.05f;
  if (p.x < w.min.x + m || p.x > w.max.x - m || p.y < w.min.y + m || p.y > w.max.y - m) return true;
  for (const Obstacle& ob : w.obstacles)
    if (Near(ob, p, m) && PolygonDistance(p, ob.outline) < m) return true;
  return false;
}

// ---------------------------------------------------------------- choosing a way

// How bad it is to stand at p after t seconds of walking in direction dir.
float Bot::Cost(const World& w, Vec2 p, float t) const {
  float cost = 0;
  const float contact = kHeroRadius;
  float nearest = 1e9f;
  for (const Sight::Threat& e : w.enemies) {
    Vec2 q = e.p + e.v * t;
    float gap = (p - q).length() - e.r - contact;
    nearest = std::min(nearest, (p - e.p).length() - e.r);
    if (!e.touchHurts && w.ranged) {
      // A shooter stays out of a ranged enemy's range and hits it from afar.
      if (gap < 0) cost += 30 + 60 * -gap;
      const float in = e.shootRange + 0.4f - (p - q).length();
      if (in > 0) cost += 3 + 8 * in;
    } else {
      // A ranged enemy hurts only with its shots: a fighter walks up to it and strikes.
      float k = e.touchHurts ? 30.0f : 3.0f;
      // The Cyborg's blast is on its way: let them come, it clears the ring round the hero.
      if (e.touchHurts && w.blastComing) k = 8;
      // The Warrior's blade reaches only close in: once the wave waits for
      // its last enemies, or its shield holds them off, it dares nearer.
      if (e.touchHurts && w.shortBlade && (w.shieldUp || w.hunting)) k = 10;
      if (gap < 0) cost += k + 2 * k * -gap;
      else if (gap < 2.5f) cost += k * std::exp(-gap / 0.3f);
      // A shooter keeps room to back off, except into its own disc.
      if (e.touchHurts && w.ranged && !w.discUp && !w.blastComing && gap < 3)
        cost += (w.hunting ? 2.0f : w.endless ? w.endlessRoom : 4.0f) * std::exp(-gap / 0.7f);
    }
    // The crowd as a whole: keep to open ground, unless the wave waits for it.
    if (!w.hunting) cost += 0.15f / std::max(0.5f, (p - q).length());
  }
  // Shots: the stretch a shot flies over the last quarter second, against
  // the hero's body (taller than wide: y counts less).
  const Vec2 body = p + Vec2(0, -0.1f);
  for (const Sight::Threat& s : w.shots) {
    Vec2 a = s.p + s.v * std::max(0.0f, t - 0.25f), b = s.p + s.v * t;
    Vec2 ab = b - a, ap = body - a;
    ab.y *= 0.6f;
    ap.y *= 0.6f;
    const float l2 = Dot(ab, ab);
    const float u = l2 > 0 ? std::clamp(Dot(ap, ab) / l2, 0.0f, 1.0f) : 0;
    const float d = (ap - ab * u).length() - s.r - contact;
    if (d < 0.35f) cost += 12 * (0.35f - d) / 0.35f;
  }
  // Walls and corners: stay off them.
  const float sides[4] = {p.x - w.min.x, w.max.x - p.x, p.y - w.min.y, w.max.y - p.y};
  for (float m : sides) cost += 4 * std::exp(-(m - 0.4f) / 0.8f);
  for (const Obstacle& ob : w.obstacles) {
    if (!Near(ob, p, 1.2f)) continue;
    float d = PolygonDistance(p, ob.outline);
    if (d < 1.2f) cost += 2 * std::exp(-(d - contact) / 0.25f);
  }
  // Keep an enemy within the weapon's reach; hunt when the wave waits for them.
  if (w.armed && nearest < 1e8f && nearest > w.reach)
    cost += (w.hunting ? (w.shortBlade ? 5.0f : 3.0f) : 1.2f) * (nearest - w.reach);
  // The wave waits for its last enemies: go where they are rather than
  // keep to empty ground.
  if (w.hunting && w.armed && !w.enemies.empty()) cost += 0.4f * (p - w.crowd).length();
  // The blast reaches about 1.5 round the hero: bring the nearest ones into it.
  if (w.blastComing && nearest < 1e8f && nearest > 1.2f) cost += 2.0f * (nearest - 1.2f);
  // Pickups that are safe to take.
  float best = 0;
  for (const Pickup& k : w.pickups) best = std::max(best, k.value / (1 + (p - k.via).length() + k.detour));
  cost -= 1.5f * best;
  return cost;
}

Vec2 Bot::Steer(const World& w) {
  static const float kTimes[] = {0.15f, 0.4f, 0.8f, 1.4f};
  static const float kWeights[] = {1.0f, 1.0f, 0.7f, 0.4f};
  Vec2 bestDir;
  float bestCost = 1e30f;
  for (int i = -1; i < kDirections; ++i) {
    Vec2 dir;
    if (i >= 0) {
      float a = 2 * kPi * i / kDirections;
      dir = {std::cos(a), std::sin(a)};
    }
    float cost = 0;
    Vec2 p = w.pos;
    float walked = 0;
    bool stuck = false;
    for (int k = 0; k < 4; ++k) {
      const float t = kTimes[k];
      if (!stuck) {
        Vec2 next = w.pos + dir * (w.speed * t);
        // Walk in small steps so a thin obstacle is not stepped over.
        const int steps = std::max(1, static_cast<int>((t - walked) * w.speed / 0.15f));
        Vec2 from = p;
        for (int s = 1; s <= steps; ++s) {
          Vec2 q = from + (next - from) * (static_cast<float>(s) / steps);
          if (Blocked(w, q)) {
            stuck = true;
            break;
          }
          p = q;
        }
        walked = t;
      }
      cost += kWeights[k] * Cost(w, p, t);
      if (stuck) cost += 1.5f * kWeights[k];  // pressed against a wall or an obstacle
    }
    // Keep a steady course: a twitching thumb wastes time.
    if (i >= 0 && (lastMove_.x != 0 || lastMove_.y != 0)) cost += 0.6f * (1 - Dot(dir, lastMove_));
    if (cost < bestCost) {
      bestCost = cost;
      bestDir = dir;
    }
  }
  // With no enemy about, a pickup round an obstacle's corner is worth the
  // walk even where standing looks as good (the look-ahead overshoots the
  // corner).
  if (bestDir == Vec2() && w.enemies.empty()) {
    float best = 0;
    for (const Pickup& k : w.pickups) {
      const float way = (k.via - w.pos).length() + k.detour;
      if (k.detour > 0 && k.value / (1 + way) > best && way > 0) {
        best = k.value / (1 + way);
        bestDir = (k.via - w.pos) * (1.0f / std::max(1e-3f, (k.via - w.pos).length()));
      }
    }
  }
  return bestDir;
}

// ---------------------------------------------------------------- the run's record

void Bot::Track(const World& w) {
  const double now = Time::time();
  time_ = now;
  const float wave = w.sight.wave;
  if (w.hero) {
    if (waves_.empty() || waves_.back().wave != wave) {
      if (!waves_.empty()) waves_.back().end = now;
      waves_.push_back({wave, now, -1});
    }
    WaveTime& cur = waves_.back();
    if (w.spawnOver && !w.boss) {
      if (cur.left < 0) cur.left = static_cast<int>(w.enemies.size());
      bool inReach = false;
      for (const Sight::Threat& e : w.enemies)
        if ((e.p - w.pos).length() - e.r < w.reach + 0.3f) inReach = true;
      if (!inReach) cur.idle += Time::deltaTime();
    }
    wave_ = std::max(wave_, wave);
    minHealth_ = std::min(minHealth_, w.health);
  }
  for (uint64_t id : w.sight.dying)
    if (dying_.insert(id).second) ++kills_;
  coins_ = std::max(coins_, w.sight.coins);
  const bool dead = w.sight.hero.dead;
  if (dead && !wasDead_) {
    ++deaths_;
    if (firstDeath_ < 0) {
      firstDeath_ = now;
      firstDeathWave_ = wave_;
    }
  }
  wasDead_ = dead;
  if (w.sight.screen.up && !w.sight.screen.dead) bossBeaten_ = true;
}

json Bot::Report() const {
  json waves = json::array();
  for (const WaveTime& wt : waves_)
    waves.push_back({{"wave", wt.wave}, {"start", wt.start}, {"end", wt.end < 0 ? json(nullptr) : json(wt.end)},
                     {"left", wt.left}, {"idle", wt.idle}});
  return {{"wave", wave_},
          {"waveAtFirstDeath", firstDeathWave_ < 0 ? json(nullptr) : json(firstDeathWave_)},
          {"timeAlive", firstDeath_ < 0 ? time_ : firstDeath_},
          {"time", time_},
          {"kills", kills_},
          {"coins", coins_},
          {"deaths", deaths_},
          {"boss", bossBeaten_},
          {"runs", runs_},
          {"minHealth", minHealth_ > 1e8f ? 0.0f : minHealth_},
          {"waves", waves}};
}

// ---------------------------------------------------------------- input

void Bot::Tap(float x, float y) {
  Input::State& in = Input::state();
  in.pointer = Vec2(x, y);
  in.pressed = true;
  in.held = true;
  tapHeld_ = true;
}

// The death and finish screens: revive by advert while revives are left,
// then do what `then` says. Returns true while a screen is up.
bool Bot::HandleScreens(const World& w) {
  // An advert on screen: watch a rewarded one to its end, close the others
  // as soon as they let you.
  if (AdService* ads = AdService::Current(); ads && ads->cardUp()) {
    if (adSince_ < 0) adSince_ = Time::unscaledTime();
    const bool rewarded = ads->card().kind == Advert::Kind::Rewarded;
    const float wait = rewarded ? AdService::kRewardedSeconds + 0.2f : AdService::kInterstitialSeconds + 0.2f;
    if (Time::unscaledTime() - adSince_ >= wait) {
      ads->CloseCard(rewarded);
      adSince_ = -1;
    }
    return true;
  }
  adSince_ = -1;
  const Sight::Screen& screen = w.sight.screen;
  const bool dead = w.sight.hero.dead || screen.dead;
  if (!dead && !screen.up) {
    screenWait_ = kScreenPause;
    return false;
  }
  if (screenWait_ > 0) {
    --screenWait_;
    return true;
  }
  screenWait_ = kScreenPause;
  if (dead && revivesUsed_ < options_.revives) {
    if (Button* b = screen.revive) {
      ++revivesUsed_;
      b->Press();
      return true;
    }
  }
  // An advert on its way keeps the screen up a while; after that, go on.
  if (options_.then == "stop") {
    finished_ = true;
    return true;
  }
  if (Button* b = options_.then == "restart" ? screen.restart : options_.then == "menu" ? screen.menu : nullptr) {
    b->Press();
    ++runs_;
    revivesUsed_ = 0;
  }
  return true;
}

void Bot::BeforeFrame(Engine& engine) {
  Input::State& in = Input::state();
  if (tapHeld_) {  // a tap lasts one frame
    in.held = false;
    in.released = true;
    tapHeld_ = false;
  } else if (tapQueue_ > 0) {
    --tapQueue_;
    Tap(kTapX, kTapY);
  }
  if (menu_.BeforeFrame(engine)) return;  // the menu: press the mode's and the hero's buttons

  World w;
  Observe(w);
  Track(w);
  in.hasJoystickOverride = true;
  if (HandleScreens(w) || !w.hero) {
    lastMove_ = {};
    in.joystickOverride = {};
    return;
  }

  lastMove_ = Steer(w);
  in.joystickOverride = lastMove_;

  // Fire a charged ability when enemies are close enough for it to count.
  if (w.abilityReady && tapQueue_ == 0 && !tapHeld_) {
    // A shooter keeps enemies farther off, and its disc sweeps that far.
    const float around = w.ranged ? 2.6f : 2.0f;
    int near = 0;
    for (const Sight::Threat& e : w.enemies)
      if ((e.p - w.pos).length() < around + e.r) ++near;
    // When the wave waits for its last few, any one is worth it.
    if (near >= 2 || ((w.boss || w.hunting) && near >= 1)) {
      Tap(kTapX, kTapY);
      tapQueue_ = 1;
    }
  }
}

}  // namespace fh
