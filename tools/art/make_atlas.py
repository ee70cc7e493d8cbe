#!/usr/bin/env python3
"""Builds the game's sprite atlas from code.

    python3 tools/art/make_atlas.py                 # writes assets/sprites/atlas.{png,json}
    python3 tools/art/make_atlas.py --out DIR       # writes DIR/atlas.{png,json}
    python3 tools/art/make_atlas.py --preview F.png # also a 3x preview sheet on the floor

The output is byte-identical on every run: fixed seeds, sorted names, no
timestamps or other ancillary PNG chunks.
"""
import argparse
import json
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean when tests run it
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pixel  # noqa: E402
import heroes  # noqa: E402
import weapons  # noqa: E402
import enemies  # noqa: E402
import boss  # noqa: E402
import items  # noqa: E402
import arena  # noqa: E402
import ui  # noqa: E402

PIXELS_PER_UNIT = 32
ATLAS_WIDTH = 1024
MAX_SIZE = 2048
PAD = 2


def all_sprites():
    sprites = {}
    for mod in (heroes, weapons, enemies, boss, items, arena, ui):
        for name, value in mod.make().items():
            if name in sprites:
                raise SystemExit("sprite defined twice: " + name)
            sprites[name] = value
    return sprites


def pack(sprites):
    """Shelf packing: tallest first, then by name; PAD pixels around each (see extrude)."""
    order = sorted(sprites, key=lambda n: (-sprites[n][0].h, n))
    rects = {}
    x = y = PAD
    shelf_h = 0
    for n in order:
        cv = sprites[n][0]
        if x + cv.w + PAD > ATLAS_WIDTH:
            x = PAD
            y += shelf_h + PAD
            shelf_h = 0
        rects[n] = (x, y, cv.w, cv.h)
        x += cv.w + PAD
        shelf_h = max(shelf_h, cv.h)
    height = y + shelf_h + PAD
    height = (height + 3) // 4 * 4
    if height > MAX_SIZE:
        raise SystemExit("atlas too large: %d px high" % height)
    return rects, height


def extrude(atlas, x, y, w, h):
    """Copies a sprite's edge pixels one pixel out into its padding, so that a
    drawing that samples a hair past the rect (tiles side by side at a
    fractional screen position) gets the edge's colour, not a transparent
    seam. Half of PAD each side: neighbours never overlap."""
    W = ATLAS_WIDTH
    for j in range(h):
        row = (y + j) * W
        atlas.px[row + x - 1] = atlas.px[row + x]
        atlas.px[row + x + w] = atlas.px[row + x + w - 1]
    top, bottom = (y - 1) * W, (y + h) * W
    for i in range(x - 1, x + w + 1):
        atlas.px[top + i] = atlas.px[y * W + i]
        atlas.px[bottom + i] = atlas.px[(y + h - 1) * W + i]


def build():
    sprites = all_sprites()
    rects, height = pack(sprites)
    atlas = pixel.Canvas(ATLAS_WIDTH, height)
    for n, (x, y, w, h) in rects.items():
        src = sprites[n][0]
        for j in range(h):
            atlas.px[(y + j) * ATLAS_WIDTH + x:(y + j) * ATLAS_WIDTH + x + w] = src.px[j * w:(j + 1) * w]
        extrude(atlas, x, y, w, h)
    meta = {"pixelsPerUnit": PIXELS_PER_UNIT, "sprites": {}}
    for n in sorted(rects):
        pv = sprites[n][1]
        meta["sprites"][n] = {"rect": list(rects[n]), "pivot": [round(pv[0], 4), round(pv[1], 4)]}
    return sprites, atlas, meta


def atlas_json(meta):
    """One sprite per line, sorted by name, so diffs stay readable."""
    lines = ['{', ' "pixelsPerUnit": %d,' % meta["pixelsPerUnit"], ' "sprites": {']
    names = sorted(meta["sprites"])
    for i, n in enumerate(names):
        s = meta["sprites"][n]
        lines.append('  %s: {"rect": %s, "pivot": %s}%s' % (
            json.dumps(n), json.dumps(s["rect"]), json.dumps(s["pivot"]), "," if i + 1 < len(names) else ""))
    lines += [' }', '}', '']
    return "\n".join(lines)


def preview(sprites, path, scale=3):
    """All sprites at `scale` on a floor background, grouped by name, for judging readability."""
    names = sorted(sprites)
    cols_w = 1400
    x = y = 8
    row_h = 0
    placed = []
    for n in names:
        cv = sprites[n][0]
        w, h = cv.w * scale, cv.h * scale
        if x + w + 8 > cols_w:
            x = 8
            y += row_h + 8
            row_h = 0
        placed.append((n, x, y))
        x += w + 8
        row_h = max(row_h, h)
    total_h = y + row_h + 8
    sheet = pixel.Canvas(cols_w, total_h)
    floor = sprites["floor_0"][0].scaled(scale)
    for ty in range(0, total_h, floor.h):
        for tx in range(0, cols_w, floor.w):
            for j in range(min(floor.h, total_h - ty)):
                for i in range(min(floor.w, cols_w - tx)):
                    sheet.px[(ty + j) * cols_w + tx + i] = floor.px[j * floor.w + i]
    for n, px_, py_ in placed:
        sheet.blit(sprites[n][0].scaled(scale), px_, py_)
    pixel.write_png(path, sheet)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(root, "assets", "sprites"))
    ap.add_argument("--preview", help="also write a scaled preview sheet to this PNG")
    ap.add_argument("--only", help="preview only sprites whose name starts with this")
    args = ap.parse_args()
    sprites, atlas, meta = build()
    os.makedirs(args.out, exist_ok=True)
    pixel.write_png(os.path.join(args.out, "atlas.png"), atlas)
    with open(os.path.join(args.out, "atlas.json"), "w", encoding="utf-8", newline="\n") as f:
        f.write(atlas_json(meta))
    if args.preview:
        chosen = {n: v for n, v in sprites.items()
                  if not args.only or any(n.startswith(p) for p in args.only.split(","))}
        chosen["floor_0"] = sprites["floor_0"]
        preview(chosen, args.preview)
    print("atlas: %d sprites, %dx%d" % (len(sprites), atlas.w, atlas.h))


if __name__ == "__main__":
    main()
