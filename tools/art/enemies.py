"""Ordinary enemies: a horned melee brute and a floating hooded caster, and
their red projectile. Both face right."""
import math
import random

from pixel import (Canvas, OUTLINE, hexc, mix, lighten, darken, alpha, ellipse, circle,
                   rect, rrect, poly, line, dilate, arc)
from heroes import hit_flash

W, H = 32, 40
WHITE = (255, 255, 255, 255)
BONE = hexc("f1e6c8")
EYE_Y = hexc("ffe84a")


def transformed(cv, sx=1.0, sy=1.0, deg=0.0, ax=None, ay=None, dx=0, dy=0):
    """Nearest-neighbour scale/rotate about (ax, ay) (default: bottom centre)."""
    ax = cv.w / 2 if ax is None else ax
    ay = cv.h - 2 if ay is None else ay
    out = Canvas(cv.w, cv.h)
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    for y in range(cv.h):
        for x in range(cv.w):
            # inverse map
            px, py = x + 0.5 - ax - dx, y + 0.5 - ay - dy
            rx = px * ca + py * sa
            ry = -px * sa + py * ca
            sxp = rx / sx + ax
            syp = ry / sy + ay
            ix, iy = int(math.floor(sxp)), int(math.floor(syp))
            if 0 <= ix < cv.w and 0 <= iy < cv.h:
                out.px[y * cv.w + x] = cv.px[iy * cv.w + ix]
    return out


def smoke_puffs(c, rng, cx, cy, spread, r, a, col=hexc("8a8498")):
    puffs = set()
    for k in range(7):
        ang = rng.random() * math.tau
        d = rng.random() * spread
        puffs |= ellipse(cx + math.cos(ang) * d, cy + math.sin(ang) * d * 0.6, r * (0.6 + rng.random() * 0.5),
                         r * (0.5 + rng.random() * 0.4))
    c.fill(dilate(puffs) - puffs, alpha(darken(col, 0.5), a * 0.8))
    c.fill(puffs, alpha(col, a))
    c.fill({(x, y) for (x, y) in puffs if (x, y - 1) not in puffs}, alpha(lighten(col, 0.5), a))


def death_frames(base, seed, ground=36):
    """Five frames: flash and topple, squash, flatten into smoke, a puff, wisps."""
    rng = random.Random(seed)
    frames = []
    f0 = transformed(hit_flash(base), sx=1.08, sy=0.92, ay=ground)
    frames.append(f0)
    f1 = transformed(base, sx=1.2, sy=0.72, ay=ground)
    f1.map(lambda p: mix(p, (255, 255, 255, p[3]), 0.3))
    f1.outline(min_alpha=200)
    frames.append(f1)
    f2 = transformed(base, sx=1.35, sy=0.4, ay=ground)
    f2.map(lambda p: alpha(mix(p, hexc("8a8498"), 0.4), p[3] * 0.8))
    smoke_puffs(f2, rng, 16, ground - 6, 8, 5, 200)
    frames.append(f2)
    f3 = Canvas(base.w, base.h)
    smoke_puffs(f3, rng, 16, ground - 10, 9, 6, 170)
    frames.append(f3)
    f4 = Canvas(base.w, base.h)
    smoke_puffs(f4, rng, 16, ground - 16, 11, 3.5, 90)
    frames.append(f4)
    return frames


# ----------------------------------------------------------------------------
# Melee brute: stocky, horned, orange-red skin, big fists.

SKIN = hexc("e8743c")
SKIN_D = hexc("b8482a")
CLOTH = hexc("5a3a2a")


def brute(bob=0, leg=(0, 0, 0, 0), front=(24.5, 27), back=(7, 27), lean=0, swipe=None):
    c = Canvas(W, H)
    c.fill(ellipse(16, 37.5, 10, 2.2), (20, 14, 40, 70))
    fdx, flift, bdx, blift = leg
    c.part(rrect(10 + bdx, 31 - blift, 5, 5, 1), darken(SKIN_D, 0.25))
    c.part(rrect(18 + fdx, 31 - flift, 5, 5, 1), SKIN_D)
    c.part(circle(back[0], back[1] + bob, 3.2), darken(SKIN, 0.2))
    body = ellipse(16 + lean, 25 + bob, 10, 8)
    c.part(body, SKIN)
    c.fill(ellipse(17 + lean, 27 + bob, 6, 4), lighten(SKIN, 0.25))        # belly
    c.part(poly([(9 + lean, 29 + bob), (23 + lean, 29 + bob), (21 + lean, 34 + bob), (11 + lean, 34 + bob)]), CLOTH)
    c.fill(rect(10 + lean, 29 + bob, 13, 1), hexc("8a6a4a"))
    # head hunched forward with horns, tusks and angry yellow eyes
    hx, hy = 19 + lean, 15 + bob
    c.part(poly([(hx - 6, hy - 3), (hx - 9, hy - 9), (hx - 7, hy - 12), (hx - 6, hy - 7), (hx - 3, hy - 5)]), BONE)
    c.part(poly([(hx + 2, hy - 5), (hx + 5, hy - 11), (hx + 7, hy - 12), (hx + 6, hy - 6), (hx + 5, hy - 3)]), BONE)
    c.part(ellipse(hx, hy, 7.5, 6.5), SKIN)
    c.fill(rect(hx + 1, hy - 2, 5, 1), OUTLINE)                              # brow
    c.fill(rect(hx + 2, hy - 1, 2, 2), EYE_Y)
    c.set(hx + 3, hy - 1, OUTLINE)
    c.fill(rect(hx + 1, hy + 3, 6, 1), OUTLINE)                              # mouth
    c.set(hx + 2, hy + 2, BONE)
    c.set(hx + 5, hy + 2, BONE)
    if swipe:
        a0, a1 = swipe
        m = arc(20, 24, 13, 9, a0, a1)
        c.fill(m, alpha(WHITE, 200))
    c.part(circle(front[0], front[1] + bob, 3.4), SKIN)
    c.fill(rect(int(front[0]) - 1, int(front[1] + bob) - 2, 2, 1), lighten(SKIN, 0.4))
    return c


def melee_frames():
    out = {}
    idle = [brute(0), brute(1)]
    walk_legs = [(2, 0, -2, 0), (0, 1, 0, 0), (-2, 0, 2, 0), (0, 0, 0, 1)]
    walk = [brute([0, -1, 0, -1][i], walk_legs[i], front=(24.5 - walk_legs[i][0] / 2, 27),
                  back=(7 + walk_legs[i][0] / 2, 27)) for i in range(4)]
    attack = [
        brute(0, front=(22, 14), lean=-1),
        brute(0, leg=(2, 0, -1, 0), front=(28, 25), lean=2, swipe=(-80, 30)),
        brute(1, front=(26, 28), lean=1),
    ]
    for i, f in enumerate(idle):
        out["enemy_melee_idle_%d" % i] = (f, (0.5, 0.5))
    for i, f in enumerate(walk):
        out["enemy_melee_walk_%d" % i] = (f, (0.5, 0.5))
    for i, f in enumerate(attack):
        out["enemy_melee_attack_%d" % i] = (f, (0.5, 0.5))
    out["enemy_melee_hit_0"] = (hit_flash(idle[0]), (0.5, 0.5))
    for i, f in enumerate(death_frames(idle[0], 71)):
        out["enemy_melee_death_%d" % i] = (f, (0.5, 0.5))
    return out


# ----------------------------------------------------------------------------
# Ranged caster: a floating hooded wraith with a tattered cloak and a red orb.

CLOAK = hexc("2f8f8a")
CLOAK_D = hexc("1f5f66")
RED = hexc("ff3a4a")


def wraith(bob=0, wave=0, hand=(23, 24), orb=0, raise_=0):
    c = Canvas(W, H)
    c.fill(ellipse(16, 37.5, 7, 1.8), (20, 14, 40, 55))
    y0 = bob
    # tattered hem: zig-zag bottom that shifts with `wave`
    hem = []
    for k in range(7):
        x = 7 + k * 3
        hem.append((x, 32 + y0 + ((k + wave) % 2) * 2))
    body = poly([(10, 12 + y0), (22, 12 + y0), (25, 33 + y0)] + hem[::-1] + [(7, 33 + y0)])
    c.part(body, CLOAK)
    c.fill(poly([(15, 18 + y0), (17, 18 + y0), (18, 31 + y0), (14, 31 + y0)]), CLOAK_D)
    c.part(circle(8.5, 24 + y0, 2), BONE)
    # hood with glowing eyes in the dark
    hood = poly([(8, 16 + y0), (9, 7 + y0), (14, 2 + y0), (19, 3 + y0), (24, 9 + y0), (25, 17 + y0),
                 (20, 19 + y0), (12, 19 + y0)])
    c.part(hood, CLOAK)
    c.fill(ellipse(19, 12 + y0, 5, 5), hexc("14101e"))
    c.fill(rect(18, 11 + y0, 2, 2), EYE_Y)
    c.fill(rect(21, 11 + y0, 2, 2), EYE_Y)
    c.set(10, 6 + y0, lighten(CLOAK, 0.5))
    # skeletal hand and its red orb
    hx, hy = hand[0], hand[1] - raise_ + y0
    if orb:
        c.glow(hx + 3, hy - 3, 4 + orb * 2, RED, max_alpha=110 + orb * 30)
        c.part(circle(hx + 3, hy - 3, 1.5 + orb), RED, outline=hexc("6a0e1a"))
        c.set(int(hx + 2), int(hy - 4), WHITE)
    c.part(circle(hx, hy, 2), BONE)
    return c


def ranged_frames():
    out = {}
    idle = [wraith(0, 0, orb=1), wraith(-1, 1, orb=1)]
    walk = [wraith([0, -1, -2, -1][i], i, orb=1) for i in range(4)]
    attack = [wraith(0, 0, orb=1, raise_=4), wraith(-1, 1, hand=(24, 22), orb=3, raise_=5),
              wraith(0, 0, hand=(25, 25), orb=0)]
    for i, f in enumerate(idle):
        out["enemy_ranged_idle_%d" % i] = (f, (0.5, 0.5))
    for i, f in enumerate(walk):
        out["enemy_ranged_walk_%d" % i] = (f, (0.5, 0.5))
    for i, f in enumerate(attack):
        out["enemy_ranged_attack_%d" % i] = (f, (0.5, 0.5))
    out["enemy_ranged_hit_0"] = (hit_flash(idle[0]), (0.5, 0.5))
    for i, f in enumerate(death_frames(idle[0], 72)):
        out["enemy_ranged_death_%d" % i] = (f, (0.5, 0.5))
    return out


def enemy_bullet():
    # A red core in a pale ring inside a dark outline: light on dark stone,
    # dark on pale grass, so it reads on every floor tile, in colour or grey.
    c = Canvas(14, 14)
    c.glow(7, 7, 6.5, RED, max_alpha=150)
    c.fill(circle(7, 7, 5.4), OUTLINE)
    c.fill(circle(7, 7, 4.4), hexc("fff1d6"))
    c.part(circle(7, 7, 3.0), RED, outline=hexc("6a0e1a"))
    c.fill(circle(6, 6, 1.2), hexc("ffb0b0"))
    c.set(6, 6, WHITE)
    return c, (0.5, 0.5)


def make():
    out = {}
    out.update(melee_frames())
    out.update(ranged_frames())
    out["enemy_bullet"] = enemy_bullet()
    return out
