"""The glyphs the game's icons are made of: each draws with a Pen in its own -1..1 square, so
it can fill an icon or sit small in a corner of another. See gen_icons.py for the icons."""

import math

from vector_art import (Box, Circle, Cut, Ellipse, Grow, Linear, Polygon, Radial, Ring, Segment,
                        Turn, Union, arc_band, lighten, mix, regular, shade, star_points)

INK = (0.03, 0.04, 0.08)
WHITE = (0.96, 0.98, 1.0)
GOLD = (1.0, 0.78, 0.2)
CYAN = (0.3, 0.86, 1.0)
VIOLET = (0.72, 0.46, 1.0)
RED = (1.0, 0.3, 0.34)
GREEN = (0.35, 0.95, 0.5)
ICE = (0.66, 0.93, 1.0)
FIRE = (1.0, 0.52, 0.12)
STEEL = (0.58, 0.64, 0.74)
DARK_STEEL = (0.26, 0.3, 0.38)


def metal(color, top=1.25, bottom=0.7):
    return Linear(shade(color, top), shade(color, bottom), 1.0, -1.0)


# --- Resources and marks ------------------------------------------------------------------


def coin(p, color=GOLD):
    p.outlined(Circle(0, 0, 0.82), Linear(lighten(color, 0.35), shade(color, 0.75)))
    p.stroke(Circle(0, 0, 0.6), shade(color, 0.7), 0.09)
    p.fill(Circle(0, 0, 0.53), Linear(lighten(color, 0.5), color))
    star = Polygon(star_points(0, 0, 0.36, 0.16, 5))
    p.fill(star, shade(color, 0.72))
    p.fill(Ellipse(-0.3, 0.42, 0.22, 0.1), (1, 1, 1, 0.55))


def coin_stack(p, color=GOLD):
    for i, (x, y) in enumerate(((-0.28, -0.42), (0.3, -0.42), (0.0, -0.05))):
        q = p.at(x, y, 0.55)
        coin(q, color)


def gem(p, color=CYAN):
    outline = Polygon([(-0.8, 0.25), (-0.42, 0.72), (0.42, 0.72), (0.8, 0.25), (0.0, -0.85)])
    p.outlined(outline, Linear(lighten(color, 0.3), shade(color, 0.6)))
    p.fill(Polygon([(-0.8, 0.25), (0.8, 0.25), (0.0, -0.85)]), shade(color, 0.8))
    p.fill(Polygon([(-0.3, 0.25), (0.3, 0.25), (0.0, -0.85)]), lighten(color, 0.25))
    p.fill(Polygon([(-0.42, 0.72), (-0.18, 0.25), (-0.8, 0.25)]), lighten(color, 0.45))
    p.fill(Polygon([(0.42, 0.72), (0.18, 0.25), (0.8, 0.25)]), shade(color, 0.9))
    p.fill(Polygon([(-0.18, 0.25), (0.0, 0.72), (0.18, 0.25)]), lighten(color, 0.6))


def star(p, color=GOLD):
    shape = Polygon(star_points(0, 0.02, 0.9, 0.4, 5))
    p.outlined(shape, Linear(lighten(color, 0.4), shade(color, 0.75)))
    p.fill(Polygon(star_points(-0.05, 0.1, 0.45, 0.2, 5)), (1, 1, 1, 0.35))


def heart(p, color=RED):
    shape = Union(Circle(-0.36, 0.28, 0.42), Circle(0.36, 0.28, 0.42),
                  Polygon([(-0.76, 0.18), (0.76, 0.18), (0.0, -0.82)]))
    p.outlined(shape, Linear(lighten(color, 0.3), shade(color, 0.7)))
    p.fill(Ellipse(-0.4, 0.38, 0.16, 0.12), (1, 1, 1, 0.5))


def bolt(p, color=(1.0, 0.88, 0.3)):
    shape = Polygon([(0.2, 0.92), (-0.52, -0.06), (-0.04, -0.06), (-0.22, -0.92), (0.56, 0.16),
                     (0.06, 0.16)])
    p.outlined(shape, Linear(lighten(color, 0.45), shade(color, 0.8)))


def snowflake(p, color=ICE):
    parts = []
    for k in range(6):
        a = math.radians(90 + 60 * k)
        ex, ey = 0.85 * math.cos(a), 0.85 * math.sin(a)
        parts.append(Segment(0, 0, ex, ey, 0.085))
        for t in (0.5,):
            bx, by = ex * t, ey * t
            for side in (-1, 1):
                b = a + side * math.radians(45)
                parts.append(Segment(bx, by, bx + 0.3 * math.cos(b), by + 0.3 * math.sin(b), 0.07))
    shape = Union(*parts)
    p.outlined(shape, Linear(WHITE, color), 0.07)


def flame(p, color=FIRE):
    outer = Union(Circle(0, -0.3, 0.55),
                  Polygon([(-0.55, -0.25), (-0.3, 0.35), (0.0, 0.95), (0.2, 0.45), (0.5, 0.6),
                           (0.55, -0.25)]))
    p.outlined(outer, Linear((1.0, 0.85, 0.3), shade(color, 0.85), 0.9, -0.85))
    inner = Union(Circle(0, -0.38, 0.3), Polygon([(-0.28, -0.35), (0.05, 0.35), (0.28, -0.35)]))
    p.fill(inner, (1.0, 0.95, 0.65))


def clock(p, color=WHITE, hands=True):
    p.outlined(Circle(0, 0, 0.8), Linear(lighten(color, 0.2), shade(color, 0.8)))
    p.fill(Circle(0, 0, 0.62), (0.1, 0.13, 0.2))
    for k in range(12):
        a = math.radians(30 * k)
        p.fill(Segment(0.5 * math.cos(a), 0.5 * math.sin(a), 0.58 * math.cos(a),
                       0.58 * math.sin(a), 0.03), color)
    if hands:
        p.fill(Segment(0, 0, 0, 0.42, 0.06), color)
        p.fill(Segment(0, 0, 0.3, -0.12, 0.06), color)
        p.fill(Circle(0, 0, 0.08), color)


def hourglass(p, color=(0.95, 0.8, 0.45)):
    frame = Union(Box(0, 0.78, 0.6, 0.09, 0.04), Box(0, -0.78, 0.6, 0.09, 0.04))
    glass = Polygon([(-0.45, 0.68), (0.45, 0.68), (0.07, 0.0), (0.45, -0.68), (-0.45, -0.68),
                     (-0.07, 0.0)])
    p.outlined(glass, (0.7, 0.85, 1.0, 0.55))
    p.fill(Polygon([(-0.26, 0.35), (0.26, 0.35), (0.05, 0.02), (-0.05, 0.02)]), color)
    p.fill(Polygon([(-0.4, -0.64), (0.4, -0.64), (0.0, -0.3)]), color)
    p.outlined(frame, metal(STEEL))


def shield(p, color=CYAN):
    shape = Polygon([(0, 0.9), (0.72, 0.62), (0.68, -0.05), (0.42, -0.52), (0, -0.9),
                     (-0.42, -0.52), (-0.68, -0.05), (-0.72, 0.62)])
    p.outlined(shape, Linear(lighten(color, 0.25), shade(color, 0.6)))
    inner = Polygon([(0, 0.66), (0.5, 0.46), (0.47, -0.02), (0.28, -0.36), (0, -0.64)])
    p.fill(inner, (1, 1, 1, 0.25))


def crosshair(p, color=RED):
    ring = Ring(Circle(0, 0, 0.58), 0.14)
    ticks = Union(Segment(0, 0.35, 0, 0.92, 0.07), Segment(0, -0.35, 0, -0.92, 0.07),
                  Segment(0.35, 0, 0.92, 0, 0.07), Segment(-0.35, 0, -0.92, 0, 0.07))
    p.outlined(Union(ring, ticks), color, 0.07)
    p.fill(Circle(0, 0, 0.12), color)


def blade(p, color=(0.9, 0.94, 1.0)):
    """An upward blade: the mark of damage."""
    edge = Polygon([(0.0, 0.95), (0.2, 0.62), (0.16, -0.35), (-0.16, -0.35), (-0.2, 0.62)])
    guard = Box(0, -0.42, 0.45, 0.08, 0.04)
    grip = Box(0, -0.68, 0.08, 0.2, 0.03)
    p.outlined(Union(edge, guard, grip), metal(color))
    p.fill(Polygon([(0.0, 0.9), (0.05, 0.6), (0.04, -0.3), (0.0, -0.3)]), (1, 1, 1, 0.7))
    p.fill(Box(0, -0.42, 0.45, 0.08, 0.04), GOLD)
    p.fill(Circle(0, -0.9, 0.09), GOLD)


def burst(p, color=(1.0, 0.85, 0.3)):
    shape = Polygon(star_points(0, 0, 0.92, 0.42, 8, 90))
    p.outlined(shape, Radial((1, 1, 0.85), color, 0, 0, 0.9))


def arrow_up(p, color=GREEN):
    shape = Polygon([(0, 0.9), (0.7, 0.15), (0.28, 0.15), (0.28, -0.85), (-0.28, -0.85),
                     (-0.28, 0.15), (-0.7, 0.15)])
    p.outlined(shape, Linear(lighten(color, 0.4), shade(color, 0.7)))


def chevrons(p, color=GREEN, count=2):
    shapes = []
    for k in range(count):
        x = -0.45 + 0.55 * k - (count - 2) * 0.25
        shapes.append(Polygon([(x - 0.2, 0.7), (x + 0.15, 0.7), (x + 0.6, 0.0), (x + 0.15, -0.7),
                               (x - 0.2, -0.7), (x + 0.25, 0.0)]))
    p.outlined(Union(*shapes), Linear(lighten(color, 0.4), shade(color, 0.75)))


def plus(p, color=GREEN):
    shape = Union(Box(0, 0, 0.22, 0.72, 0.06), Box(0, 0, 0.72, 0.22, 0.06))
    p.outlined(shape, Linear(lighten(color, 0.4), shade(color, 0.75)))


def rings(p, color=(0.75, 1.0, 0.3), count=3):
    for k in range(count):
        r = 0.3 + 0.28 * k
        p.stroke(Circle(0, 0, r), (*color, 1.0 - 0.25 * k), 0.12)
    p.fill(Circle(0, 0, 0.16), lighten(color, 0.5))


def spiral(p, color=VIOLET):
    pts = []
    for i in range(60):
        t = i / 59.0
        a = t * math.pi * 3.2
        r = 0.08 + 0.78 * t
        pts.append((r * math.cos(a), r * math.sin(a)))
    parts = [Segment(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], 0.05 + 0.06 * i / 59)
             for i in range(59)]
    p.outlined(Union(*parts), Linear(lighten(color, 0.45), color), 0.06)
    p.fill(Circle(0, 0, 0.12), (0.05, 0.02, 0.1))


def padlock(p, color=(0.85, 0.88, 0.95)):
    shackle = Ring(Box(0, 0.32, 0.3, 0.42, 0.3), 0.16)
    body = Box(0, -0.3, 0.58, 0.45, 0.1)
    p.outlined(Union(Cut(shackle, Box(0, -0.3, 0.9, 0.45)), body), metal(color), 0.09)
    p.fill(Union(Circle(0, -0.22, 0.12), Box(0, -0.42, 0.05, 0.16)), (0.12, 0.13, 0.18))


def battery(p, color=GREEN):
    body = Box(0, -0.05, 0.42, 0.78, 0.1)
    cap = Box(0, 0.8, 0.18, 0.09, 0.03)
    p.outlined(Union(body, cap), metal(STEEL))
    p.fill(Box(0, -0.05, 0.3, 0.66, 0.05), (0.08, 0.1, 0.14))
    for k in range(3):
        p.fill(Box(0, -0.5 + 0.42 * k, 0.26, 0.15, 0.03), Linear(lighten(color, 0.3), color))


def ticket(p, color=(0.95, 0.5, 0.9)):
    body = Cut(Box(0, 0, 0.88, 0.52, 0.08), Union(Circle(-0.88, 0, 0.18), Circle(0.88, 0, 0.18)))
    p.outlined(body, Linear(lighten(color, 0.3), shade(color, 0.7)))
    for k in range(5):
        p.fill(Box(0.38, -0.36 + 0.18 * k, 0.03, 0.05), shade(color, 0.5))
    p.fill(Polygon(star_points(-0.2, 0.0, 0.32, 0.14, 5)), (1, 1, 1, 0.85))


def medal(p, color=GOLD):
    ribbon = Union(Polygon([(-0.45, 0.95), (-0.1, 0.95), (0.18, 0.15), (-0.15, 0.15)]),
                   Polygon([(0.45, 0.95), (0.1, 0.95), (-0.18, 0.15), (0.15, 0.15)]))
    p.outlined(ribbon, Linear((0.95, 0.3, 0.35), (0.6, 0.1, 0.2)))
    disc = Circle(0, -0.3, 0.55)
    p.outlined(disc, Linear(lighten(color, 0.35), shade(color, 0.7)))
    p.fill(Polygon(star_points(0, -0.3, 0.36, 0.16, 5)), shade(color, 0.65))


def wheel(p, color=(0.95, 0.45, 0.55)):
    p.outlined(Circle(0, 0, 0.86), metal(STEEL))
    colors = [color, GOLD, CYAN, VIOLET, GREEN, (1.0, 0.6, 0.25)]
    for k in range(6):
        a0, a1 = 60 * k, 60 * (k + 1)
        pts = [(0, 0)] + [(0.72 * math.cos(math.radians(a0 + (a1 - a0) * i / 8)),
                           0.72 * math.sin(math.radians(a0 + (a1 - a0) * i / 8)))
                          for i in range(9)]
        p.fill(Polygon(pts), colors[k])
    p.fill(Circle(0, 0, 0.18), metal(WHITE))
    p.outlined(Polygon([(-0.14, 0.95), (0.14, 0.95), (0.0, 0.62)]), RED, 0.05)


def shard(p, color=(0.55, 0.8, 1.0)):
    shape = Polygon([(-0.1, 0.92), (0.55, 0.3), (0.32, -0.7), (-0.35, -0.9), (-0.62, 0.05)])
    p.outlined(shape, Linear(lighten(color, 0.4), shade(color, 0.6)))
    p.fill(Polygon([(-0.1, 0.92), (0.0, -0.05), (-0.62, 0.05)]), lighten(color, 0.5))
    p.fill(Polygon([(0.0, -0.05), (0.55, 0.3), (0.32, -0.7)]), shade(color, 0.8))


def wings(p, color=(1.0, 0.8, 0.9)):
    left = Polygon([(-0.08, 0.1), (-0.5, 0.75), (-0.95, 0.55), (-0.85, 0.2), (-0.95, -0.1),
                    (-0.7, -0.25), (-0.75, -0.5), (-0.3, -0.35)])
    right = Polygon([(-x, y) for x, y in left.p])
    p.outlined(Union(left, right), Linear(WHITE, color))
    p.stroke(Ellipse(0, 0.72, 0.32, 0.1), GOLD, 0.08)
    p.outlined(Circle(0, -0.05, 0.2), Linear(WHITE, color), 0.06)


def chest(p, color=(0.75, 0.45, 0.2), trim=GOLD):
    body = Box(0, -0.3, 0.8, 0.45, 0.08)
    lid = Union(Box(0, 0.3, 0.8, 0.22, 0.06), Ellipse(0, 0.42, 0.8, 0.3))
    p.outlined(Union(body, lid), Linear(lighten(color, 0.2), shade(color, 0.7)))
    p.fill(Box(0, 0.12, 0.8, 0.06), trim)
    p.fill(Union(Box(-0.5, -0.05, 0.07, 0.68), Box(0.5, -0.05, 0.07, 0.68)), shade(trim, 0.9))
    p.outlined(Box(0, 0.05, 0.14, 0.17, 0.04), trim, 0.05)


def tag(p, color=(0.95, 0.75, 0.35)):
    shape = Cut(Polygon([(-0.85, 0.0), (-0.35, 0.6), (0.85, 0.6), (0.85, -0.6), (-0.35, -0.6)]),
                Circle(-0.35, 0.0, 0.13))
    p.outlined(shape, Linear(lighten(color, 0.3), shade(color, 0.75)))
    # A percent sign.
    p.fill(Union(Circle(0.12, 0.25, 0.1), Circle(0.55, -0.25, 0.1),
                 Segment(0.6, 0.3, 0.07, -0.3, 0.05)), (0.25, 0.15, 0.05))


def wrench(p, color=STEEL):
    head = Cut(Circle(0.42, 0.42, 0.38), Union(Box(0.62, 0.62, 0.14, 0.3),
                                              Turn(Box(0.6, 0.6, 0.12, 0.35), -45, 0.6, 0.6)))
    handle = Segment(0.3, 0.3, -0.68, -0.68, 0.15)
    p.outlined(Union(head, handle), metal(color))


def grid(p, color=CYAN):
    p.outlined(Box(0, 0, 0.82, 0.82, 0.08), (0.1, 0.2, 0.35))
    for k in range(-2, 3):
        t = k * 0.3
        p.fill(Box(t, 0, 0.02, 0.75), (*color, 0.8))
        p.fill(Box(0, t, 0.75, 0.02), (*color, 0.8))


def network(p, color=GOLD):
    nodes = [(0.0, 0.65), (-0.65, -0.1), (0.62, -0.05), (-0.2, -0.7), (0.4, -0.65)]
    links = [(0, 1), (0, 2), (1, 3), (2, 4), (3, 4), (1, 2)]
    p.fill(Union(*[Segment(*nodes[a], *nodes[b], 0.06) for a, b in links]), shade(color, 0.8))
    for n in nodes:
        p.outlined(Circle(n[0], n[1], 0.17), Linear(lighten(color, 0.4), color), 0.06)


def signal(p, color=CYAN):
    p.outlined(Union(Polygon([(-0.25, -0.85), (0.25, -0.85), (0.06, 0.05), (-0.06, 0.05)]),
                     Circle(0, 0.12, 0.14)), metal(STEEL), 0.07)
    for k in (1, 2):
        r = 0.3 * k + 0.05
        p.fill(arc_band(0, 0.12, r, 0.1, 25, 155), (*color, 1.0 - 0.2 * k))
        p.fill(arc_band(0, 0.12, r, 0.1, 205, 335), (*color, 0.35))


def sync_arrows(p, color=CYAN):
    p.fill(arc_band(0, 0, 0.6, 0.18, 20, 160), color)
    p.fill(arc_band(0, 0, 0.6, 0.18, 200, 340), color)
    p.fill(Polygon([(0.42, 0.05), (0.9, 0.05), (0.66, 0.42)]), color)
    p.fill(Polygon([(-0.42, -0.05), (-0.9, -0.05), (-0.66, -0.42)]), color)


def drops(p, color=(0.35, 0.3, 0.22)):
    for x, y, s in ((-0.35, 0.25, 0.55), (0.38, 0.35, 0.45), (0.0, -0.4, 0.6)):
        q = p.at(x, y, s)
        q.outlined(Union(Circle(0, -0.2, 0.5), Polygon([(-0.47, -0.05), (0.0, 0.9), (0.47, -0.05)])),
                   Linear(lighten(color, 0.35), shade(color, 0.7)), 0.12)
        q.fill(Ellipse(-0.17, -0.1, 0.12, 0.18), (1, 1, 1, 0.45))


def wind(p, color=(0.75, 0.95, 1.0)):
    for k, (y, l) in enumerate(((0.45, 0.7), (0.0, 0.95), (-0.45, 0.6))):
        p.outlined(Segment(-0.85, y, -0.85 + l * 1.4, y, 0.08), color, 0.06)
    p.outlined(Box(0.55, 0, 0.1, 0.75, 0.05), RED, 0.06)


def cloud_bolts(p, color=(0.8, 0.85, 1.0)):
    cloud = Union(Circle(-0.35, 0.35, 0.32), Circle(0.1, 0.5, 0.4), Circle(0.5, 0.3, 0.3),
                  Box(0.05, 0.15, 0.7, 0.18, 0.15))
    p.outlined(cloud, Linear(WHITE, shade(color, 0.7)))
    for x in (-0.3, 0.35):
        q = p.at(x, -0.45, 0.5)
        bolt(q)


def beam_down(p, color=CYAN):
    p.fill(Ellipse(0, -0.62, 0.75, 0.24), (*color, 0.35))
    p.stroke(Ellipse(0, -0.62, 0.75, 0.24), color, 0.08)
    p.glow(Box(0, 0.15, 0.2, 0.85), color, 0.35, 0.7)
    p.fill(Box(0, 0.15, 0.2, 0.85, 0.1), Linear(WHITE, color))
    p.fill(Box(0, 0.15, 0.07, 0.85, 0.05), WHITE)


def meteor(p, color=FIRE):
    p.fill(Polygon([(0.95, 0.95), (0.45, 0.95), (-0.25, 0.05), (0.05, -0.25), (0.95, 0.45)]),
           Linear((1.0, 0.9, 0.4, 0.0), (*color, 0.9), 0.9, -0.2))
    p.outlined(Circle(-0.25, -0.25, 0.45), Radial((1.0, 0.75, 0.4), (0.55, 0.28, 0.12), -0.35,
                                                   -0.15, 0.5))
    p.fill(Circle(-0.38, -0.35, 0.1), (0.4, 0.2, 0.1))
    p.fill(Circle(-0.1, -0.4, 0.07), (0.4, 0.2, 0.1))


def missile(p, color=(0.92, 0.94, 1.0), fins=RED):
    body = Union(Box(0, -0.05, 0.2, 0.55, 0.08), Ellipse(0, 0.5, 0.2, 0.4))
    fin = Union(Polygon([(-0.2, -0.25), (-0.5, -0.7), (-0.2, -0.55)]),
                Polygon([(0.2, -0.25), (0.5, -0.7), (0.2, -0.55)]))
    shape = Turn(Union(body, fin), -35)
    p.fill(Turn(Polygon([(-0.16, -0.62), (0.16, -0.62), (0.0, -1.0)]), -35),
           Linear((1, 0.9, 0.4), (1, 0.4, 0.1, 0.2), -0.5, -1.0))
    p.outlined(shape, metal(color))
    p.fill(Turn(fin, -35), fins)
    p.fill(Turn(Ellipse(0, 0.55, 0.2, 0.35) - Box(0, 0.0, 0.3, 0.38), -35), fins)


def bomb(p, color=(0.35, 0.42, 0.55)):
    p.outlined(Circle(-0.1, -0.15, 0.68), Radial(lighten(color, 0.4), shade(color, 0.6), -0.35,
                                                  0.1, 0.8))
    p.outlined(Box(0.3, 0.48, 0.18, 0.13, 0.04), metal(STEEL), 0.06)
    p.fill(Segment(0.4, 0.6, 0.62, 0.86, 0.04), (0.9, 0.8, 0.5))
    p.fill(Polygon(star_points(0.7, 0.9, 0.18, 0.07, 5)), (1.0, 0.8, 0.3))


def hexcage(p, color=(0.55, 0.85, 1.0)):
    outer = Polygon(regular(0, 0, 0.85, 6, 90))
    p.fill(outer, (*color, 0.25))
    p.stroke(outer, color, 0.1)
    p.stroke(Polygon(regular(0, 0, 0.5, 6, 90)), (*color, 0.6), 0.06)
    for k in range(6):
        a = math.radians(90 + 60 * k)
        p.fill(Segment(0.5 * math.cos(a), 0.5 * math.sin(a), 0.85 * math.cos(a),
                       0.85 * math.sin(a), 0.04), (*color, 0.7))
    p.fill(Union(Box(-0.13, 0, 0.07, 0.25), Box(0.13, 0, 0.07, 0.25)), WHITE)


def trap(p, color=STEEL):
    jaw = Cut(Circle(0, -0.05, 0.8), Circle(0, -0.05, 0.58))
    upper = jaw & Box(0, 0.5, 1.0, 0.55)
    teeth = Union(*[Polygon([(x - 0.1, 0.05), (x + 0.1, 0.05), (x, 0.35)])
                    for x in (-0.45, -0.15, 0.15, 0.45)])
    p.outlined(Union(upper, teeth), metal(color))
    lower = jaw & Box(0, -0.55, 1.0, 0.5)
    teeth2 = Union(*[Polygon([(x - 0.1, -0.15), (x + 0.1, -0.15), (x, -0.45)])
                     for x in (-0.45, -0.15, 0.15, 0.45)])
    p.outlined(Union(lower, teeth2), metal(color))


def tower_mark(p, color=CYAN):
    """A small generic tower, for the summon and upgrade marks."""
    base = Polygon([(-0.6, -0.85), (0.6, -0.85), (0.45, -0.4), (-0.45, -0.4)])
    body = Box(0, -0.05, 0.32, 0.4, 0.06)
    head = Circle(0, 0.42, 0.36)
    barrel = Box(0, 0.78, 0.09, 0.22, 0.03)
    p.outlined(Union(base, body, head, barrel), metal(STEEL))
    p.fill(Circle(0, 0.42, 0.18), color)


def helmet(p, visor=CYAN, shell=(0.85, 0.88, 0.95), crest=None):
    p.outlined(Union(Circle(0, 0.12, 0.7), Box(0, -0.45, 0.55, 0.35, 0.2)),
               Linear(lighten(shell, 0.2), shade(shell, 0.6)))
    p.fill(Union(Ellipse(0, 0.05, 0.52, 0.3), Box(0, -0.1, 0.5, 0.2, 0.15)),
           Linear(lighten(visor, 0.5), shade(visor, 0.5)))
    p.fill(Ellipse(-0.22, 0.14, 0.15, 0.07), (1, 1, 1, 0.7))
    if crest is not None:
        p.fill(Box(0, 0.72, 0.08, 0.18, 0.04), crest)
    p.fill(Box(0, -0.7, 0.4, 0.08, 0.04), shade(shell, 0.5))


def percent_up(p, color=GREEN):
    arrow_up(p.at(0.45, 0.4, 0.5), color)


# --- Towers: a plinth with a head, seen a little from above; branch towers keep the
# silhouette of their base tower and change the accent.


def plinth(p, accent, sides=6, width=0.7):
    top = -0.3
    p.outlined(Polygon([(-width, -0.62), (width, -0.62), (width * 0.8, top), (-width * 0.8, top)]),
               metal(DARK_STEEL, 1.4, 0.8))
    p.fill(Ellipse(0, -0.62, width, 0.2), shade(DARK_STEEL, 0.7))
    p.outlined(Polygon([(-width, -0.62), (width, -0.62), (width * 0.8, top), (-width * 0.8, top)]),
               metal(DARK_STEEL, 1.4, 0.8), 0.0)
    p.fill(Ellipse(0, top, width * 0.8, 0.16), metal(STEEL, 1.3, 0.9))
    p.fill(Box(0, -0.47, width * 0.9, 0.035), (*accent, 0.9))


def tower_blaster(p, accent):
    plinth(p, accent)
    barrels = Union(Box(-0.16, 0.55, 0.07, 0.38, 0.03), Box(0.16, 0.55, 0.07, 0.38, 0.03))
    p.outlined(Turn(barrels, -30, 0, 0.1), metal(STEEL))
    head = Union(Circle(0, 0.05, 0.42), Box(0, -0.15, 0.42, 0.2, 0.1))
    p.outlined(head, metal(lighten(STEEL, 0.1)))
    p.fill(Ellipse(0, 0.05, 0.26, 0.16), Linear(lighten(accent, 0.5), accent))
    p.fill(Turn(Union(Box(-0.16, 0.92, 0.08, 0.04), Box(0.16, 0.92, 0.08, 0.04)), -30, 0, 0.1),
           accent)


def tower_cryo(p, accent):
    plinth(p, accent, width=0.65)
    p.outlined(Box(0, -0.05, 0.16, 0.3, 0.05), metal(STEEL))
    dish = Cut(Ellipse(0, 0.35, 0.62, 0.42), Ellipse(0, 0.52, 0.5, 0.3))
    p.outlined(dish, metal(lighten(STEEL, 0.2)))
    p.glow(Polygon([(0, 0.95), (0.16, 0.5), (0, 0.25), (-0.16, 0.5)]), accent, 0.3, 0.7)
    p.outlined(Polygon([(0, 0.95), (0.16, 0.5), (0, 0.25), (-0.16, 0.5)]),
               Linear(WHITE, accent), 0.05)


def tower_railgun(p, accent):
    plinth(p, accent, width=0.72)
    rails = Union(Box(-0.13, 0.45, 0.05, 0.55, 0.02), Box(0.13, 0.45, 0.05, 0.55, 0.02))
    p.outlined(Turn(rails, -38, 0, 0.0), metal(STEEL))
    p.fill(Turn(Box(0, 0.45, 0.07, 0.5, 0.02), -38, 0, 0.0), (*accent, 0.9))
    head = Polygon([(-0.45, -0.3), (0.45, -0.3), (0.35, 0.2), (-0.35, 0.2)])
    p.outlined(head, metal(lighten(STEEL, 0.1)))
    p.fill(Box(0, -0.05, 0.22, 0.06, 0.03), accent)


def tower_missile(p, accent):
    plinth(p, accent, width=0.75)
    box = Polygon([(-0.6, -0.32), (0.6, -0.32), (0.52, 0.45), (-0.52, 0.45)])
    p.outlined(box, metal(lighten(STEEL, 0.1)))
    for x in (-0.28, 0.28):
        for y in (-0.02, 0.28):
            p.fill(Circle(x, y, 0.12), (0.08, 0.09, 0.12))
            p.fill(Circle(x, y + 0.03, 0.08), accent)
    p.outlined(Union(Ellipse(-0.28, 0.62, 0.09, 0.22), Ellipse(0.28, 0.62, 0.09, 0.22)),
               metal(WHITE), 0.05)


def tower_gold(p, accent):
    plinth(p, accent, width=0.75)
    frame = Union(Polygon([(-0.55, -0.3), (-0.12, 0.75), (-0.02, 0.75), (-0.38, -0.3)]),
                  Polygon([(0.55, -0.3), (0.12, 0.75), (0.02, 0.75), (0.38, -0.3)]),
                  Box(0, 0.25, 0.35, 0.05))
    p.outlined(frame, metal(STEEL))
    p.glow(Polygon([(0, 0.52), (0.25, 0.12), (0, -0.25), (-0.25, 0.12)]), accent, 0.35, 0.8)
    p.outlined(Polygon([(0, 0.52), (0.25, 0.12), (0, -0.25), (-0.25, 0.12)]),
               Linear(lighten(accent, 0.6), accent), 0.05)
    p.fill(Box(0, 0.8, 0.2, 0.06, 0.03), accent)


def tower_relay(p, accent):
    plinth(p, accent, width=0.6)
    mast = Polygon([(-0.22, -0.3), (0.22, -0.3), (0.08, 0.4), (-0.08, 0.4)])
    p.outlined(mast, metal(STEEL))
    p.stroke(Ellipse(0, 0.05, 0.45, 0.1), accent, 0.06)
    p.glow(Circle(0, 0.58, 0.25), accent, 0.5, 0.8)
    p.outlined(Circle(0, 0.58, 0.25), Radial(WHITE, accent, -0.05, 0.65, 0.3), 0.05)
    for side in (-1, 1):
        p.fill(Segment(side * 0.3, 0.58, side * 0.55, 0.8, 0.03), (*lighten(accent, 0.4), 0.9))
        p.fill(Segment(side * 0.55, 0.8, side * 0.72, 0.6, 0.03), (*lighten(accent, 0.4), 0.9))


def tower_shockwave(p, accent):
    plinth(p, accent, width=0.78)
    p.stroke(Ellipse(0, 0.0, 0.9, 0.3), (*accent, 0.45), 0.07)
    p.stroke(Ellipse(0, 0.0, 0.7, 0.22), (*accent, 0.8), 0.07)
    dome = Cut(Circle(0, -0.25, 0.55), Box(0, -0.7, 1, 0.45))
    p.outlined(dome, metal(lighten(STEEL, 0.15)))
    p.glow(Circle(0, 0.12, 0.18), accent, 0.3, 0.9)
    p.fill(Circle(0, 0.12, 0.16), Linear(WHITE, accent))


def tower_mine(p, accent):
    p.fill(Ellipse(0, -0.35, 0.85, 0.3), (0, 0, 0, 0.35))
    body = Ellipse(0, -0.15, 0.75, 0.35)
    spikes = Union(*[Polygon([(x - 0.08, -0.05), (x + 0.08, -0.05), (x, 0.35)])
                     for x in (-0.5, -0.17, 0.17, 0.5)])
    p.outlined(Union(body, spikes), metal(STEEL))
    p.fill(Ellipse(0, 0.0, 0.55, 0.2), metal(lighten(STEEL, 0.2)))
    p.glow(Circle(0, 0.02, 0.13), accent, 0.45, 0.9)
    p.fill(Circle(0, 0.02, 0.13), Linear(WHITE, accent))


TOWER_SILHOUETTES = {
    "blaster": tower_blaster, "cryo": tower_cryo, "railgun": tower_railgun,
    "missile": tower_missile, "extractor": tower_gold, "relay": tower_relay,
    "pulse": tower_shockwave, "mine": tower_mine,
}


# --- Creeps: warm bodies, each kind its own outline.


def creep_scout(p, color):
    body = Polygon([(0, 0.85), (0.55, -0.55), (0.0, -0.25), (-0.55, -0.55)])
    p.outlined(body, Linear(lighten(color, 0.35), shade(color, 0.7)))
    p.fill(Polygon([(0, 0.55), (0.15, 0.05), (-0.15, 0.05)]), (1.0, 0.95, 0.7))
    p.fill(Polygon([(-0.3, -0.5), (0.3, -0.5), (0, -0.85)]), (1.0, 0.7, 0.2, 0.6))


def creep_crawler(p, color):
    legs = []
    for side in (-1, 1):
        for k, y in enumerate((0.35, 0.0, -0.35)):
            legs.append(Segment(side * 0.3, y, side * 0.85, y + 0.15 - 0.1 * k, 0.07))
    p.outlined(Union(*legs), shade(color, 0.6), 0.06)
    p.outlined(Ellipse(0, 0, 0.42, 0.7), Linear(lighten(color, 0.3), shade(color, 0.65)))
    for y in (0.3, 0.0, -0.3):
        p.fill(Ellipse(0, y, 0.34, 0.05), shade(color, 0.6))
    p.fill(Union(Circle(-0.14, 0.55, 0.07), Circle(0.14, 0.55, 0.07)), (1.0, 0.95, 0.5))


def creep_brute(p, color):
    body = Polygon([(-0.75, -0.6), (0.75, -0.6), (0.85, 0.1), (0.5, 0.7), (-0.5, 0.7),
                    (-0.85, 0.1)])
    p.outlined(body, Linear(lighten(color, 0.25), shade(color, 0.6)))
    p.fill(Polygon([(-0.55, 0.45), (0.55, 0.45), (0.6, 0.05), (-0.6, 0.05)]), shade(color, 0.75))
    p.fill(Box(0, 0.25, 0.35, 0.06, 0.03), (1.0, 0.85, 0.4))
    for x in (-0.45, 0.0, 0.45):
        p.fill(Box(x, -0.35, 0.12, 0.12, 0.03), shade(color, 1.2))


def creep_wasp(p, color):
    p.fill(Ellipse(0, -0.8, 0.5, 0.12), (0, 0, 0, 0.4))
    wings = Union(Ellipse(-0.5, 0.3, 0.42, 0.2), Ellipse(0.5, 0.3, 0.42, 0.2))
    p.outlined(Turn(wings, 0), (0.85, 0.95, 1.0, 0.6), 0.05)
    body = Union(Ellipse(0, 0.05, 0.22, 0.55), Circle(0, 0.62, 0.2))
    p.outlined(body, Linear(lighten(color, 0.4), shade(color, 0.7)))
    for y in (0.15, -0.15, -0.4):
        p.fill(Ellipse(0, y, 0.21, 0.06), (0.15, 0.1, 0.05))
    p.fill(Polygon([(-0.05, -0.55), (0.05, -0.55), (0, -0.75)]), (0.2, 0.1, 0.05))


def creep_titan(p, color):
    p.stroke(Circle(0, 0.05, 0.9), (0.6, 0.8, 1.0, 0.5), 0.08)
    legs = Union(Segment(-0.35, -0.3, -0.6, -0.85, 0.12), Segment(0.35, -0.3, 0.6, -0.85, 0.12))
    p.outlined(legs, shade(color, 0.6))
    hull = Polygon(regular(0, 0.1, 0.62, 6, 90))
    p.outlined(hull, Linear(lighten(color, 0.3), shade(color, 0.6)))
    p.fill(Polygon(regular(0, 0.1, 0.35, 6, 90)), shade(color, 0.7))
    p.glow(Circle(0, 0.1, 0.15), (1.0, 0.6, 0.9), 0.3, 0.8)
    p.fill(Circle(0, 0.1, 0.14), (1.0, 0.85, 0.95))


def creep_pulsar(p, color):
    p.stroke(Circle(0, 0, 0.82), (*color, 0.4), 0.06)
    spikes = Polygon(star_points(0, 0, 0.72, 0.42, 8, 90))
    p.outlined(spikes, Linear(lighten(color, 0.3), shade(color, 0.7)))
    p.glow(Circle(0, 0, 0.25), (1.0, 0.9, 0.8), 0.3, 0.9)
    p.fill(Circle(0, 0, 0.24), Radial(WHITE, lighten(color, 0.3), 0, 0, 0.25))


def creep_warden(p, color):
    p.fill(arc_band(0, 0.1, 0.75, 0.1, 20, 160), (1.0, 0.9, 0.5, 0.8))
    body = Union(Polygon([(0, 0.75), (0.45, 0.1), (0.35, -0.7), (-0.35, -0.7), (-0.45, 0.1)]))
    p.outlined(body, Linear(lighten(color, 0.3), shade(color, 0.65)))
    p.fill(Polygon([(0, 0.5), (0.2, 0.1), (0, -0.2), (-0.2, 0.1)]), (1.0, 0.95, 0.6))
    p.fill(Union(Box(-0.45, -0.25, 0.1, 0.3, 0.04), Box(0.45, -0.25, 0.1, 0.3, 0.04)),
           shade(color, 0.6))


def creep_hive(p, color):
    sac = Union(Ellipse(0, -0.05, 0.72, 0.62), Circle(0, 0.55, 0.3))
    p.outlined(sac, Linear(lighten(color, 0.25), shade(color, 0.6)))
    for x, y in ((-0.35, 0.0), (0.3, 0.1), (0.0, -0.35), (-0.1, 0.3), (0.4, -0.3)):
        p.fill(Circle(x, y, 0.13), shade(color, 0.65))
        p.fill(Circle(x, y + 0.02, 0.07), (1.0, 0.8, 0.4))


def creep_boss(p, color):
    p.glow(Circle(0, 0, 0.8), (1.0, 0.3, 0.2), 0.4, 0.6)
    creep_brute(p.at(0, -0.05, 0.9), color)
    crown = Polygon([(-0.45, 0.55), (-0.3, 0.95), (-0.12, 0.65), (0, 0.98), (0.12, 0.65),
                     (0.3, 0.95), (0.45, 0.55)])
    p.outlined(crown, Linear(lighten(GOLD, 0.3), GOLD), 0.05)


CREEP_SILHOUETTES = {
    "scout": creep_scout, "crawler": creep_crawler, "brute": creep_brute, "flyer": creep_wasp,
    "walker": creep_titan, "pulse": creep_pulsar, "support": creep_warden, "spawner": creep_hive,
    "boss": creep_boss,
}


# --- Ships and drones, seen from above, nose up.


def ship(p, hull, accent, kind):
    engines = Union(Box(-0.22, -0.8, 0.1, 0.12, 0.04), Box(0.22, -0.8, 0.1, 0.12, 0.04))
    p.glow(engines, accent, 0.3, 0.9)
    if kind == 0:
        shape = Polygon([(0, 0.95), (0.22, 0.3), (0.85, -0.35), (0.8, -0.6), (0.25, -0.45),
                         (0.2, -0.75), (-0.2, -0.75), (-0.25, -0.45), (-0.8, -0.6), (-0.85, -0.35),
                         (-0.22, 0.3)])
    elif kind == 1:
        shape = Polygon([(0, 0.98), (0.16, 0.1), (0.55, -0.2), (0.62, -0.7), (0.2, -0.55),
                         (0.16, -0.78), (-0.16, -0.78), (-0.2, -0.55), (-0.62, -0.7),
                         (-0.55, -0.2), (-0.16, 0.1)])
    elif kind == 2:
        shape = Polygon([(0, 0.85), (0.35, 0.55), (0.4, 0.0), (0.9, -0.2), (0.9, -0.55),
                         (0.35, -0.5), (0.25, -0.8), (-0.25, -0.8), (-0.35, -0.5), (-0.9, -0.55),
                         (-0.9, -0.2), (-0.4, 0.0), (-0.35, 0.55)])
    else:
        shape = Union(Polygon([(0, 0.9), (0.3, 0.2), (0.3, -0.7), (-0.3, -0.7), (-0.3, 0.2)]),
                      Cut(Ellipse(0, -0.15, 0.92, 0.5), Ellipse(0, 0.2, 0.7, 0.45)))
    p.outlined(shape, Linear(lighten(hull, 0.3), shade(hull, 0.6)))
    p.fill(Ellipse(0, 0.3, 0.1, 0.22), Linear(WHITE, accent))
    p.fill(Union(Box(-0.5, -0.42, 0.2, 0.03), Box(0.5, -0.42, 0.2, 0.03)), accent)


def drone(p, body, accent, kind):
    arms = Union(Segment(-0.6, 0.6, 0.6, -0.6, 0.08), Segment(-0.6, -0.6, 0.6, 0.6, 0.08))
    p.outlined(arms, metal(STEEL))
    for x, y in ((-0.6, 0.6), (0.6, 0.6), (-0.6, -0.6), (0.6, -0.6)):
        p.fill(Circle(x, y, 0.3), (0.75, 0.85, 1.0, 0.25))
        p.stroke(Circle(x, y, 0.3), (0.75, 0.85, 1.0, 0.7), 0.05)
        p.fill(Circle(x, y, 0.08), metal(STEEL))
    core = [Circle(0, 0, 0.38), Polygon(regular(0, 0, 0.42, 6, 90)),
            Box(0, 0, 0.34, 0.34, 0.08), Polygon(regular(0, 0, 0.45, 3, 90))][kind % 4]
    p.outlined(core, Linear(lighten(body, 0.3), shade(body, 0.6)))
    p.glow(Circle(0, 0, 0.14), accent, 0.25, 0.8)
    p.fill(Circle(0, 0, 0.13), Linear(WHITE, accent))
