"""User-interface pieces, drawn with anti-aliased signed-distance shapes so
they stay smooth at the UI's scale. Bars, buttons and the cartridge are light
or white so the game can tint them."""
import math

from pixel import Canvas, OUTLINE, hexc, mix, lighten, darken, alpha

WHITE = (255, 255, 255, 255)


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_rrect(px, py, x, y, w, h, r):
    """Signed distance to a rounded rectangle [x, x+w] x [y, y+h] with corner radius r."""
    cx, cy = x + w / 2.0, y + h / 2.0
    qx = abs(px - cx) - (w / 2.0 - r)
    qy = abs(py - cy) - (h / 2.0 - r)
    ox, oy = max(qx, 0.0), max(qy, 0.0)
    return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r


def paint(c, sdf, col):
    """Fills where sdf < 0 with a one-pixel anti-aliased edge; col may be a
    function of (x, y)."""
    for y in range(c.h):
        for x in range(c.w):
            d = sdf(x + 0.5, y + 0.5)
            cov = max(0.0, min(1.0, 0.5 - d))
            if cov <= 0:
                continue
            cc = col(x, y) if callable(col) else col
            c.put(x, y, alpha(cc, cc[3] * cov))


def joystick_base():
    c = Canvas(160, 160)
    paint(c, lambda x, y: sd_circle(x, y, 80, 80, 78), (20, 18, 36, 90))
    paint(c, lambda x, y: abs(sd_circle(x, y, 80, 80, 74)) - 3.5, (255, 255, 255, 170))
    paint(c, lambda x, y: abs(sd_circle(x, y, 80, 80, 74)) - 1.0, (255, 255, 255, 230))
    paint(c, lambda x, y: abs(sd_circle(x, y, 80, 80, 78.5)) - 1.0, (20, 18, 36, 160))
    # direction notches
    for k in range(4):
        a = k * math.pi / 2
        nx, ny = 80 + math.cos(a) * 62, 80 + math.sin(a) * 62
        tx, ty = math.cos(a), math.sin(a)

        def tri(x, y, nx=nx, ny=ny, tx=tx, ty=ty):
            # a small chevron pointing outwards
            lx, ly = x - nx, y - ny
            along = lx * tx + ly * ty
            across = abs(-lx * ty + ly * tx)
            return max(-along - 3, along + across * 0.9 - 4)
        paint(c, tri, (255, 255, 255, 150))
    return c, (0.5, 0.5)


def joystick_knob():
    c = Canvas(72, 72)
    paint(c, lambda x, y: sd_circle(x, y, 36, 38, 34), (20, 18, 36, 110))           # soft drop
    paint(c, lambda x, y: sd_circle(x, y, 36, 36, 33), (26, 22, 38, 255))
    face = lambda x, y: mix(hexc("ffffff"), hexc("c8d0e4"), max(0.0, min(1.0, (y - 8) / 56.0)))
    paint(c, lambda x, y: sd_circle(x, y, 36, 36, 30), face)
    paint(c, lambda x, y: abs(sd_circle(x, y, 36, 36, 22)) - 1.0, (150, 160, 190, 200))
    paint(c, lambda x, y: sd_circle(x, y, 28, 26, 7), (255, 255, 255, 200))
    return c, (0.5, 0.5)


def button(pressed):
    """96x48, corner radius 12 all round: the middle stretches cleanly for 9-slicing."""
    c = Canvas(96, 48)
    lip = 0 if pressed else 5
    top = 5 if pressed else 0
    paint(c, lambda x, y: sd_rrect(x, y, 0, top, 96, 48 - top, 12), OUTLINE)
    paint(c, lambda x, y: sd_rrect(x, y, 3, top + 3, 90, 42 - top, 9), hexc("9aa4c0"))
    hi, lo = (hexc("e4e8f2"), hexc("c8cee0")) if pressed else (hexc("ffffff"), hexc("e4e8f2"))
    face = lambda x, y: mix(hi, lo, max(0.0, min(1.0, (y - top) / 40.0)))
    paint(c, lambda x, y: sd_rrect(x, y, 3, top + 3, 90, 42 - top - lip, 9), face)
    if not pressed:
        paint(c, lambda x, y: sd_rrect(x, y, 9, 6, 78, 3, 1.5), (255, 255, 255, 255))
    return c, (0.5, 0.5)


def panel():
    c = Canvas(128, 128)
    paint(c, lambda x, y: sd_rrect(x, y, 0, 0, 128, 128, 16), (14, 12, 28, 240))
    paint(c, lambda x, y: abs(sd_rrect(x, y, 4, 4, 120, 120, 12)) - 1.0, (120, 130, 180, 200))
    paint(c, lambda x, y: sd_rrect(x, y, 6, 6, 116, 116, 10), (40, 38, 70, 235))
    return c, (0.5, 0.5)


def bar(kind):
    c = Canvas(64, 12)
    if kind == "back":
        paint(c, lambda x, y: sd_rrect(x, y, 0, 0, 64, 12, 5), (20, 18, 36, 220))
        paint(c, lambda x, y: sd_rrect(x, y, 2, 2, 60, 8, 3), (50, 46, 70, 230))
    elif kind == "fill":
        face = lambda x, y: (255, 255, 255, 255) if y < 5 else (215, 215, 215, 255)
        paint(c, lambda x, y: sd_rrect(x, y, 2, 2, 60, 8, 3), face)
        paint(c, lambda x, y: sd_rrect(x, y, 5, 3, 54, 1.5, 0.7), (255, 255, 255, 255))
    else:
        paint(c, lambda x, y: abs(sd_rrect(x, y, 1, 1, 62, 10, 4.5)) - 1.0, OUTLINE)
        paint(c, lambda x, y: abs(sd_rrect(x, y, 0.2, 0.2, 63.6, 11.6, 5.5)) - 0.4, (255, 255, 255, 120))
    return c, (0.5, 0.5)


def cartridge():
    """A rifle cartridge in white, for the ammo counter to tint."""
    c = Canvas(12, 28)
    bullet = lambda x, y: max(sd_rrect(x, y, 2, 0, 8, 16, 4), y - 10)
    paint(c, bullet, WHITE)
    paint(c, lambda x, y: sd_rrect(x, y, 1, 10, 10, 15, 1), WHITE)
    paint(c, lambda x, y: sd_rrect(x, y, 0, 24, 12, 4, 1), WHITE)
    paint(c, lambda x, y: sd_rrect(x, y, 1, 10, 10, 1, 0.4), (190, 190, 190, 255))
    paint(c, lambda x, y: sd_rrect(x, y, 1, 23, 10, 1, 0.4), (190, 190, 190, 255))
    paint(c, lambda x, y: sd_rrect(x, y, 3, 12, 1.5, 10, 0.7), (225, 225, 225, 255))
    return c, (0.5, 0.5)


def icon(kind):
    c = Canvas(32, 32)
    if kind == "pause":
        paint(c, lambda x, y: sd_circle(x, y, 16, 16, 15), OUTLINE)
        paint(c, lambda x, y: sd_circle(x, y, 16, 16, 13), hexc("4a4a7a"))
        for x0 in (10, 18):
            paint(c, lambda x, y, x0=x0: sd_rrect(x, y, x0, 9, 4, 14, 1.2), WHITE)
    elif kind == "coin":
        paint(c, lambda x, y: sd_circle(x, y, 16, 16, 14), OUTLINE)
        paint(c, lambda x, y: sd_circle(x, y, 16, 16, 12), hexc("c88a1a"))
        paint(c, lambda x, y: sd_circle(x, y, 15, 15, 10), hexc("ffcc33"))
        paint(c, lambda x, y: sd_rrect(x, y, 14, 9, 3, 13, 1), hexc("c88a1a"))
        paint(c, lambda x, y: sd_circle(x, y, 11, 11, 2.5), hexc("fff4b0"))
    elif kind == "heart":
        def heart(x, y, grow=0.0):
            a = sd_circle(x, y, 11, 12, 6.5 + grow)
            b = sd_circle(x, y, 21, 12, 6.5 + grow)
            # the lower point: intersection of two half-planes
            nx, ny = 0.7071, 0.7071
            t = max((x - 16) * nx + (y - 27 - grow * 1.4) * ny, -(x - 16) * nx + (y - 27 - grow * 1.4) * ny)
            tri = max(t, -(y - 10))
            return min(a, b, tri)
        paint(c, lambda x, y: heart(x, y, 2.0), OUTLINE)
        paint(c, heart, hexc("ff3a4a"))
        paint(c, lambda x, y: sd_circle(x, y, 10, 10, 2.5), hexc("ffb0b8"))
    elif kind == "xp":
        paint(c, lambda x, y: sd_circle(x, y, 16, 16, 15), (74, 240, 208, 70))
        paint(c, lambda x, y: sd_circle(x, y, 16, 16, 11), OUTLINE)
        paint(c, lambda x, y: sd_circle(x, y, 16, 16, 9), hexc("3ff2b4"))
        paint(c, lambda x, y: sd_circle(x, y, 13.5, 13.5, 4), hexc("c8fff0"))
        paint(c, lambda x, y: sd_circle(x, y, 12.5, 12.5, 1.5), WHITE)
    elif kind == "level":
        def star(x, y, r_out=14.0, r_in=6.0):
            # five-pointed star via its polygon's distance (approximate, sign by winding)
            pts = []
            for k in range(10):
                a = -math.pi / 2 + k * math.pi / 5
                r = r_out if k % 2 == 0 else r_in
                pts.append((16 + math.cos(a) * r, 17 + math.sin(a) * r))
            return sd_poly(x, y, pts)
        paint(c, lambda x, y: star(x, y) - 1.8, OUTLINE)
        paint(c, star, hexc("ffcc33"))
        paint(c, lambda x, y: star(x, y, 8, 3.5) + 0.5, hexc("fff4b0"))
    return c, (0.5, 0.5)


def sd_poly(px, py, pts):
    d = float("inf")
    inside = False
    n = len(pts)
    j = n - 1
    for i in range(n):
        xi, yi = pts[i]
        xj, yj = pts[j]
        ex, ey = xj - xi, yj - yi
        wx, wy = px - xi, py - yi
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (yi > py) != (yj > py) and px < ex * (py - yi) / ey + xi:
            inside = not inside
        j = i
    return -d if inside else d


def make():
    white = Canvas(4, 4)
    white.px = [WHITE] * 16
    out = {
        "joystick_base": joystick_base(), "joystick_knob": joystick_knob(),
        "button": button(False), "button_pressed": button(True), "panel": panel(),
        "bar_back": bar("back"), "bar_fill": bar("fill"), "bar_frame": bar("frame"),
        "cartridge_icon": cartridge(), "ui_white": (white, (0.5, 0.5)),
    }
    for k in ("pause", "coin", "heart", "xp", "level"):
        out["icon_" + k] = icon(k)
    return out
