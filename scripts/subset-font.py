#!/usr/bin/env python3
"""Cuts a TrueType font down to the characters the game can show.

    subset-font.py INPUT.ttf OUTPUT.ttf RANGES

RANGES is a comma-separated list of code points and ranges in hex
("20-7E,A0-17F,2013"). Every listed character the input font has is kept with
its outline and advance; hinting, OpenType layout and the other tables the
game's rasteriser never reads are dropped. Fails when a listed character that
the input has is missing from the output, so a broken subset never reaches a
build.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def parse_ranges(text):
    points = set()
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        first, _, last = part.partition("-")
        lo, hi = int(first, 16), int(last or first, 16)
        if lo > hi:
            raise ValueError(f"empty range {part}")
        points.update(range(lo, hi + 1))
    return points


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    source, target, ranges = argv[1], argv[2], parse_ranges(argv[3])
    font = TTFont(source)
    wanted = ranges & set(font.getBestCmap())

    options = subset.Options()
    options.hinting = False  # stb_truetype draws outlines unhinted
    options.layout_features = []
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]  # copyright, names, version: the licence asks for them
    options.notdef_outline = True
    options.drop_tables += ["FFTM", "MATH", "GPOS", "GSUB", "GDEF", "kern"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    font.save(target)

    kept = set(TTFont(target).getBestCmap())
    lost = sorted(wanted - kept)
    if lost:
        print("subset-font: lost " + ", ".join(f"U+{c:04X}" for c in lost), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
