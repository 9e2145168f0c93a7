#!/usr/bin/env python3
"""Plays every campaign level with the built-in player and writes the table of results.

    scripts/campaign_table.py [--binary PATH] [--jobs N] [--levels 1-1,3-10,...]
    scripts/campaign_table.py [--binary PATH] --maxed-profile DIR

Each of the 600 levels is played headless with --autoplay and --seed 1 on two profiles: the
first-run profile (what a new player has: towers 0-3 in the line-up, ship 0, no drone, no pilot)
and a profile that owns every tower, ship, drone and pilot at the highest rank, level and
ability levels, with the last of each equipped and six towers in the line-up. Every level starts
from a fresh copy of its profile, so no result depends on another level (nothing is booked
between them). The table goes to scripts/campaign_results.md: per level the result (won or
lost), the lives left and the game time of each profile, with the counts of levels won at the
top. The CI test of the campaign (tests/app/campaign_test.cpp) plays the first and last level of
every chapter on the first-run profile and compares what it sees with this table.

--levels plays only the levels listed and prints their rows instead of writing the table.
--maxed-profile writes the profile that owns everything into the data folder DIR and plays
nothing (README's picture of level 3-5 is played on it).
"""

import argparse
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CONFIG = ROOT / "content" / "config"
OUT = ROOT / "scripts" / "campaign_results.md"
CHAPTERS = 60
LEVELS = 10
SEED = 1
SUMMARY = re.compile(r"^result=(\w+) waves=(\d+)/(\d+) lives=(\d+)/(\d+) killed=(\d+) "
                     r"resources=\[[\d,]*\] time=([\d.]+)$")


def default_binary():
    for build in ("release", "test"):
        path = ROOT / "build" / build / "nebula-guard"
        if path.exists():
            return path
    return ROOT / "build" / "test" / "nebula-guard"


def run_level(binary, data_dir, level):
    result = subprocess.run(
        [str(binary), "--headless", "--data-dir", str(data_dir), "--level", level,
         "--autoplay", "--seed", str(SEED)],
        capture_output=True, text=True, timeout=600)
    line = result.stdout.strip().splitlines()[-1] if result.stdout.strip() else ""
    match = SUMMARY.match(line)
    if match is None:
        raise SystemExit("level %s: no summary line (exit %d): %s %s" %
                         (level, result.returncode, line, result.stderr[-500:]))
    return {"result": match.group(1), "lives": int(match.group(4)),
            "time": float(match.group(7))}


def first_run_profile(binary, folder):
    """A data folder with the profile a new player starts with."""
    subprocess.run([str(binary), "--headless", "--data-dir", str(folder), "--frames", "1"],
                   capture_output=True, check=True, timeout=120)
    return folder / "save.db"


def maxed_profile(binary, folder):
    """The first-run profile with every unit owned at its highest rank and levels."""
    db = first_run_profile(binary, folder)
    towers = json.loads((CONFIG / "Towers.json").read_text())["AllTowerLv1"]
    ships = json.loads((CONFIG / "Spaceships.json").read_text())["AllSpaceship"]
    drones = json.loads((CONFIG / "Drones.json").read_text())["AllDrone"]
    pilots = json.loads((CONFIG / "Pilots.json").read_text())["AllPillot"]
    top_level = 20  # the level cap of the highest rank
    connection = sqlite3.connect(db)
    (text,) = connection.execute("SELECT value FROM entries WHERE key = 'UserData'").fetchone()
    profile = json.loads(text)
    for i, record in enumerate(profile["AllTowerInfo"]):
        design = towers[i]
        record.update(IsActive=True, RankLevel=design["MaxRank"], TotalLevel=top_level,
                      CurrentTowerLevel=top_level)
        for k, ability in enumerate(record.get("TowerAbilities") or []):
            ability["AbilityLevel"] = design["AllAbilityType"][k]["Maxlevel"]
            ability["IsLocked"] = False
    for key, designs in (("allSpaceShipInfos", ships), ("allDroneInfos", drones),
                         ("allPilotInfos", pilots)):
        records = profile[key]
        for i, record in enumerate(records):
            slots = designs[i]["ListAbilityUse"]
            record.update(IsActive=True, IsUsed=i == len(records) - 1,
                          RankLevel=designs[i]["MaxRank"], TotalLevel=top_level,
                          AbilityLevel=[slot["MaxLevel"] for slot in slots])
    profile["ListTowerUsed"] = list(range(min(6, len(towers))))
    connection.execute("UPDATE entries SET value = ? WHERE key = 'UserData'",
                       (json.dumps(profile, separators=(",", ":")),))
    connection.commit()
    connection.close()
    return db


def play(binary, profile_db, level, scratch):
    folder = Path(tempfile.mkdtemp(dir=scratch))
    try:
        shutil.copy(profile_db, folder / "save.db")
        return run_level(binary, folder, level)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def cell(entry):
    return "%s %d %.0fs" % (entry["result"], entry["lives"], entry["time"])


def table(levels, results):
    won = {name: sum(1 for level in levels if results[name][level]["result"] == "won")
           for name in results}
    lines = [
        "# Campaign results",
        "",
        "Written by `scripts/campaign_table.py`: every level played headless with `--autoplay`",
        "and `--seed %d`. Each cell: result, lives left, game time." % SEED,
        "",
        "- first-run profile: %d of %d levels won" % (won["first"], len(levels)),
        "- everything owned at the highest level: %d of %d levels won" % (won["maxed"],
                                                                         len(levels)),
        "",
        "| level | first-run profile | everything owned, highest level |",
        "|---|---|---|",
    ]
    for level in levels:
        lines.append("| %s | %s | %s |" % (level, cell(results["first"][level]),
                                          cell(results["maxed"][level])))
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=Path, default=None)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--levels", default="")
    parser.add_argument("--maxed-profile", type=Path, default=None)
    args = parser.parse_args()
    binary = args.binary or default_binary()
    if not binary.exists():
        raise SystemExit("no game binary at %s (build it, or give --binary)" % binary)
    if args.maxed_profile:
        args.maxed_profile.mkdir(parents=True, exist_ok=True)
        if (args.maxed_profile / "save.db").exists():
            raise SystemExit("%s already holds a profile" % args.maxed_profile)
        maxed_profile(binary, args.maxed_profile)
        print("wrote %s" % (args.maxed_profile / "save.db"))
        return 0
    if args.levels:
        levels = args.levels.split(",")
    else:
        levels = ["%d-%d" % (c, l) for c in range(1, CHAPTERS + 1) for l in range(1, LEVELS + 1)]
    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        (scratch / "first").mkdir()
        (scratch / "maxed").mkdir()
        profiles = {"first": first_run_profile(binary, scratch / "first"),
                    "maxed": maxed_profile(binary, scratch / "maxed")}
        results = {name: {} for name in profiles}
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            jobs = {(name, level): pool.submit(play, binary, db, level, scratch)
                    for name, db in profiles.items() for level in levels}
            for (name, level), job in jobs.items():
                results[name][level] = job.result()
    if args.levels:
        for level in levels:
            print("%s  first-run: %s  maxed: %s" % (level, cell(results["first"][level]),
                                                    cell(results["maxed"][level])))
        return 0
    OUT.write_text(table(levels, results))
    print("wrote %s" % OUT.relative_to(ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
