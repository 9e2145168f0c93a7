#!/usr/bin/env python3
"""Writes the campaign's 98 roads, content/roads/campaign/road_000.json .. road_097.json.

    scripts/gen_roads.py          write the files
    scripts/gen_roads.py --check  fail when a committed file differs from what would be written

A road is drawn from a family (straight run, switchbacks, a fork whose branches meet again, two
entries, an open maze platform, a loop round an island, a maze that flying creeps cross
straight) and a size that grows with its RoadID, the campaign's level order: road 0 is a short
run, road 97 a long, wide field. Every path is a whole route from an entry gate to the base,
walked from the far side of the view (+z) toward the player, except the loops, which turn back.
Build platforms line the lanes on both sides (at least 12 that no path crosses, so a replay
that hides 10 still leaves some), and the maze platforms in a lane take towers too. Last, the
road is shifted so that the ship's pad at the origin is free ground beside a lane and nothing
stands where the ship and drone come in (0, 0, -17). Each road has its own fixed seed, so the
same command always writes the same files.
"""

import argparse
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "roads" / "campaign"
COUNT = 98
SEED = 7100

LANE_CLEAR = 0.9      # from a lane's centre line to a platform's edge
PLATFORM_GAP = 0.6    # between two platforms
SHIP_SPAWN = (0.0, -17.0)
PAD_CLEAR = 2.2       # the ship's pad at the origin keeps this far from platforms
PAD_LANE_CLEAR = 1.4  # ... and from lanes
SPAWN_CLEAR = 3.0     # nothing to stand on where the ship and the drone come in
MIN_SIDE_PLATFORMS = 12

FAMILIES = ["straight", "switchback", "fork", "two_entries", "maze", "loop", "flying"]


# --------------------------------------------------------------------------------------------
# Geometry: axis-aligned rectangles (x0, z0, x1, z1) and segments ((x, z), (x, z)).


def seg_point_dist(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / length2))
    return math.hypot(p[0] - (ax + t * dx), p[1] - (az + t * dz))


def rect_point_dist(r, p):
    dx = max(r[0] - p[0], 0.0, p[0] - r[2])
    dz = max(r[1] - p[1], 0.0, p[1] - r[3])
    return math.hypot(dx, dz)


def segments_cross(a, b, c, d):
    def orient(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    o1, o2 = orient(a, b, c), orient(a, b, d)
    o3, o4 = orient(c, d, a), orient(c, d, b)
    return (o1 * o2 < 0) and (o3 * o4 < 0)


def rect_seg_dist(r, a, b):
    inside = lambda p: r[0] <= p[0] <= r[2] and r[1] <= p[1] <= r[3]
    if inside(a) or inside(b):
        return 0.0
    corners = [(r[0], r[1]), (r[2], r[1]), (r[2], r[3]), (r[0], r[3])]
    for i in range(4):
        if segments_cross(a, b, corners[i], corners[(i + 1) % 4]):
            return 0.0
    return min([rect_point_dist(r, a), rect_point_dist(r, b)] +
               [seg_point_dist(c, a, b) for c in corners])


def rects_gap(r, s):
    dx = max(r[0] - s[2], s[0] - r[2], 0.0)
    dz = max(r[1] - s[3], s[1] - r[3], 0.0)
    overlap = r[0] < s[2] and s[0] < r[2] and r[1] < s[3] and s[1] < r[3]
    return -1.0 if overlap else math.hypot(dx, dz)


# --------------------------------------------------------------------------------------------
# A road under construction.


class Road:
    def __init__(self, name):
        self.name = name
        self.platforms = []   # dicts: name, x, z, cols, rows, walkable
        self.paths = []       # dicts: name, nodes ([x, z] or platform name)
        self.obstacles = []
        self.no_build = []
        self.height_probes = []
        self.flying_bypass = False
        self.road_slow = 0.0

    def platform(self, name):
        return next(p for p in self.platforms if p["name"] == name)

    @staticmethod
    def rect(p):
        return (p["x"] - p["cols"] / 2, p["z"] - p["rows"] / 2,
                p["x"] + p["cols"] / 2, p["z"] + p["rows"] / 2)

    def polyline(self, path):
        points = []
        for node in path["nodes"]:
            if isinstance(node, str):
                p = self.platform(node)
                points.append((p["x"], p["z"]))
            else:
                points.append((node[0], node[1]))
        return points

    def lanes(self):
        """Every lane segment, with the walkable platform it runs over (or None)."""
        result = []
        for path in self.paths:
            nodes = path["nodes"]
            points = self.polyline(path)
            for i in range(len(points) - 1):
                over = None
                for k in (i, i + 1):
                    if isinstance(nodes[k], str):
                        over = nodes[k]
                result.append((points[i], points[i + 1], over))
        return result

    def add_maze(self, name, x, z, cols, rows):
        self.platforms.append({"name": name, "x": x, "z": z, "cols": cols, "rows": rows,
                               "walkable": True})

    def fits(self, rect, gap=PLATFORM_GAP):
        for a, b, over in self.lanes():
            limit = LANE_CLEAR
            if over is not None:
                # A lane over a maze runs anywhere on it: keep off the whole maze instead.
                continue
            if rect_seg_dist(rect, a, b) < limit:
                return False
        for other in self.platforms:
            if rects_gap(rect, self.rect(other)) < gap:
                return False
        return True

    def bounds(self):
        xs, zs = [], []
        for p in self.platforms:
            r = self.rect(p)
            xs += [r[0], r[2]]
            zs += [r[1], r[3]]
        for path in self.paths:
            for x, z in self.polyline(path):
                xs.append(x)
                zs.append(z)
        return min(xs), min(zs), max(xs), max(zs)


def maze_crossing(road, name, a, b, cols, rows):
    """A lane from a to b (axis-aligned) over a maze platform centred between them: the
    waypoints just outside its two edges and the platform between."""
    cx, cz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    road.add_maze(name, cx, cz, cols, rows)
    if abs(b[1] - a[1]) >= abs(b[0] - a[0]):
        sign = 1 if b[1] > a[1] else -1
        enter = [a[0], cz - sign * (rows / 2 + 0.8)]
        leave = [b[0], cz + sign * (rows / 2 + 0.8)]
    else:
        sign = 1 if b[0] > a[0] else -1
        enter = [cx - sign * (cols / 2 + 0.8), a[1]]
        leave = [cx + sign * (cols / 2 + 0.8), b[1]]
    return [enter, name, leave]


def half(value):
    return round(value * 2) / 2


# --------------------------------------------------------------------------------------------
# Families. Each lays out the lanes of a road of length `length` and width `width`.


def lay_straight(road, rng, length, width, grow):
    h = length / 2
    jogs = 0 if grow < 0.05 else rng.randint(1, 1 + int(grow * 3))
    x = 0.0
    nodes = [[x, h]]
    zs = sorted((rng.uniform(-h + 4, h - 4) for _ in range(jogs)), reverse=True)
    for z in zs:
        nx = half(rng.choice([-1, 1]) * rng.uniform(3, width / 2 - 3))
        nodes += [[x, half(z)], [nx, half(z)]]
        x = nx
    nodes.append([x, -h])
    if grow >= 0.2 and len(nodes) >= 2:
        insert_maze(road, rng, nodes, grow, "Maze1")
    road.paths.append({"name": "Run", "nodes": nodes})


def insert_maze(road, rng, nodes, grow, name):
    """Puts a maze platform on the longest straight stretch of a lane."""
    best, best_len = None, 0.0
    for i in range(len(nodes) - 1):
        a, b = nodes[i], nodes[i + 1]
        if isinstance(a, str) or isinstance(b, str):
            continue
        seg = math.hypot(b[0] - a[0], b[1] - a[1])
        if seg > best_len:
            best, best_len = i, seg
    size = 5 + int(grow * 6)
    if best is None or best_len < size + 6:
        return
    a, b = nodes[best], nodes[best + 1]
    along = abs(b[1] - a[1]) >= abs(b[0] - a[0])
    cols, rows = (size + 2, size) if along else (size, size + 2)
    nodes[best + 1:best + 1] = maze_crossing(road, name, a, b, cols, rows)


def lay_switchback(road, rng, length, width, grow):
    h = length / 2
    turns = 1 + int(grow * 3) + rng.randint(0, 1)
    edge = width / 2 - 3
    side = rng.choice([-1, 1])
    nodes = [[side * edge, h]]
    step = length / (turns + 1)
    z = h
    for k in range(turns):
        z = half(h - step * (k + 1))
        nodes += [[side * edge, z], [-side * edge, z]]
        side = -side
    nodes.append([side * edge, -h])
    if grow >= 0.15:
        insert_maze(road, rng, nodes, grow, "Maze1")
    road.paths.append({"name": "Switchback", "nodes": nodes})


def lay_fork(road, rng, length, width, grow):
    h = length / 2
    b = half(min(width / 2 - 3, 4 + grow * 10))
    top, bottom = half(h * 0.55), half(-h * 0.55)
    start, end = [0.0, h], [0.0, -h]
    left = [start, [0.0, top], [-b, top], [-b, bottom], [0.0, bottom], end]
    right = [start, [0.0, top], [b, top], [b, bottom], [0.0, bottom], end]
    if grow >= 0.1:
        # One branch runs over a maze: building there makes it the long way round.
        right[3:3] = maze_crossing(road, "Maze1", [b, top], [b, bottom], 5 + int(grow * 4),
                                   min(int((top - bottom) - 4), 7 + int(grow * 6)))
    road.paths.append({"name": "Left", "nodes": left})
    road.paths.append({"name": "Right", "nodes": right})


def lay_two_entries(road, rng, length, width, grow):
    h = length / 2
    a = half(width / 2 - 3)
    meet = half(rng.uniform(-h * 0.2, h * 0.2))
    first = [[-a, h], [-a, meet + 2], [0.0, meet + 2], [0.0, -h]]
    second = [[a, h * 0.6], [a, meet + 2], [0.0, meet + 2], [0.0, -h]]
    if grow >= 0.3:
        second[0] = [a, h]
    if grow >= 0.25:
        insert_maze(road, rng, first, grow, "Maze1")
    road.paths.append({"name": "West", "nodes": first})
    road.paths.append({"name": "East", "nodes": second})


def lay_maze(road, rng, length, width, grow):
    h = length / 2
    x = half(rng.uniform(-2, 2))
    cols = min(int(width) - 6, 8 + int(grow * 8))
    if grow < 0.5:
        rows = min(int(length * 0.45), 8 + int(grow * 8))
        nodes = [[x, h]] + maze_crossing(road, "Maze1", [x, h], [x, -h], cols, rows) + [[x, -h]]
    else:
        # Two mazes in a row, the lane turning between them.
        rows = min(int(length * 0.3), 7 + int(grow * 5))
        x2 = half(-x + rng.choice([-1, 1]) * rng.uniform(2, 4))
        nodes = [[x, h]]
        nodes += maze_crossing(road, "Maze1", [x, h], [x, 0.0], cols, rows)
        nodes += [[x, 0.0], [x2, 0.0]]
        nodes += maze_crossing(road, "Maze2", [x2, 0.0], [x2, -h], cols - 2, rows)
        nodes += [[x2, -h]]
    road.paths.append({"name": "Maze", "nodes": nodes})


def lay_loop(road, rng, length, width, grow):
    h = length / 2
    r = half(min(width / 2 - 3, 6 + grow * 9))
    k = half(h * 0.5)
    # Down the west side, along the south, up the east side, back west along the north, and
    # out to the base past the entry: once round the island in the middle.
    nodes = [[-r, h], [-r, -k], [r, -k], [r, k], [-r + 3.5, k], [-r + 3.5, h]]
    if grow >= 0.35:
        insert_maze(road, rng, nodes, grow * 0.8, "Maze1")
    road.paths.append({"name": "Ring", "nodes": nodes})


def lay_flying(road, rng, length, width, grow):
    h = length / 2
    cols = min(int(width) - 8, 9 + int(grow * 7))
    rows = min(int(length * 0.5), 10 + int(grow * 8))
    # Across the maze from one corner to the other: walkers take the grid, flyers the line.
    ex = half(cols / 2 - 1.5)
    enter = [-ex, rows / 2 + 0.8]
    leave = [ex, -rows / 2 - 0.8]
    road.add_maze("Maze1", 0.0, 0.0, cols, rows)
    nodes = [[-ex, h], enter, "Maze1", leave, [ex, -h]]
    road.paths.append({"name": "Glide", "nodes": nodes})
    road.flying_bypass = True


LAYOUTS = {
    "straight": lay_straight, "switchback": lay_switchback, "fork": lay_fork,
    "two_entries": lay_two_entries, "maze": lay_maze, "loop": lay_loop, "flying": lay_flying,
}


# --------------------------------------------------------------------------------------------
# Build platforms beside the lanes.


def side_platforms(road, rng, wanted, width, length):
    shapes = [(2, 2), (3, 2), (2, 3), (3, 3), (4, 2), (2, 4)]
    placed = 0
    offsets = [0.0, 0.6, 1.4]
    for attempt in range(6):
        lanes = [(a, b) for a, b, over in road.lanes() if over is None]
        rng.shuffle(lanes)
        for a, b in lanes:
            seg = math.hypot(b[0] - a[0], b[1] - a[1])
            if seg < 2.5:
                continue
            ux, uz = (b[0] - a[0]) / seg, (b[1] - a[1]) / seg
            steps = int(seg / 4.0)
            for s in range(steps + 1):
                if placed >= wanted and attempt > 0:
                    return placed
                t = (s + 0.5) / (steps + 1)
                px, pz = a[0] + ux * seg * t, a[1] + uz * seg * t
                for side in rng.sample([-1, 1], 2):
                    cols, rows = rng.choice(shapes)
                    perp = cols if abs(ux) < 0.5 else rows
                    d = LANE_CLEAR + perp / 2 + rng.choice(offsets)
                    x = half(px - uz * side * d)
                    z = half(pz + ux * side * d)
                    p = {"name": "", "x": x, "z": z, "cols": cols, "rows": rows,
                         "walkable": False}
                    if abs(x) > width / 2 + 3 or abs(z) > length / 2 + 3:
                        continue
                    if road.fits(Road.rect(p)):
                        p["name"] = "Pad%d" % (len(road.platforms) + 1)
                        road.platforms.append(p)
                        placed += 1
        if placed >= wanted:
            return placed
    # Still short (a maze fills the middle): anywhere on the field within a tower's reach of a
    # lane.
    for attempt in range(4000):
        if placed >= wanted:
            break
        cols, rows = rng.choice(shapes)
        x = half(rng.uniform(-width / 2 - 2, width / 2 + 2))
        z = half(rng.uniform(-length / 2, length / 2))
        p = {"name": "", "x": x, "z": z, "cols": cols, "rows": rows, "walkable": False}
        rect = Road.rect(p)
        near = min(rect_seg_dist(rect, a, b) for a, b, _ in road.lanes())
        if near <= 4.0 and road.fits(rect):
            p["name"] = "Pad%d" % (len(road.platforms) + 1)
            road.platforms.append(p)
            placed += 1
    return placed


# --------------------------------------------------------------------------------------------
# The ship's pad and the final shift.


def pad_ok(road, x, z):
    for p in road.platforms:
        if rect_point_dist(Road.rect(p), (x, z)) < PAD_CLEAR:
            return False
        if rect_point_dist(Road.rect(p), (x + SHIP_SPAWN[0], z + SHIP_SPAWN[1])) < SPAWN_CLEAR:
            return False
    for a, b, over in road.lanes():
        if seg_point_dist((x, z), a, b) < PAD_LANE_CLEAR:
            return False
    return True


def find_pad(road):
    x0, z0, x1, z1 = road.bounds()
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    best, best_score = None, None
    for i in range(math.floor(x0 * 2), math.ceil(x1 * 2) + 1):
        for j in range(math.floor(z0 * 2), math.ceil(z1 * 2) + 1):
            x, z = i * 0.5, j * 0.5
            if not pad_ok(road, x, z):
                continue
            lane = min(seg_point_dist((x, z), a, b) for a, b, _ in road.lanes())
            # Near a lane, so the ship fights from the start, and near the middle of the view.
            score = max(lane - 3.0, 0.0) * 4 + math.hypot(x - cx, z - cz) * 0.5
            if best_score is None or score < best_score:
                best, best_score = (x, z), score
    if best is None:
        raise SystemExit("%s: no free pad for the ship" % road.name)
    return best


def shift(road, dx, dz):
    for p in road.platforms:
        p["x"] = round(p["x"] + dx, 2)
        p["z"] = round(p["z"] + dz, 2)
    for path in road.paths:
        path["nodes"] = [n if isinstance(n, str) else [round(n[0] + dx, 2), round(n[1] + dz, 2)]
                         for n in path["nodes"]]
    for shape in road.obstacles + road.no_build + road.height_probes:
        shape["position"][0] = round(shape["position"][0] + dx, 2)
        shape["position"][2] = round(shape["position"][2] + dz, 2)


# --------------------------------------------------------------------------------------------
# Details on the mazes: a rock, a no-build cell and a raised ramp now and then.


def maze_details(road, rng):
    for p in road.platforms:
        if not p["walkable"]:
            continue
        r = Road.rect(p)
        if rng.random() < 0.5 and p["cols"] >= 7:
            # A rock in a corner of the maze, clear of the lanes' ends.
            cx = r[0] + 1.5 if rng.random() < 0.5 else r[2] - 1.5
            cz = r[1] + 1.5 if rng.random() < 0.5 else r[3] - 1.5
            if all(seg_point_dist((cx, cz), a, b) > 2.0 for a, b, over in road.lanes()
                   if over is None):
                road.obstacles.append({"position": [cx, 0.5, cz], "radius": 0.45})
        if rng.random() < 0.35:
            cx = r[0] + 0.5 + rng.randint(1, max(1, p["cols"] - 3))
            cz = r[1] + 0.5 + rng.randint(1, max(1, p["rows"] - 3))
            road.no_build.append({"position": [cx, 0, cz], "size": [0.8, 0.4, 0.8]})


# --------------------------------------------------------------------------------------------


def make_road(g):
    rng = random.Random(SEED + g)
    grow = g / (COUNT - 1)
    family = FAMILIES[g % len(FAMILIES)]
    road = Road("Campaign%02d_%s" % (g, family.title().replace("_", "")))
    length = 34 + grow * 40 + rng.uniform(-2, 2)
    width = 26 + grow * 30 + rng.uniform(-2, 2)
    LAYOUTS[family](road, rng, length, width, grow)
    wanted = MIN_SIDE_PLATFORMS + int(grow * 12)
    placed = side_platforms(road, rng, wanted, width, length)
    if placed < MIN_SIDE_PLATFORMS:
        raise SystemExit("%s: only %d build platforms fit" % (road.name, placed))
    maze_details(road, rng)
    if family in ("loop", "switchback") and rng.random() < 0.5:
        road.road_slow = 0.9
    pad = find_pad(road)
    shift(road, -pad[0], -pad[1])
    return road


def to_json(road):
    x0, z0, x1, z1 = road.bounds()
    # The ground is drawn centred on the road's origin: wide enough to reach past both edges.
    size = [math.ceil(2 * max(abs(x0), abs(x1)) + 12), math.ceil(2 * max(abs(z0), abs(z1)) + 12)]
    doc = {"name": road.name, "gridSize": 1, "terrain": {"size": size, "planeHeight": 0}}
    doc["platforms"] = [{"name": p["name"], "position": [p["x"], 0, p["z"]], "yaw": 0,
                         "cells": [p["cols"], p["rows"]], "walkable": p["walkable"]}
                        for p in road.platforms]
    doc["paths"] = [{"name": path["name"],
                     "waypoints": [n if isinstance(n, str) else [n[0], 0, n[1]]
                                   for n in path["nodes"]],
                     "dynamicOffset": 0.3} for path in road.paths]
    if road.obstacles:
        doc["obstacles"] = road.obstacles
    if road.no_build:
        doc["noBuild"] = road.no_build
    if road.road_slow:
        doc["RoadSlow"] = road.road_slow
    if road.flying_bypass:
        doc["flyingBypass"] = True
    return doc


def number(value):
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return json.dumps(value)


def compact(value):
    if isinstance(value, list):
        return "[" + ", ".join(compact(v) for v in value) + "]"
    if isinstance(value, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + compact(v) for k, v in value.items()) + "}"
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return number(value)
    return json.dumps(value)


def dump(doc):
    """One key per line, one platform, path or shape per line."""
    lines = ["{"]
    keys = list(doc)
    for i, key in enumerate(keys):
        tail = "," if i + 1 < len(keys) else ""
        value = doc[key]
        if isinstance(value, list) and value and isinstance(value[0], dict):
            lines.append("  %s: [" % json.dumps(key))
            for k, item in enumerate(value):
                lines.append("    " + compact(item) + ("," if k + 1 < len(value) else ""))
            lines.append("  ]" + tail)
        else:
            lines.append("  %s: %s%s" % (json.dumps(key), compact(value), tail))
    lines.append("}")
    return "\n".join(lines) + "\n"


def all_files():
    return {"road_%03d.json" % g: dump(to_json(make_road(g))) for g in range(COUNT)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    files = all_files()
    if args.check:
        stale = [name for name, text in files.items()
                 if not (OUT / name).exists() or (OUT / name).read_text() != text]
        extra = sorted(p.name for p in OUT.glob("road_*.json") if p.name not in files)
        if stale or extra:
            print("out of date: " + ", ".join(stale + extra), file=sys.stderr)
            return 1
        print("content/roads/campaign is up to date")
        return 0
    OUT.mkdir(parents=True, exist_ok=True)
    for name, text in files.items():
        (OUT / name).write_text(text)
    print("wrote %d roads to %s" % (len(files), OUT.relative_to(ROOT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
