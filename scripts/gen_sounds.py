#!/usr/bin/env python3
"""Synthesises every sound the game plays into content/audio/.

    scripts/gen_sounds.py            write the clips, the two music loops and audio/mix.json
    scripts/gen_sounds.py --check    fail when a committed file differs from what would be written
    scripts/gen_sounds.py --only N   write only the clips whose name contains N (for listening)

The clip names come from the code and the design data: every constant of src/data/key_audio.h,
the battle sound manager's slots in the scenes, the shot, unit and ability sound fields of the
templates and tables. Each name has a recipe below: a family (click, chime, laser, gun, boom,
...) and its parameters; a name without one stops the script, so no sound the game plays is
left to the fallback tone. Effects are 22.05 kHz mono 16-bit WAV; the music loops (about a
minute each, seamless) are IMA ADPCM WAV, a quarter of the size. audio/mix.json gives each clip
its voice limit and volume, so forty towers firing stay clean.
"""

import argparse
import json
import math
import multiprocessing
import random
import re
import sys
from pathlib import Path

import sound_synth as s
from sound_synth import RATE, note

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
# Folders of content/audio that other scripts fill.
FOREIGN = ("diva/",)
AUDIO = CONTENT / "audio"


# --------------------------------------------------------------------------------------------
# Families. Each returns samples; `seed` makes its noise its own.


def click(pitch=1800.0, dur=0.05, body=0.5, seed=1):
    """An interface tick: a short pitched blip with a touch of noise."""
    tone = s.osc("sine", (pitch * 1.25, pitch), dur)
    over = s.osc("sine", (pitch * 2.5, pitch * 2.0), dur)
    hiss = s.highpass(s.noise(dur, seed), 3000)
    x = s.mix((tone, 1.0), (over, 0.3 * body), (hiss, 0.15))
    return s.times(x, s.env_ad(len(x), 0.001, dur * 0.9, curve=6.0))


def chime(notes, step=0.08, ring=0.5, bright=0.5, wave="sine", seed=2):
    """Bell-like notes one after another: rewards, stars, confirmations."""
    total = step * (len(notes) - 1) + ring
    out = s.silence(total)
    for k, name in enumerate(notes):
        f = note(name) if isinstance(name, str) else name
        n = s.n_samples(ring)
        partials = [(1.0, 1.0), (2.0, 0.35 * bright), (3.01, 0.18 * bright), (4.2, 0.08 * bright)]
        voice = [0.0] * n
        for ratio, gain in partials:
            tone = s.osc(wave if ratio == 1.0 else "sine", f * ratio, ring)
            env = s.env_ad(n, 0.002, ring / (1.0 + ratio * 0.6), curve=5.0)
            for i in range(n):
                voice[i] += tone[i] * env[i] * gain
        s.place(out, voice, step * k, 1.0)
    return out


def coin(low="B5", high="E6", seed=3):
    a = s.osc("square", note(low), 0.07, duty=0.25)
    b = s.osc("square", note(high), 0.35, duty=0.25)
    x = s.silence(0.42)
    s.place(x, s.times(a, s.env_ad(len(a), 0.001, 0.07, curve=1.0)), 0.0)
    s.place(x, s.times(b, s.env_ad(len(b), 0.001, 0.35, curve=4.0)), 0.07)
    return s.lowpass(x, 6000)


def laser(f0=1800.0, f1=300.0, dur=0.22, wave="saw", grit=0.2, cutoff=5000.0, seed=4):
    """A falling zap: energy weapons."""
    tone = s.osc(wave, (f0, f1), dur)
    sub = s.osc("sine", (f0 * 0.5, f1 * 0.5), dur)
    hiss = s.highpass(s.noise(dur, seed), 2500)
    x = s.mix((tone, 0.7), (sub, 0.4), (hiss, grit))
    x = s.lowpass(x, (cutoff, cutoff * 0.35))
    return s.times(x, s.env_ad(len(x), 0.002, dur, curve=3.5))


def gun(body=110.0, dur=0.18, tone=0.6, bright=3500.0, crack=0.6, seed=5):
    """A kinetic shot: a crack of noise over a falling thump."""
    thump = s.osc("sine", (body * 2.6, body), dur)
    thump = s.times(thump, s.env_ad(len(thump), 0.001, dur * 0.8, curve=5.0))
    burst = s.lowpass(s.noise(dur, seed), (bright, bright * 0.25))
    burst = s.times(burst, s.env_ad(len(burst), 0.0005, dur, curve=6.0))
    snap = s.highpass(s.noise(0.02, seed + 1), 4000)
    snap = s.times(snap, s.env_ad(len(snap), 0.0002, 0.02, curve=4.0))
    x = s.mix((thump, tone), (burst, 0.9), (snap, crack))
    return s.soft_clip(x, 1.4)


def boom(dur=0.9, cutoff=900.0, sub=55.0, rumble=0.8, crackles=0.25, seed=6):
    """An explosion: low noise with a long fall, a sub-bass drop and crackling debris."""
    body = s.lowpass(s.lowpass(s.noise(dur, seed), (cutoff, cutoff * 0.2)), cutoff * 1.2)
    body = s.times(body, s.env_ad(len(body), 0.003, dur, curve=4.0))
    drop = s.osc("sine", (sub * 2.2, sub * 0.6), dur * 0.7)
    drop = s.times(drop, s.env_ad(len(drop), 0.002, dur * 0.7, curve=4.5))
    bits = s.highpass(s.crackle(dur, seed + 1, 0.01), 1500)
    bits = s.times(bits, s.env_ad(len(bits), 0.05, dur, curve=3.0))
    x = s.mix((body, 2.2), (drop, rumble), (bits, crackles))
    return s.soft_clip(x, 1.6)


def whoosh(dur=0.6, f0=400.0, f1=3000.0, q=3.0, seed=7):
    """Air moving: a swept band of noise."""
    x = s.resonant(s.noise(dur, seed), (f0, f1), q, mode="band")
    return s.times(x, s.env_adsr(len(x), dur * 0.35, dur * 0.2, 0.6, dur * 0.45))


def buzz(freq=110.0, pulses=2, length=0.12, gap=0.06, seed=8):
    """A refusal: low square pulses."""
    total = pulses * (length + gap)
    out = s.silence(total)
    for k in range(pulses):
        tone = s.mix((s.osc("square", freq, length, duty=0.4), 0.6),
                     (s.osc("saw", freq * 1.01, length), 0.4))
        tone = s.lowpass(tone, 1400)
        tone = s.times(tone, s.env_adsr(len(tone), 0.004, 0.02, 0.8, 0.03))
        s.place(out, tone, k * (length + gap))
    return out


def rise(f0=300.0, f1=1200.0, dur=0.5, wave="triangle", sparkle=0.4, seed=9):
    """A rising sweep with vibrato and sparkles: upgrades and power-ups."""
    vib = lambda t: (f0 * (f1 / f0) ** t) * (1.0 + 0.02 * math.sin(TAU * 7 * t * dur))
    tone = s.osc(wave, vib, dur)
    tone = s.times(tone, s.env_adsr(len(tone), 0.01, 0.05, 0.8, dur * 0.3))
    glitter = chime([f1 * 1.5, f1 * 2.0, f1 * 2.5], step=dur * 0.22, ring=0.3, bright=0.2)
    out = s.silence(dur + 0.3)
    s.place(out, tone, 0.0, 0.8)
    s.place(out, glitter, dur * 0.3, sparkle)
    return out


def clank(freq=420.0, dur=0.35, metal=1.0, tick=0.6, seed=10):
    """A metal hit: inharmonic partials over a tick of noise."""
    n = s.n_samples(dur)
    out = [0.0] * n
    for ratio, gain in ((1.0, 1.0), (1.48, 0.6), (2.23, 0.45), (3.11, 0.3), (4.7, 0.2)):
        tone = s.osc("sine", freq * ratio, dur)
        env = s.env_ad(n, 0.0005, dur / (0.6 + ratio * 0.5), curve=5.0)
        for i in range(n):
            out[i] += tone[i] * env[i] * gain * metal
    knock = s.lowpass(s.noise(0.03, seed), 2500)
    knock = s.times(knock, s.env_ad(len(knock), 0.0005, 0.03, curve=4.0))
    return s.place(out, knock, 0.0, tick)


def ratchet(clicks=6, spacing=0.05, pitch=900.0, rise_to=1.5, seed=11):
    """A run of mechanical clicks: building, winding, spinning."""
    out = s.silence(clicks * spacing + 0.1)
    for k in range(clicks):
        f = pitch * (1.0 + (rise_to - 1.0) * k / max(1, clicks - 1))
        s.place(out, clank(f, 0.06, 0.5, 0.8, seed + k), k * spacing)
    return out


def ice(freq=2400.0, dur=0.45, seed=12):
    """Frost: high glassy partials that glitter and a crunch of crackle."""
    rng = random.Random(seed)
    out = s.silence(dur)
    for k in range(7):
        f = freq * rng.uniform(0.7, 1.8)
        at = rng.uniform(0.0, dur * 0.5)
        ring = dur - at
        tone = s.osc("sine", f, ring)
        tone = s.times(tone, s.env_ad(len(tone), 0.001, ring, curve=5.0))
        s.place(out, tone, at, 0.35)
    crunch = s.highpass(s.crackle(dur * 0.5, seed + 1, 0.08), 2000)
    crunch = s.times(crunch, s.env_ad(len(crunch), 0.001, dur * 0.5, curve=3.0))
    return s.place(out, crunch, 0.0, 0.6)


def zap(dur=0.3, base=220.0, seed=13):
    """Electricity: a crackling square jumping between pitches."""
    rng = random.Random(seed)
    n = s.n_samples(dur)
    steps = [base * rng.choice((1.0, 1.5, 2.0, 3.0, 0.75)) for _ in range(int(dur * 60) + 1)]
    tone = s.osc("square", lambda t: steps[min(len(steps) - 1, int(t * dur * 60))], dur, duty=0.3)
    fizz = s.highpass(s.noise(dur, seed), 1800)
    x = s.mix((tone, 0.5), (fizz, 0.6))
    x = s.lowpass(x, 7000)
    return s.times(x, s.env_ad(n, 0.002, dur, curve=2.5))


def stinger(notes, step=0.16, hold=0.9, wave="saw", cutoff=2600.0, chord_end=True, seed=14):
    """A short tune: victory and defeat."""
    out = s.silence(step * len(notes) + hold + 0.6)
    for k, name in enumerate(notes):
        f = note(name)
        length = hold if k == len(notes) - 1 else step * 1.6
        voice = s.mix((s.osc(wave, f, length), 0.5), (s.osc(wave, f * 1.005, length), 0.5),
                      (s.osc("sine", f * 0.5, length), 0.4))
        voice = s.lowpass(voice, cutoff)
        voice = s.times(voice, s.env_adsr(len(voice), 0.01, 0.1, 0.7, length * 0.5))
        s.place(out, voice, k * step, 0.6)
    if chord_end:
        root = note(notes[-1])
        pad = s.mix(*[(s.osc("triangle", root * r, hold + 0.4), 0.3) for r in (1.0, 1.26, 1.5)])
        pad = s.times(pad, s.env_adsr(len(pad), 0.05, 0.2, 0.7, 0.5))
        s.place(out, pad, step * (len(notes) - 1), 0.5)
    return s.echo(out, 0.19, 0.3, 0.25)


def spin(ticks=12, start=0.05, end=0.12, pitch=1500.0, seed=15):
    """A wheel: ticks that slow down."""
    t = 0.0
    marks = []
    for k in range(ticks):
        marks.append(t)
        t += start + (end - start) * (k / max(1, ticks - 1)) ** 1.5
    out = s.silence(t + 0.1)
    for k, at in enumerate(marks):
        s.place(out, click(pitch * (1.0 - 0.1 * (k % 2)), 0.03, 0.3, seed + k), at)
    return out


def thud(freq=70.0, dur=0.25, knock=0.5, seed=16):
    """A dull hit: a wooden or armoured impact."""
    body = s.osc("sine", (freq * 2.0, freq), dur)
    body = s.times(body, s.env_ad(len(body), 0.001, dur, curve=6.0))
    tap = s.lowpass(s.noise(0.05, seed), 1800)
    tap = s.times(tap, s.env_ad(len(tap), 0.0005, 0.05, curve=5.0))
    return s.mix((body, 0.9), (tap, knock))


def heal(notes=("C5", "E5", "G5", "C6"), seed=17):
    """A warm, soft rise: repairs and shields."""
    x = chime(notes, step=0.07, ring=0.6, bright=0.25, wave="triangle")
    air = whoosh(0.6, 800, 2500, 2.0, seed)
    return s.mix((x, 1.0), (air, 0.25))


def splat(dur=0.25, pitch=180.0, seed=18):
    """A wet organic burst: creep deaths."""
    gulp = s.osc("sine", (pitch * 1.8, pitch * 0.6), dur)
    gulp = s.times(gulp, s.env_ad(len(gulp), 0.001, dur, curve=5.0))
    squish = s.resonant(s.noise(dur, seed), (1800.0, 400.0), 4.0, mode="band")
    squish = s.times(squish, s.env_ad(len(squish), 0.001, dur, curve=4.0))
    return s.mix((gulp, 0.7), (squish, 0.9))


def robot(dur=0.7, seed=19):
    """A machine breaking down: a falling hum, sparks and a clank."""
    hum = s.osc("saw", (240.0, 60.0), dur)
    hum = s.lowpass(hum, (2200.0, 300.0))
    hum = s.times(hum, s.env_adsr(len(hum), 0.005, 0.1, 0.7, dur * 0.6))
    out = s.mix((hum, 0.6), (zap(dur * 0.6, 330.0, seed), 0.4))
    return s.place(out, clank(300.0, 0.35, 1.0, 0.8, seed + 1), dur * 0.55, 0.7)


TAU = 2.0 * math.pi

# --------------------------------------------------------------------------------------------
# Recipes: name -> (family, parameters, mix). The mix is the clip's own volume (0..1) and how
# many copies may sound at once; a new copy past the limit takes over the oldest one.

UI = {"voices": 2, "volume": 0.7}
SHOT = {"voices": 3, "volume": 0.45}
HIT = {"voices": 3, "volume": 0.4}
BLAST = {"voices": 3, "volume": 0.7}
EVENT = {"voices": 2, "volume": 0.8}
REWARD = {"voices": 3, "volume": 0.7}

RECIPES = {
    # --- Interface
    "MenuUi_touch": (click, dict(pitch=1700, dur=0.05), UI),
    "MenuUi_selectTik": (click, dict(pitch=2300, dur=0.035, body=0.2), UI),
    "MenuUi_game_popup": (chime, dict(notes=["E5", "B5"], step=0.05, ring=0.25, bright=0.3), UI),
    "MenuUi_Present_Click": (click, dict(pitch=1300, dur=0.07, body=0.8), UI),
    "MenuUi_Wrong": (buzz, dict(freq=120, pulses=2), EVENT),
    "MenuUi_fail": (stinger, dict(notes=["E4", "C4"], step=0.18, hold=0.5, wave="square",
                                  cutoff=1200), EVENT),
    "MenuUi_Buy": (chime, dict(notes=["G5", "D6"], step=0.06, ring=0.4), REWARD),
    "MenuUi_Cash": (coin, dict(low="B5", high="E6"), REWARD),
    "MenuUi_Cash2": (coin, dict(low="G5", high="C6"), REWARD),
    "MenuUi_CollectItem": (chime, dict(notes=["C6", "E6", "G6"], step=0.05, ring=0.35), REWARD),
    "MenuUi_BoxItemCollect": (chime, dict(notes=["A5", "C#6", "E6", "A6"], step=0.06, ring=0.4),
                              REWARD),
    "MenuUi_Complete": (chime, dict(notes=["C5", "G5", "C6", "E6"], step=0.09, ring=0.7), REWARD),
    "MenuUi_effect_up": (rise, dict(f0=400, f1=1600, dur=0.6), REWARD),
    "MenuUi_effect_up2": (rise, dict(f0=500, f1=2000, dur=0.45, wave="sine"), REWARD),
    "MenuUi_level_up": (rise, dict(f0=350, f1=1400, dur=0.7, sparkle=0.6), REWARD),
    "MenuUi_GateUp": (ratchet, dict(clicks=5, spacing=0.06, pitch=500, rise_to=1.6), EVENT),
    "MenuUi_loading": (whoosh, dict(dur=0.8, f0=300, f1=1500, q=2.0), UI),
    "MenuUi_Merge": (heal, dict(notes=("D5", "F#5", "A5", "D6")), REWARD),
    "MenuUi_mo_ruong": (ratchet, dict(clicks=4, spacing=0.07, pitch=350, rise_to=1.2), REWARD),
    "MenuUi_ready_up": (rise, dict(f0=250, f1=900, dur=0.35, wave="square"), UI),
    "MenuUi_result": (chime, dict(notes=["G4", "C5", "E5"], step=0.1, ring=0.6), EVENT),
    "MenuUi_OpenSkill1": (rise, dict(f0=600, f1=1800, dur=0.4, wave="sine", sparkle=0.7),
                          REWARD),
    "MenuUi_ShowResult": (chime, dict(notes=["E5", "G5", "B5", "E6"], step=0.08, ring=0.6),
                          EVENT),
    "MenuUi_Spin": (spin, dict(ticks=8, start=0.05, end=0.08), UI),
    "MenuUi_Spin_End": (chime, dict(notes=["G5", "C6"], step=0.08, ring=0.5), REWARD),
    "MenuUi_SpinLong": (spin, dict(ticks=24, start=0.04, end=0.16), UI),
    "MenuUi_Star": (chime, dict(notes=["A6", "E7"], step=0.05, ring=0.5, bright=0.8), REWARD),
    "MenuUi_StartGame": (rise, dict(f0=200, f1=800, dur=0.5, wave="saw", sparkle=0.3), EVENT),
    "MenuUi_Win": (stinger, dict(notes=["C5", "E5", "G5", "C6"], step=0.12, hold=0.8), EVENT),
    "MenuUi_Win_simple": (chime, dict(notes=["C5", "E5", "G5"], step=0.1, ring=0.6), EVENT),
    "SpawnClick": (click, dict(pitch=900, dur=0.08, body=1.0), UI),
    "Spawn fx": (whoosh, dict(dur=0.45, f0=2500, f1=400, q=4.0), EVENT),
    "Warning": (buzz, dict(freq=440, pulses=3, length=0.09, gap=0.07), EVENT),
    "win": (stinger, dict(notes=["G4", "C5", "E5", "G5"], step=0.1, hold=0.7), EVENT),
    "Victory": (stinger, dict(notes=["C5", "E5", "G5", "C6", "E6"], step=0.14, hold=1.2),
                EVENT),
    "Lose": (stinger, dict(notes=["E4", "D#4", "D4", "C#4"], step=0.28, hold=1.2, wave="square",
                           cutoff=900, chord_end=False), EVENT),
    "Upgrade": (rise, dict(f0=300, f1=1200, dur=0.5), EVENT),
    "Uplv": (rise, dict(f0=450, f1=1800, dur=0.45, wave="sine"), EVENT),
    "TowerBuild": (ratchet, dict(clicks=6, spacing=0.05, pitch=700), EVENT),
    "Gate": (clank, dict(freq=160, dur=0.8, metal=1.0, tick=0.8), EVENT),
    "WoodBoxHit": (thud, dict(freq=140, dur=0.2, knock=0.8), HIT),
    "Robot_Dead": (robot, dict(dur=0.7), BLAST),
    # --- Weapons of towers, ships and drones
    "fire_9mm_silenced": (gun, dict(body=260, dur=0.1, tone=0.3, bright=2500, crack=0.3), SHOT),
    "fire_50BMGb": (gun, dict(body=90, dur=0.26, tone=0.8, bright=4000, crack=0.8), SHOT),
    "fire_50BMGb_2": (gun, dict(body=80, dur=0.3, tone=0.9, bright=3500, crack=0.7), SHOT),
    "Weapon_1cannon_Shoot": (gun, dict(body=60, dur=0.4, tone=1.0, bright=1800, crack=0.5), SHOT),
    "DualShoot": (gun, dict(body=150, dur=0.16, tone=0.6, bright=4500, crack=0.7), SHOT),
    "fire_LaserAuto_c": (laser, dict(f0=2200, f1=700, dur=0.12, wave="square"), SHOT),
    "fire_LaserAuto_e": (laser, dict(f0=1800, f1=500, dur=0.14, wave="saw"), SHOT),
    "Laser": (laser, dict(f0=1400, f1=200, dur=0.35), SHOT),
    "laserRifle": (laser, dict(f0=3000, f1=400, dur=0.2, grit=0.4), SHOT),
    "LaserShoot": (laser, dict(f0=1600, f1=350, dur=0.18, wave="square", grit=0.1), SHOT),
    "Lighting_laser": (zap, dict(dur=0.35, base=260), SHOT),
    "Shoot_Laser_Lighting": (zap, dict(dur=0.28, base=340), SHOT),
    "lighting_booster": (zap, dict(dur=0.5, base=180), EVENT),
    "Weapon_5_fire_Shoot_b": (whoosh, dict(dur=0.35, f0=600, f1=2400, q=1.5), SHOT),
    "Weapon_6_Plasma_Shoot": (laser, dict(f0=700, f1=180, dur=0.28, wave="triangle",
                                          cutoff=2500), SHOT),
    "Weapon_7Energy_Shoot": (laser, dict(f0=1000, f1=2400, dur=0.22, wave="sine", grit=0.3),
                             SHOT),
    "Slow_shoot": (ice, dict(freq=2000, dur=0.35), SHOT),
    "forter_ice": (ice, dict(freq=1500, dur=0.6), BLAST),
    "shoot fx": (laser, dict(f0=900, f1=250, dur=0.25, wave="square", grit=0.3), SHOT),
    "Skill_FlyBulelt": (whoosh, dict(dur=0.5, f0=3000, f1=600, q=3.0), EVENT),
    "Skill_Heal_2": (heal, dict(), EVENT),
    "Skill_wind": (whoosh, dict(dur=0.9, f0=250, f1=1800, q=1.5), EVENT),
    "Buff_2": (rise, dict(f0=500, f1=1500, dur=0.4, wave="sine", sparkle=0.5), EVENT),
    "Buff_Skill": (rise, dict(f0=300, f1=1000, dur=0.55, wave="triangle", sparkle=0.6), EVENT),
    # --- Explosions
    "effect_bomb": (boom, dict(dur=0.8, cutoff=1100), BLAST),
    "explode_rocket2": (boom, dict(dur=0.7, cutoff=1400, sub=70), BLAST),
    "explode_rocket_4": (boom, dict(dur=1.0, cutoff=900, sub=50), BLAST),
    "Explosion_3": (boom, dict(dur=1.3, cutoff=700, sub=45, rumble=1.0), BLAST),
    # --- The battle's own clips: the sound manager's slots
    "Battle_Victory": (stinger, dict(notes=["G4", "C5", "E5", "G5", "C6"], step=0.13, hold=1.3),
                       EVENT),
    "Battle_Defeat": (stinger, dict(notes=["A4", "G4", "F4", "E4"], step=0.3, hold=1.4,
                                    wave="square", cutoff=800, chord_end=False), EVENT),
    "Battle_LostLife": (buzz, dict(freq=180, pulses=1, length=0.22, gap=0.05), EVENT),
    "Battle_NewWave": (stinger, dict(notes=["A3", "E4"], step=0.22, hold=0.7, wave="saw",
                                     cutoff=1500, chord_end=False), EVENT),
    "Battle_WaveCleared": (chime, dict(notes=["E5", "A5", "C#6"], step=0.09, ring=0.6), EVENT),
    "Battle_BuildStart": (ratchet, dict(clicks=4, spacing=0.05, pitch=600), EVENT),
    "Battle_BuildComplete": (clank, dict(freq=520, dur=0.4, tick=0.5), EVENT),
    "Battle_UpgradeStart": (ratchet, dict(clicks=5, spacing=0.045, pitch=800, rise_to=1.8),
                            EVENT),
    "Battle_UpgradeComplete": (rise, dict(f0=500, f1=1600, dur=0.4), EVENT),
    "Battle_TowerSold": (coin, dict(low="E6", high="A5"), REWARD),
    "Battle_PerkPurchased": (rise, dict(f0=400, f1=1900, dur=0.5, wave="sine", sparkle=0.8),
                             REWARD),
    "Battle_InvalidAction": (buzz, dict(freq=100, pulses=2, length=0.08, gap=0.05), EVENT),
    # --- Shots and hits of the battle's templates
    "Shot_Blaster": (laser, dict(f0=2600, f1=900, dur=0.09, wave="square", grit=0.1,
                                 cutoff=6000), SHOT),
    "Shot_Cryo": (ice, dict(freq=2600, dur=0.3), SHOT),
    "Shot_Railgun": (laser, dict(f0=4000, f1=120, dur=0.45, wave="saw", grit=0.6,
                                 cutoff=8000), SHOT),
    "Shot_Missile": (whoosh, dict(dur=0.45, f0=500, f1=2000, q=2.0), SHOT),
    "Shot_Spit": (splat, dict(dur=0.15, pitch=320), SHOT),
    "Shot_Lightning": (zap, dict(dur=0.25, base=300), SHOT),
    "Hit_Small": (click, dict(pitch=700, dur=0.05, body=1.0), HIT),
    "Hit_Heavy": (thud, dict(freq=90, dur=0.25, knock=0.7), HIT),
    "Hit_Explosion": (boom, dict(dur=0.55, cutoff=1500, sub=70, crackles=0.4), BLAST),
    "Hit_Zap": (zap, dict(dur=0.12, base=500), HIT),
    # --- Units
    "Creep_Death": (splat, dict(dur=0.25, pitch=200), HIT),
    "Creep_Death_Heavy": (boom, dict(dur=0.6, cutoff=800, sub=60, crackles=0.5), BLAST),
    "Creep_Death_Machine": (robot, dict(dur=0.5), BLAST),
    "Creep_Breach": (buzz, dict(freq=90, pulses=1, length=0.18, gap=0.02), EVENT),
    "Tower_Destroyed": (boom, dict(dur=0.9, cutoff=1000, sub=55, crackles=0.5), BLAST),
    # --- Abilities
    "Ability_Strike": (laser, dict(f0=200, f1=2400, dur=0.7, wave="saw", grit=0.5,
                                   cutoff=7000), EVENT),
    "Ability_Bombard": (boom, dict(dur=1.1, cutoff=1000, sub=50, crackles=0.6), EVENT),
    "Ability_Lance": (laser, dict(f0=5000, f1=300, dur=0.5, grit=0.7, cutoff=9000), EVENT),
    "Ability_Frost": (ice, dict(freq=1800, dur=0.9), EVENT),
    "Ability_Shock": (zap, dict(dur=0.7, base=150), EVENT),
    "Ability_Stasis": (rise, dict(f0=1800, f1=300, dur=0.8, wave="sine", sparkle=0.3), EVENT),
    "Ability_Gravity": (whoosh, dict(dur=1.0, f0=2000, f1=150, q=5.0), EVENT),
    "Ability_Boost": (rise, dict(f0=300, f1=1200, dur=0.6, wave="saw", sparkle=0.6), EVENT),
    "Ability_Supply": (chime, dict(notes=["C6", "G6", "C7"], step=0.06, ring=0.5), EVENT),
    "Ability_Repair": (heal, dict(), EVENT),
    "Ability_Summon": (ratchet, dict(clicks=8, spacing=0.04, pitch=600, rise_to=2.0), EVENT),
}

MUSIC = {"music/menu_loop": "menu", "music/battle_loop": "battle"}
MUSIC_MIX = {"voices": 1, "volume": 0.55}


# --------------------------------------------------------------------------------------------
# Music: seamless loops; whatever rings past the end comes back at the start.


def pad_voice(freqs, seconds, cutoff, detune=0.004, wave="saw"):
    n = s.n_samples(seconds)
    out = [0.0] * n
    for f in freqs:
        for d in (-detune, detune):
            tone = s.osc(wave, f * (1.0 + d), seconds)
            for i in range(n):
                out[i] += tone[i]
    out = s.lowpass(s.lowpass(out, cutoff), cutoff * 1.5)
    env = s.env_adsr(n, seconds * 0.25, seconds * 0.2, 0.8, seconds * 0.4)
    return [out[i] * env[i] / (2 * len(freqs)) for i in range(n)]


def kick(seed=0):
    body = s.osc("sine", (150.0, 45.0), 0.35)
    return s.times(body, s.env_ad(len(body), 0.001, 0.35, curve=5.0))


def hat(seed, open_=False):
    dur = 0.18 if open_ else 0.05
    x = s.highpass(s.noise(dur, seed), 6000)
    return s.times(x, s.env_ad(len(x), 0.0005, dur, curve=5.0))


def snare(seed):
    tone = s.osc("triangle", (260.0, 180.0), 0.18)
    x = s.mix((tone, 0.5), (s.highpass(s.noise(0.2, seed), 1500), 0.8))
    return s.times(x, s.env_ad(len(x), 0.001, 0.2, curve=5.0))


def pluck(f, seconds, wave="square", cutoff=2400.0, duty=0.3):
    x = s.osc(wave, f, seconds, duty=duty)
    x = s.lowpass(x, (cutoff, cutoff * 0.3))
    return s.times(x, s.env_ad(len(x), 0.002, seconds, curve=4.0))


def battle_loop():
    bpm = 112.0
    beat = 60.0 / bpm
    bars = 28
    total = bars * 4 * beat
    out = [0.0] * s.n_samples(total)
    chords = [("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]),
              ("C3", ["C4", "E4", "G4"]), ("G2", ["G3", "B3", "D4"])]
    arp_pattern = [0, 1, 2, 1, 0, 2, 1, 2]
    seed = 100
    for bar in range(bars):
        bass_name, triad = chords[(bar // 2) % 4]
        t0 = bar * 4 * beat
        section = bar // 8  # 0..3: builds up, then eases
        if bar % 2 == 0:
            pad = pad_voice([note(n) for n in triad], 8 * beat, 900.0 + 300.0 * (section % 2))
            s.place(out, pad, t0, 0.22, wrap=True)
        for k in range(8):
            length = beat * 0.45
            f = note(bass_name) * (2.0 if k % 4 == 3 else 1.0)
            s.place(out, pluck(f, length, "saw", 700.0), t0 + k * beat / 2, 0.2, wrap=True)
        if section >= 1:
            for k in range(16):
                f = note(triad[arp_pattern[k % 8]]) * 2.0
                s.place(out, pluck(f, beat * 0.3, "square", 2200.0), t0 + k * beat / 4,
                        0.05 if section == 3 else 0.07, wrap=True)
        for k in range(4):
            s.place(out, kick(), t0 + k * beat, 0.35, wrap=True)
            if k in (1, 3) and section >= 1:
                seed += 1
                s.place(out, snare(seed), t0 + k * beat, 0.12, wrap=True)
            for h in range(2):
                seed += 1
                s.place(out, hat(seed, open_=(h == 1 and k == 3)), t0 + k * beat + h * beat / 2,
                        0.05, wrap=True)
    out = s.echo(out, beat * 0.75, 0.25, 0.15)
    return s.normalize(out, 0.5)


def menu_loop():
    bpm = 80.0
    beat = 60.0 / bpm
    bars = 20
    total = bars * 4 * beat
    out = [0.0] * s.n_samples(total)
    chords = [("D2", ["D3", "F3", "A3", "E4"]), ("A#1", ["A#2", "D3", "F3", "A3"]),
              ("G1", ["G2", "A#2", "D3", "F3"]), ("A1", ["A2", "D3", "E3", "G3"])]
    melody = ["A4", "F4", "E4", "D4", "F4", "E4", "C4", "D4", "A4", "G4", "F4", "E4", "D4",
              "E4", "F4", "A4", "D5", "C5", "A4", "G4"]
    for bar in range(bars):
        bass_name, chord = chords[bar % 4]
        t0 = bar * 4 * beat
        pad = pad_voice([note(n) for n in chord], 4 * beat * 1.3, 700.0, 0.006, "triangle")
        s.place(out, pad, t0, 0.5, wrap=True)
        bass = pluck(note(bass_name), beat * 3.5, "sine", 400.0)
        s.place(out, bass, t0, 0.35, wrap=True)
        if bar % 2 == 1 or bar >= 8:
            bell = chime([melody[bar]], ring=beat * 2.5, bright=0.25)
            s.place(out, bell, t0 + beat, 0.14, wrap=True)
            bell2 = chime([note(melody[(bar + 3) % len(melody)]) * 2.0], ring=beat * 2.0,
                          bright=0.15)
            s.place(out, bell2, t0 + beat * 2.5, 0.07, wrap=True)
    out = s.echo(out, beat * 1.5, 0.35, 0.3)
    return s.normalize(out, 0.45)


# --------------------------------------------------------------------------------------------


def key_audio_names():
    text = (ROOT / "src" / "data" / "key_audio.h").read_text()
    names = []
    for name in re.findall(r'constexpr const char\* \w+ = "([^"]+)";', text):
        if name not in ("Music", "MenuUiSfx", "SFX"):
            names.append(name)
    return names


SOUND_FIELDS = ("shootSound", "hitSound", "soundSpawn", "soundDestroyed", "soundDestination",
                "soundBuilding", "soundBuilt", "soundUpgrading", "soundUpgraded", "soundSold",
                "soundOnActivate", "playerWon", "playerLost", "lostLife", "newWave",
                "waveCleared", "buildStart", "buildComplete", "upgradeStart", "upgradeComplete",
                "towerSold", "perkPurchased", "invalidAction")


def content_names():
    found = {}

    def walk(node, where):
        if isinstance(node, dict):
            for key, value in node.items():
                if key in SOUND_FIELDS and isinstance(value, str) and value:
                    found.setdefault(value, where)
                walk(value, where)
        elif isinstance(node, list):
            for value in node:
                walk(value, where)
    for folder in ("scenes", "templates", "DB"):
        for path in sorted((CONTENT / folder).glob("*.json")):
            walk(json.loads(path.read_text()), f"{folder}/{path.name}")
    return found


def wanted():
    names = {name: "src/data/key_audio.h" for name in key_audio_names()}
    for name, where in content_names().items():
        names.setdefault(name, where)
    return names


def render(name):
    if name in MUSIC:
        samples = battle_loop() if MUSIC[name] == "battle" else menu_loop()
        return name, s.wav_ima_adpcm(samples)
    family, params, mix_ = RECIPES[name]
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(name))
    samples = family(**params, seed=seed)
    samples = s.trim_silence(samples)
    samples = s.fade(s.normalize(samples, 0.89))
    return name, s.wav_pcm16(samples)


def mix_file(names):
    clips = {}
    for name in sorted(names):
        mix_ = MUSIC_MIX if name in MUSIC else RECIPES[name][2]
        clips[name] = {"voices": mix_["voices"], "volume": mix_["volume"]}
    body = {"defaultVoices": 4, "clips": clips}
    return (json.dumps(body, indent=1, sort_keys=False) + "\n").encode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--only")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    names = wanted()
    missing = [f"{n} ({where})" for n, where in names.items() if n not in RECIPES]
    if missing:
        print("no recipe for: " + ", ".join(missing), file=sys.stderr)
        return 1
    jobs = sorted(set(names) | set(MUSIC))
    if args.only:
        jobs = [n for n in jobs if args.only in n]
    # The long music loops first, so they do not finish last on one worker.
    jobs.sort(key=lambda n: (n not in MUSIC, n))
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        results = dict(pool.map(render, jobs))
    outputs = {f"{name}.wav": data for name, data in results.items()}
    if not args.only:
        outputs["mix.json"] = mix_file(set(names) | set(MUSIC))
    stale = []
    for rel, data in sorted(outputs.items()):
        path = AUDIO / rel
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(rel)
        elif not path.exists() or path.read_bytes() != data:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if args.check:
        known = set(outputs)
        for path in AUDIO.rglob("*.wav"):
            rel = path.relative_to(AUDIO).as_posix()
            # The Divas' voices are made by a script of their own.
            if rel not in known and not rel.startswith(FOREIGN):
                stale.append(rel + " (no recipe makes it)")
    if stale:
        print("out of date (run scripts/gen_sounds.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    size = sum(len(d) for d in outputs.values())
    print(f"{len(outputs)} sound files ({size / 1e6:.1f} MB) " +
          ("up to date" if args.check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
