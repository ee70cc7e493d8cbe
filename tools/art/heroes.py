"""The four heroes: a shared chibi rig (big head, short body) dressed per hero.
All face right; the game mirrors them for the left."""
from pixel import (Canvas, OUTLINE, hexc, mix, lighten, darken, alpha, ellipse, circle,
                   rect, rrect, poly, line, dilate)

W, H = 32, 40

SKIN = hexc("f2c29b")
SKIN_D = hexc("c98b6b")
EYE = hexc("221a30")
WHITE = (255, 255, 255, 255)

# Walk cycle: (body bob, front leg dx, front lift, back leg dx, back lift, front hand dx, back hand dx)
WALK = [
    (0, 2, 0, -2, 0, -1, 1),
    (-1, 0, 1, 0, 0, 0, 0),
    (0, -2, 0, 2, 0, 1, -1),
    (-1, 0, 0, 0, 1, 0, 0),
]
IDLE = [
    (0, 0, 0, 0, 0, 0, 0),
    (1, 0, 0, 0, 0, 0, 0),
]


def shadow(c, cx=16, cy=37.5, rx=9, ry=2.2):
    c.fill(ellipse(cx, cy, rx, ry), (20, 14, 40, 70))


def legs(c, pose, trousers, boots, top=29, bottom=36, width=4):
    _, fdx, flift, bdx, blift, _, _ = pose
    for (x, lift, shade) in ((12 + bdx, blift, 0.18), (17 + fdx, flift, 0.0)):
        y0 = top - lift
        y1 = bottom - lift
        leg = rect(x, y0, width, y1 - y0 - 2)
        boot = rrect(x - 0 if True else x, y1 - 3, width + 1, 3, 1)
        c.part(leg, darken(trousers, shade))
        c.part(boot, darken(boots, shade))


def hands(c, pose, col, which):
    bob = pose[0]
    if which == "back":
        c.part(circle(9.5 + pose[6], 25.5 + bob, 2.3), darken(col, 0.15))
    else:
        c.part(circle(22.5 + pose[5], 25.5 + bob, 2.3), col)


def face(c, bob, eye_x=20, eye_y=12, skin=SKIN):
    c.set(eye_x, eye_y + bob, EYE)
    c.set(eye_x, eye_y + 1 + bob, EYE)
    # rosy cheek
    c.set(eye_x - 1, eye_y + 3 + bob, mix(skin, hexc("e86a6a"), 0.5))


def hit_flash(cv):
    """White flash with a red rim: the frame a hurt character shows."""
    out = cv.copy()

    def f(p):
        if p[3] < 255 and p[3] < 120:
            return p
        lum = (p[0] + p[1] + p[2]) / 3
        if lum < 50:
            return hexc("b01828")
        return mix((255, 235, 235, 255), hexc("ff5a5a"), max(0.0, (160 - lum) / 320))
    out.map(f)
    return out


# ----------------------------------------------------------------------------

def warrior(pose):
    c = Canvas(W, H)
    bob = pose[0]
    steel = hexc("b9c6d8")
    steel_d = hexc("7d8aa6")
    blue = hexc("3d6fd6")
    shadow(c)
    # short red cape behind
    c.part(poly([(8, 20 + bob), (14, 19 + bob), (13, 33 + bob), (6, 32 + bob)]), hexc("c8323c"))
    legs(c, pose, steel_d, hexc("6a4630"))
    hands(c, pose, steel, "back")
    # body: breastplate over a blue skirt
    c.part(rrect(10, 26 + bob, 12, 5, 2), blue)
    c.part(rrect(10, 18 + bob, 12, 10, 3), steel)
    c.fill(rect(11, 26 + bob, 10, 1), hexc("e3b341"))  # gold belt
    c.fill(rect(15, 20 + bob, 2, 4), lighten(steel, 0.5))
    hands(c, pose, steel, "front")
    # helmet: rounded dome with a visor slit and a red plume
    c.part(poly([(6, 8 + bob), (8, 2 + bob), (13, 0 + bob), (18, 1 + bob), (18, 4 + bob),
                 (12, 4 + bob), (9, 9 + bob)]), hexc("e0424a"))
    c.fill(line(9, 3 + bob, 15, 1.5 + bob, 1), hexc("ff8a8a"))
    helm = ellipse(16, 11.5 + bob, 8.2, 8)
    c.part(helm, steel)
    c.fill(rect(16, 11 + bob, 8, 3), OUTLINE)                # visor slit
    c.fill(rect(20, 12 + bob, 2, 1), hexc("8fd8ff"))          # eye glint
    c.fill(rect(16, 14 + bob, 1, 4), steel_d)                 # nose guard
    c.fill(rect(9, 8 + bob, 1, 5), lighten(steel, 0.6))
    c.fill(rect(11, 4 + bob, 10, 1), hexc("e3b341"))          # gold crest band
    return c


def spearman(pose):
    c = Canvas(W, H)
    bob = pose[0]
    green = hexc("3fae4a")
    leather = hexc("8a5a32")
    shadow(c)
    legs(c, pose, hexc("c9a26a"), hexc("5a3a22"))
    hands(c, pose, SKIN, "back")
    # tunic with a leather belt and strap
    c.part(poly([(10, 19 + bob), (22, 19 + bob), (23, 31 + bob), (9, 31 + bob)]), green)
    c.fill(rect(10, 26 + bob, 12, 2), leather)
    c.fill(rect(15, 26 + bob, 2, 2), hexc("e3b341"))
    c.fill(line(11, 19 + bob, 20, 26 + bob, 1.6), leather)
    c.fill(rect(12, 28 + bob, 8, 1), darken(green, 0.2))
    hands(c, pose, SKIN, "front")
    c.fill(rect(21 + pose[5], 23 + bob, 3, 1), leather)  # bracer
    # head: skin with messy brown hair and a green headband
    head = ellipse(16, 12 + bob, 7.8, 7.5)
    c.part(head, SKIN)
    hair = hexc("7a4a26")
    c.part(poly([(8, 13 + bob), (9, 6 + bob), (14, 3 + bob), (20, 3.5 + bob), (24, 7 + bob),
                 (22, 9 + bob), (17, 8 + bob), (13, 10 + bob), (12, 15 + bob)]), hair)
    c.fill(rect(9, 7 + bob, 15, 2), hexc("2f8a3a"))
    c.part(poly([(9, 7 + bob), (5, 8 + bob + pose[1] // 2), (6, 10 + bob), (9, 9 + bob)]), hexc("2f8a3a"))
    face(c, bob, 20, 12)
    return c


def enchanter(pose):
    c = Canvas(W, H)
    bob = pose[0]
    robe = hexc("8e44c8")
    robe_d = hexc("6a2c9e")
    gold = hexc("f2c14e")
    shadow(c)
    # feet peeking under the robe
    _, fdx, flift, bdx, blift, _, _ = pose
    c.part(rrect(12 + bdx // 2, 33 - blift, 4, 3, 1), hexc("4a2a60"))
    c.part(rrect(17 + fdx // 2, 33 - flift, 4, 3, 1), hexc("5a3470"))
    hands(c, pose, SKIN, "back")
    sway = fdx // 2
    c.part(poly([(11, 18 + bob), (21, 18 + bob), (24 + sway, 34), (8 + sway, 34)]), robe)
    c.fill(rect(9 + sway, 32, 15, 1), gold)
    c.fill(rect(15, 19 + bob, 2, 13 - bob), robe_d)
    c.fill(rect(15, 24 + bob, 2, 1), gold)
    hands(c, pose, SKIN, "front")
    c.fill(rect(20 + pose[5], 23 + bob, 4, 1), robe_d)  # sleeve cuff
    # face and long pale hair
    c.part(poly([(8, 10 + bob), (12, 9 + bob), (12, 22 + bob), (8, 21 + bob)]), hexc("f5e6a8"))
    c.part(ellipse(16.5, 13 + bob, 7, 6.5), SKIN)
    face(c, bob, 20, 13)
    # tall pointed hat with a wide brim, tip bent back
    c.part(poly([(9, 9 + bob), (13, 3 + bob), (10, 1.5 + bob), (6, 2 + bob), (11, -0.5 + bob),
                 (17, 0.5 + bob), (23, 9 + bob)]), robe)
    c.part(ellipse(16, 9.5 + bob, 11, 2.5), robe_d)
    c.fill(rect(10, 7 + bob, 12, 1), gold)
    c.set(15, 5 + bob, gold)
    c.set(16, 4 + bob, lighten(gold, 0.5))
    return c


def cyborg(pose):
    c = Canvas(W, H)
    bob = pose[0]
    metal = hexc("9aa3b3")
    metal_d = hexc("5a6275")
    cyan = hexc("3ef0ff")
    shadow(c)
    legs(c, pose, metal_d, hexc("3c4252"))
    hands(c, pose, metal, "back")
    c.part(rrect(10, 18 + bob, 12, 13, 3), metal)
    c.fill(rect(11, 27 + bob, 10, 1), metal_d)
    c.part(circle(16, 23 + bob, 2.2), cyan, outline=hexc("1b4c66"))    # core light
    c.set(15, 22 + bob, WHITE)
    hands(c, pose, metal, "front")
    # antenna
    c.fill(line(12, 5 + bob, 10, 2 + bob, 1.2), OUTLINE)
    c.part(circle(10, 2 + bob, 1.2), cyan)
    # boxy head with a glowing visor band
    head = rrect(8, 4 + bob, 16, 15, 5)
    c.part(head, metal)
    c.fill(rrect(13, 9 + bob, 12, 5, 2), OUTLINE)
    c.fill(rect(14, 10 + bob, 10, 3), cyan)
    c.fill(rect(14, 10 + bob, 10, 1), lighten(cyan, 0.6))
    c.fill(rect(20, 11 + bob, 2, 1), WHITE)
    c.fill(rect(10, 15 + bob, 3, 1), metal_d)
    c.fill(rect(10, 7 + bob, 1, 1), lighten(metal, 0.6))
    return c


HEROES = {"warrior": warrior, "spearman": spearman, "enchanter": enchanter, "cyborg": cyborg}


def make():
    out = {}
    for name, fn in HEROES.items():
        for i, p in enumerate(IDLE):
            out["%s_idle_%d" % (name, i)] = (fn(p), (0.5, 0.5))
        for i, p in enumerate(WALK):
            out["%s_walk_%d" % (name, i)] = (fn(p), (0.5, 0.5))
        out["%s_hit_0" % name] = (hit_flash(fn(IDLE[0])), (0.5, 0.5))
    return out
