"""Weapons, their effects and projectiles. Weapons point right; pivots sit at
the grip so the game can rotate them around the hand."""
import math
import random

from pixel import (Canvas, OUTLINE, hexc, mix, lighten, darken, alpha, ellipse, circle,
                   rect, rrect, poly, line, ring, arc, dilate, rotate_pts)

STEEL = hexc("d4dcea")
STEEL_D = hexc("8a96b0")
GOLD = hexc("f2c14e")
GOLD_D = hexc("b07a2a")
WOOD = hexc("9a6434")
WHITE = (255, 255, 255, 255)
CYAN = hexc("3ef0ff")


def grip(x, y, c):
    """Pivot for pixel (x, y) of canvas c: x from the left, y from the bottom."""
    return (x / c.w, 1.0 - y / c.h)


def sword():
    c = Canvas(32, 12)
    blade = poly([(9, 4), (27, 4), (31, 6), (27, 8), (9, 8)])
    c.part(blade, STEEL)
    c.fill(rect(10, 6, 16, 1), lighten(STEEL, 0.6))
    c.part(rect(2, 5, 5, 2), hexc("6a3a22"))          # grip
    c.part(rrect(6, 1, 3, 10, 1), GOLD)                # guard
    c.part(circle(1.8, 6, 1.8), GOLD)                  # pommel
    return c, (5.0 / 32, 0.5)


def sword_swing(i):
    """A crescent trail of the swing around the hero; three frames: start, full, fading."""
    c = Canvas(48, 48)
    spans = [(-70, 10), (-90, 90), (20, 100)]
    widths = [(22, 16), (23, 13), (22, 18)]
    a0, a1 = spans[i]
    ro, ri = widths[i]
    outer = arc(24, 24, ro, ri, a0, a1)
    col = [hexc("ffffff", 230), hexc("ffffff", 220), hexc("ffffff", 140)][i]
    c.fill(dilate(outer) - outer, alpha(hexc("9fd8ff"), col[3] * 0.7))
    c.fill(outer, col)
    # a bright edge on the outer side
    c.fill(arc(24, 24, ro, ro - 2, a0, a1), alpha(hexc("e8f6ff"), min(255, col[3] + 25)))
    return c, (0.5, 0.5)


def shield():
    c = Canvas(20, 24)
    body = poly([(1, 2), (19, 2), (19, 12), (10, 23), (1, 12)])
    c.part(body, GOLD)
    inner = poly([(3.5, 4), (16.5, 4), (16.5, 11.5), (10, 20), (3.5, 11.5)])
    c.shaded(inner, hexc("2f5fc8"))
    c.fill(rect(9, 5, 2, 13), GOLD)
    c.fill(rect(5, 9, 10, 2), GOLD)
    c.set(4, 5, lighten(GOLD, 0.7))
    return c, (0.5, 0.5)


def circle_shield():
    c = Canvas(64, 64)
    glow = hexc("7fe8ff")
    c.fill(ellipse(32, 32, 31, 31) - ellipse(32, 32, 22, 22), alpha(glow, 50))
    c.fill(ring(32, 32, 29, 25), alpha(glow, 120))
    c.fill(ring(32, 32, 28, 26), alpha(hexc("d8fbff"), 230))
    c.fill(ellipse(32, 32, 25, 25), alpha(glow, 28))
    # runes: small bright ticks around the ring
    for k in range(8):
        a = math.radians(k * 45 + 22.5)
        x, y = 32 + math.cos(a) * 27, 32 + math.sin(a) * 27
        c.fill(circle(x, y, 1.7), WHITE)
    return c, (0.5, 0.5)


def spear():
    c = Canvas(64, 10)
    c.part(rect(1, 4, 48, 2), WOOD)
    c.fill(rect(2, 4, 46, 1), lighten(WOOD, 0.3))
    c.part(rect(16, 3, 6, 4), hexc("5a3422"))          # leather grip
    c.part(poly([(48, 1), (56, 1.5), (63, 5), (56, 8.5), (48, 9), (51, 5)]), STEEL)
    c.fill(rect(52, 4, 8, 1), lighten(STEEL, 0.6))
    c.part(rect(46, 3, 3, 4), GOLD)
    return c, (19.0 / 64, 0.5)


def spear_thrust(i):
    """Speed lines and a bright point of the thrust; grows then fades."""
    c = Canvas(64, 16)
    length = [24, 52, 40][i]
    a = [200, 230, 120][i]
    start = 62 - length
    for dy, k in ((4, 0.6), (8, 1.0), (12, 0.6)):
        ll = int(length * k)
        c.fill(line(62 - ll, dy, 62 - (2 if dy == 8 else 8), dy, 1.4 if dy != 8 else 2.4),
               alpha(WHITE, a * (0.7 if dy != 8 else 1.0)))
    if i < 2:
        c.fill(circle(60, 8, 3 + i), alpha(hexc("fff4c0"), 220))
    c.fill(line(start, 8, 61, 8, 1), alpha(hexc("9fd8ff"), a))
    return c, (0.0, 0.5)


def wand():
    c = Canvas(22, 10)
    c.part(line(1.5, 5, 14, 5, 2.2), hexc("5a3470"))
    c.fill(rect(2, 4, 11, 1), hexc("8e5ab0"))
    c.part(rect(12, 3, 2, 4), GOLD)
    star = poly([(18, 0.5), (19.2, 3.6), (21.8, 5), (19.2, 6.4), (18, 9.5), (16.8, 6.4),
                 (14.2, 5), (16.8, 3.6)])
    c.part(star, hexc("ff8ae0"))
    c.set(18, 4, WHITE)
    c.set(17, 5, lighten(hexc("ff8ae0"), 0.6))
    return c, (4.0 / 22, 0.5)


def sparkle(c, x, y, r, col):
    c.fill(line(x - r, y, x + r, y, 1.2), col)
    c.fill(line(x, y - r, x, y + r, 1.2), col)
    if r > 2:
        c.fill(circle(x, y, 1.3), WHITE)


def wand_cast(i):
    c = Canvas(24, 24)
    rng = random.Random(400 + i)
    pink = hexc("ff8ae0")
    c.glow(12, 12, [6, 10, 8][i], pink, max_alpha=[120, 150, 70][i])
    sparkle(c, 12, 12, [4, 7, 3][i], alpha(WHITE, 240))
    for k in range(3 + i):
        a = rng.random() * math.tau
        d = 4 + rng.random() * 7
        sparkle(c, 12 + math.cos(a) * d, 12 + math.sin(a) * d, 1 + int(rng.random() * 2),
                alpha(lighten(pink, 0.5), 220))
    return c, (0.5, 0.5)


def wand_bullet():
    c = Canvas(16, 16)
    c.glow(8, 8, 7.5, hexc("c86bff"), max_alpha=150)
    c.part(circle(8, 8, 4.2), hexc("e08cff"), outline=hexc("5a1f88"))
    c.fill(circle(7, 7, 2), hexc("fbe2ff"))
    c.set(6, 6, WHITE)
    return c, (0.5, 0.5)


def disc():
    c = Canvas(32, 32)
    pts = []
    n = 6
    for k in range(n * 2):
        a = math.radians(k * 180.0 / n)
        r = 15 if k % 2 == 0 else 9
        # hook each tooth forward so it reads as spinning
        a2 = a + (math.radians(12) if k % 2 == 0 else 0)
        pts.append((16 + math.cos(a2) * r, 16 + math.sin(a2) * r))
    c.part(poly(pts), hexc("d8c8ff"))
    c.fill(ring(16, 16, 8, 6), hexc("a070e8"))
    c.part(circle(16, 16, 4), hexc("ff8ae0"), outline=hexc("5a1f88"))
    c.set(15, 15, WHITE)
    return c, (0.5, 0.5)


def disc_field():
    """The ground the Enchanter's disc burns while it spins: a faint rune
    circle 3.5 units across its radius, drawn at half size and shown at 2x."""
    n = 112
    c = Canvas(n, n)
    cx = cy = n / 2
    violet, pink = hexc("a070e8"), hexc("ff8ae0")
    c.fill(circle(cx, cy, 55), alpha(violet, 34))
    c.fill(ring(cx, cy, 56, 53), alpha(violet, 170))
    c.fill(ring(cx, cy, 42, 41), alpha(pink, 110))
    for k in range(8):  # runes between the two rings
        a = math.radians(k * 45 + 22.5)
        x, y = cx + math.cos(a) * 47.5, cy + math.sin(a) * 47.5
        c.fill(circle(x, y, 2.2), alpha(pink, 190))
        c.fill(line(x - math.sin(a) * 3, y + math.cos(a) * 3, x + math.sin(a) * 3, y - math.cos(a) * 3, 1.0),
               alpha(WHITE, 150))
    for k in range(4):  # spokes show the spin
        a = math.radians(k * 90)
        c.fill(line(cx + math.cos(a) * 12, cy + math.sin(a) * 12, cx + math.cos(a) * 40, cy + math.sin(a) * 40, 1.0),
               alpha(violet, 90))
    return c, (0.5, 0.5)


def enchanter_aura():
    """The burning ring at the Enchanter's feet (0.8 units round her), drawn at
    half size and shown at 2x: faint, so that it reads as hers and hides nothing."""
    n = 26
    c = Canvas(n, n)
    cx = cy = n / 2
    c.fill(circle(cx, cy, 12.5), alpha(hexc("c86bff"), 28))
    c.fill(ring(cx, cy, 13, 11.6), alpha(hexc("ff8ae0"), 120))
    return c, (0.5, 0.5)


def cyborg_gun():
    c = Canvas(26, 14)
    body = hexc("4a5266")
    c.part(rrect(7, 7, 5, 7, 1), hexc("33394a"))          # grip
    c.part(rrect(2, 3, 18, 6, 2), body)                   # receiver
    c.part(rect(19, 4, 6, 3), hexc("6a7388"))             # barrel
    c.fill(rect(5, 5, 12, 1), CYAN)                       # energy strip
    c.fill(rect(14, 2, 4, 1), OUTLINE)
    c.part(rect(12, 9, 3, 3), hexc("f2a53e"))             # magazine tip
    return c, grip(9.5, 6, c)


def muzzle_flash(i):
    c = Canvas(16, 16)
    col = hexc("ffe066")
    if i == 0:
        c.fill(poly([(1, 5), (9, 2), (15, 8), (9, 14), (1, 11), (5, 8)]), alpha(hexc("ff9a2e"), 230))
        c.fill(poly([(3, 6.5), (9, 4.5), (13, 8), (9, 11.5), (3, 9.5)]), col)
        c.fill(circle(7, 8, 2), WHITE)
    else:
        c.fill(poly([(1, 6), (7, 4), (11, 8), (7, 12), (1, 10)]), alpha(hexc("ff9a2e"), 170))
        c.fill(circle(5, 8, 2.3), alpha(col, 230))
    return c, (0.0, 0.5)


def cyborg_bullet():
    c = Canvas(12, 6)
    c.fill(line(1, 3, 10, 3, 4), alpha(CYAN, 110))
    c.part(rrect(3, 2, 8, 2, 1), hexc("e8ffff"), outline=hexc("1a8fb0"))
    return c, (0.5, 0.5)


def casing():
    c = Canvas(6, 4)
    c.part(rect(1, 1, 4, 2), hexc("e8b84a"), outline=hexc("6a4618"))
    c.set(1, 1, hexc("fff0a0"))
    return c, (0.5, 0.5)


def explosion(i):
    """Six frames: flash, fireball, big fireball, breaking up, smoke, last wisps."""
    c = Canvas(64, 64)
    rng = random.Random(900 + i)
    cx = cy = 32
    yellow, orange, red, smoke = hexc("fff27a"), hexc("ff9a2e"), hexc("e0402e"), hexc("6a6478")
    if i == 0:
        c.fill(circle(cx, cy, 12), alpha(orange, 230))
        c.fill(circle(cx, cy, 9), yellow)
        c.fill(circle(cx, cy, 5), WHITE)
        return c, (0.5, 0.5)
    size = [0, 22, 28, 29, 30, 30][i]
    blobs = []
    for k in range(12):
        a = k / 12 * math.tau + rng.random() * 0.4
        d = size * (0.45 + rng.random() * 0.25)
        r = size * (0.28 + rng.random() * 0.16)
        blobs.append((cx + math.cos(a) * d, cy + math.sin(a) * d, r))
    outer = set()
    for (x, y, r) in blobs:
        outer |= circle(x, y, r)
    outer |= circle(cx, cy, size * 0.7)
    if i <= 2:
        c.fill(dilate(outer) - outer, OUTLINE)
        c.fill(outer, red)
        mid = set()
        for (x, y, r) in blobs:
            mid |= circle(cx + (x - cx) * 0.8 - 1, cy + (y - cy) * 0.8 - 1, r * 0.75)
        c.fill(mid, orange)
        c.fill(circle(cx - 2, cy - 2, size * 0.45), yellow)
        if i == 1:
            c.fill(circle(cx - 3, cy - 3, size * 0.2), WHITE)
    elif i == 3:
        c.fill(dilate(outer) - outer, alpha(OUTLINE, 200))
        c.fill(outer, smoke)
        inner = set()
        for (x, y, r) in blobs[::2]:
            inner |= circle(cx + (x - cx) * 0.7, cy + (y - cy) * 0.7, r * 0.6)
        c.fill(inner, red)
        c.fill(circle(cx, cy, size * 0.25), orange)
    else:
        a = 190 if i == 4 else 100
        puffs = circle(cx, cy, size * 0.5) if i == 4 else set()
        for (x, y, r) in blobs:
            if rng.random() < (0.8 if i == 4 else 0.5):
                puffs |= circle(x, y, r * (0.8 if i == 4 else 0.55))
        c.fill(puffs, alpha(smoke, a))
        c.fill({(x, y) for (x, y) in puffs if (x + 1, y + 1) in puffs and (x - 1, y - 1) not in puffs},
               alpha(lighten(smoke, 0.4), a))
    return c, (0.5, 0.5)


def make():
    out = {
        "sword": sword(), "shield": shield(), "circle_shield": circle_shield(),
        "spear": spear(), "wand": wand(), "wand_bullet": wand_bullet(), "disc": disc(), "disc_field": disc_field(), "enchanter_aura": enchanter_aura(),
        "cyborg_gun": cyborg_gun(), "cyborg_bullet": cyborg_bullet(), "casing": casing(),
    }
    for i in range(3):
        out["sword_swing_%d" % i] = sword_swing(i)
        out["spear_thrust_%d" % i] = spear_thrust(i)
        out["wand_cast_%d" % i] = wand_cast(i)
    for i in range(2):
        out["cyborg_gun_fire_%d" % i] = muzzle_flash(i)
    for i in range(6):
        out["explosion_%d" % i] = explosion(i)
    return out
