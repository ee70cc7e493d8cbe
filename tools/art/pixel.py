"""Tiny pixel-art toolkit: masks, an RGBA canvas with outlined, shaded parts,
and a deterministic PNG writer. Standard library only.

Coordinates are pixels, x to the right and y downwards; a pixel (x, y) covers
the square [x, x+1) x [y, y+1) and is inside a shape when its centre is.
"""
import math
import struct
import zlib

# ----------------------------------------------------------------------------
# Colours: (r, g, b, a) tuples of 0..255.

OUTLINE = (26, 22, 38, 255)
CLEAR = (0, 0, 0, 0)


def hexc(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


def mix(c1, c2, t):
    return tuple(int(round(c1[i] + (c2[i] - c1[i]) * t)) for i in range(4))


def lighten(c, t):
    return mix(c, (255, 255, 255, c[3]), t)


def darken(c, t):
    # Darken towards a cool purple-black so shadows stay lively.
    return mix(c, (20, 14, 40, c[3]), t)


def alpha(c, a):
    return (c[0], c[1], c[2], int(a))


# ----------------------------------------------------------------------------
# Masks: sets of (x, y).

def ellipse(cx, cy, rx, ry):
    m = set()
    for y in range(int(math.floor(cy - ry)) - 1, int(math.ceil(cy + ry)) + 1):
        for x in range(int(math.floor(cx - rx)) - 1, int(math.ceil(cx + rx)) + 1):
            dx = (x + 0.5 - cx) / rx
            dy = (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                m.add((x, y))
    return m


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x, y, w, h):
    return {(i, j) for j in range(y, y + h) for i in range(x, x + w)}


def rrect(x, y, w, h, r):
    """Rounded rectangle with corner radius r (pixels)."""
    m = set()
    for j in range(y, y + h):
        for i in range(x, x + w):
            px, py = i + 0.5, j + 0.5
            qx = min(max(px, x + r), x + w - r)
            qy = min(max(py, y + r), y + h - r)
            if (px - qx) ** 2 + (py - qy) ** 2 <= r * r:
                m.add((i, j))
    return m


def poly(pts):
    """Polygon (even-odd rule) over pixel centres."""
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    m = set()
    n = len(pts)
    for y in range(int(math.floor(min(ys))), int(math.ceil(max(ys))) + 1):
        py = y + 0.5
        for x in range(int(math.floor(min(xs))), int(math.ceil(max(xs))) + 1):
            px = x + 0.5
            inside = False
            j = n - 1
            for i in range(n):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > py) != (yj > py):
                    if px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                        inside = not inside
                j = i
            if inside:
                m.add((x, y))
    return m


def line(x0, y0, x1, y1, width=1.0):
    """A capsule around the segment: all pixels whose centre is within width/2."""
    r = width / 2.0
    m = set()
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy
    for y in range(int(math.floor(min(y0, y1) - r)) - 1, int(math.ceil(max(y0, y1) + r)) + 1):
        for x in range(int(math.floor(min(x0, x1) - r)) - 1, int(math.ceil(max(x0, x1) + r)) + 1):
            px, py = x + 0.5, y + 0.5
            t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / ll))
            qx, qy = x0 + t * dx, y0 + t * dy
            if (px - qx) ** 2 + (py - qy) ** 2 <= r * r + 1e-9:
                m.add((x, y))
    return m


def ring(cx, cy, r_out, r_in):
    return ellipse(cx, cy, r_out, r_out) - ellipse(cx, cy, r_in, r_in)


def arc(cx, cy, r_out, r_in, a0, a1):
    """Part of a ring between angles a0..a1 (degrees, 0 = right, clockwise on screen)."""
    m = set()
    for (x, y) in ring(cx, cy, r_out, r_in):
        a = math.degrees(math.atan2(y + 0.5 - cy, x + 0.5 - cx))
        if angle_between(a, a0, a1):
            m.add((x, y))
    return m


def angle_between(a, a0, a1):
    span = (a1 - a0) % 360.0
    return (a - a0) % 360.0 <= span


def shift(m, dx, dy):
    return {(x + dx, y + dy) for (x, y) in m}


def flip_x(m, w):
    return {(w - 1 - x, y) for (x, y) in m}


def dilate(m, diag=False):
    out = set(m)
    nb = ((1, 0), (-1, 0), (0, 1), (0, -1))
    if diag:
        nb = nb + ((1, 1), (1, -1), (-1, 1), (-1, -1))
    for (x, y) in m:
        for dx, dy in nb:
            out.add((x + dx, y + dy))
    return out


def erode(m):
    return {(x, y) for (x, y) in m
            if (x + 1, y) in m and (x - 1, y) in m and (x, y + 1) in m and (x, y - 1) in m}


def rotate_pts(pts, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for (x, y) in pts]


# ----------------------------------------------------------------------------
# Canvas

class Canvas:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.px = [CLEAR] * (w * h)

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return CLEAR

    def put(self, x, y, c):
        """Alpha-over blend of c onto the pixel."""
        if not (0 <= x < self.w and 0 <= y < self.h) or c[3] == 0:
            return
        i = y * self.w + x
        if c[3] == 255:
            self.px[i] = c
            return
        d = self.px[i]
        sa = c[3] / 255.0
        da = d[3] / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            self.px[i] = CLEAR
            return
        r = (c[0] * sa + d[0] * da * (1 - sa)) / oa
        g = (c[1] * sa + d[1] * da * (1 - sa)) / oa
        b = (c[2] * sa + d[2] * da * (1 - sa)) / oa
        self.px[i] = (int(round(r)), int(round(g)), int(round(b)), int(round(oa * 255)))

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def fill(self, m, c):
        if callable(c):
            for (x, y) in sorted(m):
                self.put(x, y, c(x, y))
        else:
            for (x, y) in sorted(m):
                self.put(x, y, c)

    def part(self, m, base, outline=OUTLINE, shade=0.28, light=0.22, shadow_depth=1):
        """An outlined, shaded shape: light on the upper-left edge, shadow on
        the lower-right edge, dark outline all round."""
        if outline is not None:
            self.fill(dilate(m) - m, outline)
        self.shaded(m, base, shade, light, shadow_depth)

    def shaded(self, m, base, shade=0.28, light=0.22, shadow_depth=1):
        lc = lighten(base, light)
        dc = darken(base, shade)
        for (x, y) in sorted(m):
            c = base
            dark = False
            for k in range(1, shadow_depth + 1):
                if (x, y + k) not in m or (x + k, y) not in m:
                    dark = True
                    break
            if dark:
                c = dc
            elif (x, y - 1) not in m or (x - 1, y) not in m:
                c = lc
            self.put(x, y, c)

    def mask(self):
        return {(i % self.w, i // self.w) for i, c in enumerate(self.px) if c[3] > 0}

    def outline(self, c=OUTLINE, diag=False, min_alpha=1):
        """Outline around everything already drawn."""
        m = {(i % self.w, i // self.w) for i, p in enumerate(self.px) if p[3] >= min_alpha}
        ring_ = dilate(m, diag) - m
        for (x, y) in sorted(ring_):
            if 0 <= x < self.w and 0 <= y < self.h and self.get(x, y)[3] == 0:
                self.set(x, y, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y * other.w + x]
                if c[3]:
                    self.put(ox + x, oy + y, c)

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = list(self.px)
        return c

    def mirrored(self):
        c = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                c.px[y * self.w + x] = self.px[y * self.w + (self.w - 1 - x)]
        return c

    def map(self, fn):
        """Replace every non-transparent pixel by fn(pixel)."""
        for i, p in enumerate(self.px):
            if p[3]:
                self.px[i] = fn(p)

    def scaled(self, k):
        c = Canvas(self.w * k, self.h * k)
        for y in range(c.h):
            for x in range(c.w):
                c.px[y * c.w + x] = self.px[(y // k) * self.w + (x // k)]
        return c

    def glow(self, cx, cy, r, col, steps=4, max_alpha=200):
        """A soft round glow quantised to a few alpha rings (pixel-art style)."""
        for s in range(steps, 0, -1):
            rr = r * s / steps
            a = max_alpha * (1.0 - (s - 1) / steps) ** 1.3
            self.fill(circle(cx, cy, rr), alpha(col, a / steps * 1.6 if s > 1 else a))


def sprite_from_rows(rows, palette):
    """Build a canvas from a list of strings; each char is a palette key, '.' clear."""
    h = len(rows)
    w = max(len(r) for r in rows)
    c = Canvas(w, h)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != "." and ch != " ":
                c.set(x, y, palette[ch])
    return c


# ----------------------------------------------------------------------------
# PNG

def write_png(path, canvas):
    """8-bit RGBA, no ancillary chunks (so no timestamps), filter 0, zlib level 9."""
    w, h = canvas.w, canvas.h
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        row = canvas.px[y * w:(y + 1) * w]
        for p in row:
            if p[3] == 0:
                raw += b"\x00\x00\x00\x00"
            else:
                raw += bytes(p)
    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + \
        chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def read_png(path):
    """Reads the PNGs that write_png writes (8-bit RGBA, any filter)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos = 8
    idat = b""
    w = h = 0
    while pos < len(data):
        ln = struct.unpack(">I", data[pos:pos + 4])[0]
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + ln]
        if tag == b"IHDR":
            w, h, bd, ct = struct.unpack(">IIBB", body[:10])
            assert bd == 8 and ct == 6, "only 8-bit RGBA"
        elif tag == b"IDAT":
            idat += body
        pos += 12 + ln
    raw = zlib.decompress(idat)
    c = Canvas(w, h)
    stride = w * 4
    prev = bytearray(stride)
    p = 0
    for y in range(h):
        ft = raw[p]
        line_ = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line_[i - 4] if i >= 4 else 0
            b = prev[i]
            cc = prev[i - 4] if i >= 4 else 0
            if ft == 1:
                line_[i] = (line_[i] + a) & 255
            elif ft == 2:
                line_[i] = (line_[i] + b) & 255
            elif ft == 3:
                line_[i] = (line_[i] + (a + b) // 2) & 255
            elif ft == 4:
                pa, pb, pc = abs(b - cc), abs(a - cc), abs(a + b - 2 * cc)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else cc)
                line_[i] = (line_[i] + pr) & 255
        for x in range(w):
            c.px[y * w + x] = tuple(line_[x * 4:x * 4 + 4])
        prev = line_
    return c
