"""Pickups: experience orbs, coins, chests, the health pickup and the boss's treasure."""
import math

from pixel import (Canvas, OUTLINE, hexc, mix, lighten, darken, alpha, ellipse, circle,
                   rect, rrect, poly, line, dilate)

WHITE = (255, 255, 255, 255)
GOLD = hexc("ffcc33")
GOLD_D = hexc("c88a1a")
WOOD = hexc("a8663a")
WOOD_D = hexc("7a4628")
IRON = hexc("5a5a72")


def xp_orb(i):
    c = Canvas(16, 16)
    teal = hexc("3ff2b4")
    r = [4.0, 4.4, 4.8, 4.4][i]
    c.glow(8, 8, [6.5, 7.2, 7.8, 7.2][i], hexc("4af0d0"), max_alpha=[110, 140, 170, 140][i])
    c.part(circle(8, 8, r), teal, outline=hexc("125a5a"))
    c.fill(circle(7, 7, r * 0.45), hexc("c8fff0"))
    c.set(6, 6, WHITE)
    # a small sparkle moving around the orb
    a = i * math.pi / 2
    sx, sy = int(8 + math.cos(a) * 6), int(8 + math.sin(a) * 6)
    c.set(sx, sy, WHITE)
    return c, (0.5, 0.5)


def coin(i):
    """A spinning coin: the width follows |cos| of the turn; frame 3 is edge-on."""
    c = Canvas(16, 16)
    turn = i / 6.0 * math.pi
    k = abs(math.cos(turn))
    rx = max(1.2, 6.0 * k)
    face = ellipse(8, 8, rx, 6)
    if k < 0.3:
        c.part(rect(7, 2, 2, 12), GOLD_D)
        c.fill(rect(7, 3, 1, 10), GOLD)
        return c, (0.5, 0.5)
    c.part(face, GOLD_D)
    inner = ellipse(8 - (0.6 if k > 0.6 else 0.3), 8, max(0.8, rx - 1.2), 4.8)
    c.fill(inner, GOLD)
    if rx > 3:
        c.fill(rect(8, 5, 1, 6), GOLD_D)          # mark on the face
        c.fill(ellipse(8 - rx * 0.4, 6, max(0.7, rx * 0.25), 1.5), hexc("fff4b0"))
    return c, (0.5, 0.5)


def chest(open_=-1):
    """Closed chest, or opening stage 0..2 (lid lifting, gold glinting, lid open)."""
    c = Canvas(32, 32)
    c.fill(ellipse(16, 29, 13, 2.2), (20, 14, 40, 70))
    body = rrect(3, 15, 26, 14, 2)
    if open_ >= 1:
        # gold inside, visible over the body's top edge
        c.part(ellipse(16, 15, 11, 4), GOLD)
        c.fill(circle(12, 14, 1.2), hexc("fff4b0"))
        c.fill(circle(19, 13, 1.2), hexc("fff4b0"))
    c.part(body, WOOD)
    for x in (9, 22):
        c.fill(rect(x, 15, 1, 14), WOOD_D)
    c.part(rect(3, 20, 26, 2), IRON)
    if open_ < 0:
        lid = rrect(2, 7, 28, 10, 4)
        c.part(lid, lighten(WOOD, 0.1))
        c.part(rect(2, 14, 28, 3), IRON)
        c.part(rrect(13, 13, 6, 7, 1), GOLD)
        c.fill(rect(15, 15, 2, 3), OUTLINE)
    else:
        lift = [3, 7, 10][open_]
        lid = rrect(2, 7 - lift, 28, 7 + (3 if open_ == 0 else 0), 4)
        if open_ == 0:
            c.part(lid, lighten(WOOD, 0.1))
            c.part(rect(2, 11 - lift + 3, 28, 2), IRON)
            c.fill(rect(4, 17 - lift + 1, 24, 1), alpha(GOLD, 220))
        else:
            c.part(rrect(2, 2, 28, 6, 3), darken(WOOD, 0.25))   # lid seen from inside
            c.part(rect(2, 7, 28, 2), IRON)
        c.part(rrect(13, 17, 6, 5, 1), GOLD)
        if open_ == 2:
            for (x, y) in ((8, 10), (24, 9), (16, 6)):
                c.fill(line(x - 2, y, x + 2, y, 1), WHITE)
                c.fill(line(x, y - 2, x, y + 2, 1), WHITE)
    return c, (0.5, 0.5)


def health_pickup():
    c = Canvas(18, 16)
    red = hexc("ff3a4a")
    heart = circle(5.5, 5.5, 4.5) | circle(12.5, 5.5, 4.5) | poly([(1.2, 7), (16.8, 7), (9, 15)])
    c.part(heart, red, outline=hexc("5a0a1a"))
    c.fill(circle(5, 4.5, 1.6), hexc("ffb0b8"))
    c.set(4, 4, WHITE)
    return c, (0.5, 0.5)


def boss_reward():
    """A golden chest overflowing with coins and gems, with a glow."""
    c = Canvas(48, 40)
    c.glow(24, 22, 22, hexc("fff27a"), max_alpha=110)
    c.fill(ellipse(24, 36, 20, 3), (20, 14, 40, 80))
    pile = ellipse(24, 30, 20, 7)
    c.part(pile, GOLD)
    c.part(rrect(9, 18, 30, 14, 3), hexc("8a3ac8"))
    c.part(rect(9, 22, 30, 3), GOLD)
    c.part(rrect(21, 21, 6, 7, 1), GOLD)
    c.fill(rect(23, 23, 2, 3), OUTLINE)
    c.part(rrect(8, 6, 32, 9, 4), hexc("a050e0"))               # raised lid
    c.part(rect(8, 13, 32, 2), GOLD)
    c.part(ellipse(24, 18, 13, 4), GOLD)                           # gold heaped in the box
    for (x, y, col) in ((15, 17, hexc("ff4a6a")), (30, 16, hexc("3ef0ff")), (23, 15, hexc("5aff7a"))):
        c.part(poly([(x, y - 2.5), (x + 2.5, y), (x, y + 2.5), (x - 2.5, y)]), col)
    for (x, y) in ((5, 31), (42, 32), (34, 34), (12, 34)):
        c.part(ellipse(x, y, 3, 2), GOLD, outline=GOLD_D)
    for (x, y) in ((6, 8), (42, 6), (24, 2)):
        c.fill(line(x - 2, y, x + 2, y, 1), WHITE)
        c.fill(line(x, y - 2, x, y + 2, 1), WHITE)
    return c, (0.5, 0.5)


def make():
    out = {"chest_closed": chest(), "health_pickup": health_pickup(), "boss_reward": boss_reward()}
    for i in range(4):
        out["xp_orb_%d" % i] = xp_orb(i)
    for i in range(6):
        out["coin_%d" % i] = coin(i)
    for i in range(3):
        out["chest_open_%d" % i] = chest(i)
    return out
