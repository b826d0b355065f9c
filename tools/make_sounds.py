#!/usr/bin/env python3
"""Synthesises the game sounds in assets/sounds/: short effects for the honeycomb and card games.

Standard library only for the synthesis; the .mp3 files are encoded by `lame` (Debian's package, in ./dev deps).
The output is deterministic (seeded noise), so rerunning it rewrites the same sounds.
Run from anywhere: python3 tools/make_sounds.py
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'sounds')
RATE = 44100
WAV_RATE = 22050  # the two .wav files stay small at half the rate
TAU = 2 * math.pi


class Track:
    """A mono buffer of float samples at one sample rate."""

    def __init__(self, seconds, rate=RATE):
        self.rate = rate
        self.samples = [0.0] * int(seconds * rate)

    def add(self, start, samples):
        offset = int(start * self.rate)
        end = min(len(self.samples), offset + len(samples))
        for i in range(offset, end):
            self.samples[i] += samples[i - offset]


def envelope(count, rate, attack, tau, hold=0.0):
    """Linear attack, an optional hold, then exponential decay with time constant tau."""
    attack_n = max(1, int(attack * rate))
    hold_n = int(hold * rate)
    out = []
    for i in range(count):
        if i < attack_n:
            out.append(i / attack_n)
        elif i < attack_n + hold_n:
            out.append(1.0)
        else:
            out.append(math.exp(-(i - attack_n - hold_n) / (tau * rate)))
    return out


def partials_tone(freq, seconds, partials, rate=RATE, attack=0.004, tau=0.25, hold=0.0, vibrato=0.0,
                  glide=0.0):
    """Additive tone: partials are (frequency ratio, amplitude, own decay factor) triples.

    glide bends the pitch by that ratio over the tone's length; vibrato is a depth in semitone fractions.
    """
    count = int(seconds * rate)
    env = envelope(count, rate, attack, tau, hold)
    phases = [0.0] * len(partials)
    out = []
    for i in range(count):
        t = i / rate
        bend = 1.0 + glide * (i / count)
        wobble = 1.0 + vibrato * math.sin(TAU * 5.5 * t) if vibrato else 1.0
        value = 0.0
        for k, (ratio, amp, decay) in enumerate(partials):
            phases[k] += TAU * freq * ratio * bend * wobble / rate
            value += amp * math.sin(phases[k]) * math.exp(-decay * t)
        out.append(value * env[i])
    return fade_edges(out, rate)


def bell(freq, seconds, tau=0.3, rate=RATE):
    return partials_tone(freq, seconds, [(1.0, 1.0, 0.0), (2.0, 0.35, 3.0), (3.01, 0.12, 6.0), (4.2, 0.05, 9.0)],
                         rate=rate, attack=0.003, tau=tau)


def marimba(freq, seconds, tau=0.16, rate=RATE):
    return partials_tone(freq, seconds, [(1.0, 1.0, 0.0), (3.93, 0.22, 12.0), (9.2, 0.05, 30.0)],
                         rate=rate, attack=0.002, tau=tau)


def soft_square(freq, seconds, hold, tau, rate=RATE, vibrato=0.0, glide=0.0):
    return partials_tone(freq, seconds, [(1.0, 1.0, 0.0), (3.0, 0.28, 2.0), (5.0, 0.1, 4.0), (7.0, 0.04, 6.0)],
                         rate=rate, attack=0.012, tau=tau, hold=hold, vibrato=vibrato, glide=glide)


def brass(freq, seconds, hold, tau=0.12, rate=RATE):
    partials = [(float(n), 1.0 / n ** 1.1, 0.4 * n) for n in range(1, 8)]
    return partials_tone(freq, seconds, partials, rate=rate, attack=0.025, tau=tau, hold=hold, vibrato=0.004)


def noise(seconds, rng, rate=RATE):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * rate))]


def band_pass(samples, rate, centre_of, q=1.2):
    """Chamberlin state-variable filter; centre_of(t) gives the centre frequency at time t."""
    low = band = 0.0
    damp = 1.0 / q
    out = []
    for i, x in enumerate(samples):
        f = 2.0 * math.sin(math.pi * min(centre_of(i / rate), rate / 6.5) / rate)
        low += f * band
        high = x - low - damp * band
        band += f * high
        out.append(band)
    return out


def shaped(samples, rate, attack, tau, hold=0.0):
    env = envelope(len(samples), rate, attack, tau, hold)
    return [s * e for s, e in zip(samples, env)]


def fade_edges(samples, rate, seconds=0.004):
    n = min(len(samples) // 2, int(seconds * rate))
    for i in range(n):
        samples[i] *= i / n
        samples[-1 - i] *= i / n
    return samples


def finished(track, peak):
    """Normalises to the peak and fades the ends, so no sound starts or stops with a click."""
    top = max(1e-9, max(abs(s) for s in track.samples))
    return fade_edges([s * peak / top for s in track.samples], track.rate)


def note(name):
    """Equal-tempered frequency of a note such as 'C5' or 'F#4'."""
    names = {'C': -9, 'C#': -8, 'D': -7, 'D#': -6, 'Eb': -6, 'E': -5, 'F': -4, 'F#': -3, 'G': -2, 'G#': -1,
             'Ab': -1, 'A': 0, 'A#': 1, 'Bb': 1, 'B': 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


# ---------------------------------------------------------------------------------------------------------------
# The sounds

def click():
    rng = random.Random(11)
    track = Track(0.08)
    burst = band_pass(noise(0.08, rng), RATE, lambda t: 3200.0, q=2.0)
    track.add(0.0, shaped(burst, RATE, 0.001, 0.006))
    track.add(0.0, partials_tone(1900.0, 0.06, [(1.0, 1.0, 0.0)], attack=0.001, tau=0.009))
    return finished(track, 0.5)


def timer_tick():
    # One second long, so the looped file ticks with the game clock.
    rng = random.Random(12)
    track = Track(1.0)
    track.add(0.0, partials_tone(1250.0, 0.06, [(1.0, 1.0, 0.0), (2.76, 0.3, 20.0)], attack=0.001, tau=0.011))
    burst = band_pass(noise(0.03, rng), RATE, lambda t: 2500.0, q=1.5)
    track.add(0.0, shaped(burst, RATE, 0.001, 0.004))
    return finished(track, 0.6)


def question():
    track = Track(0.75)
    track.add(0.0, bell(note('E5'), 0.45, tau=0.22))
    track.add(0.13, bell(note('A5'), 0.6, tau=0.28))
    return finished(track, 0.7)


def correct():
    track = Track(0.95)
    for i, name in enumerate(('C5', 'E5', 'G5')):
        track.add(0.075 * i, bell(note(name), 0.35, tau=0.16))
    track.add(0.225, bell(note('C6'), 0.7, tau=0.3))
    return finished(track, 0.7)


def wrong():
    track = Track(0.7)
    track.add(0.0, soft_square(note('Eb4'), 0.22, hold=0.1, tau=0.05))
    track.add(0.2, soft_square(note('Bb3'), 0.5, hold=0.16, tau=0.12, glide=-0.04))
    return finished(track, 0.62)


def time_up():
    track = Track(1.15)
    for i in range(3):
        track.add(0.17 * i, soft_square(note('A5'), 0.13, hold=0.06, tau=0.03))
    track.add(0.51, soft_square(note('D5'), 0.62, hold=0.22, tau=0.14, vibrato=0.006))
    return finished(track, 0.62)


def gold_cell():
    rng = random.Random(21)
    track = Track(2.6)
    pad = [0.0] * int(2.4 * RATE)
    for name in ('C5', 'E5', 'G5'):
        tone = partials_tone(note(name), 2.4, [(1.0, 1.0, 0.0), (2.0, 0.2, 1.0)], attack=0.5, tau=0.7, hold=0.6)
        pad = [a + b for a, b in zip(pad, tone)]
    track.add(0.0, [s * 0.22 for s in pad])
    scale = ('C6', 'D6', 'E6', 'G6', 'A6', 'C7', 'D7', 'E7')
    for i, name in enumerate(scale):
        track.add(0.08 * i, bell(note(name), 0.5, tau=0.18))
    for _ in range(22):
        start = 0.55 + rng.uniform(0.0, 1.5)
        freq = note(rng.choice(('G6', 'A6', 'C7', 'D7', 'E7', 'G7')))
        track.add(start, [s * rng.uniform(0.2, 0.45) for s in bell(freq, 0.4, tau=0.1)])
    return finished(track, 0.68)


def shield_break():
    rng = random.Random(31)
    rate = WAV_RATE
    track = Track(0.95, rate)
    thump = partials_tone(130.0, 0.25, [(1.0, 1.0, 0.0)], rate=rate, attack=0.002, tau=0.06, glide=-0.35)
    track.add(0.0, thump)
    crash = band_pass(noise(0.5, rng, rate), rate, lambda t: 4200.0 - 3000.0 * t, q=0.8)
    track.add(0.0, [s * 0.9 for s in shaped(crash, rate, 0.001, 0.05)])
    for _ in range(36):
        freq = rng.uniform(2200.0, 8500.0)
        shard = partials_tone(freq, 0.5, [(1.0, 1.0, 0.0), (1.53, 0.4, 4.0)], rate=rate, attack=0.001,
                              tau=rng.uniform(0.04, 0.2))
        track.add(rng.uniform(0.0, 0.22), [s * rng.uniform(0.15, 0.4) for s in shard])
    return finished(track, 0.7)


def win():
    track = Track(2.1)
    phrase = (('G4', 0.00, 0.06), ('C5', 0.13, 0.06), ('E5', 0.26, 0.06), ('G5', 0.39, 0.24),
              ('E5', 0.76, 0.06), ('G5', 0.90, 0.75))
    for name, start, hold in phrase:
        track.add(start, brass(note(name), hold + 0.45, hold, tau=0.14))
    for name in ('C5', 'E5'):
        track.add(0.90, [s * 0.45 for s in brass(note(name), 1.2, 0.75, tau=0.16)])
    return finished(track, 0.7)


def portal():
    rng = random.Random(41)
    rate = WAV_RATE
    track = Track(1.9, rate)
    whoosh = band_pass(noise(1.6, rng, rate), rate, lambda t: 250.0 * (14.0 ** (t / 1.6)), q=2.5)
    swell = envelope(len(whoosh), rate, 0.9, 0.25)
    track.add(0.0, [s * e * 0.7 for s, e in zip(whoosh, swell)])
    track.add(0.0, [s * 0.35 for s in partials_tone(110.0, 1.5, [(1.0, 1.0, 0.0), (2.0, 0.3, 1.0)], rate=rate,
                                                       attack=0.7, tau=0.3, glide=0.5)])
    for i, name in enumerate(('C5', 'E5', 'G5', 'C6', 'E6', 'G6')):
        track.add(0.35 + 0.11 * i, bell(note(name), 0.9, tau=0.3, rate=rate))
    return finished(track, 0.7)


def cards_open():
    rng = random.Random(51)
    track = Track(0.42)
    swish = band_pass(noise(0.2, rng), RATE, lambda t: 700.0 * (6.0 ** (t / 0.2)), q=1.4)
    track.add(0.0, [s * e for s, e in zip(swish, envelope(len(swish), RATE, 0.09, 0.03))])
    track.add(0.1, partials_tone(210.0, 0.15, [(1.0, 1.0, 0.0)], attack=0.002, tau=0.035, glide=-0.2))
    track.add(0.11, [s * 0.45 for s in marimba(note('C6'), 0.3, tau=0.08)])
    return finished(track, 0.6)


def cards_correct():
    track = Track(0.7)
    track.add(0.0, bell(note('A5'), 0.35, tau=0.14))
    track.add(0.1, bell(note('E6'), 0.6, tau=0.25))
    return finished(track, 0.68)


def cards_wrong():
    track = Track(0.55)
    track.add(0.0, marimba(note('G3'), 0.3, tau=0.12))
    track.add(0.16, marimba(note('E3'), 0.38, tau=0.16))
    return finished(track, 0.7)


def cards_sequential_correct():
    track = Track(0.65)
    for i, name in enumerate(('C5', 'E5', 'G5')):
        track.add(0.07 * i, marimba(note(name), 0.4, tau=0.14 if i < 2 else 0.22))
    return finished(track, 0.7)


def cards_sequential_wrong():
    track = Track(0.6)
    track.add(0.0, soft_square(note('G4'), 0.2, hold=0.07, tau=0.05))
    track.add(0.16, soft_square(note('E4'), 0.42, hold=0.12, tau=0.1, glide=-0.03))
    return finished(track, 0.6)


SOUNDS = {
    'honeycomb_portal.wav': (portal, WAV_RATE),
    'click.mp3': (click, RATE),
    'question.mp3': (question, RATE),
    'correct.mp3': (correct, RATE),
    'wrong.mp3': (wrong, RATE),
    'time_up.mp3': (time_up, RATE),
    'gold_cell_1.mp3': (gold_cell, RATE),
    'shield_break.wav': (shield_break, WAV_RATE),
    'win.mp3': (win, RATE),
    'timer_tick.mp3': (timer_tick, RATE),
    'cards_open.mp3': (cards_open, RATE),
    'cards_correct.mp3': (cards_correct, RATE),
    'cards_wrong.mp3': (cards_wrong, RATE),
    'cards_sequential_correct.mp3': (cards_sequential_correct, RATE),
    'cards_sequential_wrong.mp3': (cards_sequential_wrong, RATE),
}


def write_wav(path, samples, rate):
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b''.join(struct.pack('<h', int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    lame = shutil.which('lame')
    if not lame:
        sys.exit('lame is missing: run ./dev deps')
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, (make, rate) in SOUNDS.items():
            samples = make()
            target = os.path.join(OUT, name)
            if name.endswith('.wav'):
                write_wav(target, samples, rate)
            else:
                source = os.path.join(scratch, name + '.wav')
                write_wav(source, samples, rate)
                subprocess.run([lame, '--quiet', '--noreplaygain', '-m', 'm', '--cbr', '-b', '96', '-q', '2',
                                source, target], check=True)
            print(f'{name}: {len(samples) / rate:.2f} s, {os.path.getsize(target)} bytes')


if __name__ == '__main__':
    main()
