#!/usr/bin/env python3
"""Draws the battle bar's icons into content/textures/ as small PNG files.

    scripts/gen_icons.py            write the icons
    scripts/gen_icons.py --check    fail when a committed icon differs from what would be written

The icons are drawn by formula (a coin, a diamond, a star), with soft edges, so that they need
no drawing program and stay reproducible byte for byte.
"""

import argparse
import math
import struct
import sys
import zlib
from pathlib import Path

TEXTURES = Path(__file__).resolve().parent.parent / "content" / "textures"
SIZE = 32


def png_bytes(pixels):
    """RGBA rows (lists of 4-tuples, 0..255) as a PNG file."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def coverage(distance_inside):
    """Alpha of a pixel whose centre lies `distance_inside` pixels inside a shape's edge."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def draw(shape):
    """shape(x, y) -> (rgb, alpha) in the unit square centred on 0; sampled per pixel."""
    rows = []
    for j in range(SIZE):
        row = []
        for i in range(SIZE):
            x = (i + 0.5) / SIZE * 2.0 - 1.0
            y = 1.0 - (j + 0.5) / SIZE * 2.0
            rgb, alpha = shape(x, y)
            row.append(tuple(round(c * 255) for c in rgb) + (round(alpha * 255),))
        rows.append(row)
    return rows


def px(units):
    """A distance in unit-square units as pixels."""
    return units * SIZE / 2.0


def coin(x, y):
    r = math.hypot(x, y)
    alpha = coverage(px(0.9 - r))
    rim = r > 0.68
    shade = 0.85 + 0.15 * (y * 0.5 + 0.5)
    rgb = (1.0 * shade, 0.78 * shade, 0.2 * shade) if rim else (0.98, 0.86, 0.38)
    return rgb, alpha


def diamond(x, y):
    d = abs(x) / 0.62 + abs(y) / 0.9
    alpha = coverage(px((1.0 - d) * 0.55))
    light = 0.75 + 0.25 * (1.0 if x < 0 else 0.0)
    return (0.35 * light, 0.85 * light, 1.0 * light), alpha


def star(x, y):
    angle = math.atan2(y, x) - math.pi / 2
    r = math.hypot(x, y)
    # Five points: the edge radius swings between the inner and the outer radius.
    swing = 0.5 + 0.5 * math.cos(5 * angle)
    edge = 0.42 + (0.92 - 0.42) * swing ** 1.6
    alpha = coverage(px(edge - r) * 0.8)
    return (0.72, 0.45, 1.0), alpha


ICONS = {"rsc_gold": coin, "ability_point": diamond, "perk_point": star}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    for name, shape in ICONS.items():
        path = TEXTURES / f"{name}.png"
        data = png_bytes(draw(shape))
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        else:
            TEXTURES.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    print("content/textures is up to date" if args.check else "icons written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
