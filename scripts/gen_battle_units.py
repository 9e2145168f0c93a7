#!/usr/bin/env python3
"""Writes the battle templates of the player's loadout, the bosses and the battle map.

    scripts/gen_battle_units.py          write the files
    scripts/gen_battle_units.py --check  fail when a committed file differs from what would be written

content/templates/loadout.json   Spaceship0..3 and Drone0..3, one per ship and drone of the game
                                 configuration (content/config/Spaceships.json, Drones.json: run
                                 scripts/gen_config.py first), with their base stats, and the
                                 selection marker, range ring and engine glow of a moving unit.
content/templates/bosses.json    Boss0..4 (a level's BossID) and MidBoss0..5 (MidBossID): the
                                 creeps of the boss waves. The wave generator multiplies their
                                 hit points by the level's strength like every creep's.
content/templates/battle_map.json  the entry and exit gates, the lane glow the build menu shows,
                                 and the 21 backdrops of the campaign (GameBgID 0..20): a dark
                                 palette each, so chapters look apart.

Units look like the battle's other templates (a shape per body and per turret picture), so
pictures made for those apply to these too.
"""

import argparse
import colorsys
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONFIG = ROOT / "content" / "config"
TEMPLATES = ROOT / "content" / "templates"

TOWER_LAYER = 28
CREEP_LAYER = 27

SHIP_COLORS = [(0.3, 0.75, 1.0), (0.55, 0.9, 0.6), (1.0, 0.7, 0.3), (0.8, 0.55, 1.0)]
SHIP_SHOTS = ["@ShotBlasterBolt", "@ShotCryoBeam", "@ShotRailSlug", "@ShotBlasterBolt"]
DRONE_COLORS = [(0.6, 0.85, 1.0), (0.6, 1.0, 0.95), (1.0, 0.9, 0.4), (0.9, 0.7, 1.0)]


def rounded(values, digits=3):
    return [round(v, digits) for v in values]


def shape(kind, color, size, **extra):
    fields = {"shape": kind, "color": rounded(list(color) + [1.0]), "size": size}
    fields.update(extra)
    return {"type": "ShapeRenderer", "fields": fields}


def first_stats(base):
    """A unit's first level from its designer base record."""
    stats = {"hp": base.get("Hp", 100), "damageType": 0,
             "damageMin": base.get("DamageMin", 0), "damageMax": base.get("DamageMax", 0),
             "attackRange": base.get("AttackRange", 0), "cooldown": base.get("Cooldown", 1),
             "critChance": base.get("CritChance", 0),
             "critMultiplier": base.get("CritDamage", 1.5), "buildDuration": 0.5}
    if base.get("SupportAttackRange"):
        stats["attackRange_Support"] = base["SupportAttackRange"]
    return stats


def ship_template(i, unit, base):
    color = SHIP_COLORS[i % len(SHIP_COLORS)]
    fields = {
        "prefabID": unit["prefabID"], "unitName": unit["unitName"], "icon": unit["icon"],
        "desp": unit["desp"], "TowerID": unit["TowerID"], "TowerDBID": -1, "TowerLevel": 1,
        "IsSpaceship": True, "SpaceShipID": unit["SpaceShipID"],
        "isSupport": unit.get("isSupport", False), "disableSelling": True,
        "constructRemained": 0, "unitRadius": 0.7, "turretPivot": "Turret", "IsShootAnim": True,
        "shootObject": SHIP_SHOTS[i % len(SHIP_SHOTS)], "shootPoint": ["Turret/Muzzle"],
        "targetMode": 0, "snapAiming": False, "aimSpeed": 12, "statsList": [first_stats(base)],
    }
    return {
        "name": unit["templateName"], "layer": TOWER_LAYER,
        "components": [
            shape(2, [c * 0.7 for c in color], 1.8, showFacing=False),
            {"type": "UnitTower", "fields": fields},
            {"type": "spaceShipMove", "fields": {
                "SelectObject": "@ShipSelectMarker", "RangleObject": "@ShipRangeRing",
                "FxTower": "@ShipEngineGlow", "DroneObjPos": "DronePos"}},
        ],
        "children": [
            {"name": "Turret", "position": [0, 0.6, 0], "children": [
                {"name": "Muzzle", "position": [0, 0, 0.6]},
                {"name": "Picture", "components": [shape(3, color, 1.0)]}]},
            {"name": "DronePos", "position": [-1.3, 0, -0.3]},
        ],
    }


def drone_template(i, unit, base):
    color = DRONE_COLORS[i % len(DRONE_COLORS)]
    fields = {
        "prefabID": unit["prefabID"], "unitName": unit["unitName"], "icon": unit["icon"],
        "desp": unit["desp"], "TowerID": unit["TowerID"], "TowerDBID": -1, "TowerLevel": 1,
        "IsDrone": True, "DroneID": unit["DroneID"], "disableSelling": True,
        "constructRemained": 0, "unitRadius": 0.3, "turretPivot": "Turret", "IsShootAnim": True,
        "shootObject": "@ShotBlasterBolt", "shootPoint": ["Turret/Muzzle"], "targetMode": 1,
        "statsList": [first_stats(base)],
    }
    # Drawn at a quarter of its size once spawned beside the ship.
    return {
        "name": unit["templateName"], "layer": TOWER_LAYER,
        "components": [shape(4, [c * 0.7 for c in color], 3.4, showFacing=False),
                       {"type": "UnitTower", "fields": fields},
                       {"type": "MyDrone"}],
        "children": [
            {"name": "Turret", "position": [0, 1.6, 0], "children": [
                {"name": "Muzzle", "position": [0, 0, 1.6]},
                {"name": "Picture", "components": [shape(0, color, 1.8)]}]},
        ],
    }


def loadout():
    ships = json.loads((CONFIG / "Spaceships.json").read_text())
    drones = json.loads((CONFIG / "Drones.json").read_text())
    templates = []
    for i, unit in enumerate(ships["AllSpaceship"]):
        templates.append(ship_template(i, unit, ships["DataSpaceships"][i]))
    for i, unit in enumerate(drones["AllDrone"]):
        templates.append(drone_template(i, unit, drones["DataDrones"][i]))
    templates += [
        {"name": "ShipSelectMarker", "components": [
            shape(5, (0.4, 1.0, 0.6), 1.6, showFacing=False, outlineWidth=0)]},
        {"name": "ShipRangeRing", "components": [
            shape(5, (0.4, 0.9, 1.0), 1.0, showFacing=False, outlineWidth=0,
                  lift=0.03)]},
        {"name": "ShipEngineGlow", "components": [
            {"type": "ParticleEmitter", "fields": {
                "texture": "glow", "emissionRate": 18, "looping": True, "lifetime": 0.35,
                "speed": 1.2, "spreadAngle": 15, "direction": [0, 0, -1], "startSize": 0.35,
                "endSize": 0.0, "startColor": [0.5, 0.85, 1.0, 0.9],
                "endColor": [0.3, 0.4, 1.0, 0.0]}}]},
    ]
    return {"templates": templates}


# --------------------------------------------------------------------------------------------
# Bosses: (name, unit name, description, look, unit fields, first level). Their hit points are
# kept low: the boss wave multiplies them by the level's creep strength times 1 + 0.5 x wave.

BOSSES = [
    ("Boss0", "Dreadnought", "A walking fortress with a shield that grows back", (4, (0.75, 0.3, 0.35), 1.9),
     {"unitRadius": 0.9, "effectImmunityList": [1]},
     {"hp": 90, "sh": 40, "shRegen": 6, "shStagger": 3, "speed": 0.6, "armorType": 3,
      "dmgReduc": 0.1}),
    ("Boss1", "Brood Queen", "She hatches scouts as she marches, and more when she bursts",
     (1, (0.85, 0.5, 0.2), 1.8),
     {"unitRadius": 0.85, "isSpawner": True, "spawnerPrefab": "@CreepScout", "spawnerCount": 3,
      "cooldown_Spawner": 5.0, "spawnerOverride": {"mulHP": -1, "mulSH": -1, "mulSpd": -1,
                                                   "mulRsc": 0.25},
      "spawnOnDestroyed": "@CreepCrawler", "sodCount": 4,
      "sodOverride": {"mulHP": 0.5, "mulSH": -1, "mulSpd": -1, "mulRsc": 0.25}},
     {"hp": 110, "speed": 0.55, "armorType": 1, "dmgReduc": 0.05}),
    ("Boss2", "Storm Colossus", "Arcs of lightning leap from it to the nearest towers",
     (4, (0.5, 0.45, 0.95), 1.9),
     {"unitRadius": 0.9, "isTurret": True, "stopToAttack": True, "targetPoint": "Core",
      "shootObject": "@ShotTitanArc", "shootPoint": ["Core"], "targetMode": 1,
      "targetCountPerAttack": 3, "effectImmunityList": [1]},
     {"hp": 100, "sh": 30, "shRegen": 4, "shStagger": 3, "speed": 0.6, "armorType": 3,
      "damageType": 1, "damageMin": 6, "damageMax": 10, "attackRange": 3.5, "cooldown": 1.5}),
    ("Boss3", "Void Leviathan", "It glides over every wall and maze toward the base",
     (3, (0.3, 0.8, 0.85), 2.0, {"lift": 1.2}),
     {"unitRadius": 0.9, "flying": True},
     {"hp": 85, "speed": 0.8, "armorType": 2, "dodge": 0.1}),
    ("Boss4", "Pulse Behemoth", "Its core bursts every few seconds and scorches the towers around it",
     (2, (0.95, 0.35, 0.6), 1.9),
     {"unitRadius": 0.9, "isAOE": True},
     {"hp": 100, "speed": 0.6, "armorType": 1, "damageType": 1, "damageMin_AOE": 6,
      "damageMax_AOE": 10, "attackRange_AOE": 3.0, "cooldown_AOE": 3.0}),
]

MID_BOSSES = [
    ("MidBoss0", "Alpha Scout", "The swift leader of a scout pack", (2, (1.0, 0.45, 0.35), 1.0),
     {"unitRadius": 0.45}, {"hp": 30, "speed": 2.2, "armorType": 0, "dodge": 0.25}),
    ("MidBoss1", "Elder Crawler", "A crawler grown huge and thick-skinned", (0, (0.6, 0.85, 0.3), 1.1),
     {"unitRadius": 0.5}, {"hp": 45, "speed": 1.4, "armorType": 1, "dmgReduc": 0.1}),
    ("MidBoss2", "Iron Brute", "A brute in siege plating", (1, (0.65, 0.6, 0.55), 1.3),
     {"unitRadius": 0.6, "effectImmunityList": [1]},
     {"hp": 60, "speed": 0.9, "armorType": 1, "dmgReduc": 0.2}),
    ("MidBoss3", "Hornet Matriarch", "A flying raider that spits at towers", (3, (1.0, 0.85, 0.25), 1.1, {"lift": 1.0}),
     {"unitRadius": 0.5, "flying": True, "creepType": 1, "isTurret": True, "targetPoint": "Body",
      "shootObject": "@ShotWaspSpit", "shootPoint": ["Body"], "targetMode": 1},
     {"hp": 40, "speed": 1.8, "armorType": 0, "damageType": 2, "damageMin": 4, "damageMax": 6,
      "attackRange": 3.0, "cooldown": 1.6}),
    ("MidBoss4", "Warden Prime", "Overcharges every creep around it", (0, (0.35, 1.0, 0.55), 1.1),
     {"unitRadius": 0.5, "creepType": 3, "isSupport": True},
     {"hp": 45, "sh": 20, "shRegen": 3, "speed": 1.3, "armorType": 0, "attackRange_Support": 3.5,
      "effectOnHitIDList_Support": [4]}),
    ("MidBoss5", "Titan Vanguard", "The spearhead of a titan column", (4, (0.55, 0.4, 0.8), 1.3),
     {"unitRadius": 0.6, "creepType": 1, "isTurret": True, "stopToAttack": True,
      "targetPoint": "Core", "shootObject": "@ShotTitanArc", "shootPoint": ["Core"],
      "targetMode": 4, "effectImmunityList": [1]},
     {"hp": 55, "sh": 25, "shRegen": 3, "shStagger": 3, "speed": 0.8, "armorType": 3,
      "damageType": 1, "damageMin": 4, "damageMax": 7, "attackRange": 3.0, "cooldown": 1.5}),
]


def creep_template(name, unit_name, desp, look, fields, stats, prefab_id, boss, bounty, lives):
    kind, color, size = look[:3]
    extra = look[3] if len(look) > 3 else {}
    unit = {"prefabID": prefab_id, "unitName": unit_name, "icon": "creep_" + name.lower(),
            "desp": desp, "IsBoss": boss, "IsMidBoss": not boss, "rscGainOnDestroyed": [bounty],
            "lifeLostOnDestination": lives}
    unit.update(fields)
    unit["statsList"] = [stats]
    template = {"name": name, "layer": CREEP_LAYER,
                "components": [shape(kind, color, size, **extra),
                               {"type": "UnitCreep", "fields": unit}]}
    points = {fields.get("targetPoint")} - {None}
    if points:
        template["children"] = [{"name": p, "position": [0, 0.8, 0]} for p in sorted(points)]
    return template


def bosses():
    templates = []
    # Outside the creep table, numbered after it so perk terms never mistake them for a creep.
    for k, (name, unit_name, desp, look, fields, stats) in enumerate(BOSSES):
        templates.append(creep_template(name, unit_name, desp, look, fields, stats, 100 + k,
                                        True, 60, 5))
    for k, (name, unit_name, desp, look, fields, stats) in enumerate(MID_BOSSES):
        templates.append(creep_template(name, unit_name, desp, look, fields, stats, 110 + k,
                                        False, 25, 3))
    return {"templates": templates}


# --------------------------------------------------------------------------------------------
# The battle map.

BACKDROPS = 21


def backdrop(i):
    """A dark ground far beyond the road, its own hue per background, with two nebula tints."""
    hue = (0.58 + i * 0.137) % 1.0
    base = colorsys.hsv_to_rgb(hue, 0.55, 0.09)
    cloud = colorsys.hsv_to_rgb((hue + 0.08) % 1.0, 0.6, 0.22)
    glow = colorsys.hsv_to_rgb((hue + 0.5) % 1.0, 0.45, 0.16)
    return {"name": "Backdrop%02d" % i, "position": [0, -0.05, 0], "components": [
        {"type": "GroundRenderer", "fields": {
            "size": [260, 260], "cellSize": 8, "baseColor": rounded(list(base) + [1.0]),
            "texture": "noise", "sortingOrder": -1100,
            "layers": [
                {"tint": rounded(list(cloud) + [1.0]), "coverage": 0.35, "noiseScale": 0.03,
                 "softness": 0.3, "seed": 11 + i},
                {"tint": rounded(list(glow) + [1.0]), "coverage": 0.15, "noiseScale": 0.05,
                 "softness": 0.25, "seed": 101 + i}]}}]}


def battle_map():
    templates = [
        {"name": "GateStart", "children": [
            {"name": "Ring", "components": [
                shape(5, (0.3, 1.0, 0.6), 1.8, showFacing=False, outlineWidth=0, lift=0.04),
                {"type": "RotateYAxis", "fields": {"speed": 45}}]},
            {"name": "Core", "components": [
                shape(0, (0.2, 0.7, 0.45), 0.8, showFacing=False, lift=0.03)]}]},
        {"name": "GateEnd", "children": [
            {"name": "Ring", "components": [
                shape(5, (1.0, 0.35, 0.3), 2.2, showFacing=False, outlineWidth=0, lift=0.04),
                {"type": "RotateYAxis", "fields": {"speed": -30}}]},
            {"name": "Core", "components": [
                shape(4, (0.75, 0.2, 0.2), 1.2, showFacing=False, lift=0.03)]}]},
        {"name": "PathIndicatorGlow", "components": [
            {"type": "LineRenderer", "fields": {
                "startWidth": 1.1, "endWidth": 1.1, "startColor": [0.35, 0.95, 1.0, 0.22],
                "endColor": [1.0, 0.45, 0.35, 0.22], "alignment": 1, "texture": "white",
                "sortingOrder": -450}},
            {"type": "PathIndicator", "fields": {"scrollSpeed": 0}}]},
    ]
    templates += [backdrop(i) for i in range(BACKDROPS)]
    return {"templates": templates}


# --------------------------------------------------------------------------------------------


def dump(document):
    lines = ["{", '  "templates": [']
    items = document["templates"]
    for k, template in enumerate(items):
        lines.append("    " + json.dumps(template, separators=(", ", ": ")) +
                     ("," if k + 1 < len(items) else ""))
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def all_files():
    return {"loadout.json": dump(loadout()), "bosses.json": dump(bosses()),
            "battle_map.json": dump(battle_map())}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    files = all_files()
    if args.check:
        stale = [n for n, text in files.items()
                 if not (TEMPLATES / n).exists() or (TEMPLATES / n).read_text() != text]
        if stale:
            print("out of date: " + ", ".join(stale), file=sys.stderr)
            return 1
        print("content/templates (loadout, bosses, battle map) are up to date")
        return 0
    for name, text in files.items():
        (TEMPLATES / name).write_text(text)
    print("wrote " + ", ".join(sorted(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
