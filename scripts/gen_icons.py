#!/usr/bin/env python3
"""Draws every icon the design data names into content/textures/ as PNG files.

    scripts/gen_icons.py              write the icons
    scripts/gen_icons.py --check      fail when a committed icon differs from what would be written
    scripts/gen_icons.py --sheet F    also write a contact sheet of every icon to F

The names come from the design data itself (content/DB, content/config, content/templates):
every `icon`, `rscIcon`, `AbilitySprite`, `AbSprite`, `ImageSprite`, `LockSprite` and
`ResourceImage...` value, plus the battle bar's own marks. Towers and creeps are drawn from their
templates (the roles and the `UnitLook` accent), so a new unit gets a fitting icon when the
script runs again. A name the script cannot place stops it with the name and the file.
"""

import argparse
import json
import math
import multiprocessing
import sys
from pathlib import Path

import icon_glyphs as g
from vector_art import (Box, Canvas, Circle, Linear, Pen, Polygon, Radial, Ring, grey, lighten,
                        mix, png_bytes, regular, shade)

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
TEXTURES = CONTENT / "textures"
SIZE = 64
BIG = 128

# Marks of the battle bars and panels that no table names.
EXTRA_ICONS = ["icon_wave", "icon_life", "icon_lock", "icon_star", "icon_fragment", "chest_0",
               "chest_1", "chest_2", "icon_speed", "icon_pause"]


# --------------------------------------------------------------------------------------------
# Frames


def tile(c, accent, locked=False):
    """The frame of a unit's portrait: a dark rounded plate lit by the unit's accent."""
    p = Pen(c)
    body = Box(0, 0, 0.94, 0.94, 0.2)
    top = mix((0.16, 0.2, 0.3), accent, 0.18)
    p.fill(body, Linear(top, (0.05, 0.06, 0.1)))
    p.fill(Box(0, -0.25, 0.9, 0.6, 0.18), Radial((*accent, 0.22), (*accent, 0.0), 0, -0.45, 0.9))
    p.stroke(body, (*lighten(accent, 0.3), 0.75 if not locked else 0.35), 0.045)
    p.fill(Box(0, 0.86, 0.7, 0.025), (1, 1, 1, 0.12))
    return p.at(0, -0.02, 0.82)


def round_badge(c, ring):
    p = Pen(c)
    p.fill(Circle(0, 0, 0.95), Linear((0.14, 0.18, 0.28), (0.04, 0.05, 0.09)))
    p.stroke(Circle(0, 0, 0.9), ring, 0.09)
    p.stroke(Circle(0, 0, 0.78), (*ring, 0.3), 0.03)
    return p.at(0, 0, 0.62)


def hex_badge(c, ring):
    p = Pen(c)
    shape = Polygon(regular(0, 0, 0.97, 6, 90))
    p.fill(shape, Linear((0.17, 0.13, 0.28), (0.05, 0.04, 0.1)))
    p.stroke(Polygon(regular(0, 0, 0.9, 6, 90)), ring, 0.09)
    p.stroke(Polygon(regular(0, 0, 0.76, 6, 90)), (*ring, 0.3), 0.03)
    return p.at(0, 0, 0.58)


def square_badge(c, ring):
    p = Pen(c)
    body = Box(0, 0, 0.9, 0.9, 0.28)
    p.fill(body, Linear((0.15, 0.18, 0.26), (0.05, 0.06, 0.1)))
    p.stroke(body, ring, 0.08)
    return p.at(0, 0, 0.64)


def free(c):
    return Pen(c).at(0, 0, 0.95)


# --------------------------------------------------------------------------------------------
# Units from their templates


def load_templates():
    units = {}
    for path in sorted((CONTENT / "templates").glob("*.json")):
        for template in json.loads(path.read_text())["templates"]:
            units[template["name"]] = template
    return units


def component(template, kind):
    for comp in template.get("components", []):
        if comp["type"] == kind:
            return comp.get("fields", {})
    return None


def unit_accent(template, fallback):
    look = component(template, "UnitLook")
    if look and "accent" in look:
        return tuple(look["accent"][:3])
    shape = component(template, "ShapeRenderer")
    if shape and "color" in shape:
        return tuple(shape["color"][:3])
    return fallback


def tower_silhouette(template, templates):
    look = component(template, "UnitLook") or {}
    if look.get("silhouette"):
        return look["silhouette"]
    f = component(template, "UnitTower")
    if f.get("isResource"):
        return "extractor"
    if f.get("isSupport"):
        return "relay"
    if f.get("isMine"):
        return "mine"
    if f.get("isAOE") and not f.get("isTurret", True):
        return "pulse"
    shot = templates.get(f.get("shootObject", "").lstrip("@"))
    fields = component(shot, "ShootObject") if shot else {}
    kind = fields.get("type", 0)
    if kind == 1 or kind == 3:
        return "cryo"
    if kind == 2:
        return "railgun"
    if fields.get("elevation", 0) > 0 or fields.get("useTrajectoryCurve"):
        return "missile"
    return "blaster"


def creep_silhouette(template):
    look = component(template, "UnitLook") or {}
    if look.get("silhouette"):
        return look["silhouette"]
    f = component(template, "UnitCreep")
    stats = (f.get("statsList") or [{}])[0]
    if f.get("IsBoss") or f.get("IsMidBoss"):
        return "boss"
    if f.get("flying"):
        return "flyer"
    if f.get("isSpawner"):
        return "spawner"
    if f.get("isSupport"):
        return "support"
    if f.get("isAOE"):
        return "pulse"
    if f.get("isTurret"):
        return "walker"
    if stats.get("speed", 1) >= 2.5:
        return "scout"
    if stats.get("hp", 10) >= 50 or stats.get("armorType", 0) in (1, 3):
        return "brute"
    return "crawler"


# --------------------------------------------------------------------------------------------
# What each name shows


SHIP_LOOKS = [((0.75, 0.8, 0.9), (0.35, 0.85, 1.0)), ((0.85, 0.45, 0.35), (1.0, 0.75, 0.3)),
              ((0.5, 0.6, 0.75), (0.55, 1.0, 0.6)), ((0.45, 0.35, 0.6), (0.85, 0.5, 1.0))]
DRONE_LOOKS = [((0.7, 0.75, 0.85), (0.4, 1.0, 0.6)), ((0.7, 0.85, 0.95), (0.6, 0.95, 1.0)),
               ((0.8, 0.75, 0.5), (1.0, 0.9, 0.3)), ((0.65, 0.55, 0.8), (0.8, 0.55, 1.0))]
PILOT_LOOKS = [(g.CYAN, (0.9, 0.92, 0.98), None), ((1.0, 0.6, 0.25), (0.4, 0.42, 0.5), g.RED),
               ((0.6, 1.0, 0.7), (0.95, 0.85, 0.9), g.VIOLET), (g.GOLD, (0.3, 0.35, 0.45), g.CYAN)]

ABILITY_GLYPHS = {
    0: lambda p: g.beam_down(p), 1: lambda p: g.flame(p, (1.0, 0.35, 0.75)),
    2: lambda p: ion_lance(p), 3: lambda p: g.meteor(p), 4: lambda p: cryo_bomb(p),
    5: lambda p: frost_nova(p), 6: lambda p: g.rings(p, (1.0, 0.85, 0.35)),
    7: lambda p: g.hexcage(p), 8: lambda p: emp(p), 9: lambda p: g.trap(p),
    10: lambda p: time_lock(p), 11: lambda p: g.cloud_bolts(p),
    12: lambda p: g.crosshair(p, g.CYAN), 13: lambda p: overcharge(p), 14: lambda p: g.drops(p),
    15: lambda p: g.spiral(p), 16: lambda p: g.wind(p), 17: lambda p: g.sync_arrows(p),
    18: lambda p: with_mark(p, g.coin, g.plus), 19: lambda p: with_mark(p, g.heart, g.plus),
    20: lambda p: with_mark(p, g.tower_mark, g.plus), 21: lambda p: with_mark(p, g.tower_mark, g.arrow_up),
}


def with_mark(p, main, mark, mark_color=None):
    main(p.at(-0.12, -0.08, 0.82))
    q = p.at(0.55, 0.55, 0.45)
    if mark_color is None:
        mark(q)
    else:
        mark(q, mark_color)


def ion_lance(p):
    p.fill(Circle(-0.35, -0.35, 0.3), (1.0, 0.45, 0.3))
    p.glow(Polygon([(0.9, 0.9), (0.8, 0.95), (-0.6, -0.5), (-0.5, -0.6)]), g.CYAN, 0.3, 0.8)
    p.outlined(Polygon([(0.95, 0.95), (0.7, 0.95), (-0.75, -0.65), (-0.65, -0.75), (0.95, 0.7)]),
               Linear(g.WHITE, g.CYAN), 0.05)


def cryo_bomb(p):
    g.bomb(p)
    g.snowflake(p.at(-0.12, -0.15, 0.42))


def frost_nova(p):
    p.stroke(Circle(0, 0, 0.85), (*g.ICE, 0.6), 0.08)
    g.snowflake(p.at(0, 0, 0.72))


def emp(p):
    p.stroke(Circle(0, 0, 0.82), (*g.CYAN, 0.5), 0.08)
    p.stroke(Circle(0, 0, 0.6), (*g.CYAN, 0.8), 0.06)
    g.bolt(p.at(0, 0, 0.7))


def time_lock(p):
    g.clock(p.at(-0.1, 0.05, 0.85), g.ICE)
    g.padlock(p.at(0.52, -0.5, 0.45))


def overcharge(p):
    g.grid(p.at(0, 0, 0.9), g.VIOLET)
    g.bolt(p.at(0, 0, 0.75))


PERK_GLYPHS = {
    0: lambda p: g.shield(p, g.CYAN), 1: lambda p: with_mark(p, g.crosshair, g.plus),
    2: lambda p: with_mark(p, g.bolt, g.arrow_up), 3: lambda p: with_mark(p, g.snowflake, g.clock),
    4: lambda p: with_mark(p, g.coin, g.plus), 5: lambda p: with_mark(p, g.heart, g.plus),
    6: lambda p: with_mark(p, g.crosshair, g.coin), 7: lambda p: with_mark(p, g.gem, g.chevrons),
    8: lambda p: g.battery(p, g.CYAN), 9: lambda p: g.chest(p), 10: lambda p: g.coin_stack(p),
    11: lambda p: g.network(p), 12: lambda p: with_mark(p, g.coin, g.clock),
    13: lambda p: with_mark(p, g.heart, g.shield), 14: lambda p: with_mark(p, g.heart, g.wrench),
    15: lambda p: with_mark(p, g.heart, g.star), 16: lambda p: with_mark(p, g.gem, g.sync_arrows),
    17: lambda p: g.tag(p), 18: lambda p: g.missile(p), 19: lambda p: g.rings(p),
    20: lambda p: with_mark(p, g.grid, g.arrow_up), 21: lambda p: branch(p),
    22: lambda p: rank(p), 23: lambda p: with_mark(p, g.hexcage, g.star),
}


def branch(p):
    p.outlined(Polygon([(-0.1, -0.9), (0.1, -0.9), (0.1, -0.1), (-0.1, -0.1)]), g.VIOLET)
    for side in (-1, 1):
        arm = Polygon([(0, -0.2), (side * 0.12, -0.35), (side * 0.62, 0.3), (side * 0.45, 0.42)])
        p.outlined(arm, lighten(g.VIOLET, 0.3))
        p.outlined(Polygon([(side * 0.35, 0.45), (side * 0.8, 0.8), (side * 0.75, 0.2)]),
                   lighten(g.VIOLET, 0.5))


def rank(p):
    for k in range(3):
        y = 0.45 - 0.45 * k
        p.outlined(Polygon([(-0.75, y - 0.2), (0.0, y + 0.25), (0.75, y - 0.2), (0.75, y - 0.45),
                            (0.0, y), (-0.75, y - 0.45)]), Linear(lighten(g.GOLD, 0.3), g.GOLD))


EFFECT_GLYPHS = {
    "eff_slow": (g.ICE, lambda p: g.snowflake(p)),
    "eff_stun": ((1.0, 0.9, 0.3), lambda p: g.burst(p)),
    "eff_burn": (g.FIRE, lambda p: g.flame(p)),
    "eff_shred": (g.RED, lambda p: shred(p)),
    "eff_overcharge": (g.VIOLET, lambda p: g.bolt(p, (0.85, 0.65, 1.0))),
    "eff_rapid": (g.GREEN, lambda p: g.chevrons(p)),
    "eff_uplink": (g.CYAN, lambda p: g.signal(p)),
    "eff_freeze": ((0.5, 0.8, 1.0), lambda p: g.snowflake(p, (0.8, 0.95, 1.0))),
    "eff_emp": ((0.45, 0.7, 1.0), lambda p: g.bolt(p, (0.6, 0.9, 1.0))),
    "eff_snare": (g.VIOLET, lambda p: g.spiral(p)),
    "eff_stasis": ((0.55, 0.85, 1.0), lambda p: g.hexcage(p)),
    "eff_arc": ((1.0, 0.4, 0.9), lambda p: g.flame(p, (1.0, 0.5, 0.95))),
    "eff_sight": (g.CYAN, lambda p: g.crosshair(p, g.CYAN)),
    "eff_aura_damage": (g.RED, lambda p: g.rings(p, (1.0, 0.45, 0.4))),
    "eff_tar": ((0.5, 0.42, 0.3), lambda p: g.drops(p, (0.5, 0.42, 0.3))),
    "eff_well": (g.VIOLET, lambda p: g.spiral(p, (0.55, 0.4, 1.0))),
    "eff_jam": ((0.75, 0.95, 1.0), lambda p: g.wind(p)),
    "eff_sync": (g.GREEN, lambda p: g.sync_arrows(p, g.GREEN)),
    "eff_gold": (g.GOLD, lambda p: g.coin(p)),
    "eff_stun_shot": ((1.0, 0.9, 0.3), lambda p: g.burst(p, (1.0, 0.75, 0.25))),
    "eff_slow_shot": (g.ICE, lambda p: g.chevrons(p, g.ICE)),
    "eff_aura_speed": (g.GREEN, lambda p: g.rings(p, g.GREEN)),
}


def shred(p):
    g.shield(p, (0.7, 0.72, 0.8))
    p.fill(Polygon([(0.05, 0.95), (-0.15, 0.2), (0.15, 0.0), (-0.1, -0.95), (0.25, -0.1),
                    (-0.02, 0.15), (0.2, 0.95)]), (0.05, 0.05, 0.1))


# Hangar and ship ability slots, by the stat they raise.
STAT_GLYPHS = {
    "atk": lambda p: g.blade(p), "critdmg": lambda p: g.burst(p),
    "critchance": lambda p: g.crosshair(p, (1.0, 0.85, 0.3)),
    "range": lambda p: range_mark(p), "goldvalue": lambda p: g.coin(p),
    "goldtime": lambda p: with_mark(p, g.coin, g.clock), "cooldown": lambda p: g.hourglass(p),
    "atkspd": lambda p: g.chevrons(p, (1.0, 0.8, 0.3)),
    "stuntime": lambda p: with_mark(p, g.burst, g.clock),
    "stunchance": lambda p: with_mark(p, g.burst, g.crosshair),
    "numtarget": lambda p: multi_target(p), "slowtime": lambda p: with_mark(p, g.snowflake, g.clock),
    "slowmul": lambda p: g.snowflake(p), "slowchance": lambda p: with_mark(p, g.snowflake, g.crosshair),
    "damageovertime": lambda p: g.flame(p), "doublecoin": lambda p: double_coin(p),
    "buildtime": lambda p: with_mark(p, g.wrench, g.clock),
    "powerbuff": lambda p: with_mark(p, g.bolt, g.arrow_up),
    "critdmgbuff": lambda p: with_mark(p, g.burst, g.arrow_up),
    "addcoin50kill": lambda p: with_mark(p, g.coin, g.crosshair),
    "addlife100kill": lambda p: with_mark(p, g.heart, g.crosshair),
    "aoerange": lambda p: g.rings(p, (1.0, 0.7, 0.3)),
    "buffattspdinrange": lambda p: with_mark(p, range_mark, g.chevrons),
    "buffdmginrange": lambda p: with_mark(p, range_mark, g.blade),
    "coinpertime": lambda p: with_mark(p, g.coin_stack, g.clock),
    "hpup": lambda p: with_mark(p, g.heart, g.arrow_up), "movespd": lambda p: g.wind(p),
    "skillactive": lambda p: g.star(p, g.CYAN),
    "towerattspd": lambda p: with_mark(p, g.tower_mark, g.chevrons),
    "towerdmg": lambda p: with_mark(p, g.tower_mark, g.blade),
}


def range_mark(p):
    p.stroke(Circle(0, 0, 0.78), (*g.CYAN, 0.9), 0.1)
    p.fill(Circle(0, 0, 0.16), g.CYAN)
    p.outlined(Polygon([(0.1, 0.05), (0.62, 0.05), (0.62, 0.2), (0.9, 0.0), (0.62, -0.2),
                        (0.62, -0.05), (0.1, -0.05)]), g.WHITE, 0.05)


def multi_target(p):
    for x, y, s in ((-0.4, 0.35, 0.55), (0.42, 0.3, 0.5), (0.0, -0.4, 0.6)):
        g.crosshair(p.at(x, y, s), g.RED)


def double_coin(p):
    g.coin(p.at(-0.25, 0.15, 0.7))
    g.coin(p.at(0.25, -0.15, 0.7))


RESOURCE_GLYPHS = {
    "coins": lambda p: g.coin(p), "gems": lambda p: g.gem(p),
    "galaxyticket": lambda p: g.ticket(p), "playenergy": lambda p: energy(p),
    "warpoint": lambda p: g.medal(p), "spinnum": lambda p: g.wheel(p),
    "profragmenttower": lambda p: fragment(p, g.tower_mark), "profragmentspaceship":
        lambda p: fragment(p, lambda q: g.ship(q, *SHIP_LOOKS[0], 0)),
    "profragmentdrone": lambda p: fragment(p, lambda q: g.drone(q, *DRONE_LOOKS[0], 0)),
    "profragmentpilot": lambda p: fragment(p, lambda q: g.helmet(q)),
    "abilityuppoint": lambda p: with_mark(p, lambda q: g.gem(q, g.VIOLET), g.arrow_up),
    "startpowerup1": lambda p: booster(p, g.RED, g.blade),
    "startpowerup2": lambda p: booster(p, (1.0, 0.8, 0.3), g.chevrons),
    "startpowerup3": lambda p: booster(p, g.GOLD, g.coin),
    "startpowerup4": lambda p: booster(p, g.GREEN, g.heart),
    "divaangel": lambda p: g.wings(p), "heart": lambda p: g.heart(p, (1.0, 0.45, 0.7)),
}


def energy(p):
    g.battery(p.at(0, 0, 0.95), g.GREEN)
    g.bolt(p.at(0, -0.02, 0.5))


def fragment(p, unit):
    g.shard(p.at(0, 0, 1.0))
    unit(p.at(0.05, -0.05, 0.42))


def booster(p, color, glyph):
    capsule = Box(0, 0, 0.5, 0.85, 0.5)
    p.outlined(capsule, Linear(lighten(color, 0.3), shade(color, 0.55)))
    p.fill(Box(0, 0.0, 0.5, 0.06), (1, 1, 1, 0.4))
    p.fill(Box(-0.22, 0.3, 0.08, 0.35, 0.08), (1, 1, 1, 0.35))
    glyph(p.at(0, 0, 0.45))


def wave_mark(p):
    for k, (x, a) in enumerate(((-0.45, 0.45), (0.0, 0.75), (0.45, 1.0))):
        p.outlined(Polygon([(x - 0.25, 0.6), (x + 0.05, 0.6), (x + 0.4, 0.0), (x + 0.05, -0.6),
                            (x - 0.25, -0.6), (x + 0.1, 0.0)]), (1.0, 0.55, 0.3, a), 0.06)


def life_mark(p):
    shape = Polygon([(0, 0.9), (0.72, 0.62), (0.68, -0.05), (0.42, -0.52), (0, -0.9),
                     (-0.42, -0.52), (-0.68, -0.05), (-0.72, 0.62)])
    p.outlined(shape, Linear((1.0, 0.5, 0.5), (0.75, 0.12, 0.18)))
    p.fill(Polygon([(0, 0.66), (0.5, 0.46), (0.47, -0.02), (0.28, -0.36), (0, -0.64)]),
           (1, 1, 1, 0.18))
    p.fill(Box(0, 0.02, 0.12, 0.4, 0.04), (1, 1, 1, 0.9))
    p.fill(Box(0, 0.02, 0.4, 0.12, 0.04), (1, 1, 1, 0.9))


def speed_mark(p):
    g.chevrons(p, g.WHITE)


def pause_mark(p):
    p.outlined(Box(-0.3, 0, 0.17, 0.7, 0.05), g.WHITE)
    p.outlined(Box(0.3, 0, 0.17, 0.7, 0.05), g.WHITE)


# --------------------------------------------------------------------------------------------


class Catalogue:
    """Every icon name of the design data with the drawing that makes it."""

    def __init__(self):
        self.templates = load_templates()
        self.draw = {}
        self.sizes = {}
        self.where = {}
        self._towers()
        self._creeps()
        self._units_of_config()
        self._battle_tables()

    def add(self, name, fn, size=SIZE):
        self.draw.setdefault(name, fn)
        self.sizes.setdefault(name, size)

    def _towers(self):
        self.tower_look = {}
        for name, t in self.templates.items():
            f = component(t, "UnitTower")
            if f is None or not f.get("icon"):
                continue
            # The loadout's ships and drones are drawn from their own tables below.
            if f.get("IsSpaceship") or f.get("IsDrone"):
                continue
            accent = unit_accent(t, g.CYAN)
            kind = tower_silhouette(t, self.templates)
            self.tower_look[f["icon"]] = (kind, accent)
            self.add(f["icon"], lambda c, k=kind, a=accent: g.TOWER_SILHOUETTES[k](tile(c, a), a))

    def _creeps(self):
        for name, t in self.templates.items():
            f = component(t, "UnitCreep")
            if f is None or not f.get("icon"):
                continue
            body = unit_accent(t, (1.0, 0.5, 0.3))
            kind = creep_silhouette(t)
            self.add(f["icon"], lambda c, k=kind, b=body: g.CREEP_SILHOUETTES[k](
                tile(c, (1.0, 0.45, 0.3)), b))

    def _units_of_config(self):
        cfg = CONTENT / "config"
        for i, ship in enumerate(json.loads((cfg / "Spaceships.json").read_text())["AllSpaceship"]):
            hull, accent = SHIP_LOOKS[i % 4]
            draw = lambda c, h=hull, a=accent, k=i % 4, lock=False: g.ship(tile(c, a, lock), h, a, k)
            self.add(ship["icon"], draw)
            self.add(ship["LockSprite"], locked(draw, accent))
        for i, d in enumerate(json.loads((cfg / "Drones.json").read_text())["AllDrone"]):
            body, accent = DRONE_LOOKS[i % 4]
            draw = lambda c, b=body, a=accent, k=i % 4: g.drone(tile(c, a), b, a, k)
            self.add(d["icon"], draw)
            self.add(d["LockSprite"], locked(draw, accent))
        for i, pilot in enumerate(json.loads((cfg / "Pilots.json").read_text())["AllPillot"]):
            visor, shell, crest = PILOT_LOOKS[i % 4]
            draw = lambda c, v=visor, s=shell, cr=crest: g.helmet(tile(c, v), v, s, cr)
            self.add(pilot["ImageSprite"], draw)
            self.add(pilot["LockSprite"], locked(draw, visor))
        towers = json.loads((cfg / "Towers.json").read_text())
        for t in towers["AllTowerLv1"]:
            kind, accent = self.tower_look.get(t["icon"], ("blaster", g.CYAN))
            draw = lambda c, k=kind, a=accent: g.TOWER_SILHOUETTES[k](tile(c, a), a)
            self.add(t["icon"], draw)
            self.add(t["LockSprite"], locked(draw, accent))
            for ability in t.get("AllAbilityType", []):
                self.stat(ability["AbSprite"])
        for table in ("Spaceships", "Drones", "Pilots"):
            data = json.loads((cfg / f"{table}.json").read_text())
            for unit in next(iter(v for v in data.values() if isinstance(v, list))):
                for slot in unit.get("ListAbilityUse", []):
                    self.stat(slot["AbilitySprite"])
        abilities = json.loads((cfg / "Abilities.json").read_text())
        for entry in abilities.get("RscAbilitys", []) + abilities.get("AllspaceshipAbility", []):
            self.stat(entry["AbilitySprite"])
        for res in json.loads((cfg / "Resources.json").read_text())["ListResourceInfo"]:
            key = res["ResourceImageOne"].removeprefix("res_")
            glyph = RESOURCE_GLYPHS.get(key)
            if glyph is None:
                raise SystemExit(f"config/Resources.json: no drawing for '{res['ResourceImageOne']}'")
            self.add(res["ResourceImageOne"], lambda c, gl=glyph: gl(free(c)))
            self.add(res["ResourceImageTwo"], lambda c, gl=glyph: gl(free(c)), BIG)

    def stat(self, name):
        if name in self.draw:
            return
        key = name.removeprefix("ship_").removeprefix("ability_")
        glyph = STAT_GLYPHS.get(key)
        if glyph is None:
            raise SystemExit(f"config: no drawing for the ability picture '{name}'")
        ring = (0.95, 0.75, 0.3) if name.startswith("ship_") else g.CYAN
        self.add(name, lambda c, gl=glyph, r=ring: gl(square_badge(c, r)))

    def _battle_tables(self):
        db = CONTENT / "DB"
        abilities = json.loads((db / "AbilityDB.json").read_text())
        for a in abilities["abilityList"]:
            glyph = ABILITY_GLYPHS.get(a["prefabID"])
            if glyph is None:
                raise SystemExit(f"DB/AbilityDB.json: no drawing for ability {a['prefabID']}")
            self.add(a["icon"], lambda c, gl=glyph: gl(round_badge(c, g.CYAN)))
        perks = json.loads((db / "PerkDB.json").read_text())
        for perk in perks["perkList"]:
            glyph = PERK_GLYPHS.get(perk["prefabID"])
            if glyph is None:
                raise SystemExit(f"DB/PerkDB.json: no drawing for perk {perk['prefabID']}")
            self.add(perk["icon"], lambda c, gl=glyph: gl(hex_badge(c, g.VIOLET)))
        for effect in json.loads((db / "EffectDB.json").read_text())["effectList"]:
            color, glyph = EFFECT_GLYPHS.get(effect["icon"], (g.WHITE, None))
            if glyph is None:
                raise SystemExit(f"DB/EffectDB.json: no drawing for '{effect['icon']}'")
            self.add(effect["icon"], lambda c, gl=glyph, co=color: gl(round_badge(c, co)))
        self.add(abilities["rscIcon"], lambda c: g.gem(free(c), g.CYAN))
        self.add(perks["rscIcon"], lambda c: g.star(free(c), g.VIOLET))
        for rsc in json.loads((db / "RscDB.json").read_text())["rscList"]:
            self.add(rsc["icon"], lambda c: g.coin(free(c)))
        self.add("icon_wave", lambda c: wave_mark(free(c)))
        self.add("icon_life", lambda c: life_mark(free(c)))
        self.add("icon_lock", lambda c: g.padlock(free(c)))
        self.add("icon_star", lambda c: g.star(free(c)))
        self.add("icon_fragment", lambda c: g.shard(free(c)))
        self.add("icon_speed", lambda c: speed_mark(free(c)))
        self.add("icon_pause", lambda c: pause_mark(free(c)))
        for i, (wood, trim) in enumerate((((0.6, 0.4, 0.25), (0.75, 0.78, 0.85)),
                                          ((0.3, 0.45, 0.75), g.CYAN),
                                          ((0.5, 0.25, 0.65), g.GOLD))):
            self.add(f"chest_{i}", lambda c, w=wood, t=trim: g.chest(free(c), w, t))


def locked(draw, accent):
    def run(c):
        draw(c)
        # Greyed out and dimmed, with a padlock over it.
        px = c.px
        for o in range(0, len(px), 4):
            a = px[o + 3]
            if a <= 0:
                continue
            v = (px[o] * 0.3 + px[o + 1] * 0.55 + px[o + 2] * 0.15) * 0.8
            px[o] = px[o + 1] = px[o + 2] = v
        g.padlock(Pen(c).at(0.5, -0.5, 0.42))
    return run


def render(job):
    name, size = job
    catalogue = _CATALOGUE
    canvas = Canvas(size)
    catalogue.draw[name](canvas)
    return name, canvas.png(), canvas.rows()


_CATALOGUE = None


def _init():
    global _CATALOGUE
    _CATALOGUE = Catalogue()


def contact_sheet(results, path):
    names = sorted(results)
    cols = 16
    cell = SIZE + 8
    rows = (len(names) + cols - 1) // cols
    w, h = cols * cell, rows * cell
    sheet = [bytearray(b"\x14\x18\x24\xff" * w) for _ in range(h)]
    for k, name in enumerate(names):
        pix = results[name][1]
        step = len(pix) // SIZE
        ox, oy = (k % cols) * cell + 4, (k // cols) * cell + 4
        for j in range(SIZE):
            src = pix[j * step]
            for i in range(SIZE):
                o = i * step * 4
                r, gg, b, a = src[o], src[o + 1], src[o + 2], src[o + 3]
                d = sheet[oy + j]
                t = (ox + i) * 4
                d[t] = (r * a + d[t] * (255 - a)) // 255
                d[t + 1] = (gg * a + d[t + 1] * (255 - a)) // 255
                d[t + 2] = (b * a + d[t + 2] * (255 - a)) // 255
    Path(path).write_bytes(png_bytes([bytes(r) for r in sheet], w, h))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--sheet")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    catalogue = Catalogue()
    jobs = [(name, catalogue.sizes[name]) for name in sorted(catalogue.draw)]
    with multiprocessing.Pool(max(1, args.jobs), initializer=_init) as pool:
        results = {name: (png, rows) for name, png, rows in pool.map(render, jobs)}
    stale = []
    for name, (data, _) in sorted(results.items()):
        path = TEXTURES / f"{name}.png"
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        else:
            TEXTURES.mkdir(parents=True, exist_ok=True)
            if not path.exists() or path.read_bytes() != data:
                path.write_bytes(data)
    if args.sheet:
        contact_sheet(results, args.sheet)
    if stale:
        print("out of date (run scripts/gen_icons.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    print(f"{len(results)} icons " + ("up to date" if args.check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
