#!/usr/bin/env python3
"""Makes the program's own CJK faces: subsets of the installed Noto CJK faces that hold exactly
the characters of the program's texts, renamed so they sit beside the system's full faces.

The characters are collected from the program's sources (every character beyond ASCII in them,
comments included: a few glyphs more cost less than a text that misses its own), plus printable
ASCII and the few characters Qt itself draws in the program's controls. Subsetting a 20-27 MB
font collection takes seconds, so each subset is kept in a cache folder under a key made of the
character set, the source font's SHA-256 and this script's own version; a build whose texts did
not change copies it from there, and a file already up to date is not touched (so nothing after
it is rebuilt).

Usage: make_subsets.py --out DIR --cache DIR --sources FILE_LIST
FILE_LIST names one source file per line.
"""

import argparse
import functools
import hashlib
import os
import shutil
import sys
import tempfile
import time

# Bump when the way a subset is made changes, so cached subsets of the old way are not reused.
RECIPE_VERSION = "1"

# (output file, source collection, the face cut from it, the subset's family and style). The
# Simplified Chinese faces stand in for the designed 黑体 and 宋体; the Japanese sans face is the
# one fontconfig falls back to for Chinese text in a Latin default face on a machine whose
# language is not Chinese, so the program carries its own texts' glyphs of that face too.
FACES = [
    ("VelmoraHei-Regular.otf", "NotoSansCJK-Regular.ttc", "Noto Sans CJK SC", "Velmora Hei", "Regular"),
    ("VelmoraHei-Bold.otf", "NotoSansCJK-Bold.ttc", "Noto Sans CJK SC", "Velmora Hei", "Bold"),
    ("VelmoraSong-Regular.otf", "NotoSerifCJK-Regular.ttc", "Noto Serif CJK SC", "Velmora Song", "Regular"),
    ("VelmoraSong-Bold.otf", "NotoSerifCJK-Bold.ttc", "Noto Serif CJK SC", "Velmora Song", "Bold"),
    ("VelmoraHeiJP-Regular.otf", "NotoSansCJK-Regular.ttc", "Noto Sans CJK JP", "Velmora Hei JP", "Regular"),
    ("VelmoraHeiJP-Bold.otf", "NotoSansCJK-Bold.ttc", "Noto Sans CJK JP", "Velmora Hei JP", "Bold"),
]

FONT_FOLDERS = [
    "/usr/share/fonts/opentype/noto",
    "/usr/share/fonts/noto-cjk",
    "/usr/share/fonts/google-noto-cjk",
]

# Drawn by Qt in the program's controls: the ellipsis of an elided text, the password mask, the
# no-break space.
QT_DRAWN = "\u2026\u25cf\u00a0"


def collect_characters(source_list):
    characters = set(chr(c) for c in range(0x20, 0x7F))
    characters.update(QT_DRAWN)
    with open(source_list, encoding="utf-8") as names:
        for name in names.read().split("\n"):
            name = name.strip()
            if not name:
                continue
            with open(name, encoding="utf-8") as source:
                characters.update(c for c in source.read() if ord(c) >= 0x80)
    characters.discard("\ufeff")
    return "".join(sorted(characters))


def find_collection(file_name):
    for folder in FONT_FOLDERS:
        path = os.path.join(folder, file_name)
        if os.path.exists(path):
            return path
    sys.exit(f"make_subsets.py: {file_name} not found (Debian package fonts-noto-cjk) in "
             + ", ".join(FONT_FOLDERS))


@functools.lru_cache(maxsize=None)  # two faces are cut from each collection
def file_sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def face_index(collection_path, family):
    from fontTools.ttLib import TTCollection

    collection = TTCollection(collection_path, lazy=True)
    for index, font in enumerate(collection.fonts):
        if font["name"].getDebugName(1) == family:
            return index
    sys.exit(f"make_subsets.py: no face {family} in {collection_path}")


def rename(font, old_family, family, style):
    """Gives the subset its own names everywhere a font names itself: a modified font must not
    pass for the original (the SIL Open Font License asks the same), and its family must not
    merge with the system's full face of the old name."""
    postscript = family.replace(" ", "") + "-" + style
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (2, 17):
            names.setName(style, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 4:
            full = family if style == "Regular" else f"{family} {style}"
            names.setName(full, 4, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (3, 6):
            names.setName(postscript, record.nameID, record.platformID, record.platEncID,
                          record.langID)
        else:
            text = record.toUnicode()
            if old_family in text:
                names.setName(text.replace(old_family, family), record.nameID, record.platformID,
                              record.platEncID, record.langID)
    if "CFF " in font:
        cff = font["CFF "].cff
        top = cff[cff.fontNames[0]]
        cff.fontNames = [postscript]
        for key, value in (("FamilyName", family), ("FullName", f"{family} {style}")):
            if hasattr(top, key):
                setattr(top, key, value)


def make_subset(collection_path, old_family, family, style, characters, target):
    from fontTools import subset

    options = subset.Options()
    options.font_number = face_index(collection_path, old_family)
    options.layout_features = ["*"]  # every feature, so shaping picks the same glyphs
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    options.recalc_timestamp = False
    options.recalc_bounds = False
    options.prune_unicode_ranges = False  # the face's declared coverage stays as it was
    font = subset.load_font(collection_path, options, lazy=True)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in characters])
    subsetter.subset(font)
    rename(font, old_family, family, style)
    subset.save_font(font, target, options)


def cache_key(characters, font_digest):
    digest = hashlib.sha256()
    for part in (RECIPE_VERSION, font_digest, characters):
        digest.update(part.encode("utf-8"))
        digest.update(b"\0")
    return digest.hexdigest()


def copy_if_changed(source, target):
    if os.path.exists(target):
        with open(source, "rb") as a, open(target, "rb") as b:
            if a.read() == b.read():
                return
    handle, temporary = tempfile.mkstemp(dir=os.path.dirname(target))
    os.close(handle)
    shutil.copyfile(source, temporary)
    os.chmod(temporary, 0o644)
    os.replace(temporary, target)


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache", required=True)
    parser.add_argument("--sources", required=True)
    arguments = parser.parse_args()

    started = time.monotonic()
    os.makedirs(arguments.out, exist_ok=True)
    os.makedirs(arguments.cache, exist_ok=True)
    characters = collect_characters(arguments.sources)
    write_if_changed(os.path.join(arguments.out, "characters.txt"), characters + "\n")
    made = 0
    for output, collection_name, old_family, family, style in FACES:
        collection = find_collection(collection_name)
        cached = os.path.join(arguments.cache,
                              cache_key(characters, file_sha256(collection)) + "-" + output)
        if not os.path.exists(cached):
            handle, temporary = tempfile.mkstemp(dir=arguments.cache, suffix=".otf")
            os.close(handle)
            make_subset(collection, old_family, family, style, characters, temporary)
            os.chmod(temporary, 0o644)
            os.replace(temporary, cached)
            made += 1
        copy_if_changed(cached, os.path.join(arguments.out, output))
    print(f"font subsets: {len(characters)} characters, {made} of {len(FACES)} made, "
          f"the rest from the cache ({time.monotonic() - started:.1f} s)")


if __name__ == "__main__":
    main()
