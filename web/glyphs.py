# Prints every character the game can draw: printable ASCII, the Turkish
# letters and the punctuation of our texts, and whatever else appears in the
# scene and template texts and in the game's sources (the Turkish word
# table's \u escapes). scripts/web.sh cuts the page's fonts down to these.
import glob
import json
import re

chars = set(chr(c) for c in range(0x20, 0x7f))
chars |= set('ÇçĞğİıÖöŞşÜü…–—‘’“”•·×°')


def walk(v):
    if isinstance(v, str):
        chars.update(v)
    elif isinstance(v, list):
        for x in v:
            walk(x)
    elif isinstance(v, dict):
        for k, x in v.items():
            walk(k)
            walk(x)


for f in glob.glob('assets/**/*.json', recursive=True):
    with open(f, encoding='utf-8') as fh:
        walk(json.load(fh))
for f in glob.glob('*/**/*.cpp', recursive=True) + glob.glob('*/**/*.h', recursive=True):
    if f.startswith(('build', 'tests/', 'bench/', 'fuzz/')):
        continue
    with open(f, encoding='utf-8') as fh:
        s = fh.read()
    for m in re.finditer(r'\\u([0-9a-fA-F]{4})', s):
        chars.add(chr(int(m.group(1), 16)))
    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', s):
        chars.update(c for c in m.group(1) if ord(c) > 0x7f)
print(''.join(sorted(c for c in chars if ord(c) >= 0x20)))
