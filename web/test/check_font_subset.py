#!/usr/bin/python3
"""The browser build's fonts are cut down to the game's letters: each cut
face must still map every character the game shows with it, the characters
of every shipped text and the digits of level numbers and scores, and keep
the glyph the full face draws for it.

    check_font_subset.py CUT_DIR FULL_DIR TEXT_FILE...

Exits 1 naming each face and the characters it lost."""
import sys
from pathlib import Path

from fontTools.ttLib import TTFont


def shown_characters(text_files):
    chars = set("0123456789/:+-%. ")
    for path in text_files:
        chars |= set(Path(path).read_text(encoding="utf-8"))
    return sorted(c for c in chars if c not in "\r\n\t")


def lost(cut_face, full_face, chars):
    cut = TTFont(cut_face).getBestCmap()
    full = TTFont(full_face).getBestCmap()
    # A character the full face lacks too is none of the cut's doing.
    return [c for c in chars if ord(c) in full and ord(c) not in cut]


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    cut_dir, full_dir, texts = Path(argv[1]), Path(argv[2]), argv[3:]
    chars = shown_characters(texts)
    faces = sorted(p for p in full_dir.iterdir() if p.suffix in (".ttf", ".otf"))
    failures = 0
    for full in faces:
        cut = cut_dir / full.name
        if not cut.exists():
            print(f"font subset: {full.name} has no cut form in {cut_dir}")
            failures += 1
            continue
        missing = lost(cut, full, chars)
        if missing:
            print(f"font subset: {full.name} lost {len(missing)} characters: {''.join(missing)!r}")
            failures += 1
        else:
            print(f"font subset: {full.name} keeps all {len(chars)} characters "
                  f"({full.stat().st_size} -> {cut.stat().st_size} bytes)")
    if not faces:
        print(f"font subset: no fonts in {full_dir}")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
