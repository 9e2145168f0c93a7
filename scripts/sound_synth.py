"""Sound synthesis for the game's clips and music: oscillators, noise, envelopes, filters and
the WAV writers (16-bit PCM for effects, IMA ADPCM for the music loops). Samples are lists of
floats in -1..1; every function returns a new list. Deterministic: the same call gives the same
samples on every run (noise comes from seeded generators).
"""

import math
import random
import struct

RATE = 22050
TAU = 2.0 * math.pi


def n_samples(seconds, rate=RATE):
    return max(1, int(round(seconds * rate)))


def silence(seconds, rate=RATE):
    return [0.0] * n_samples(seconds, rate)


# --- Oscillators ------------------------------------------------------------------------------


def _freqs(freq, n):
    """A frequency per sample from a number, a (start, end) pair (exponential glide) or a
    function of the time fraction 0..1."""
    if callable(freq):
        return [freq(i / n) for i in range(n)]
    if isinstance(freq, tuple):
        a, b = freq
        if a <= 0 or b <= 0:
            return [a + (b - a) * i / n for i in range(n)]
        k = math.log(b / a)
        return [a * math.exp(k * i / n) for i in range(n)]
    return None


def osc(kind, freq, seconds, rate=RATE, phase=0.0, duty=0.5):
    """sine, square, saw, triangle; `freq` as in _freqs. The square and saw are softened with a
    simple correction at their jumps so they do not fizz."""
    n = n_samples(seconds, rate)
    per = _freqs(freq, n)
    out = [0.0] * n
    p = phase
    step = freq / rate if per is None else 0.0
    sin = math.sin
    for i in range(n):
        if per is not None:
            step = per[i] / rate
        if kind == "sine":
            out[i] = sin(TAU * p)
        elif kind == "triangle":
            x = p - math.floor(p)
            out[i] = 4.0 * x - 1.0 if x < 0.5 else 3.0 - 4.0 * x
        elif kind == "saw":
            x = p - math.floor(p)
            v = 2.0 * x - 1.0
            # polyBLEP at the wrap
            if x < step:
                t = x / step
                v -= t + t - t * t - 1.0
            elif x > 1.0 - step:
                t = (x - 1.0) / step
                v -= t * t + t + t + 1.0
            out[i] = v
        else:  # square
            x = p - math.floor(p)
            v = 1.0 if x < duty else -1.0

            def blep(t):
                if t < step:
                    t /= step
                    return t + t - t * t - 1.0
                if t > 1.0 - step:
                    t = (t - 1.0) / step
                    return t * t + t + t + 1.0
                return 0.0
            v += blep(x)
            v -= blep((x + 1.0 - duty) % 1.0)
            out[i] = v
        p += step
    return out


def noise(seconds, seed, rate=RATE):
    rng = random.Random(seed)
    return [rng.uniform(-1.0, 1.0) for _ in range(n_samples(seconds, rate))]


def crackle(seconds, seed, density=0.02, rate=RATE):
    """Sparse random clicks."""
    rng = random.Random(seed)
    out = []
    for _ in range(n_samples(seconds, rate)):
        out.append(rng.uniform(-1, 1) if rng.random() < density else 0.0)
    return out


# --- Envelopes --------------------------------------------------------------------------------


def env_ad(n, attack, decay, rate=RATE, curve=4.0):
    """Attack in seconds then an exponential fall that reaches ~0 at the end of `decay`."""
    a = max(1, int(attack * rate))
    d = max(1, int(decay * rate))
    out = [0.0] * n
    for i in range(n):
        if i < a:
            out[i] = i / a
        else:
            t = (i - a) / d
            out[i] = math.exp(-curve * t) * max(0.0, 1.0 - t * 0.05) if t < 1.0 else 0.0
    return out


def env_adsr(n, attack, decay, sustain, release, rate=RATE):
    a = max(1, int(attack * rate))
    d = max(1, int(decay * rate))
    r = max(1, int(release * rate))
    s_end = max(a + d, n - r)
    out = [0.0] * n
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / d
        elif i < s_end:
            v = sustain
        else:
            v = sustain * max(0.0, 1.0 - (i - s_end) / r)
        out[i] = v
    return out


def times(a, b):
    n = min(len(a), len(b))
    return [a[i] * b[i] for i in range(n)]


def scale(a, k):
    return [v * k for v in a]


def mix(*parts):
    """Adds (samples, gain) pairs, or plain sample lists, into one of the longest length."""
    items = [(p, 1.0) if not isinstance(p, tuple) else p for p in parts]
    n = max(len(p) for p, _ in items)
    out = [0.0] * n
    for p, g in items:
        for i, v in enumerate(p):
            out[i] += v * g
    return out


def place(into, part, at_seconds, gain=1.0, rate=RATE, wrap=False):
    """Adds `part` into `into` from a time on; with `wrap` what runs past the end comes back at
    the start (a seamless loop)."""
    start = int(round(at_seconds * rate))
    n = len(into)
    for i, v in enumerate(part):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        into[j] += v * gain
    return into


# --- Filters ----------------------------------------------------------------------------------


def lowpass(x, cutoff, rate=RATE):
    """One-pole low-pass; `cutoff` a number or a (start, end) glide."""
    out = [0.0] * len(x)
    per = _freqs(cutoff, len(x)) if not isinstance(cutoff, (int, float)) else None
    y = 0.0
    a = 1.0 - math.exp(-TAU * cutoff / rate) if per is None else 0.0
    for i, v in enumerate(x):
        if per is not None:
            a = 1.0 - math.exp(-TAU * per[i] / rate)
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff, rate=RATE):
    low = lowpass(x, cutoff, rate)
    return [x[i] - low[i] for i in range(len(x))]


def resonant(x, cutoff, q=2.0, rate=RATE, mode="low"):
    """A state-variable filter with resonance; `cutoff` a number or a glide."""
    per = _freqs(cutoff, len(x)) if not isinstance(cutoff, (int, float)) else None
    low = band = 0.0
    damp = 1.0 / q
    out = [0.0] * len(x)
    f = 2.0 * math.sin(math.pi * min(cutoff, rate / 6) / rate) if per is None else 0.0
    for i, v in enumerate(x):
        if per is not None:
            f = 2.0 * math.sin(math.pi * min(per[i], rate / 6) / rate)
        low += f * band
        high = v - low - damp * band
        band += f * high
        out[i] = low if mode == "low" else band if mode == "band" else high
    return out


def echo(x, delay, feedback, wet, rate=RATE, tail=0.0):
    d = max(1, int(delay * rate))
    out = x + [0.0] * n_samples(tail, rate) if tail > 0 else list(x)
    buf = list(out)
    for i in range(d, len(buf)):
        buf[i] += buf[i - d] * feedback
    return [out[i] * (1 - wet) + buf[i] * wet for i in range(len(out))]


def soft_clip(x, drive=1.0):
    return [math.tanh(v * drive) for v in x]


def fade(x, fade_in=0.002, fade_out=0.01, rate=RATE):
    """Starts and ends at silence so no clip clicks."""
    out = list(x)
    n = len(out)
    a = min(n // 2, max(1, int(fade_in * rate)))
    b = min(n // 2, max(1, int(fade_out * rate)))
    for i in range(a):
        out[i] *= i / a
    for i in range(b):
        out[n - 1 - i] *= i / b
    return out


def normalize(x, peak):
    top = max((abs(v) for v in x), default=0.0)
    return x if top <= 1e-9 else [v * peak / top for v in x]


def trim_silence(x, threshold=1e-4, rate=RATE):
    """Cuts the quiet tail (keeps at least 20 ms)."""
    end = len(x)
    while end > int(0.02 * rate) and abs(x[end - 1]) < threshold:
        end -= 1
    return x[:end]


# --- Notes ------------------------------------------------------------------------------------

NOTE_NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def note(name):
    """"A4" -> 440 Hz; sharps as "#", flats as "b"."""
    base = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((base + (octave - 4) * 12) / 12.0)


# --- Files ------------------------------------------------------------------------------------


def to_pcm16(x):
    out = bytearray()
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        out += struct.pack("<h", s)
    return bytes(out)


def wav_pcm16(x, rate=RATE):
    data = to_pcm16(x)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" +
            struct.pack("<I", len(data)) + data)
    return b"RIFF" + struct.pack("<I", len(body)) + body


_STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55,
          60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337,
          371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552,
          1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894,
          6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350,
          22385, 24623, 27086, 29794, 32767]
_INDEX = [-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8]


def wav_ima_adpcm(x, rate=RATE, block=1024):
    """Mono IMA ADPCM: a quarter of the size of 16-bit PCM, decoded by the sound library when
    the file is read."""
    samples = [int(round(max(-1.0, min(1.0, v)) * 32767.0)) for v in x]
    per_block = (block - 4) * 2 + 1
    data = bytearray()
    index = 0
    total = len(samples)
    for start in range(0, total, per_block):
        chunk = samples[start:start + per_block]
        chunk += [0] * (per_block - len(chunk))
        predicted = chunk[0]
        data += struct.pack("<hBB", predicted, index, 0)
        codes = []
        for s in chunk[1:]:
            step = _STEPS[index]
            diff = s - predicted
            code = 0
            if diff < 0:
                code = 8
                diff = -diff
            delta = step >> 3
            if diff >= step:
                code |= 4
                diff -= step
                delta += step
            step >>= 1
            if diff >= step:
                code |= 2
                diff -= step
                delta += step
            step >>= 1
            if diff >= step:
                code |= 1
                delta += step
            predicted = predicted - delta if code & 8 else predicted + delta
            predicted = -32768 if predicted < -32768 else 32767 if predicted > 32767 else predicted
            index += _INDEX[code]
            index = 0 if index < 0 else 88 if index > 88 else index
            codes.append(code)
        for i in range(0, len(codes), 2):
            data.append(codes[i] | (codes[i + 1] << 4))
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, rate, rate * block // per_block, block, 4, 2,
                      per_block)
    body = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" +
            struct.pack("<I", 4) + struct.pack("<I", total) + b"data" +
            struct.pack("<I", len(data)) + bytes(data))
    return b"RIFF" + struct.pack("<I", len(body)) + body
