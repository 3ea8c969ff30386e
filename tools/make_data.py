#!/usr/bin/env python3
"""Writes the game's data tree (QMResources) and the generated C++ sources.

Everything is made here from code: pictures, fonts, sounds and music. The
output depends on nothing but this code, so two runs give the same bytes.
A file whose bytes did not change is not rewritten.

usage: make_data.py --resources DIR [--generated DIR] [--preview DIR]
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "assets"))
sys.path.insert(0, HERE)

from z7data import build  # noqa: E402


def write(root, files):
    for rel, data in sorted(files.items()):
        path = os.path.join(root, *rel.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--resources", required=True, help="the QMResources folder to fill")
    ap.add_argument("--generated", help="folder for the generated C++ sources")
    ap.add_argument("--preview", help="folder for PNG previews (not part of the game)")
    args = ap.parse_args(argv)

    loose, _ = build.resources()
    write(args.resources, loose)
    os.makedirs(os.path.join(args.resources, "highscore"), exist_ok=True)
    if args.generated:
        write(args.generated, build.generated_sources())
    if args.preview:
        from z7data import preview
        write(args.preview, preview.pictures(loose))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
