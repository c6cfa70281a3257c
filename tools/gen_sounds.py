#!/usr/bin/env python3
"""Writes the game's sounds into content/sounds/: a WAV and its clip file each.

Every sound is synthesised here from sines, a few harmonics, filtered noise
and envelopes; nothing is recorded or downloaded. Clips are mono 16-bit at
22.05 kHz, which is plenty for a phone speaker and keeps the repository lean.
Loops are made seamless: their tones repeat a whole number of times per
loop, and whatever rings past the loop's end is folded back onto its start.

The noise is seeded, so a run writes the same files every time.

Run from anywhere: python3 tools/gen_sounds.py   (prints each clip's length and peak)
"""
import json
import math
import os
import random
import struct
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
RATE = 22050
TAU = 2 * math.pi


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def mix_into(dst, src, at=0.0, gain=1.0, wrap=False):
    """Adds src into dst from at seconds on; with wrap, overflow folds onto the start."""
    start = samples(at)
    n = len(dst)
    for i, s in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += s * gain


def env(n, attack, release, hold=0.0, curve=2.0):
    """Attack-hold-release envelope over n samples; times in seconds."""
    a, h, r = samples(attack), samples(hold), samples(release)
    out = []
    for i in range(n):
        if i < a:
            out.append(i / max(a, 1))
        elif i < a + h:
            out.append(1.0)
        else:
            t = (i - a - h) / max(r, 1)
            out.append(max(0.0, 1.0 - t) ** curve)
    return out


def tone(freq, seconds, harmonics=(1.0,), vibrato=0.0, vib_rate=5.0, glide_to=None, phase=0.0):
    """A tone with the given harmonic weights; freq may glide exponentially to glide_to."""
    n = samples(seconds)
    out = []
    ph = phase
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to is not None:
            f = freq * (glide_to / freq) ** (i / max(n - 1, 1))
        f *= 1.0 + vibrato * math.sin(TAU * vib_rate * t)
        ph += TAU * f / RATE
        out.append(sum(w * math.sin(ph * (k + 1)) for k, w in enumerate(harmonics)))
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(samples(seconds))]


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz, a number or a per-sample list."""
    out, y = [], 0.0
    for i, s in enumerate(x):
        c = cutoff[i] if isinstance(cutoff, list) else cutoff
        k = 1.0 - math.exp(-TAU * c / RATE)
        y += k * (s - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, low)]


def bandpass(x, centre, q):
    """Biquad band-pass (constant peak gain); centre in Hz, a number or a per-sample list."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    for i, s in enumerate(x):
        f = centre[i] if isinstance(centre, list) else centre
        w = TAU * min(f, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        b0, b2 = alpha / a0, -alpha / a0
        a1, a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0
        y = b0 * s + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, s
        y2, y1 = y1, y
        out.append(y)
    return out


def shape(x, e):
    return [a * b for a, b in zip(x, e)]


def add(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        for i, s in enumerate(p):
            out[i] += s
    return out


def soft_clip(x, drive=1.0):
    return [math.tanh(s * drive) for s in x]


def normalise(x, peak):
    top = max((abs(s) for s in x), default=0.0)
    return [s * peak / top for s in x] if top > 0 else x


def fade_edges(x, seconds=0.004):
    """A few milliseconds of fade at both ends, so a one-shot never clicks."""
    n = min(samples(seconds), len(x) // 2)
    for i in range(n):
        k = i / n
        x[i] *= k
        x[-1 - i] *= k
    return x


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# ---------------------------------------------------------------- effects

def laser_hum(rng):
    # A loop of exactly 1 s: every partial makes whole cycles in it.
    n = samples(1.0)
    out = [0.0] * n
    for f, w in ((110, 0.5), (220, 0.35), (330, 0.18), (661, 0.08), (1327, 0.04)):
        for i in range(n):
            t = i / RATE
            out[i] += w * math.sin(TAU * f * t) * (1 + 0.25 * math.sin(TAU * 6 * t))
    fizz = bandpass(noise(1.2, rng), 2400, 2.0)
    mix_into(out, fizz, 0, 0.12, wrap=True)
    return normalise(out, 0.45)


def laser_strike(rng):
    d = 0.28
    zap = tone(1800, d, (1.0, 0.4, 0.2), glide_to=320)
    e = env(len(zap), 0.003, d - 0.003, curve=1.6)
    crackle = shape(bandpass(noise(d, rng), 3000, 1.5), env(samples(d), 0.001, 0.12))
    return normalise(add(shape(zap, e), [c * 0.5 for c in crackle]), 0.8)


def fireball_strike(rng):
    d = 0.7
    n = samples(d)
    sweep = [300 + 2500 * math.sin(math.pi * min(1.0, i / n * 1.4)) for i in range(n)]
    roar = shape(bandpass(noise(d, rng), sweep, 0.9), env(n, 0.12, 0.55))
    boom = shape(tone(80, d, (1.0, 0.3), glide_to=40), env(n, 0.01, 0.45, hold=0.1))
    return normalise(soft_clip(add(roar, [b * 0.8 for b in boom]), 1.5), 0.85)


def fist_strike(rng):
    d = 0.4
    n = samples(d)
    thump = shape(tone(120, d, (1.0, 0.5, 0.25), glide_to=45), env(n, 0.002, 0.3, curve=2.5))
    smack = shape(lowpass(noise(d, rng), 2500), env(n, 0.001, 0.06))
    return normalise(soft_clip(add(thump, [s * 0.9 for s in smack]), 2.0), 0.9)


def tentacles_strike(rng):
    d = 0.45
    n = samples(d)
    wobble = [700 + 500 * math.sin(TAU * 11 * i / RATE) for i in range(n)]
    slap = shape(bandpass(noise(d, rng), wobble, 3.0), env(n, 0.004, 0.3))
    body = shape(tone(180, d, (1.0, 0.4), glide_to=90, vibrato=0.08, vib_rate=12), env(n, 0.004, 0.25))
    return normalise(add(slap, [b * 0.6 for b in body]), 0.8)


def wings_strike(rng):
    d = 0.42
    n = samples(d)
    sweep = [500 + 1600 * (i / n) for i in range(n)]
    swish = shape(bandpass(noise(d, rng), sweep, 1.2), env(n, 0.18, 0.22, curve=1.5))
    flap = shape(lowpass(noise(d, rng), 400), env(n, 0.16, 0.08, curve=3))
    return normalise(add(swish, flap), 0.75)


def enemy_punch(rng):
    d = 0.22
    n = samples(d)
    thud = shape(tone(95, d, (1.0, 0.6, 0.2), glide_to=55), env(n, 0.002, 0.18))
    hit = shape(lowpass(noise(d, rng), 1800), env(n, 0.001, 0.04))
    return normalise(soft_clip(add(thud, hit), 1.8), 0.85)


def gun_shot(rng):
    d = 0.35
    n = samples(d)
    crack = shape(highpass(noise(d, rng), 1200), env(n, 0.0005, 0.05, curve=1.5))
    body = shape(lowpass(noise(d, rng), 600), env(n, 0.001, 0.25))
    low = shape(tone(70, d, (1.0,), glide_to=40), env(n, 0.001, 0.2))
    return normalise(soft_clip(add(crack, body, [x * 0.7 for x in low]), 2.5), 0.9)


def sniper_charge(rng):
    d = 0.9
    n = samples(d)
    whine = tone(300, d, (1.0, 0.3, 0.15), glide_to=1600, vibrato=0.02, vib_rate=18)
    e = [(i / n) ** 1.5 * (1.0 if i < n - samples(0.03) else (n - i) / samples(0.03)) for i in range(n)]
    hiss = shape(bandpass(noise(d, rng), 4000, 2.0), [x * 0.3 for x in e])
    return normalise(add(shape(whine, e), hiss), 0.7)


def bullet_hit(rng):
    d = 0.12
    n = samples(d)
    ping = shape(tone(2200, d, (1.0, 0.3)), env(n, 0.001, 0.1, curve=3))
    tick = shape(bandpass(noise(d, rng), 3500, 1.5), env(n, 0.0005, 0.03))
    return normalise(add([p * 0.5 for p in ping], tick), 0.75)


def enemy_hit(rng):
    d = 0.16
    n = samples(d)
    thud = shape(tone(160, d, (1.0, 0.5), glide_to=90), env(n, 0.001, 0.13))
    snap = shape(bandpass(noise(d, rng), 1500, 1.0), env(n, 0.0005, 0.035))
    return normalise(add(thud, snap), 0.8)


def hero_hurt(rng):
    d = 0.32
    n = samples(d)
    grunt = tone(220, d, (1.0, 0.7, 0.5, 0.3, 0.2), glide_to=140, vibrato=0.03, vib_rate=30)
    grunt = lowpass(shape(grunt, env(n, 0.01, 0.26, curve=1.5)), 1400)
    smack = shape(lowpass(noise(d, rng), 2000), env(n, 0.001, 0.05))
    return normalise(soft_clip(add(grunt, [s * 0.7 for s in smack]), 1.5), 0.85)


def enemy_death(rng):
    d = 0.65
    n = samples(d)
    fall = shape(tone(520, d, (1.0, 0.5, 0.25), glide_to=70), env(n, 0.005, 0.6, curve=1.3))
    fizz = shape(bandpass(noise(d, rng), [3000 - 2500 * i / n for i in range(n)], 1.5), env(n, 0.01, 0.5))
    return normalise(add(fall, [f * 0.5 for f in fizz]), 0.8)


def item_break(rng):
    d = 0.5
    out = silence(d)
    for k in range(14):
        at = rng.uniform(0.0, 0.25) * (k / 14 + 0.3)
        g = rng.uniform(0.03, 0.08)
        grain = shape(bandpass(noise(g, rng), rng.uniform(600, 3500), 2.0), env(samples(g), 0.001, g * 0.8))
        mix_into(out, grain, at, rng.uniform(0.5, 1.0))
    crunch = shape(lowpass(noise(d, rng), 900), env(samples(d), 0.002, 0.2))
    return normalise(fade_edges(add(out, crunch)), 0.8)


def elevator_ride(rng):
    # A 2 s loop: the motor's partials and its wobble repeat whole times in it.
    L = 2.0
    n = samples(L)
    out = [0.0] * n
    for f, w in ((60, 0.6), (120, 0.3), (180, 0.15), (241, 0.1)):
        for i in range(n):
            t = i / RATE
            out[i] += w * math.sin(TAU * f * t) * (1 + 0.2 * math.sin(TAU * 2 * t))
    rumble = lowpass(noise(L + 0.3, rng), 300)
    mix_into(out, rumble, 0, 0.5, wrap=True)
    return normalise(out, 0.5)


def coin_tick(rng):
    d = 0.06
    n = samples(d)
    return normalise(shape(tone(2600, d, (1.0, 0.0, 0.3)), env(n, 0.001, 0.055, curve=3)), 0.6)


def coin_count(rng):
    # The result screen counts the money up over a second: a tick every 60 ms,
    # climbing a little so the count feels like it gets somewhere.
    d = 1.05
    out = silence(d)
    for k in range(16):
        f = 2200 * 2 ** (k / 40)
        g = 0.05
        mix_into(out, shape(tone(f, g, (1.0, 0.0, 0.3)), env(samples(g), 0.001, 0.045, curve=3)), k * 0.062)
    return normalise(fade_edges(out), 0.6)


def chime(notes, step, ring, harmonics=(1.0, 0.4, 0.15), total=None):
    total = total or step * len(notes) + ring
    out = silence(total)
    for k, note in enumerate(notes):
        t = tone(midi(note), ring, harmonics)
        mix_into(out, shape(t, env(len(t), 0.004, ring - 0.004, curve=2.2)), k * step)
    return out


def card_purchase(rng):
    out = chime([84, 91], 0.07, 0.35)
    clink = shape(bandpass(noise(0.05, rng), 5000, 2.0), env(samples(0.05), 0.0005, 0.04))
    mix_into(out, clink, 0, 0.6)
    return normalise(fade_edges(out), 0.75)


def card_unlock(rng):
    out = chime([72, 76, 79, 84, 88], 0.07, 0.45)
    sparkle = shape(highpass(noise(0.8, rng), 6000), env(samples(0.8), 0.2, 0.5))
    mix_into(out, sparkle, 0.1, 0.15)
    return normalise(fade_edges(out), 0.8)


def button_tap(rng):
    d = 0.07
    n = samples(d)
    blip = shape(tone(1300, d, (1.0, 0.2), glide_to=900), env(n, 0.001, 0.06, curve=2.5))
    return normalise(blip, 0.6)


def win_stinger(rng):
    out = chime([60, 64, 67, 72], 0.12, 0.5, total=2.0)
    final = chime([72, 76, 79], 0.0, 1.4, harmonics=(1.0, 0.5, 0.25, 0.1), total=1.5)
    mix_into(out, final, 0.5, 0.8)
    return normalise(fade_edges(out), 0.8)


def lose_stinger(rng):
    out = silence(1.8)
    for k, note in enumerate([67, 63, 60, 55]):
        d = 0.9 if k == 3 else 0.35
        t = tone(midi(note), d, (1.0, 0.6, 0.3, 0.15), vibrato=0.01 if k < 3 else 0.02, vib_rate=5)
        mix_into(out, lowpass(shape(t, env(len(t), 0.01, d - 0.01, curve=1.4)), 1800), k * 0.3)
    return normalise(fade_edges(out), 0.75)


# ---------------------------------------------------------------- music

def pad(freqs, seconds, attack, release):
    n = samples(seconds)
    out = [0.0] * n
    for f in freqs:
        t = tone(f, seconds, (1.0, 0.25, 0.08), vibrato=0.003, vib_rate=4.5)
        for i in range(n):
            out[i] += t[i]
    return shape(out, env(n, attack, release, hold=seconds - attack - release, curve=1.0))


def menu_loop(rng):
    # 4 chords of 1.6 s at 75 beats a minute with a soft arpeggio above them.
    L = 6.4
    out = silence(L)
    chords = [[57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]]
    for k, chord in enumerate(chords):
        mix_into(out, pad([midi(n) for n in chord], 1.9, 0.4, 0.8), k * 1.6, 0.25, wrap=True)
        for j, note in enumerate([chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[1] + 12]):
            t = tone(midi(note), 0.6, (1.0, 0.15))
            mix_into(out, shape(t, env(len(t), 0.01, 0.58, curve=2.5)), k * 1.6 + j * 0.4, 0.18, wrap=True)
    return normalise(lowpass(out, 3500), 0.5)


def level_loop(rng):
    # Two bars at 100 beats a minute: kick, hat, a bass line and a stab.
    L = 4.8
    beat = 0.6
    out = silence(L)
    kick_d = 0.25
    kick = shape(tone(110, kick_d, (1.0,), glide_to=45), env(samples(kick_d), 0.001, 0.22))
    hat = shape(highpass(noise(0.05, rng), 6000), env(samples(0.05), 0.001, 0.04))
    snare = shape(add(bandpass(noise(0.18, rng), 1800, 0.8), tone(190, 0.18, (1.0,))), env(samples(0.18), 0.001, 0.16))
    for b in range(8):
        mix_into(out, kick, b * beat, 0.9, wrap=True)
        if b % 2 == 1:
            mix_into(out, snare, b * beat, 0.45, wrap=True)
        mix_into(out, hat, b * beat + beat / 2, 0.25, wrap=True)
    bass = [45, 45, 48, 50, 45, 45, 43, 40]
    for b, note in enumerate(bass):
        t = tone(midi(note), beat * 0.9, (1.0, 0.5, 0.33, 0.25))
        mix_into(out, lowpass(shape(t, env(len(t), 0.005, beat * 0.85, curve=1.5)), 900), b * beat, 0.35, wrap=True)
    for at, chord in ((0.0, [57, 60, 64]), (2.4, [55, 59, 62])):
        for k in (0, 3):
            t = add(*[tone(midi(n), 0.25, (1.0, 0.3)) for n in chord])
            mix_into(out, shape(t, env(len(t), 0.005, 0.24, curve=2)), at + k * beat * 0.5, 0.12, wrap=True)
    return normalise(soft_clip(out, 1.2), 0.55)


SOUNDS = [
    ("laser_hum", laser_hum), ("laser_strike", laser_strike), ("fireball_strike", fireball_strike),
    ("fist_strike", fist_strike), ("tentacles_strike", tentacles_strike), ("wings_strike", wings_strike),
    ("enemy_punch", enemy_punch), ("gun_shot", gun_shot), ("sniper_charge", sniper_charge),
    ("bullet_hit", bullet_hit), ("enemy_hit", enemy_hit), ("hero_hurt", hero_hurt),
    ("enemy_death", enemy_death), ("item_break", item_break), ("elevator_ride", elevator_ride),
    ("coin_tick", coin_tick), ("coin_count", coin_count), ("card_purchase", card_purchase),
    ("card_unlock", card_unlock), ("button_tap", button_tap), ("win_stinger", win_stinger),
    ("lose_stinger", lose_stinger), ("menu_loop", menu_loop), ("level_loop", level_loop),
]


def write_wav(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in data))


def main():
    folder = os.path.join(ROOT, "sounds")
    os.makedirs(folder, exist_ok=True)
    total = 0
    print("%-18s %8s %9s %8s" % ("sound", "seconds", "peak dB", "bytes"))
    for name, make in SOUNDS:
        data = make(random.Random(name))
        wav = os.path.join(folder, name + ".wav")
        write_wav(wav, data)
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump({"type": "AudioClip", "generated_by": "tools/gen_sounds.py", "file": "sounds/%s.wav" % name}, f)
            f.write("\n")
        peak = max(abs(s) for s in data)
        size = os.path.getsize(wav)
        total += size
        print("%-18s %8.3f %9.1f %8d" % (name, len(data) / RATE, 20 * math.log10(peak), size))
    print("%-18s %8s %9s %8d" % ("total", "", "", total))


if __name__ == "__main__":
    main()
