#!/usr/bin/env python3
"""Writes the game configuration's design tables under content/config/.

    scripts/gen_config.py            write the files
    scripts/gen_config.py --check    fail when a committed file differs from what would be written
    scripts/gen_config.py --selftest check the campaign formulas against known values

The campaign follows the configuration's generator (60 chapters, the profile keeps one record
per chapter); units take their identity from the battle's tower table so that both sides agree
on names and identifiers. The random parts (backgrounds, warp items, creep packs, bosses of
later chapters, reward item kinds, roads past 98, active skill ids) come from a fixed seed, so
the same command always writes the same files. All campaign arithmetic is single precision.
"""

import argparse
import json
import random
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
CONFIG = CONTENT / "config"

CHAPTERS = 60
LEVELS_PER_CHAPTER = 10
SEED = 20240611

# --------------------------------------------------------------------------------------------
# Single precision, as the designers' tools compute: every operation is rounded to float32.


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def fmul(a, b):
    return f32(f32(a) * f32(b))


def fadd(a, b):
    return f32(f32(a) + f32(b))


def round_half_even(x):
    return int(round(x))  # Python's round is half to even


def float_text(x):
    """Shortest decimal that reads back (as a double narrowed to float) as the float x."""
    x = f32(x)
    if x == int(x) and abs(x) < 1e15:
        return x  # json writes it as a whole number with ".0"
    for digits in range(6, 10):
        text = "%.*g" % (digits, x)
        if f32(float(text)) == x:
            return float(text)
    return x


# --------------------------------------------------------------------------------------------
# Campaign.


def creep_packs(n, rng):
    if n < 3:
        return n, -1
    first = rng.randrange(0, 3)
    if first == 2:
        second = rng.randrange(0, 2)
    elif first == 1:
        second = 2 if rng.randrange(0, 2) == 0 else 0
    else:
        second = rng.randrange(1, 3)
    return first, second


def reward_rows(g, rng):
    base = fadd(fmul(f32((g + 1) * 500), 0.18), 350.0)
    rows = []
    values = []
    for j in range(3):
        value = fadd(base, fmul(fmul(base, f32(j)), 0.22))
        values.append(value)
        rows.append({
            "IsCollected": False,
            "GoldReward": round_half_even(value),
            "DiamondReward": 5 * j + 5,
            "StarReward": 1,
            "ItemType": rng.randrange(0, 4),
            "FragmentRewardNum": (g + 1) // 20 + 5,
        })
    return rows, values


def campaign(chapters, rng):
    result = []
    total_gold = 0.0
    background = 0
    background_run = 0
    for n in range(chapters):
        chapter = {
            "ChapterName": "Chapter %d" % (n + 1),
            "BgImageID": rng.randrange(0, 20),
            "ChapterID": n,
            "WarpLevelItemID": rng.randrange(0, 5),
            "TotalStarNum": 0,
            "BossID": n if n < 5 else rng.randrange(0, 5),
            "MidBossID": n if n < 6 else rng.randrange(0, 6),
        }
        chapter["CreepID"], chapter["CreepID2"] = creep_packs(n, rng)
        chapter["IsBoxCollected"] = [False, False, False]
        levels = []
        for i in range(LEVELS_PER_CHAPTER):
            g = 10 * n + i
            rows, values = reward_rows(g, rng)
            total_gold = f32(total_gold + sum(values))
            start_hp = fadd(fmul(fmul(f32(g + 1), 0.4), fadd(fmul(f32(n + 1), 0.21), 1.0)), 1.0)
            level = {
                "levelUniqueID": g + 1,
                "LevelOrderIDTo10": i,
                "ChapterOrderID": n,
                "RoadID": g if g < 98 else rng.randrange(0, 98),
                "GameBgID": background,
                "IsBoss": i == 9,
                "IsMidBoss": i in (3, 6),
                "BossID": chapter["BossID"] if i == 9 else 0,
                "MidBossID": chapter["MidBossID"] if i in (3, 6) else 0,
                "StartHp": float_text(start_hp),
                "StartAtk": float_text((g + 1) // 2 + 2),
                "StartShield": float_text(g + 5),
                "HpIncrease": 0.25,
                "AtkIncrease": 0.25,
                "ShieldIncrease": 0.25,
                "TotalWave": 10 + 2 * i if i < 5 else 20,
                "ListCampaignReward": rows,
            }
            levels.append(level)
            # The background stays for four levels in a row, across chapters, then steps on;
            # after the last of the 21 backgrounds it starts again at 0.
            background_run += 1
            if background_run == 4:
                background_run = 0
                background = 0 if background >= 20 else background + 1
        chapter["CampainLevelInfos"] = levels
        result.append(chapter)
    return result, total_gold


# --------------------------------------------------------------------------------------------
# Units.

ABILITY_TYPES = ["Atk", "CritDmg", "CritChance", "Range", "GoldValue", "GoldTime", "Cooldown",
                 "AtkSpd", "StunTime", "StunChance", "NumTarget", "SlowTime", "SlowMul",
                 "DamageOverTime", "BuildTime", "DoubleCoin", "PowerBuff", "CritDmgBuff"]
AT = {name: i for i, name in enumerate(ABILITY_TYPES)}

SHIP_ABILITY_TYPES = ["Atk", "CritDmg", "CritChance", "Range", "AtkSpd", "TowerAttSpd",
                      "TowerDmg", "StunChance", "StunTime", "SlowChance", "SlowMul",
                      "AddCoin50Kill", "moveSpd", "CoinPerTime", "AddLife100kill", "SkillActive",
                      "HpUp", "AoeRange", "BuffDmgInRange", "BuffAttSpdInRange"]
ST = {name: i for i, name in enumerate(SHIP_ABILITY_TYPES)}

# The ability tuning table (level cap, step per level in percent points, start, shown as a
# percentage, grows). Percent steps are stored as fractions: 4 points is 0.04.
TUNING = {
    "Atk": (50, 4, 0, True, True), "PowerBuff": (50, 4, 0, True, True),
    "CritDmg": (50, 3, 0, True, True), "CritChance": (35, 1, 1, True, True),
    "Range": (50, 1, 0, True, True), "Cooldown": (25, 1.5, 0, True, False),
    "AtkSpd": (25, 2, 0, True, True), "SlowMul": (25, 2, 0, True, True),
    "StunTime": (50, 2, 0, True, True), "SlowTime": (50, 2, 0, True, True),
    "StunChance": (25, 2, 1, True, True), "NumTarget": (5, 1, 0, False, True),
    "DamageOverTime": (50, 6, 0, True, True), "BuildTime": (35, 2, 0, True, False),
    "CritDmgBuff": (50, 5, 0, True, True),
    # Not tuned by the table; chosen here.
    "GoldValue": (50, 1, 0, False, True), "GoldTime": (25, 2, 0, True, False),
    "DoubleCoin": (25, 1, 0, True, True),
}

# Ability slots of each tower kind, by tower id (0 gold, 1 blaster, 2 cryo, 3 railgun,
# 4 power relay, 5 missile battery).
TOWER_SLOTS = {
    0: ["GoldValue", "GoldTime", "DoubleCoin", "BuildTime"],
    1: ["Atk", "Cooldown", "CritChance", "CritDmg", "Range"],
    2: ["Atk", "SlowMul", "SlowTime", "Range", "Cooldown"],
    3: ["Atk", "CritDmg", "StunChance", "StunTime", "Range"],
    4: ["PowerBuff", "CritDmgBuff", "Range", "BuildTime"],
    5: ["Atk", "NumTarget", "Range", "Cooldown", "DamageOverTime"],
}
SLOT_UNLOCK_RANKS = [0, 0, 1, 2, 3, 4]

TOWER_GEM_PRICES = [0, 0, 0, 0, 800, 1200]

# name, gem price, unlock chapter, base stats, support ship. A support ship's damage buff is the
# factor its aura lends to damage, its critical buff the factor it lends to the cooldown.
SHIPS = [
    ("Aurora Wing", 0, 0, dict(DamageMin=12, DamageMax=18, AttackRange=7, Cooldown=0.8,
                               CritChance=0.1, CritDamage=1.5, MoveSpeed=3, Hp=500), False),
    ("Nova Lancer", 800, 2, dict(DamageMin=16, DamageMax=24, AttackRange=7.5, Cooldown=0.75,
                                 CritChance=0.12, CritDamage=1.6, SlowChance=1.5, SlowMul=0.7,
                                 MoveSpeed=3.2, Hp=600), False),
    ("Vanguard Prime", 1500, 5, dict(DamageMin=22, DamageMax=30, AttackRange=8, Cooldown=0.7,
                                     CritChance=0.14, CritDamage=1.7, StunChance=0.05,
                                     StunTime=0.5, MoveSpeed=3.4, Hp=750), False),
    ("Eclipse Warden", 2500, 9, dict(DamageMin=30, DamageMax=40, AttackRange=8.5,
                                     Cooldown=0.65, CritChance=0.16, CritDamage=1.8,
                                     SupportAttackRange=4.5, DamageBuff=1.15, CritBuff=0.85,
                                     MoveSpeed=3.6, Hp=900), True),
]
# Four slots a ship: attack, a ship stat or on-hit effect, the active skill, a tower buff (or
# the two auras of the support ship).
SHIP_SLOTS = [
    [("Atk", 0), ("AtkSpd", 1), ("SkillActive", 2), ("TowerDmg", 3)],
    [("Atk", 0), ("SlowChance", 1), ("SkillActive", 2), ("TowerAttSpd", 3)],
    [("Atk", 0), ("StunChance", 1), ("SkillActive", 2), ("TowerDmg", 3)],
    [("Atk", 0), ("BuffDmgInRange", 1), ("SkillActive", 2), ("BuffAttSpdInRange", 3)],
]

DRONES = [
    ("Scout Drone", 600, 1, dict(DamageMin=4, DamageMax=6, AttackRange=5, Cooldown=0.5,
                                 CritChance=0.05, CritDamage=1.5, MoveSpeed=4)),
    ("Frost Drone", 900, 3, dict(DamageMin=5, DamageMax=7, AttackRange=5, Cooldown=0.6,
                                 SlowChance=1, SlowMul=0.7, MoveSpeed=4)),
    ("Shock Drone", 1300, 6, dict(DamageMin=7, DamageMax=9, AttackRange=5.5, Cooldown=0.6,
                                  StunChance=0.08, StunTime=0.4, MoveSpeed=4.2)),
    ("Relay Drone", 1800, 10, dict(DamageMin=6, DamageMax=8, AttackRange=6, Cooldown=0.55,
                                   CritChance=0.05, CritDamage=1.5, MoveSpeed=4.4)),
]
DRONE_SLOTS = {
    0: [("Atk", 0), ("CritChance", 1), ("TowerAttSpd", 2)],
    1: [("Atk", 0), ("SlowChance", 1), ("TowerDmg", 2)],
    2: [("Atk", 0), ("StunChance", 1), ("StunTime", 2)],
    3: [("Atk", 0), ("CritDmg", 1), ("Range", 2)],
}

# Pilots: name, unlock chapter, gem price, and their main attack buff on the ship they fly:
# the start and the part each level adds (fractions; 0.05 is 5 %).
PILOTS = [
    ("Kaia Voss", 0, 2500, 0.05, 0.01), ("Ren Talon", 2, 3200, 0.08, 0.012),
    ("Mira Quell", 5, 4000, 0.12, 0.014), ("Dax Orion", 8, 5000, 0.16, 0.016),
]
PILOT_SLOTS = [("Atk", 0), ("CritDmg", 1), ("CoinPerTime", 2)]

# Ability names and the line the ability popup shows above "Increases by N% with each level."
SHIP_ABILITY_TEXT = {
    "Atk": ("Attack", "Every shot of the unit hits harder."),
    "CritDmg": ("Critical Damage", "Critical hits deal even more damage."),
    "CritChance": ("Critical Chance", "More of the unit's shots are critical hits."),
    "Range": ("Range", "The unit reaches creeps further away."),
    "AtkSpd": ("Attack Speed", "The unit fires more often."),
    "TowerAttSpd": ("Tower Attack Speed", "One kind of tower fires more often."),
    "TowerDmg": ("Tower Damage", "One kind of tower hits harder."),
    "StunChance": ("Stun Chance", "More hits stun the creep they strike."),
    "StunTime": ("Stun Time", "Stunned creeps stay stunned longer."),
    "SlowChance": ("Slow", "More hits slow the creep they strike."),
    "SlowMul": ("Slow Duration", "Slowed creeps stay slow longer."),
    "AddCoin50Kill": ("Bounty", "Defeated creeps pay a bounty in gold."),
    "moveSpd": ("Thrusters", "The unit crosses the field faster."),
    "CoinPerTime": ("Salvage", "The unit salvages gold as the battle goes on."),
    "AddLife100kill": ("Repair", "The base is repaired as creeps fall."),
    "SkillActive": ("Active Skill", "The unit's active skill grows stronger."),
    "HpUp": ("Hull", "The unit's hull takes more damage."),
    "AoeRange": ("Blast Radius", "Explosions reach further."),
    "BuffDmgInRange": ("Damage Aura", "Towers near the unit hit harder."),
    "BuffAttSpdInRange": ("Speed Aura", "Towers near the unit fire more often."),
}

# The tower abilities' names on the tower screen.
TOWER_ABILITY_NAMES = {
    "Atk": "Attack", "CritDmg": "Critical Damage", "CritChance": "Critical Chance",
    "Range": "Range", "GoldValue": "Gold Yield", "GoldTime": "Mining Time",
    "Cooldown": "Cooldown", "AtkSpd": "Attack Speed", "StunTime": "Stun Time",
    "StunChance": "Stun Chance", "NumTarget": "Targets", "SlowTime": "Slow Time",
    "SlowMul": "Slow Power", "DamageOverTime": "Burn Damage", "BuildTime": "Build Time",
    "DoubleCoin": "Double Gold", "PowerBuff": "Power Boost", "CritDmgBuff": "Critical Boost",
}

# The hangar sells 40 levels of every ship, drone and pilot ability.
UNIT_ABILITY_MAX_LEVEL = 40


def read_tower_table():
    """Every tower of the battle's tower table, in its order: (template name, UnitTower fields)."""
    table = json.loads((CONTENT / "DB" / "TowerDB.json").read_text())
    templates = {}
    for path in sorted((CONTENT / "templates").glob("*.json")):
        for template in json.loads(path.read_text()).get("templates", []):
            for component in template.get("components", []):
                if component.get("type") == "UnitTower":
                    templates[template["name"]] = component.get("fields", {})
    return [(ref.lstrip("@"), templates[ref.lstrip("@")]) for ref in table["towerList"]]


def read_battle_towers():
    """The hangar's towers in the battle's table order: (template name, UnitTower fields).

    Only first-tier towers with a configuration index are collected in the hangar; branch
    towers and battle-only towers keep TowerDBID -1 or a higher TowerLevel."""
    table = json.loads((CONTENT / "DB" / "TowerDB.json").read_text())
    templates = {}
    for path in sorted((CONTENT / "templates").glob("*.json")):
        for template in json.loads(path.read_text()).get("templates", []):
            for component in template.get("components", []):
                if component.get("type") == "UnitTower":
                    templates[template["name"]] = component.get("fields", {})
    towers = []
    for ref in table["towerList"]:
        name = ref.lstrip("@")
        fields = templates[name]
        if fields.get("TowerLevel", 0) == 1 and fields.get("TowerDBID", -1) >= 0:
            towers.append((name, fields))
    return towers


def base_stats(type_code, name, unit_id, values):
    record = {"TowerType": type_code, "TowerName": name, "TowerID": unit_id, "TowerLevel": 1}
    record.update({k: float_text(v) if isinstance(v, float) else v for k, v in values.items()})
    return record


def tower_slot(kind, k):
    cap, step, start, percent, up = TUNING[kind]
    scale = 100.0 if percent else 1.0
    return {
        "NameAb": kind,
        "AbSprite": "ability_" + kind.lower(),
        "_ability": AT[kind],
        "UnlockRank": SLOT_UNLOCK_RANKS[k],
        "Maxlevel": cap,
        "StartValue": float_text(start / scale),
        "increment": float_text(step / scale),
        "isPercent": percent,
        "IsUp": up,
        "IsUseToUpgrade": False,
        "PriceRank": k,
        "startPrice": 500,
    }


def unit_slot(kind, unlock_rank, rng, tower_buff_id=-1):
    label, detail = SHIP_ABILITY_TEXT[kind]
    slot = {
        "StringNameAb": kind,
        "_SpaceShipAbilityType": ST[kind],
        "AbilityName": label,
        "AbilityID": ST[kind],
        "TowerBuffID": tower_buff_id,
        "ActiveSkillID": rng.randrange(0, 22) if kind == "SkillActive" else -1,
        "AbilitySprite": "ship_ability_" + kind.lower(),
        "UnlockRank": unlock_rank,
        "MaxLevel": UNIT_ABILITY_MAX_LEVEL,
        "StartPrice": 500.0,
        "StepPrice": 350.0,
        "IsLocked": unlock_rank > 0,
        "StartValue": 0.05,
        "Increment": 0.01,
        "DetailInfo": detail,
        "DetailIncrement": "+1% per level",
    }
    if kind == "BuffAttSpdInRange":
        # The aura's factor is the support ship's cooldown factor times (1 + the total): a
        # growing total would slow the towers, so this aura keeps the ship's own strength.
        slot.update(StartValue=0.0, Increment=0.0, DetailIncrement="fixed")
    return slot


# The battle's effects whose strength the tower records carry: the cryo slow and the power
# relay's damage boost.
SLOW_EFFECT = (0, 2.0, 0.6)  # effect id, seconds, speed factor
POWER_EFFECT = (4, 1.25)     # effect id, damage factor
# Campaign towers hit harder than the templates' own values, which the test roads keep.
TOWER_DAMAGE_FACTOR = 8.0


def tower_record(name, fields, level):
    """The designer base of one level of a tower template, from the template's own stats."""
    stats = fields.get("statsList", [{}])[level]
    first = lambda key: (stats.get(key) or [0])[0]
    values = {
        "Hp": stats.get("hp", 10), "BuyPrice": first("cost"), "SellPrice": first("sellValue"),
        "BuildTime": stats.get("buildDuration", 1),
        "DamageMin": stats.get("damageMin", 0) * TOWER_DAMAGE_FACTOR,
        "DamageMax": stats.get("damageMax", 0) * TOWER_DAMAGE_FACTOR,
        "AttackRange": stats.get("attackRange", 0), "AoeExplosionRange": stats.get("aoeRange", 0),
        "Cooldown": stats.get("cooldown", 0), "CritChance": stats.get("critChance", 0),
        "CritDamage": stats.get("critMultiplier", 0),
        "AoeDamageMin": stats.get("damageMin_AOE", 0) * TOWER_DAMAGE_FACTOR,
        "AoeDamageMax": stats.get("damageMax_AOE", 0) * TOWER_DAMAGE_FACTOR,
        "AoeShootRange": stats.get("attackRange_AOE", 0), "AoeCooldown": stats.get("cooldown_AOE", 0),
        "CoinGain": first("rscGain"), "CoinCooldown": stats.get("cooldown_Rsc", 0),
        "SupportAttackRange": stats.get("attackRange_Support", 0),
    }
    if SLOW_EFFECT[0] in stats.get("effectOnHitIDList", []):
        values.update(SlowChance=1, SlowTime=SLOW_EFFECT[1], SlowMul=SLOW_EFFECT[2])
    if POWER_EFFECT[0] in stats.get("effectOnHitIDList_Support", []):
        values["DamageBuff"] = POWER_EFFECT[1]
    record = {"TowerType": 0, "TowerName": fields.get("unitName", name),
              "TowerID": fields.get("TowerID", 0), "TowerLevel": fields.get("TowerLevel", 1) + level}
    for key, value in values.items():
        if value:
            record[key] = float_text(float(value))
    record["TargetCount"] = fields.get("targetCountPerAttack", 1)
    return record


def towers_table(battle_towers, table):
    units = []
    for i, (template, fields) in enumerate(battle_towers):
        units.append({
            "templateName": template,
            "prefabID": fields.get("prefabID", i),
            "unitName": fields.get("unitName", template),
            "icon": fields.get("icon", ""),
            "desp": fields.get("desp", ""),
            "TowerID": i,
            "TowerDBID": i,  # the numbering tool: a tower's position in the tower table
            "TowerLevel": 1,
            "MaxRank": 8,
            "TowerPrice": TOWER_GEM_PRICES[i] if i < len(TOWER_GEM_PRICES) else 1500,
            "PriceRank": i // 2,
            "UnLockChap": 0,
            "LockSprite": "lock_" + fields.get("icon", template),
            "AllAbilityType": [tower_slot(kind, k) for k, kind in enumerate(TOWER_SLOTS[i])],
            "isSupport": i == 4,
        })
    # One record per tower of the tower table, at its position (the hangar's towers first, so
    # entry i is tower i of AllTowerLv1), then the further levels of the hangar's towers.
    stats = [tower_record(name, fields, 0) for name, fields in table]
    for name, fields in battle_towers:
        for level in range(1, len(fields.get("statsList", [{}]))):
            stats.append(tower_record(name, fields, level))
    return {"AllTowerLv1": units, "AllTowerLv1_4": units, "DataTowers": stats}


def ships_table(rng):
    units, stats = [], []
    for i, (name, price, chapter, values, support) in enumerate(SHIPS):
        slots = []
        for kind, rank in SHIP_SLOTS[i]:
            slots.append(unit_slot(kind, rank, rng,
                                   tower_buff_id=(i + 1) % 6 if kind.startswith("Tower") else -1))
        units.append({
            "templateName": "Spaceship%d" % i, "prefabID": 100 + i, "unitName": name,
            "icon": "ship_%d" % i, "desp": name + ", a fleet spaceship",
            "TowerID": i, "TowerDBID": -1, "MaxRank": 8, "TowerPrice": price,
            "PriceRank": i, "UnLockChap": chapter, "LockSprite": "lock_ship_%d" % i,
            "ListAbilityUse": slots, "IsSpaceship": True, "isSupport": support,
            "SpaceShipID": i,
        })
        stats.append(base_stats(1, name, i, {k: float(v) for k, v in values.items()}))
    return {"AllSpaceship": units, "DataSpaceships": stats}


def drones_table(rng):
    units, stats = [], []
    for i, (name, price, chapter, values) in enumerate(DRONES):
        slots = [unit_slot(kind, rank, rng, tower_buff_id=i + 1 if kind.startswith("Tower") else -1)
                 for kind, rank in DRONE_SLOTS[i]]
        units.append({
            "templateName": "Drone%d" % i, "prefabID": 200 + i, "unitName": name,
            "icon": "drone_%d" % i, "desp": name + ", a support drone",
            "TowerID": i, "TowerDBID": -1, "MaxRank": 8, "TowerPrice": price,
            "PriceRank": i, "UnLockChap": chapter, "LockSprite": "lock_drone_%d" % i,
            "ListAbilityUse": slots, "IsDrone": True, "DroneID": i,
        })
        stats.append(base_stats(2, name, i, {k: float(v) for k, v in values.items()}))
    return {"AllDrone": units, "DataDrones": stats}


def pilots_table(rng):
    pilots = []
    for i, (name, chapter, price, start, step) in enumerate(PILOTS):
        pilots.append({
            "PilotName": name, "PilotID": i,
            "ImageSprite": "pilot_%d" % i,  # the picture fill tool: picture i for pilot i
            "LockSprite": "lock_pilot_%d" % i, "Level": 0, "UniqueRank": 0.0,
            "StartUpPrice": 1250, "PriceRank": i, "MaxRank": 8, "UnLockChap": chapter,
            "PilotPrice": price, "StattValue": float_text(start), "increment": float_text(step),
            "ListAbilityUse": [unit_slot(kind, rank, rng) for kind, rank in PILOT_SLOTS],
        })
    return {"AllPillot": pilots}


def abilities_table(rng):
    tower = [{"_abilityType": i, "AbilityName": TOWER_ABILITY_NAMES[name],
              "AbilitySprite": "ability_" + name.lower(),
              "StartValue": 0.05, "Increment": 0.01} for i, name in enumerate(ABILITY_TYPES)]
    ships = [unit_slot(kind, 0, rng) for kind in SHIP_ABILITY_TYPES]
    for entry in ships:
        entry["IsLocked"] = False
    return {"RscAbilitys": tower, "AllspaceshipAbility": ships}


RESOURCES = [
    ("Coins", "Coins", "Spent on levels and upgrades"),
    ("Gems", "Gems", "Buys towers, ships and chests"),
    ("GalaxyTicket", "Galaxy Ticket", "Enters a galaxy run"),
    ("PlayEnergy", "Energy", "Powers battles"),
    ("WarPoint", "War Points", "Earned in battles"),
    ("SpinNum", "Lucky Spins", "Turns of the lucky spin"),
    ("ProFragmentTower", "Tower Pro Fragments", "Ranks up towers"),
    ("ProFragmentSpaceShip", "Ship Pro Fragments", "Ranks up spaceships"),
    ("ProFragmentDrone", "Drone Pro Fragments", "Ranks up drones"),
    ("ProFragmentPilot", "Pilot Pro Fragments", "Ranks up pilots"),
    ("AbilityUpPoint", "Ability Points", "Upgrades abilities"),
    ("StartPowerUp1", "Attack Booster", "More attack for one battle"),
    ("StartPowerUp2", "Speed Booster", "Faster attacks for one battle"),
    ("StartPowerUp3", "Gold Booster", "More starting gold for one battle"),
    ("StartPowerUp4", "Life Booster", "More lives for one battle"),
    ("DivaAngel", "Diva", "A companion who fights at her wave"),
    ("Heart", "Hearts", "Levels up Divas"),
]


def resources_table():
    rows = []
    for i, (key, name, detail) in enumerate(RESOURCES):
        rows.append({"Name": key, "_type": i, "ReourceID": i, "Value": 0, "ResourceName": name,
                     "ResourceImageOne": "res_" + key.lower(), "ResourceImageTwo": "res_" + key.lower() + "_big",
                     "Detail1": detail, "Detail2": ""})
    return {"ListResourceInfo": rows}


# --------------------------------------------------------------------------------------------
# Output.


def dump_entry(entry):
    """An entry on one line, except a nested list of records (a chapter's levels): one per line."""
    nested = [k for k, v in entry.items() if isinstance(v, list) and v and isinstance(v[0], dict)
              and any(isinstance(x, list) for x in v[0].values())]
    if not nested:
        return json.dumps(entry, separators=(", ", ": "))
    parts = []
    for key, value in entry.items():
        if key in nested:
            inner = (",\n      ").join(json.dumps(x, separators=(", ", ": ")) for x in value)
            parts.append("%s: [\n      %s\n    ]" % (json.dumps(key), inner))
        else:
            parts.append("%s: %s" % (json.dumps(key), json.dumps(value, separators=(", ", ": "))))
    return "{" + ", ".join(parts) + "}"


def dump(document):
    """One key per line, one list entry per line: readable diffs, moderate size."""
    lines = ["{"]
    keys = list(document.keys())
    for k, key in enumerate(keys):
        value = document[key]
        tail = "," if k + 1 < len(keys) else ""
        if isinstance(value, list) and value and isinstance(value[0], dict):
            lines.append("  %s: [" % json.dumps(key))
            for i, entry in enumerate(value):
                comma = "," if i + 1 < len(value) else ""
                lines.append("    " + dump_entry(entry) + comma)
            lines.append("  ]" + tail)
        else:
            lines.append("  %s: %s%s" % (json.dumps(key), json.dumps(value), tail))
    lines.append("}")
    return "\n".join(lines) + "\n"


def all_files():
    rng = random.Random(SEED)
    chapters, total_gold = campaign(CHAPTERS, rng)
    files = {
        "Campaign.json": {"TotalLevelGenerator": CHAPTERS, "SubwaveCount": 10,
                          "CampaignChapterInfo": chapters},
        "Towers.json": towers_table(read_battle_towers(), read_tower_table()),
        "Spaceships.json": ships_table(rng),
        "Drones.json": drones_table(rng),
        "Pilots.json": pilots_table(rng),
        "Abilities.json": abilities_table(rng),
        "Resources.json": resources_table(),
    }
    return files, total_gold


def selftest():
    rng = random.Random(1)
    chapters, _ = campaign(40, rng)
    assert len(chapters) == 40
    first = chapters[0]["CampainLevelInfos"][0]
    assert first["levelUniqueID"] == 1 and first["TotalWave"] == 10
    assert first["StartShield"] == 5 and first["StartAtk"] == 2
    assert [r["GoldReward"] for r in first["ListCampaignReward"]] == [440, 537, 634]
    assert [r["DiamondReward"] for r in first["ListCampaignReward"]] == [5, 10, 15]
    backgrounds = [lv["GameBgID"] for ch in chapters for lv in ch["CampainLevelInfos"]]
    assert backgrounds[:9] == [0, 0, 0, 0, 1, 1, 1, 1, 2] and backgrounds[84] == 0
    assert max(backgrounds) == 20
    print("campaign formulas: ok")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--selftest", action="store_true")
    args = parser.parse_args()
    if args.selftest:
        selftest()
        return 0
    files, total_gold = all_files()
    stale = []
    CONFIG.mkdir(parents=True, exist_ok=True)
    for name, document in files.items():
        path = CONFIG / name
        text = dump(document)
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(name)
        else:
            path.write_text(text)
    if args.check:
        if stale:
            print("out of date: " + ", ".join(stale), file=sys.stderr)
            return 1
        print("content/config is up to date")
        return 0
    print("Tong Gold:%g" % total_gold)
    print("wrote " + ", ".join(sorted(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
