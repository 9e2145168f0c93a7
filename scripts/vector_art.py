"""A small anti-aliased vector painter for the game's generated pictures (icons, interface
pieces). Shapes are signed distance functions in a square of units -1..1 (x right, y up); a
pixel's cover is taken from its centre's distance to the edge, so edges are smooth at any size
and the output is the same byte for byte on every run.

    canvas = Canvas(64)
    canvas.fill(Circle(0, 0, 0.8), Linear((0.9, 0.7, 0.2), (0.6, 0.4, 0.1)))
    canvas.stroke(Circle(0, 0, 0.8), (1, 1, 1), 0.05)
    png = canvas.png()

Only the standard library is used.
"""

import math
import struct
import zlib

# --------------------------------------------------------------------------------------------
# Shapes: .d(x, y) is the signed distance (negative inside), .box the bounds (x0, y0, x1, y1).


class Shape:
    box = (-1.0, -1.0, 1.0, 1.0)

    def d(self, x, y):
        raise NotImplementedError

    def __or__(self, other):
        return Union(self, other)

    def __sub__(self, other):
        return Cut(self, other)

    def __and__(self, other):
        return Both(self, other)


def _merge(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r
        self.box = (cx - r, cy - r, cx + r, cy + r)

    def d(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.r


class Ellipse(Shape):
    """An ellipse; the distance is approximate but exact on both axes, enough for soft edges."""

    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.box = (cx - rx, cy - ry, cx + rx, cy + ry)

    def d(self, x, y):
        u = (x - self.cx) / self.rx
        v = (y - self.cy) / self.ry
        k = math.hypot(u, v)
        if k < 1e-9:
            return -min(self.rx, self.ry)
        return (k - 1.0) * min(self.rx, self.ry) * (1.0 if k < 1 else min(k, 1.5))


class Box(Shape):
    """An upright rectangle centred on (cx, cy) with half sizes hx, hy and corner radius r."""

    def __init__(self, cx, cy, hx, hy, r=0.0):
        self.cx, self.cy, self.hx, self.hy, self.r = cx, cy, hx, hy, r
        self.box = (cx - hx, cy - hy, cx + hx, cy + hy)

    def d(self, x, y):
        qx = abs(x - self.cx) - self.hx + self.r
        qy = abs(y - self.cy) - self.hy + self.r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - self.r


class Segment(Shape):
    """A capsule: every point within `r` of the segment a-b."""

    def __init__(self, ax, ay, bx, by, r):
        self.ax, self.ay, self.bx, self.by, self.r = ax, ay, bx, by, r
        self.box = (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)
        self.dx, self.dy = bx - ax, by - ay
        self.ll = max(self.dx * self.dx + self.dy * self.dy, 1e-12)

    def d(self, x, y):
        px, py = x - self.ax, y - self.ay
        t = max(0.0, min(1.0, (px * self.dx + py * self.dy) / self.ll))
        return math.hypot(px - self.dx * t, py - self.dy * t) - self.r


class Polygon(Shape):
    """Any simple polygon, given as a list of (x, y) corners."""

    def __init__(self, points):
        self.p = [(float(x), float(y)) for x, y in points]
        xs = [p[0] for p in self.p]
        ys = [p[1] for p in self.p]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def d(self, x, y):
        p = self.p
        n = len(p)
        best = 1e9
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = p[i]
            xj, yj = p[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            ll = ex * ex + ey * ey
            t = 0.0 if ll <= 0 else max(0.0, min(1.0, (wx * ex + wy * ey) / ll))
            bx, by = wx - ex * t, wy - ey * t
            dd = bx * bx + by * by
            if dd < best:
                best = dd
            if (yi > y) != (yj > y) and x < xi + (y - yi) * ex / ey:
                inside = not inside
            j = i
        dist = math.sqrt(best)
        return -dist if inside else dist


class Ring(Shape):
    """The band of width w around another shape's edge."""

    def __init__(self, shape, w):
        self.s, self.w = shape, w
        b = shape.box
        self.box = (b[0] - w, b[1] - w, b[2] + w, b[3] + w)

    def d(self, x, y):
        return abs(self.s.d(x, y)) - self.w * 0.5


class Grow(Shape):
    """Another shape made larger (or smaller, with a negative amount) by `by`."""

    def __init__(self, shape, by):
        self.s, self.by = shape, by
        b = shape.box
        self.box = (b[0] - by, b[1] - by, b[2] + by, b[3] + by)

    def d(self, x, y):
        return self.s.d(x, y) - self.by


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes
        box = shapes[0].box
        for s in shapes[1:]:
            box = _merge(box, s.box)
        self.box = box

    def d(self, x, y):
        return min(s.d(x, y) for s in self.shapes)


class Cut(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b
        self.box = a.box

    def d(self, x, y):
        return max(self.a.d(x, y), -self.b.d(x, y))


class Both(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b
        self.box = (max(a.box[0], b.box[0]), max(a.box[1], b.box[1]),
                    min(a.box[2], b.box[2]), min(a.box[3], b.box[3]))

    def d(self, x, y):
        return max(self.a.d(x, y), self.b.d(x, y))


class Turn(Shape):
    """Another shape turned by `degrees` (counter-clockwise) about (cx, cy)."""

    def __init__(self, shape, degrees, cx=0.0, cy=0.0):
        self.s, self.cx, self.cy = shape, cx, cy
        a = math.radians(degrees)
        self.c, self.sn = math.cos(a), math.sin(a)
        b = shape.box
        corners = [(b[0], b[1]), (b[2], b[1]), (b[2], b[3]), (b[0], b[3])]
        pts = [self._fwd(px, py) for px, py in corners]
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def _fwd(self, x, y):
        x -= self.cx
        y -= self.cy
        return (x * self.c - y * self.sn + self.cx, x * self.sn + y * self.c + self.cy)

    def d(self, x, y):
        x -= self.cx
        y -= self.cy
        return self.s.d(x * self.c + y * self.sn + self.cx, -x * self.sn + y * self.c + self.cy)


class Move(Shape):
    def __init__(self, shape, dx, dy):
        self.s, self.dx, self.dy = shape, dx, dy
        b = shape.box
        self.box = (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy)

    def d(self, x, y):
        return self.s.d(x - self.dx, y - self.dy)


def regular(cx, cy, r, n, start_degrees=90.0):
    """Corners of a regular n-gon."""
    return [(cx + r * math.cos(math.radians(start_degrees + 360.0 * i / n)),
             cy + r * math.sin(math.radians(start_degrees + 360.0 * i / n))) for i in range(n)]


def star_points(cx, cy, outer, inner, n, start_degrees=90.0):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(start_degrees + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arc_band(cx, cy, r, w, a0, a1, steps=24):
    """A curved band from angle a0 to a1 (degrees), as a polygon."""
    outer = []
    inner = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        outer.append((cx + (r + w / 2) * math.cos(a), cy + (r + w / 2) * math.sin(a)))
        inner.append((cx + (r - w / 2) * math.cos(a), cy + (r - w / 2) * math.sin(a)))
    return Polygon(outer + inner[::-1])


# --------------------------------------------------------------------------------------------
# Paints: a colour (r, g, b) or (r, g, b, a) with channels 0..1, or a callable (x, y) -> rgba.


def _rgba(c):
    return c if len(c) == 4 else (c[0], c[1], c[2], 1.0)


class Linear:
    """A gradient from colour `a` at the top (y = y0) to `b` at the bottom (y = y1)."""

    def __init__(self, a, b, y0=1.0, y1=-1.0):
        self.a, self.b, self.y0, self.y1 = _rgba(a), _rgba(b), y0, y1

    def __call__(self, x, y):
        t = max(0.0, min(1.0, (y - self.y0) / (self.y1 - self.y0)))
        a, b = self.a, self.b
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t)


class Radial:
    """From colour `a` at (cx, cy) to `b` at distance r."""

    def __init__(self, a, b, cx, cy, r):
        self.a, self.b, self.cx, self.cy, self.r = _rgba(a), _rgba(b), cx, cy, r

    def __call__(self, x, y):
        t = max(0.0, min(1.0, math.hypot(x - self.cx, y - self.cy) / self.r))
        a, b = self.a, self.b
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t,
                a[2] + (b[2] - a[2]) * t, a[3] + (b[3] - a[3]) * t)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(min(len(a), len(b))))


def shade(c, k):
    """A colour made lighter (k > 1) or darker (k < 1), keeping its alpha."""
    out = tuple(max(0.0, min(1.0, v * k)) for v in c[:3])
    return out + tuple(c[3:])


def lighten(c, t):
    return mix(c[:3], (1.0, 1.0, 1.0), t) + tuple(c[3:])


def grey(c):
    v = c[0] * 0.3 + c[1] * 0.55 + c[2] * 0.15
    return (v, v, v) + tuple(c[3:])


# --------------------------------------------------------------------------------------------


class Canvas:
    """Premultiplied RGBA pixels, composited with "over"."""

    def __init__(self, size, height=None):
        self.w = size
        self.h = height or size
        self.px = [0.0] * (self.w * self.h * 4)
        # Units -1..1 span the width; pixels per unit.
        self.k = self.w / 2.0

    def _range(self, box, pad):
        k = self.k
        x0 = max(0, int(math.floor((box[0] + 1.0) * k - pad)))
        x1 = min(self.w, int(math.ceil((box[2] + 1.0) * k + pad)))
        # y up in units, rows down in pixels.
        top = self.h / 2.0
        y0 = max(0, int(math.floor(top - box[3] * k - pad)))
        y1 = min(self.h, int(math.ceil(top - box[1] * k + pad)))
        return x0, x1, y0, y1

    def fill(self, shape, paint, soft=1.0, alpha=1.0):
        """Paints `shape`; `soft` widens the edge (in pixels), for glows and shadows."""
        k = self.k
        pad = soft + 1.0
        x0, x1, y0, y1 = self._range(shape.box, pad)
        solid = not callable(paint)
        if solid:
            pr, pg, pb, pa = _rgba(paint)
        px = self.px
        top = self.h / 2.0
        inv = 1.0 / k
        for j in range(y0, y1):
            y = (top - (j + 0.5)) * inv
            row = j * self.w
            for i in range(x0, x1):
                x = (i + 0.5) * inv - 1.0
                d = shape.d(x, y) * k
                cover = 0.5 - d / soft
                if cover <= 0.0:
                    continue
                if cover > 1.0:
                    cover = 1.0
                if not solid:
                    pr, pg, pb, pa = paint(x, y)
                a = cover * pa * alpha
                if a <= 0.0:
                    continue
                o = (row + i) * 4
                keep = 1.0 - a
                px[o] = pr * a + px[o] * keep
                px[o + 1] = pg * a + px[o + 1] * keep
                px[o + 2] = pb * a + px[o + 2] * keep
                px[o + 3] = a + px[o + 3] * keep

    def stroke(self, shape, paint, width, soft=1.0, alpha=1.0):
        self.fill(Ring(shape, width), paint, soft, alpha)

    def glow(self, shape, color, radius, alpha=0.6):
        """A soft halo around `shape` fading out over `radius` units."""
        self.fill(Grow(shape, radius * 0.5), color, soft=max(1.0, radius * self.k), alpha=alpha)

    def outlined(self, shape, paint, outline=(0.03, 0.04, 0.08), width=0.09):
        """A shape with a dark rim behind it, so it reads on any background."""
        self.fill(Grow(shape, width), outline)
        self.fill(shape, paint)

    def rows(self):
        out = []
        px = self.px
        for j in range(self.h):
            row = bytearray()
            for i in range(self.w):
                o = (j * self.w + i) * 4
                a = px[o + 3]
                if a <= 1e-6:
                    row += b"\x00\x00\x00\x00"
                    continue
                row += bytes((_byte(px[o] / a), _byte(px[o + 1] / a), _byte(px[o + 2] / a),
                              _byte(a)))
            out.append(bytes(row))
        return out

    def png(self):
        return png_bytes(self.rows(), self.w, self.h)


def _byte(v):
    v = int(v * 255.0 + 0.5)
    return 0 if v < 0 else 255 if v > 255 else v


def png_bytes(rows, width, height):
    """RGBA rows (bytes of 4 x width) as a PNG file."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Place(Shape):
    """Another shape drawn at (cx, cy) scaled by s: glyphs are drawn in their own -1..1 square
    and placed where an icon wants them."""

    def __init__(self, shape, cx, cy, s):
        self.sh, self.cx, self.cy, self.s = shape, cx, cy, s
        b = shape.box
        self.box = (cx + b[0] * s, cy + b[1] * s, cx + b[2] * s, cy + b[3] * s)

    def d(self, x, y):
        return self.sh.d((x - self.cx) / self.s, (y - self.cy) / self.s) * self.s


class PlacedPaint:
    def __init__(self, paint, cx, cy, s):
        self.p, self.cx, self.cy, self.s = paint, cx, cy, s

    def __call__(self, x, y):
        return self.p((x - self.cx) / self.s, (y - self.cy) / self.s)


class Pen:
    """Draws glyph parts on a canvas at a placement, so a glyph can be drawn large as an icon
    or small as a corner mark on another."""

    def __init__(self, canvas, cx=0.0, cy=0.0, s=1.0):
        self.c, self.cx, self.cy, self.s = canvas, cx, cy, s

    def _shape(self, shape):
        if self.s == 1.0 and self.cx == 0.0 and self.cy == 0.0:
            return shape
        return Place(shape, self.cx, self.cy, self.s)

    def _paint(self, paint):
        if callable(paint) and not (self.s == 1.0 and self.cx == 0.0 and self.cy == 0.0):
            return PlacedPaint(paint, self.cx, self.cy, self.s)
        return paint

    def at(self, cx, cy, s):
        """A pen for a sub-part: placement relative to this one."""
        return Pen(self.c, self.cx + cx * self.s, self.cy + cy * self.s, self.s * s)

    def fill(self, shape, paint, soft=1.0, alpha=1.0):
        self.c.fill(self._shape(shape), self._paint(paint), soft, alpha)

    def stroke(self, shape, paint, width, alpha=1.0):
        self.c.fill(self._shape(Ring(shape, width)), self._paint(paint), 1.0, alpha)

    def outlined(self, shape, paint, width=0.08, outline=(0.03, 0.04, 0.08)):
        self.c.fill(self._shape(Grow(shape, width)), outline)
        self.c.fill(self._shape(shape), self._paint(paint))

    def glow(self, shape, color, radius, alpha=0.6):
        shape = self._shape(shape)
        self.c.fill(Grow(shape, radius * self.s * 0.5), color,
                    soft=max(1.0, radius * self.s * self.c.k), alpha=alpha)
