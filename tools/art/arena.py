"""Arena pieces: seamless floor tiles, wall, obstacles, grass decor, damage zone."""
import math
import random

from pixel import (Canvas, OUTLINE, hexc, mix, lighten, darken, alpha, ellipse, circle,
                   rect, rrect, poly, line, dilate)

WHITE = (255, 255, 255, 255)


def periodic_noise(seed, size=32, cells=8):
    """Smooth value noise that wraps around a size x size tile."""
    rng = random.Random(seed)
    g = [[rng.random() for _ in range(cells)] for _ in range(cells)]
    cs = size / cells
    out = [[0.0] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            fx, fy = x / cs, y / cs
            x0, y0 = int(fx) % cells, int(fy) % cells
            x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
            tx, ty = fx - int(fx), fy - int(fy)
            tx = tx * tx * (3 - 2 * tx)
            ty = ty * ty * (3 - 2 * ty)
            a = g[y0][x0] + (g[y0][x1] - g[y0][x0]) * tx
            b = g[y1][x0] + (g[y1][x1] - g[y1][x0]) * tx
            out[y][x] = a + (b - a) * ty
    return out


STONE = hexc("565c72")
STONE_L = hexc("666d84")
MORTAR = hexc("484d61")
GRASS = hexc("5fae4a")


def stone_floor(seed, slab):
    """Square flagstones: 2x2 stones of 16 px, or one big slab. The mortar runs
    along each stone's top and left edge, so every stone tile repeats and sits
    next to every other without seams."""
    c = Canvas(32, 32)
    n = periodic_noise(seed)
    n2 = periodic_noise(seed + 1, cells=16)
    rng = random.Random(seed + 2)
    size = 32 if slab else 16
    tone = {}
    for row in range(2):
        for col in range(2):
            tone[(row, col)] = (rng.random() - 0.5) * 0.5
    for y in range(32):
        for x in range(32):
            row, col = y // size, x // size
            lx, ly = x % size, y % size
            if lx == 0 or ly == 0:
                c.set(x, y, MORTAR)
                continue
            v = 0.5 + (n[y][x] - 0.5) * 0.5 + (n2[y][x] - 0.5) * 0.3 + tone[(row, col)]
            base = mix(STONE, STONE_L, max(0.0, min(1.0, v)))
            if ly == 1 or lx == 1:
                base = lighten(base, 0.05)
            elif ly == size - 1 or lx == size - 1:
                base = darken(base, 0.05)
            c.set(x, y, base)
    if slab:
        crack = darken(STONE, 0.22)
        for (x0, y0, x1, y1) in ((6, 20, 10, 24), (10, 24, 9, 29), (10, 24, 14, 25), (22, 6, 26, 9)):
            c.fill(line(x0, y0, x1, y1, 1), crack)
        for (x, y) in ((1, 0), (2, 0), (0, 1), (0, 2), (31, 0), (0, 31), (1, 1)):
            c.set(x % 32, y % 32, hexc("4a6a48"))
    else:
        for (x, y) in ((17, 16), (16, 17), (15, 16)):
            c.set(x, y, hexc("4a6a48"))
    return c, (0.5, 0.5)


def grass_floor(seed, flowers):
    c = Canvas(32, 32)
    n = periodic_noise(seed)
    n2 = periodic_noise(seed + 1, cells=16)
    rng = random.Random(seed + 2)
    dark, light = hexc("3f7a3a"), hexc("52904a")
    for y in range(32):
        for x in range(32):
            v = n[y][x] * 0.7 + n2[y][x] * 0.3
            c.set(x, y, mix(dark, light, max(0.0, min(1.0, (v - 0.25) * 1.6))))
    # blades: short dark-light strokes, wrapped around the tile edges
    for k in range(26):
        x, y = int(rng.random() * 32), int(rng.random() * 32)
        c.set(x, y, hexc("356a32"))
        c.set(x, (y - 1) % 32, hexc("64a456"))
    if flowers:
        for k in range(5):
            x, y = int(rng.random() * 30) + 1, int(rng.random() * 30) + 1
            col = [hexc("fff27a"), WHITE, hexc("ff9ad0")][k % 3]
            for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
                c.set((x + dx) % 32, (y + dy) % 32, col)
            c.set(x, y, hexc("f2a53e"))
    return c, (0.5, 0.5)


def wall():
    """A wall block seen from above: a light top and a darker brick front."""
    c = Canvas(32, 32)
    top, front = hexc("9aa0b4"), hexc("646a82")
    for y in range(32):
        for x in range(32):
            if y < 12:
                col = top if (x + y) % 7 else lighten(top, 0.08)
                if y == 0:
                    col = lighten(top, 0.25)
                c.set(x, y, col)
            else:
                row = (y - 12) // 5
                ox = (x + (8 if row % 2 else 0)) % 16
                if (y - 12) % 5 == 0 or ox == 0:
                    c.set(x, y, darken(front, 0.35))
                else:
                    c.set(x, y, front if (y - 12) % 5 != 1 else lighten(front, 0.12))
    c.fill(rect(0, 11, 32, 1), darken(top, 0.3))
    c.fill(rect(0, 31, 32, 1), darken(front, 0.55))
    return c, (0.5, 0.5)


def rock():
    c = Canvas(48, 40)
    c.fill(ellipse(24, 34, 21, 4.5), (20, 14, 40, 80))
    body = poly([(3, 30), (6, 16), (14, 7), (26, 4), (38, 9), (45, 20), (44, 32), (30, 36), (12, 36)])
    c.part(body, hexc("8a8fa0"), shadow_depth=3)
    c.fill(poly([(10, 16), (16, 9), (26, 7), (22, 14), (14, 18)]), hexc("aab0c0"))
    c.fill(line(26, 14, 32, 24, 1.2), hexc("5e6274"))
    c.fill(line(32, 24, 38, 26, 1.2), hexc("5e6274"))
    c.fill(line(14, 24, 18, 30, 1.2), hexc("5e6274"))
    c.fill(ellipse(36, 12, 3, 1.5), hexc("6fae4a"))   # moss
    return c, (0.5, 0.5)


def pillar():
    c = Canvas(32, 64)
    c.fill(ellipse(16, 58, 15, 4), (20, 14, 40, 90))
    col = hexc("c8c0b0")
    c.part(rrect(3, 50, 26, 10, 2), darken(col, 0.1))   # base
    shaft = rect(6, 12, 20, 40)
    c.part(shaft, col, shadow_depth=2)
    for x in (10, 15, 20):
        c.fill(rect(x, 13, 1, 38), darken(col, 0.18))
    c.fill(rect(7, 13, 2, 38), lighten(col, 0.3))
    c.part(rrect(2, 5, 28, 9, 2), lighten(col, 0.05))   # capital
    c.part(ellipse(16, 5, 13, 3.5), lighten(col, 0.2))
    c.fill(line(19, 30, 22, 36, 1), darken(col, 0.35))
    return c, (0.5, 0.5)


def crate():
    c = Canvas(32, 32)
    c.fill(ellipse(16, 29, 14, 2.5), (20, 14, 40, 80))
    wood = hexc("c08a4a")
    c.part(rect(2, 3, 28, 26), wood, shadow_depth=2)
    for y in (10, 16, 22):
        c.fill(rect(3, y, 26, 1), darken(wood, 0.25))
    c.part(rect(2, 3, 28, 3), darken(wood, 0.12))
    c.part(rect(2, 26, 28, 3), darken(wood, 0.12))
    c.fill(line(5, 25, 27, 7, 3), darken(wood, 0.15))
    c.fill(line(5, 25, 27, 7, 1), lighten(wood, 0.2))
    for (x, y) in ((4, 4), (27, 4), (4, 27), (27, 27)):
        c.set(x, y, hexc("4a4a5a"))
    return c, (0.5, 0.5)


def grass_tuft(i):
    c = Canvas(16, 16)
    blade, blade_l = hexc("3f8f36"), hexc("8ad060")
    if i == 0:
        for (x0, x1, h) in ((4, 2, 9), (7, 7, 12), (10, 12, 10), (8, 10, 7)):
            c.part(line(x0 + 0.5, 14.5, x1 + 0.5, 14.5 - h, 1.6), blade)
            c.set(x1, 15 - h, blade_l)
    elif i == 1:
        for (x0, x1, h) in ((3, 1, 7), (6, 5, 10), (9, 10, 9), (12, 14, 6)):
            c.part(line(x0 + 0.5, 14.5, x1 + 0.5, 14.5 - h, 1.6), blade)
        c.part(circle(5.5, 4.5, 2), hexc("fff27a"))
        c.part(circle(10.5, 5.5, 2), hexc("ffffff"))
        c.set(5, 4, hexc("f2a53e"))
        c.set(10, 5, hexc("f2a53e"))
    else:
        # a small pebble cluster with a leaf
        c.part(ellipse(6, 11, 4, 3), hexc("9aa0b0"))
        c.part(ellipse(11.5, 12.5, 3, 2.2), hexc("8a8fa0"))
        c.part(line(10, 9, 13, 4, 1.6), blade)
        c.set(12, 5, blade_l)
    return c, (0.5, 0.5)


def red_area():
    c = Canvas(64, 64)
    red = hexc("ff2a3a")
    body = rrect(1, 1, 62, 62, 10)
    c.fill(body, alpha(red, 70))
    # diagonal warning stripes
    c.fill({(x, y) for (x, y) in body if ((x + y) // 6) % 2 == 0}, alpha(red, 40))
    rim = body - rrect(4, 4, 56, 56, 7)
    c.fill(rim, alpha(red, 170))
    c.fill(body - rrect(2, 2, 60, 60, 9), alpha(hexc("ff8a8a"), 200))
    return c, (0.5, 0.5)


def make():
    out = {
        "floor_0": stone_floor(11, False), "floor_1": stone_floor(12, True),
        "floor_2": grass_floor(13, False), "floor_3": grass_floor(14, True),
        "wall": wall(), "obstacle_rock": rock(), "obstacle_pillar": pillar(),
        "obstacle_crate": crate(), "red_area": red_area(),
    }
    for i in range(3):
        out["decor_grass_%d" % i] = grass_tuft(i)
    return out
