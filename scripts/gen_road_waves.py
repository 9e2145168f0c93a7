#!/usr/bin/env python3
"""Writes the wave list ("waves", the last key) of each road file under content/roads/.

    scripts/gen_road_waves.py          write the files
    scripts/gen_road_waves.py --check  fail when a committed file differs from what would be written

Each road gets ten waves. A wave is a list of groups (creep, count, spacing, delay, start path);
the groups' strength grows with the wave number through the spawner's multiplier (HP and shield
times 1 + HP_GROWTH x wave), and every wave pays GAIN_BASE + GAIN_GROWTH x wave gold when it is
cleared, so towers bought early pay for their upgrades later. Every creep family appears on every
road; the flying, tower-hunting and spawning creeps come only after the player has had a few
waves to build.
"""

import argparse
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ROADS = ROOT / "content" / "roads"
CREEPS = ROOT / "content" / "templates" / "creeps.json"

HP_GROWTH = 0.1
GAIN_BASE = 70
GAIN_GROWTH = 12
TIME_TO_NEXT_WAVE = 10

# (creep, count, spacing, delay[, path]) per group; one list per wave.
STRAIGHT_RUN = [
    [("Scout", 6, 1.0, 0)],
    [("Crawler", 7, 1.2, 0)],
    [("Scout", 6, 0.8, 0), ("Crawler", 4, 1.2, 4)],
    [("Brute", 3, 2.5, 0), ("Scout", 6, 0.7, 5)],
    [("Wasp", 5, 1.5, 0), ("Crawler", 8, 1.0, 2)],
    [("Warden", 2, 3.0, 0), ("Crawler", 8, 1.0, 1)],
    [("Pulsar", 2, 3.0, 0), ("Brute", 4, 2.0, 2)],
    [("Hive", 2, 4.0, 0), ("Scout", 12, 0.6, 3)],
    [("Titan", 1, 1.0, 0), ("Warden", 2, 2.0, 1), ("Brute", 4, 2.0, 3)],
    [("Titan", 2, 4.0, 0), ("Hive", 1, 1.0, 2), ("Pulsar", 2, 2.5, 4), ("Wasp", 5, 1.0, 6)],
]

# The fork sends each group down the left or the right branch at random.
FORKED_VALLEY = [
    [("Crawler", 6, 1.2, 0)],
    [("Scout", 12, 0.8, 0)],
    [("Wasp", 5, 1.5, 0), ("Scout", 6, 0.8, 3)],
    [("Brute", 3, 2.5, 0), ("Crawler", 5, 1.0, 4)],
    [("Warden", 2, 2.0, 0), ("Brute", 3, 2.0, 1), ("Scout", 2, 0.8, 4)],
    [("Pulsar", 3, 3.0, 0), ("Wasp", 6, 1.2, 2), ("Crawler", 4, 1.0, 4)],
    [("Hive", 2, 4.0, 0), ("Crawler", 6, 1.0, 2)],
    [("Titan", 1, 1.0, 0), ("Scout", 10, 0.6, 2), ("Brute", 1, 1.0, 5)],
    [("Hive", 2, 5.0, 0), ("Warden", 2, 2.0, 2), ("Brute", 3, 2.0, 4)],
    [("Titan", 2, 4.0, 0), ("Pulsar", 2, 2.5, 2), ("Wasp", 6, 1.0, 4), ("Crawler", 6, 0.8, 6)],
]

# Two loops: creeps circle until they are destroyed and every lap costs lives, so the groups are
# small and every group names its loop.
ORBIT_YARD = [
    [("Scout", 3, 1.5, 0, "Ring")],
    [("Crawler", 2, 2.0, 0, "Ring"), ("Crawler", 2, 2.0, 1, "Orbit")],
    [("Scout", 3, 1.2, 0, "Orbit"), ("Wasp", 3, 2.0, 2, "Ring")],
    [("Brute", 2, 3.0, 0, "Ring"), ("Scout", 3, 1.2, 3, "Orbit")],
    [("Warden", 1, 1.0, 0, "Orbit"), ("Crawler", 4, 1.5, 1, "Orbit"), ("Scout", 2, 1.0, 3, "Ring")],
    [("Pulsar", 1, 1.0, 0, "Ring"), ("Brute", 2, 3.0, 2, "Orbit")],
    [("Hive", 1, 1.0, 0, "Ring"), ("Wasp", 4, 1.5, 2, "Orbit"), ("Scout", 2, 1.0, 4, "Ring")],
    [("Titan", 1, 1.0, 0, "Ring"), ("Scout", 4, 1.0, 2, "Orbit")],
    [("Warden", 1, 1.0, 0, "Ring"), ("Brute", 2, 2.5, 1, "Ring"), ("Hive", 1, 1.0, 3, "Orbit")],
    [("Titan", 1, 1.0, 0, "Orbit"), ("Pulsar", 1, 1.0, 2, "Ring"), ("Wasp", 3, 1.5, 4, "Ring")],
]

WAVES = {"road_01.json": STRAIGHT_RUN, "road_02.json": FORKED_VALLEY, "road_03.json": ORBIT_YARD}


def creep_strength():
    """HP plus shield of each creep template's first level, by creep name without "Creep"."""
    strength = {}
    for template in json.loads(CREEPS.read_text())["templates"]:
        for component in template.get("components", []):
            if component.get("type") == "UnitCreep":
                stats = component["fields"]["statsList"][0]
                strength[template["name"][len("Creep"):]] = stats.get("hp", 0) + stats.get("sh", 0)
    return strength


def check_growth(name, waves):
    """Every wave carries at least the HP and shield of the one before it."""
    strength = creep_strength()
    last = 0.0
    for i, groups in enumerate(waves):
        total = sum(entry[1] * strength[entry[0]] for entry in groups) * (1 + HP_GROWTH * i)
        if total < last:
            raise SystemExit(f"{name}: wave {i} is weaker than wave {i - 1}")
        last = total


def group(entry, wave_index):
    creep, count, spacing, delay = entry[:4]
    out = {"prefab": "@Creep" + creep, "delay": delay, "spawnCount": count, "spacing": spacing}
    if len(entry) > 4:
        out["path"] = entry[4]
    growth = round(1 + HP_GROWTH * wave_index, 2)
    if growth != 1:
        out["HP"] = growth
        out["SH"] = growth
    return out


def wave(groups, wave_index):
    return {"timeToNextWave": TIME_TO_NEXT_WAVE,
            "rscGainOnCleared": [GAIN_BASE + GAIN_GROWTH * wave_index],
            "subWaveList": [group(entry, wave_index) for entry in groups]}


def waves_text(waves):
    lines = [json.dumps(wave(groups, i), separators=(", ", ": ")) for i, groups in enumerate(waves)]
    return '  "waves": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n"


def road_text(path, waves):
    text = path.read_text()
    cut = text.find(',\n  "waves":')
    body = text[:cut] if cut >= 0 else text.rstrip()[:-1].rstrip()
    return body + ",\n" + waves_text(waves)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    for name, waves in WAVES.items():
        check_growth(name, waves)
        path = ROADS / name
        text = road_text(path, waves)
        json.loads(text)
        if args.check:
            if path.read_text() != text:
                stale.append(name)
        else:
            path.write_text(text)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
