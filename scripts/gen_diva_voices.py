#!/usr/bin/env python3
"""Synthesises the Divas' voice lines into content/audio/diva/voice_0.wav .. voice_7.wav: a
short, bright machine voice that speaks each line's syllables (a pulse train through two vowel
formants, with a little vibrato and a ring of circuitry), after a two-note chime.

    scripts/gen_diva_voices.py            write the clips
    scripts/gen_diva_voices.py --check    fail when a committed clip differs from what would be written

The lines are the battle panel's voice lines, in the same order (src/battle/ext/popup_game_diva.h).
"""

import argparse
import io
import math
import struct
import sys
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "audio" / "diva"
RATE = 44100

LINES = [
    "Processing... complete.",
    "Ready!",
    "Power online.",
    "Angel active.",
    "Core ready.",
    "Decrypting... done.",
    "I'm in.",
    "Let's play, Sir.",
]

# First and second formant of each vowel, in Hz.
FORMANTS = {"a": (780, 1250), "e": (480, 1950), "i": (320, 2350), "o": (520, 920),
            "u": (360, 820), "y": (320, 2350)}


def syllables(line):
    """The line as (vowel, pause-after seconds) pairs: one per vowel group of each word."""
    out = []
    words = line.replace("...", " ... ").split()
    for word in words:
        if word == "...":
            if out:
                out[-1] = (out[-1][0], 0.2)
            continue
        letters = [ch for ch in word.lower() if ch.isalpha()]
        groups = []
        previous_vowel = False
        for ch in letters:
            vowel = ch in FORMANTS
            if vowel and not previous_vowel:
                groups.append(ch)
            previous_vowel = vowel
        # A final silent e ("core", "complete") makes no syllable of its own.
        if len(groups) > 1 and letters[-1] == "e" and letters[-2] not in FORMANTS:
            groups.pop()
        for k, vowel in enumerate(groups or ["e"]):
            last = k == len(groups or ["e"]) - 1
            out.append((vowel, 0.07 if last else 0.015))
    return out


class Resonator:
    """A two-pole band-pass around `freq` with bandwidth `width` (both in Hz)."""

    def __init__(self, freq, width):
        r = math.exp(-math.pi * width / RATE)
        self.a1 = -2.0 * r * math.cos(2.0 * math.pi * freq / RATE)
        self.a2 = r * r
        self.gain = 1.0 - r
        self.y1 = self.y2 = 0.0

    def step(self, x):
        y = self.gain * x - self.a1 * self.y1 - self.a2 * self.y2
        self.y2, self.y1 = self.y1, y
        return y


def chime(samples):
    """Two quick rising notes: the Diva coming online."""
    for note, start in ((1320.0, 0.0), (1760.0, 0.055)):
        first = int(start * RATE)
        length = int(0.09 * RATE)
        for n in range(length):
            t = n / RATE
            env = min(1.0, n / 200.0) * math.exp(-t * 30.0)
            samples[first + n] += 0.32 * env * math.sin(2.0 * math.pi * note * t)


def voice(line, index):
    parts = syllables(line)
    total = 0.16 + sum(0.12 + pause for _, pause in parts) + 0.1
    samples = [0.0] * int(total * RATE)
    chime(samples)
    exclaim = line.endswith("!")
    base = 235.0 + 12.0 * (index % 4)
    cursor = 0.16
    phase = 0.0
    for k, (vowel, pause) in enumerate(parts):
        f1, f2 = FORMANTS[vowel]
        low, high = Resonator(f1, 90), Resonator(f2, 130)
        length = int(0.12 * RATE)
        first = int(cursor * RATE)
        # Speech falls in pitch toward its end; an exclamation lifts the last syllable.
        contour = 1.08 - 0.16 * k / max(1, len(parts) - 1)
        if exclaim and k == len(parts) - 1:
            contour = 1.25
        for n in range(length):
            t = n / RATE
            f0 = base * contour * (1.0 + 0.025 * math.sin(2.0 * math.pi * 5.5 * (cursor + t)))
            phase += f0 / RATE
            phase -= math.floor(phase)
            pulse = 2.0 * phase - 1.0
            shaped = low.step(pulse) * 1.0 + high.step(pulse) * 0.55
            attack = min(1.0, n / (0.012 * RATE))
            release = min(1.0, (length - n) / (0.03 * RATE))
            ring = 0.8 + 0.2 * math.sin(2.0 * math.pi * 70.0 * (cursor + t))
            samples[first + n] += shaped * attack * release * ring * 6.0
        cursor += 0.12 + pause
    peak = max(abs(v) for v in samples) or 1.0
    scale = 0.7 / peak
    return [v * scale for v in samples]


def wav_bytes(samples):
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, round(v * 32767))))
                                 for v in samples))
    return buffer.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    stale = []
    for index, line in enumerate(LINES):
        data = wav_bytes(voice(line, index))
        path = OUT / f"voice_{index}.wav"
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(path.name)
        elif not path.exists() or path.read_bytes() != data:
            OUT.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    if stale:
        print("out of date (run scripts/gen_diva_voices.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    print(f"{len(LINES)} Diva voice lines " + ("up to date" if args.check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
