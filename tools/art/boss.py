"""The boss, about 3x3 units: a horned demon brute. Stage 1 is violet stone;
stage 2 (enraged) is crimson with spikes and glowing cracks."""
import math
import random

from pixel import (Canvas, OUTLINE, hexc, mix, lighten, darken, alpha, ellipse, circle,
                   rect, rrect, poly, line, dilate, arc)
from heroes import hit_flash
from enemies import transformed, smoke_puffs

S = 96
WHITE = (255, 255, 255, 255)
BONE = hexc("f1e6c8")

STAGES = {
    1: dict(skin=hexc("7a62c8"), belly=hexc("a894e8"), armour=hexc("4a4a66"), eye=hexc("ffe84a"),
            spikes=0, cracks=None),
    2: dict(skin=hexc("d8343a"), belly=hexc("ff8a6a"), armour=hexc("3a2230"), eye=hexc("ffb02e"),
            spikes=1, cracks=hexc("ffd04a")),
}


def spike(c, x, y, ang, length, width, col):
    a = math.radians(ang)
    tx, ty = x + math.cos(a) * length, y + math.sin(a) * length
    nx, ny = -math.sin(a) * width / 2, math.cos(a) * width / 2
    c.part(poly([(x + nx, y + ny), (tx, ty), (x - nx, y - ny)]), col)


def demon(stage, bob=0, legs=(0, 0, 0, 0), front=(80, 62), back=(16, 60), mouth=0, lean=0, slam=False, look=None):
    st = look or STAGES[stage]
    skin, belly, armour = st["skin"], st["belly"], st["armour"]
    c = Canvas(S, S)
    c.fill(ellipse(48, 89, 30, 5), (20, 14, 40, 80))
    fdx, flift, bdx, blift = legs
    # legs and clawed feet
    for (x, lift, sh) in ((30 + bdx, blift, 0.25), (54 + fdx, flift, 0.0)):
        c.part(rrect(x, 68 - lift, 13, 16, 4), darken(skin, sh + 0.1))
        c.part(rrect(x - 2, 81 - lift, 17, 7, 3), darken(armour, sh))
        for k in range(3):
            c.fill(rect(x + 1 + k * 5, 87 - lift, 3, 2), BONE)
    bx = 48 + lean
    by = 56 + bob
    # back arm and fist
    c.part(line(bx - 14, by - 10, back[0], back[1] + bob, 11), darken(skin, 0.2))
    c.part(circle(back[0], back[1] + bob, 8.5), darken(skin, 0.2))
    if st["spikes"]:
        for k in range(5):
            spike(c, bx - 22 + k * 3, by - 14 + k * 5, 200 - k * 8, 12, 7, BONE)
    body = ellipse(bx, by, 28, 23)
    c.part(body, skin, shadow_depth=2)
    c.fill(ellipse(bx + 4, by + 6, 16, 13), belly)
    c.fill(ellipse(bx + 4, by + 6, 16, 13) - ellipse(bx + 5, by + 7, 15, 12), darken(belly, 0.15))
    if st["cracks"]:
        for (x0, y0, x1, y1) in ((bx - 14, by - 8, bx - 6, by + 2), (bx - 6, by + 2, bx - 10, by + 12),
                                 (bx + 10, by - 2, bx + 16, by + 10)):
            c.fill(line(x0, y0, x1, y1, 1.6), st["cracks"])
    # belt with a skull buckle
    c.part(rect(bx - 24, by + 14, 50, 6), armour)
    c.part(rrect(bx + 1, by + 13, 9, 8, 2), BONE)
    c.fill(rect(bx + 3, by + 15, 2, 2), OUTLINE)
    c.fill(rect(bx + 6, by + 15, 2, 2), OUTLINE)
    # shoulder pauldron
    pad = ellipse(bx - 10, by - 16, 13, 8)
    c.part(pad, armour, shadow_depth=2)
    c.fill(rect(bx - 20, by - 17, 20, 1), lighten(armour, 0.35))
    for k in range(2 + st["spikes"] * 2):
        spike(c, bx - 18 + k * 6, by - 20, -100 - k * 4, 9 + st["spikes"] * 3, 6, BONE)
    # head
    hx, hy = bx + 10, 30 + bob
    for sgn, x0 in ((-1, hx - 10), (1, hx + 6)):
        pts = [(x0, hy - 6), (x0 + sgn * 8, hy - 16), (x0 + sgn * 6, hy - 26), (x0 + sgn * 12, hy - 14),
               (x0 + sgn * 4, hy - 2)]
        c.part(poly(pts), BONE)
    if st["spikes"]:
        spike(c, hx - 4, hy - 12, -95, 10, 6, BONE)
    c.part(ellipse(hx, hy, 15, 13), skin, shadow_depth=2)
    c.fill(poly([(hx + 1, hy - 6), (hx + 13, hy - 3), (hx + 13, hy - 1), (hx + 1, hy - 3)]), OUTLINE)  # brow
    c.fill(rect(hx + 4, hy - 2, 4, 3), st["eye"])
    c.fill(rect(hx + 10, hy - 1, 3, 3), st["eye"])
    c.set(hx + 4, hy - 2, WHITE)
    if stage == 2 or st.get("glow"):
        c.glow(hx + 6, hy, 8, st["eye"], max_alpha=st.get("glow", 90))
    # jaw with fangs
    jaw = rrect(hx - 2, hy + 5 + mouth, 17, 7, 3)
    if mouth:
        c.fill(rect(hx + 1, hy + 4, 13, mouth + 3), hexc("3a0a14"))
    c.part(jaw, darken(skin, 0.1))
    for k in range(3):
        c.fill(poly([(hx + 1 + k * 5, hy + 5 + mouth), (hx + 4 + k * 5, hy + 5 + mouth), (hx + 2.5 + k * 5, hy + 9 + mouth)]), BONE)
    # front arm and fist
    c.part(line(bx + 12, by - 8, front[0], front[1] + bob, 11), skin, shadow_depth=2)
    c.part(circle(front[0], front[1] + bob, 9), skin, shadow_depth=2)
    c.fill(rect(int(front[0]) - 4, int(front[1] + bob) - 5, 6, 2), lighten(skin, 0.35))
    for k in range(3):
        c.fill(rect(int(front[0]) + 2, int(front[1] + bob) - 5 + k * 4, 5, 1), darken(skin, 0.4))
    if slam:
        for k, (x0, x1) in enumerate(((60, 94), (64, 92), (68, 90))):
            c.fill(line(x0, 88 - k * 4, x1, 88 - k * 4, 2), alpha(WHITE, 200 - k * 50))
    return c


def stage_frames(stage):
    p = "boss%d_" % stage
    out = {}
    out[p + "idle_0"] = demon(stage, 0)
    out[p + "idle_1"] = demon(stage, 2, front=(80, 63), back=(16, 61))
    walk = [(3, 0, -3, 0), (0, 3, 0, 0), (-3, 0, 3, 0), (0, 0, 0, 3)]
    for i, lg in enumerate(walk):
        out[p + "walk_%d" % i] = demon(stage, [0, -2, 0, -2][i], lg, front=(80 - lg[0], 62), back=(16 + lg[0], 60))
    out[p + "attack_0"] = demon(stage, 2, front=(74, 26), back=(22, 28), mouth=2, lean=-3)
    out[p + "attack_1"] = demon(stage, -2, front=(82, 20), back=(26, 22), mouth=4, lean=-4)
    out[p + "attack_2"] = demon(stage, 3, front=(84, 76), back=(60, 78), mouth=3, lean=4, slam=True)
    out[p + "attack_3"] = demon(stage, 1, front=(82, 68), back=(20, 64), mouth=1, lean=1)
    out[p + "hit_0"] = hit_flash(out[p + "idle_0"])
    return out


def boss_death():
    base = demon(2, 0)
    rng = random.Random(1201)
    frames = [hit_flash(base)]
    f1 = transformed(base, sx=1.06, sy=0.86, ay=90)
    f1.map(lambda p: mix(p, WHITE, 0.3))
    f1.outline(min_alpha=200)
    frames.append(f1)
    f2 = transformed(base, sx=1.1, sy=0.7, ay=90)
    f2.map(lambda p: alpha(mix(p, hexc("8a8498"), 0.35), p[3]))
    smoke_puffs(f2, rng, 48, 80, 24, 12, 200)
    frames.append(f2)
    f3 = transformed(base, sx=1.2, sy=0.35, ay=90)
    f3.map(lambda p: alpha(mix(p, hexc("8a8498"), 0.6), p[3] * 0.8))
    smoke_puffs(f3, rng, 48, 72, 30, 16, 210)
    frames.append(f3)
    f4 = Canvas(S, S)
    smoke_puffs(f4, rng, 48, 64, 32, 14, 150)
    frames.append(f4)
    f5 = Canvas(S, S)
    smoke_puffs(f5, rng, 48, 52, 36, 8, 80)
    frames.append(f5)
    return frames


def rage_frames():
    """The rage pause: arms up, roaring, the violet hide turning crimson as
    cracks and spikes break out, ringed by a growing shock wave."""
    s1, s2 = STAGES[1], STAGES[2]
    out = []
    for i, t in enumerate((0.0, 0.35, 0.7, 1.0)):
        look = dict(skin=mix(s1["skin"], s2["skin"], t), belly=mix(s1["belly"], s2["belly"], t),
                    armour=mix(s1["armour"], s2["armour"], t), eye=mix(s1["eye"], s2["eye"], t),
                    spikes=1 if t >= 0.7 else 0, cracks=s2["cracks"] if t >= 0.35 else None,
                    glow=int(60 + 100 * t))
        c = demon(1, -2 + (i % 2) * 2, front=(84, 18 + i % 2), back=(14, 20 + i % 2), mouth=4, lean=-2, look=look)
        ring = ellipse(48, 86, 20 + i * 7, 4 + i * 1.5) - ellipse(48, 86, 17 + i * 7, 2.5 + i * 1.5)
        c.fill(ring, alpha(hexc("ff9a2e"), 200 - i * 35))
        out.append(c)
    return out


def boss_bullet():
    c = Canvas(24, 24)
    c.glow(12, 12, 11.5, hexc("ff4a2e"), max_alpha=150)
    # a fireball: teardrop trailing left
    c.part(poly([(3, 12), (10, 6.5), (17, 7), (20, 12), (17, 17), (10, 17.5)]), hexc("ff5a2e"), outline=hexc("6a0e1a"))
    c.fill(ellipse(14, 12, 5, 4), hexc("ffb03e"))
    c.fill(ellipse(15, 11.5, 2.5, 2), hexc("fff2a0"))
    return c, (0.5, 0.5)


def boss_rage(i):
    """Flickering red aura drawn behind the enraged boss."""
    c = Canvas(S, S)
    rng = random.Random(1300 + i)
    red, orange = hexc("ff2a2a"), hexc("ff9a2e")
    c.fill(ellipse(48, 58, 44, 36), alpha(red, 45))
    c.fill(ellipse(48, 58, 40, 32), alpha(red, 35))
    for k in range(14):
        a = k / 14 * math.tau + i * 0.22
        r0 = 34 + rng.random() * 4
        x0, y0 = 48 + math.cos(a) * r0, 58 + math.sin(a) * r0 * 0.82
        ln = 8 + rng.random() * 10
        x1, y1 = x0 + math.cos(a) * ln * 0.4, y0 - ln
        c.fill(line(x0, y0, x1, y1, 4 + rng.random() * 2), alpha(red, 120))
        c.fill(line(x0, y0, x0 + (x1 - x0) * 0.6, y0 + (y1 - y0) * 0.6, 2), alpha(orange, 160))
    return c, (0.5, 0.5)


# The boss's origin is the middle of its round body (its collider), 0.45
# units below the picture's middle: weapons aim at the origin.
BODY_PIVOT = (0.5, 0.35)


def make():
    out = {}
    for stage in (1, 2):
        for n, cv in stage_frames(stage).items():
            out[n] = (cv, BODY_PIVOT)
    for i, f in enumerate(boss_death()):
        out["boss_death_%d" % i] = (f, BODY_PIVOT)
    for i, f in enumerate(rage_frames()):
        out["boss_roar_%d" % i] = (f, BODY_PIVOT)
    out["boss_bullet"] = boss_bullet()
    for i in range(4):
        out["boss_rage_%d" % i] = boss_rage(i)
    return out
