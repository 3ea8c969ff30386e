"""The sound effects: synthesized, 16-bit PCM mono WAV.

Every effect starts and ends at rest (short fades, last sample zero) and is
normalised below full scale, so nothing clicks or clips.
"""

import io
import math
import struct
import wave

RATE = 22050
PEAK = 0.89   # about -1 dBFS


def note_hz(name):
    """'C5', 'F#4' -> frequency (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


class Noise:
    """A fixed linear congruential generator: the same noise on every run."""

    def __init__(self, seed=12345):
        self.state = seed

    def __call__(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def add(buf, start, samples, gain=1.0):
    i0 = int(start * RATE)
    for i, s in enumerate(samples):
        if 0 <= i0 + i < len(buf):
            buf[i0 + i] += s * gain


def tone(seconds, freq, partials=((1, 1.0),), attack=0.005, decay=None, glide_to=None,
         vibrato=(0.0, 0.0), release=0.02):
    """A sum of sine partials with an attack, an exponential decay (time constant) or a
    flat sustain, an optional exponential glide and vibrato, and a release to zero."""
    n = int(seconds * RATE)
    out = []
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq
        if glide_to:
            f = freq * (glide_to / freq) ** (t / seconds)
        if vibrato[0]:
            f *= 1 + vibrato[1] * math.sin(2 * math.pi * vibrato[0] * t)
        s = 0.0
        for k, (mult, amp) in enumerate(partials):
            fk = f * mult
            if fk >= RATE / 2:
                continue
            phase[k] += 2 * math.pi * fk / RATE
            s += amp * math.sin(phase[k])
        env = min(1.0, t / attack) if attack else 1.0
        if decay:
            env *= math.exp(-t / decay)
        left = seconds - t
        if left < release:
            env *= left / release
        out.append(s * env)
    return out


def noise(seconds, decay, lowpass=1.0, seed=7):
    rnd = Noise(seed)
    out, y = [], 0.0
    for i in range(int(seconds * RATE)):
        y += lowpass * (rnd() - y)
        out.append(y * math.exp(-(i / RATE) / decay))
    return out


def saw_partials(count, bright=1.0):
    return tuple((n, bright ** (n - 1) / n) for n in range(1, count + 1))


def square_partials(count):
    return tuple((n, 1.0 / n) for n in range(1, 2 * count, 2))


BELL = ((1, 1.0), (2.0, 0.35), (2.76, 0.25), (5.4, 0.08))
BRASS = saw_partials(10, 0.92)


def finish(buf, peak=PEAK, fade=0.004):
    """Fades both ends, ends on zero, and scales the loudest sample to peak."""
    n = len(buf)
    k = max(1, int(fade * RATE))
    for i in range(min(k, n)):
        buf[i] *= i / k
        buf[n - 1 - i] *= i / k
    top = max(abs(s) for s in buf) or 1.0
    return [s * peak / top for s in buf]


def wav(samples):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767))))
                               for s in samples))
    return out.getvalue()


def brick_down():
    """A soft thud: a falling low sine with a muffled knock."""
    buf = buffer(0.18)
    add(buf, 0, tone(0.18, 150, ((1, 1.0), (2, 0.3)), attack=0.002, decay=0.05, glide_to=50))
    add(buf, 0, noise(0.05, 0.012, lowpass=0.08), 0.9)
    return finish(buf, 0.8)


def brick_rotate():
    """A short mechanical click."""
    buf = buffer(0.06)
    add(buf, 0, tone(0.06, 1900, ((1, 1.0), (1.52, 0.5)), attack=0.001, decay=0.009))
    add(buf, 0, noise(0.02, 0.004, lowpass=0.6, seed=11), 0.4)
    return finish(buf, 0.7, fade=0.001)


def game_over():
    """A falling, wavering tone in two voices."""
    buf = buffer(1.5)
    add(buf, 0, tone(1.5, 523, square_partials(5), attack=0.01, glide_to=98,
                     vibrato=(5.5, 0.012), release=0.5))
    add(buf, 0.0, tone(1.5, 392, square_partials(4), attack=0.01, glide_to=73,
                       vibrato=(5.0, 0.012), release=0.5), 0.6)
    return finish(buf, 0.85)


def hover():
    """A light, high tick."""
    return finish(tone(0.035, 3300, ((1, 1.0), (2, 0.2)), attack=0.0008, decay=0.006,
                       release=0.004), 0.5, fade=0.0005)


def key():
    """A typewriter-like tick: a short knock and a bright ring."""
    buf = buffer(0.05)
    add(buf, 0, tone(0.05, 1400, ((1, 1.0), (3, 0.3)), attack=0.0008, decay=0.01))
    add(buf, 0, noise(0.015, 0.003, lowpass=0.7, seed=3), 0.5)
    return finish(buf, 0.6, fade=0.0008)


def chimes(notes, spacing, tail, sparkle=False):
    """Rising bell strikes, one per note."""
    length = spacing * (len(notes) - 1) + tail
    buf = buffer(length)
    for i, name in enumerate(notes):
        left = length - i * spacing
        add(buf, i * spacing, tone(left, note_hz(name), BELL, attack=0.002, decay=0.18,
                                   release=0.05), 1.0 - 0.08 * i)
    if sparkle:
        for i, name in enumerate(("C7", "E7", "G7", "C8", "G7", "C8")):
            add(buf, spacing * len(notes) + 0.05 * i,
                tone(0.25, note_hz(name), ((1, 1.0),), attack=0.001, decay=0.05), 0.25)
    return finish(buf, 0.85)


def fanfare(steps, chord, hold):
    """Brass-like notes in quick steps, ending on a held chord."""
    step_time = sum(d for _, d in steps)
    length = step_time + hold
    buf = buffer(length)
    t = 0.0
    for name, d in steps:
        add(buf, t, tone(d + 0.03, note_hz(name), BRASS, attack=0.012, decay=0.35, release=0.03),
            0.8)
        t += d
    for name in chord:
        add(buf, t, tone(hold, note_hz(name), BRASS, attack=0.02, decay=hold * 0.9,
                         vibrato=(5.0, 0.004), release=hold * 0.4), 0.5)
    return finish(buf, 0.85)


def effects():
    return {
        "qmbrickdown": brick_down(),
        "qmbrickrotate": brick_rotate(),
        "qmgameover": game_over(),
        "qmhover": hover(),
        "qmkey": key(),
        "qmbrickline": chimes(["E6"], 0.09, 0.45),
        "qmbrickline2": chimes(["C6", "G6"], 0.09, 0.5),
        "qmbrickline3": chimes(["C6", "E6", "G6"], 0.08, 0.55),
        "qmbrickline4": chimes(["C6", "E6", "G6", "C7"], 0.08, 0.7, sparkle=True),
        "qmstage": fanfare([("G4", 0.09), ("C5", 0.09), ("E5", 0.09)], ["C5", "E5", "G5"], 0.6),
        "qmwon": fanfare([("C5", 0.12), ("C5", 0.12), ("C5", 0.12), ("G4", 0.18), ("C5", 0.12),
                          ("E5", 0.12), ("G5", 0.24), ("E5", 0.12)],
                         ["C5", "E5", "G5", "C6"], 1.2),
    }


def sound_files():
    files = {"sound/%s.wav" % name: wav(s) for name, s in effects().items()}
    # The probe sample the sound system loads at start: a short rest.
    files["sound/qmdummy.wav"] = wav([0.0] * int(0.05 * RATE))
    return files
