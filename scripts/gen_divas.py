#!/usr/bin/env python3
"""Draws the Diva pictures into content/textures/: one portrait per picture index (diva_0 ..
diva_69, a stylised bust on a medallion) and one card frame per rarity (diva_frame_0 .. 4).

    scripts/gen_divas.py              write the pictures
    scripts/gen_divas.py --check      fail when a committed picture differs from what would be written
    scripts/gen_divas.py --sheet F    also write a contact sheet of every picture to F

Drawing all of them takes a while, so the check first reads the manifest written with the
pictures (content/textures/diva_pictures.manifest: a digest of this script and the painter,
and one of each picture). When both still match, the pictures are what the script would draw;
otherwise (or with --full) it draws them all again and compares byte for byte.

Every portrait is a different pair of hair style (ten) and palette (seven), so no two Divas
share a look; skin tone, eyes, emblem and accessory vary on top of that. The drawing helpers
are the shared vector painter's (scripts/vector_art.py).
"""

import argparse
import hashlib
import json
import math
import multiprocessing
import sys
from pathlib import Path

from vector_art import (Box, Canvas, Circle, Cut, Ellipse, Linear, Pen, Polygon, Radial, Ring,
                        Segment, Turn, Union, lighten, mix, png_bytes, regular, shade, star_points)

ROOT = Path(__file__).resolve().parent.parent
TEXTURES = ROOT / "content" / "textures"
PICTURES = 70
SIZE = 192
FRAME_SIZE = 160
MANIFEST = TEXTURES / "diva_pictures.manifest"
SOURCES = [Path(__file__).resolve(), Path(__file__).resolve().parent / "vector_art.py"]

# --------------------------------------------------------------------------------------------
# Looks


class Palette:
    def __init__(self, name, bg, bg_dark, suit, trim, accent, hair, eyes):
        self.name, self.bg, self.bg_dark = name, bg, bg_dark
        self.suit, self.trim, self.accent = suit, trim, accent
        self.hair, self.eyes = hair, eyes


PALETTES = [
    Palette("cyan", (0.12, 0.42, 0.62), (0.02, 0.05, 0.13), (0.86, 0.9, 0.97), (0.3, 0.38, 0.52),
            (0.35, 0.9, 1.0), (0.78, 0.86, 0.98), (0.25, 0.8, 1.0)),
    Palette("rose", (0.55, 0.16, 0.42), (0.08, 0.02, 0.09), (0.3, 0.14, 0.32), (0.72, 0.5, 0.78),
            (1.0, 0.45, 0.75), (1.0, 0.6, 0.78), (0.72, 0.38, 1.0)),
    Palette("gold", (0.6, 0.38, 0.1), (0.09, 0.05, 0.02), (0.14, 0.18, 0.34), (0.85, 0.68, 0.3),
            (1.0, 0.82, 0.35), (1.0, 0.86, 0.5), (0.95, 0.6, 0.15)),
    Palette("violet", (0.36, 0.18, 0.62), (0.04, 0.02, 0.1), (0.16, 0.1, 0.26), (0.55, 0.42, 0.8),
            (0.78, 0.5, 1.0), (0.36, 0.2, 0.52), (1.0, 0.4, 0.8)),
    Palette("emerald", (0.08, 0.45, 0.38), (0.01, 0.07, 0.07), (0.88, 0.96, 0.92), (0.25, 0.5, 0.45),
            (0.35, 1.0, 0.65), (0.1, 0.32, 0.3), (0.3, 0.95, 0.6)),
    Palette("crimson", (0.58, 0.12, 0.12), (0.08, 0.01, 0.02), (0.12, 0.1, 0.14), (0.6, 0.2, 0.22),
            (1.0, 0.42, 0.3), (0.82, 0.18, 0.24), (1.0, 0.78, 0.25)),
    Palette("ice", (0.14, 0.24, 0.6), (0.01, 0.02, 0.1), (0.72, 0.78, 0.88), (0.36, 0.44, 0.62),
            (0.62, 0.88, 1.0), (0.14, 0.15, 0.3), (0.6, 0.9, 1.0)),
]

SKINS = [(1.0, 0.87, 0.78), (0.97, 0.79, 0.66), (0.86, 0.65, 0.5), (0.68, 0.47, 0.34),
         (0.48, 0.32, 0.23)]

HAIR_STYLES = 10
EMBLEMS = 5
ACCESSORIES = 6
EYE_STYLES = 3

# The rarities' accents, the same five the screens use (src/hangar/diva_look.h).
RARITY = [(0.66, 0.74, 0.84), (0.32, 0.66, 1.0), (0.74, 0.48, 1.0), (1.0, 0.78, 0.25),
          (1.0, 0.45, 0.78)]


def look_of(index):
    """The parts of portrait `index`: hair style and palette make a pair no other index has."""
    return {
        "hair": index % HAIR_STYLES,
        "palette": PALETTES[index // HAIR_STYLES],
        "skin": SKINS[(index * 3 + index // HAIR_STYLES) % len(SKINS)],
        "emblem": (index * 7 + 3) % EMBLEMS,
        "accessory": (index * 5 + index // 7) % ACCESSORIES,
        "eyes": (index + index // HAIR_STYLES) % EYE_STYLES,
        "stars": index,
    }


# --------------------------------------------------------------------------------------------
# Portrait parts


MEDALLION = Box(0, 0, 0.97, 0.97, 0.24)


def backdrop(p, look):
    pal = look["palette"]
    p.fill(MEDALLION, Radial(pal.bg, pal.bg_dark, 0.0, 0.25, 1.45))
    # A soft nebula and a few stars, placed by the index so every portrait has its own sky.
    seed = look["stars"] * 7919 + 17
    def rnd():
        nonlocal seed
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        return seed / 0x7FFFFFFF
    cx, cy = rnd() * 1.2 - 0.6, rnd() * 0.5 + 0.3
    p.fill(Ellipse(cx, cy, 0.6, 0.32), (*lighten(pal.bg, 0.35), 0.22), soft=18)
    for _ in range(14):
        x, y, r = rnd() * 1.7 - 0.85, rnd() * 1.6 - 0.6, 0.008 + rnd() * 0.016
        p.fill(Circle(x, y, r), (1, 1, 1, 0.35 + rnd() * 0.55))


def emblem(p, look):
    pal = look["palette"]
    kind = look["emblem"]
    a = pal.accent
    if kind == 0:  # halo ring
        ring = Ring(Circle(0, 0.3, 0.62), 0.05)
        p.glow(ring, a, 0.12, 0.45)
        p.fill(ring, (*lighten(a, 0.3), 0.8))
    elif kind == 1:  # wings
        for side in (-1, 1):
            for k in range(4):
                y = 0.05 - 0.12 * k
                feather = Polygon([(side * 0.25, y), (side * (0.95 - 0.08 * k), y + 0.42 - 0.05 * k),
                                   (side * (0.88 - 0.1 * k), y + 0.22 - 0.06 * k),
                                   (side * 0.3, y - 0.12)])
                p.fill(feather, (*lighten(a, 0.55 - 0.1 * k), 0.5 - 0.07 * k))
    elif kind == 2:  # hexagon
        hexa = Polygon(regular(0, 0.2, 0.72, 6, 90))
        p.fill(hexa, (*a, 0.12))
        p.stroke(hexa, (*a, 0.7), 0.035)
        p.stroke(Polygon(regular(0, 0.2, 0.6, 6, 90)), (*a, 0.3), 0.02)
    elif kind == 3:  # star burst
        burst = Polygon(star_points(0, 0.22, 0.85, 0.35, 8, 90))
        p.fill(burst, (*a, 0.16))
        p.stroke(burst, (*a, 0.4), 0.02)
    else:  # orbit
        orbit = Turn(Ring(Ellipse(0, 0.2, 0.82, 0.24), 0.035), 18, 0, 0.2)
        p.glow(orbit, a, 0.08, 0.4)
        p.fill(orbit, (*lighten(a, 0.2), 0.85))
        p.fill(Circle(0.72, 0.47, 0.05), lighten(a, 0.5))


def hair_paint(look, top=1.25, bottom=0.72):
    h = look["palette"].hair
    return Linear(shade(lighten(h, 0.1), top), shade(h, bottom), 0.75, -0.7)


def hair_back(p, look):
    style = look["hair"]
    paint = hair_paint(look)
    if style == 0:  # long straight
        p.outlined(Box(0, -0.12, 0.44, 0.58, 0.32), paint, 0.035)
    elif style == 1:  # bob
        p.outlined(Cut(Ellipse(0, 0.06, 0.44, 0.46), Box(0, -0.75, 1, 0.38)), paint, 0.035)
    elif style == 2:  # ponytail
        p.outlined(Ellipse(0, 0.1, 0.38, 0.42), paint, 0.035)
        tail = Polygon([(0.22, 0.3), (0.55, 0.26), (0.66, -0.1), (0.56, -0.55), (0.42, -0.2),
                        (0.3, 0.06)])
        p.outlined(tail, paint, 0.035)
    elif style == 3:  # twin tails
        p.outlined(Ellipse(0, 0.1, 0.38, 0.42), paint, 0.035)
        for side in (-1, 1):
            p.outlined(Ellipse(side * 0.5, -0.12, 0.14, 0.42), paint, 0.035)
            p.fill(Circle(side * 0.36, 0.3, 0.06), look["palette"].accent)
    elif style == 4:  # pixie crop
        p.outlined(Ellipse(0, 0.12, 0.36, 0.38), paint, 0.035)
    elif style == 5:  # top bun
        p.outlined(Union(Ellipse(0, 0.1, 0.37, 0.4), Circle(0, 0.5, 0.17)), paint, 0.035)
    elif style == 6:  # wavy long
        curls = [Circle(side * (0.36 + 0.05 * math.sin(k * 1.7)), 0.15 - 0.2 * k, 0.17)
                 for side in (-1, 1) for k in range(4)]
        p.outlined(Union(Ellipse(0, 0.08, 0.4, 0.42), *curls), paint, 0.035)
    elif style == 7:  # side-swept, long on one side
        p.outlined(Union(Ellipse(0, 0.1, 0.39, 0.42),
                         Polygon([(-0.4, 0.1), (-0.12, 0.1), (-0.2, -0.6), (-0.5, -0.5)])),
                   paint, 0.035)
    elif style == 8:  # hime cut
        p.outlined(Box(0, -0.05, 0.42, 0.52, 0.22), paint, 0.035)
    else:  # space buns
        p.outlined(Union(Ellipse(0, 0.1, 0.37, 0.4), Circle(-0.3, 0.4, 0.15),
                         Circle(0.3, 0.4, 0.15)), paint, 0.035)


def hair_front(p, look):
    style = look["hair"]
    paint = hair_paint(look, 1.3, 0.85)
    top = 0.38
    if style in (0, 8):  # blunt fringe, straight side locks: to the chin, or over the shoulders
        p.outlined(Cut(Ellipse(0, 0.12, 0.34, 0.34), Box(0, -0.3, 1, 0.42)), paint, 0.03)
        for side in (-1, 1):
            if style == 8:
                p.outlined(Box(side * 0.3, -0.08, 0.075, 0.26, 0.02), paint, 0.03)
            else:
                p.outlined(Polygon([(side * 0.24, 0.2), (side * 0.38, 0.16), (side * 0.42, -0.72),
                                    (side * 0.26, -0.66)]), paint, 0.03)
    elif style in (1, 6):  # soft fringe, parted
        p.outlined(Polygon([(-0.34, 0.12), (-0.32, top), (0.0, 0.44), (0.33, top), (0.34, 0.1),
                            (0.18, 0.2), (0.06, 0.12), (-0.08, 0.22), (-0.22, 0.1)]), paint, 0.03)
        for side in (-1, 1):
            p.outlined(Polygon([(side * 0.28, 0.22), (side * 0.36, 0.1), (side * 0.34, -0.25),
                                (side * 0.26, -0.05)]), paint, 0.03)
    elif style in (2, 7):  # swept fringe
        p.outlined(Polygon([(-0.34, 0.16), (-0.3, 0.38), (0.05, 0.46), (0.34, 0.34), (0.36, 0.02),
                            (0.2, 0.2), (-0.1, 0.26)]), paint, 0.03)
    elif style == 4:  # spiky crop
        spikes = [(-0.36, 0.08), (-0.34, 0.34), (-0.05, 0.46), (0.3, 0.38), (0.36, 0.08),
                  (0.26, 0.16), (0.18, 0.08), (0.1, 0.2), (0.0, 0.1), (-0.12, 0.2), (-0.22, 0.08)]
        p.outlined(Polygon(spikes), paint, 0.03)
    else:  # neat fringe for the buns and tails
        p.outlined(Polygon([(-0.34, 0.14), (-0.3, 0.36), (0.0, 0.44), (0.3, 0.36), (0.34, 0.14),
                            (0.14, 0.2), (0.0, 0.14), (-0.14, 0.2)]), paint, 0.03)
    # A line of light across the hair.
    p.fill(Turn(Ellipse(-0.14, 0.34, 0.13, 0.03), 18, -0.14, 0.34), (1, 1, 1, 0.28))


def body(p, look):
    pal = look["palette"]
    suit = Linear(shade(pal.suit, 1.1), shade(pal.suit, 0.6), -0.35, -1.0)
    shoulders = Union(Ellipse(0, -0.95, 0.84, 0.56), Box(0, -1.05, 0.84, 0.3, 0.1))
    neck = Box(0, -0.3, 0.105, 0.14, 0.05)
    p.outlined(neck, Linear(shade(look["skin"], 0.85), shade(look["skin"], 0.62), -0.18, -0.44),
               0.03)
    p.outlined(shoulders, suit, 0.035)
    # Collar and the suit's lit seams.
    collar = Polygon([(-0.22, -0.42), (0.0, -0.6), (0.22, -0.42), (0.3, -0.5), (0.0, -0.76),
                      (-0.3, -0.5)])
    p.fill(collar, pal.trim)
    for side in (-1, 1):
        seam = Segment(side * 0.3, -0.54, side * 0.6, -0.92, 0.018)
        p.glow(seam, pal.accent, 0.05, 0.6)
        p.fill(seam, lighten(pal.accent, 0.35))
        p.fill(Ellipse(side * 0.6, -0.57, 0.14, 0.07), shade(pal.suit, 0.85))
    gem = Polygon([(0, -0.64), (0.07, -0.72), (0, -0.82), (-0.07, -0.72)])
    p.glow(gem, pal.accent, 0.08, 0.7)
    p.fill(gem, lighten(pal.accent, 0.25))


def face(p, look):
    skin = look["skin"]
    pal = look["palette"]
    head = Ellipse(0, 0.04, 0.29, 0.36)
    p.outlined(head, Linear(lighten(skin, 0.12), shade(skin, 0.82), 0.35, -0.3), 0.03)
    # A chin shadow and the cheeks.
    p.fill(Ellipse(0, -0.26, 0.14, 0.04), (*shade(skin, 0.7), 0.35), soft=4)
    for side in (-1, 1):
        p.fill(Ellipse(side * 0.15, -0.07, 0.06, 0.03), (1.0, 0.45, 0.5, 0.28), soft=4)
    style = look["eyes"]
    if style == 2:  # a visor across the eyes
        visor = Box(0, 0.02, 0.3, 0.065, 0.06)
        p.glow(visor, pal.accent, 0.08, 0.6)
        p.outlined(visor, Linear(lighten(pal.accent, 0.4), shade(pal.accent, 0.7), 0.08, -0.04),
                   0.025)
        p.fill(Box(-0.1, 0.045, 0.12, 0.012, 0.01), (1, 1, 1, 0.7))
    else:
        for side in (-1, 1):
            x = side * 0.115
            p.fill(Ellipse(x, 0.02, 0.07, 0.058), (0.98, 0.98, 1.0))
            p.fill(Ellipse(x, 0.012, 0.047, 0.054), Linear(lighten(pal.eyes, 0.2),
                                                            shade(pal.eyes, 0.6), 0.07, -0.05))
            p.fill(Circle(x, 0.008, 0.022), (0.05, 0.04, 0.1))
            p.fill(Circle(x - side * 0.012 - 0.012, 0.038, 0.014), (1, 1, 1, 0.95))
            lash = Segment(x - 0.065, 0.06, x + 0.065, 0.065, 0.012) if style == 0 else \
                Segment(x - 0.06, 0.062, x + 0.06, 0.05 + side * 0.0, 0.011)
            p.fill(lash, (0.08, 0.05, 0.1))
            p.fill(Segment(x - 0.05, 0.12, x + 0.05, 0.125 + side * 0.005, 0.01),
                   shade(pal.hair, 0.6))
    # Nose and mouth.
    p.fill(Segment(0.0, -0.04, 0.012, -0.07, 0.008), (*shade(skin, 0.72), 0.7))
    mouth = Cut(Ellipse(0, -0.14, 0.06, 0.035), Box(0, -0.1, 0.1, 0.03))
    p.fill(mouth, (0.78, 0.32, 0.38))


def accessory(p, look):
    pal = look["palette"]
    kind = look["accessory"]
    a = pal.accent
    if kind == 0:  # headset with a microphone
        p.outlined(Circle(-0.32, 0.02, 0.075), Linear(lighten(pal.trim, 0.3), shade(pal.trim, 0.6)),
                   0.025)
        p.fill(Circle(-0.32, 0.02, 0.035), a)
        p.fill(Segment(-0.3, -0.04, -0.12, -0.18, 0.014), shade(pal.trim, 0.8))
        p.fill(Circle(-0.11, -0.19, 0.025), a)
    elif kind == 1:  # tiara with a gem
        crown = Polygon([(-0.22, 0.34), (-0.14, 0.46), (-0.06, 0.38), (0.0, 0.52), (0.06, 0.38),
                         (0.14, 0.46), (0.22, 0.34), (0.0, 0.3)])
        p.outlined(crown, Linear((1.0, 0.92, 0.6), (0.85, 0.6, 0.2)), 0.02)
        p.glow(Circle(0, 0.42, 0.035), a, 0.06, 0.8)
        p.fill(Circle(0, 0.42, 0.03), lighten(a, 0.3))
    elif kind == 2:  # twin antenna fins
        for side in (-1, 1):
            fin = Polygon([(side * 0.26, 0.3), (side * 0.42, 0.62), (side * 0.36, 0.3)])
            p.outlined(fin, Linear(lighten(pal.trim, 0.4), shade(pal.trim, 0.7)), 0.02)
            p.fill(Circle(side * 0.42, 0.62, 0.03), a)
    elif kind == 3:  # a star clip
        star = Polygon(star_points(0.24, 0.3, 0.08, 0.035, 5))
        p.glow(star, a, 0.05, 0.6)
        p.outlined(star, lighten(a, 0.35), 0.015)
    elif kind == 4:  # an earpiece light
        p.fill(Box(0.3, 0.0, 0.03, 0.09, 0.02), pal.trim)
        p.glow(Circle(0.31, 0.06, 0.025), a, 0.07, 0.9)
        p.fill(Circle(0.31, 0.06, 0.022), lighten(a, 0.4))
    else:  # a floating halo
        halo = Ring(Ellipse(0, 0.5, 0.22, 0.055), 0.025)
        p.glow(halo, (1.0, 0.95, 0.7), 0.06, 0.6)
        p.fill(halo, (1.0, 0.95, 0.75))


def portrait(c, index):
    look = look_of(index)
    p = Pen(c)
    backdrop(p, look)
    emblem(p, look)
    head = p.at(0, 0.16, 1.12)
    hair_back(head, look)
    body(p, look)
    face(head, look)
    hair_front(head, look)
    accessory(head, look)
    # The medallion's rim, so the portrait reads as one piece on any frame.
    p.stroke(MEDALLION, (*lighten(look["palette"].accent, 0.2), 0.55), 0.025)
    clip_to(c, MEDALLION)


def clip_to(c, shape):
    """Keeps only what lies inside `shape` (the bust's shoulders are cut at the rim)."""
    k = c.k
    top = c.h / 2.0
    px = c.px
    for j in range(c.h):
        y = (top - (j + 0.5)) / k
        for i in range(c.w):
            x = (i + 0.5) / k - 1.0
            cover = 0.5 - shape.d(x, y) * k
            if cover >= 1.0:
                continue
            o = (j * c.w + i) * 4
            cover = max(0.0, cover)
            px[o] *= cover
            px[o + 1] *= cover
            px[o + 2] *= cover
            px[o + 3] *= cover


# --------------------------------------------------------------------------------------------
# Frames by rarity


def frame(c, rarity):
    p = Pen(c)
    color = RARITY[rarity]
    card = Box(0, 0, 0.97, 0.97, 0.12)
    p.fill(card, Linear(mix((0.12, 0.15, 0.26), color, 0.22), (0.03, 0.04, 0.09), 1.0, -1.0))
    p.fill(Box(0, 0, 0.9, 0.9, 0.1), Radial((*color, 0.24), (*color, 0.0), 0, 0.35, 0.95))
    if rarity >= 4:
        p.glow(Ring(card, 0.03), color, 0.1, 0.55)
    p.stroke(card, lighten(color, 0.15), 0.045 if rarity < 3 else 0.06)
    p.stroke(Box(0, 0, 0.86, 0.86, 0.08), (*color, 0.35), 0.015)
    if rarity >= 1:  # corner brackets
        for sx in (-1, 1):
            for sy in (-1, 1):
                arm = Union(Box(sx * 0.8, sy * 0.9, 0.13, 0.025), Box(sx * 0.9, sy * 0.8, 0.025, 0.13))
                p.fill(arm, lighten(color, 0.35))
    if rarity >= 2:  # corner gems
        for sx in (-1, 1):
            for sy in (-1, 1):
                gem = Polygon([(sx * 0.9, sy * 0.98), (sx * 0.98, sy * 0.9), (sx * 0.9, sy * 0.82),
                               (sx * 0.82, sy * 0.9)])
                p.outlined(gem, lighten(color, 0.45), 0.02)
    if rarity >= 3:  # a crest at the top
        crest = Polygon([(-0.24, 0.93), (0.0, 0.8), (0.24, 0.93), (0.12, 0.9), (0.0, 0.96),
                         (-0.12, 0.9)])
        p.outlined(crest, Linear(lighten(color, 0.5), shade(color, 0.8)), 0.02)
    if rarity >= 4:  # a star over the crest, and the band at the foot
        p.outlined(Polygon(star_points(0, 0.86, 0.1, 0.042, 5)), (1.0, 0.95, 0.98), 0.02)
        p.fill(Box(0, -0.9, 0.5, 0.02), (*lighten(color, 0.4), 0.8))


# --------------------------------------------------------------------------------------------


def jobs():
    out = [(f"diva_{i}", "portrait", i, SIZE) for i in range(PICTURES)]
    out += [(f"diva_frame_{r}", "frame", r, FRAME_SIZE) for r in range(len(RARITY))]
    return out


def render(job):
    name, kind, index, size = job
    canvas = Canvas(size)
    if kind == "portrait":
        portrait(canvas, index)
    else:
        frame(canvas, index)
    return name, canvas.png(), canvas.rows(), size


def contact_sheet(results, path):
    names = [job[0] for job in jobs()]
    cell, cols = 100, 10
    rows = (len(names) + cols - 1) // cols
    w, h = cols * cell, rows * cell
    sheet = [bytearray(b"\x14\x18\x24\xff" * w) for _ in range(h)]
    for k, name in enumerate(names):
        _, pix, size = results[name]
        ox, oy = (k % cols) * cell + 2, (k // cols) * cell + 2
        for j in range(cell - 4):
            src = pix[j * size // (cell - 4)]
            d = sheet[oy + j]
            for i in range(cell - 4):
                o = (i * size // (cell - 4)) * 4
                r, g, b, a = src[o], src[o + 1], src[o + 2], src[o + 3]
                t = (ox + i) * 4
                d[t] = (r * a + d[t] * (255 - a)) // 255
                d[t + 1] = (g * a + d[t + 1] * (255 - a)) // 255
                d[t + 2] = (b * a + d[t + 2] * (255 - a)) // 255
    Path(path).write_bytes(png_bytes([bytes(r) for r in sheet], w, h))


def digest(data):
    return hashlib.sha256(data).hexdigest()


def sources_digest():
    return digest(b"".join(path.read_bytes() for path in SOURCES))


def manifest_holds():
    """True when the committed pictures are the ones the current sources drew."""
    try:
        manifest = json.loads(MANIFEST.read_text())
    except (OSError, ValueError):
        return False
    if manifest.get("sources") != sources_digest():
        return False
    pictures = manifest.get("pictures", {})
    if sorted(pictures) != sorted(job[0] for job in jobs()):
        return False
    for name, wanted in pictures.items():
        path = TEXTURES / f"{name}.png"
        if not path.exists() or digest(path.read_bytes()) != wanted:
            return False
    return True


def write_manifest(results):
    manifest = {"sources": sources_digest(),
                "pictures": {name: digest(data) for name, (data, _, _) in sorted(results.items())}}
    MANIFEST.write_text(json.dumps(manifest, indent=1, sort_keys=True) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--full", action="store_true", help="with --check: draw everything")
    parser.add_argument("--sheet")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    looks = {(look_of(i)["hair"], look_of(i)["palette"].name) for i in range(PICTURES)}
    if len(looks) != PICTURES:
        raise SystemExit("gen_divas.py: two portraits share a hair style and a palette")
    if args.check and not args.full and not args.sheet and manifest_holds():
        print(f"{len(jobs())} Diva pictures up to date (by the manifest)")
        return 0
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        results = {name: (png, rows, size) for name, png, rows, size in pool.map(render, jobs())}
    stale = []
    for name, (data, _, _) in sorted(results.items()):
        path = TEXTURES / f"{name}.png"
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        elif not path.exists() or path.read_bytes() != data:
            TEXTURES.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if not args.check:
        write_manifest(results)
    elif not stale and not manifest_holds():
        # The pictures are right; only the painter changed around them. The next run of the
        # script refreshes the manifest, so later checks are quick again.
        print("gen_divas.py: the manifest is out of date (the pictures are not); "
              "run scripts/gen_divas.py to refresh it", file=sys.stderr)
    if args.sheet:
        contact_sheet(results, args.sheet)
    if stale:
        print("out of date (run scripts/gen_divas.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    print(f"{len(results)} Diva pictures " + ("up to date" if args.check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
