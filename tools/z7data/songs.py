"""The music: synthesized instruments and fourteen tracks' worth of original tunes.

Each tune is generated from a small description (key, mode, chord progression,
tempo, energy and a seed) by fixed rules: drums, bass, arpeggio and pad follow
the chords, and a lead melody is built from a two-bar motif that is answered
and resolved. Patterns tile, and the order list returns to its start, so every
module loops without a seam.
"""

import math

from . import xm
from .audio import Noise

SRATE = 16726          # sample rate that plays unchanged at C-4 with relative note 12
CYCLE = 64             # samples per period of the tonal loops: C-4 sounds at 261 Hz
ROWS, BAR = 64, 16

# Channels.
LEAD, ECHO, ARP, BASS, PAD1, PAD2, PAD3, KICK, SNARE, HAT = range(10)
CHANNELS = 10
# Instrument numbers (1-based in patterns).
I_LEAD, I_BASS, I_ARP, I_PAD, I_KICK, I_SNARE, I_HAT, I_BELL = range(1, 9)

SCALES = {
    "minor": (0, 2, 3, 5, 7, 8, 10),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
    "major": (0, 2, 4, 5, 7, 9, 11),
    "harmonic": (0, 2, 3, 5, 7, 8, 11),
}


class Rng:
    """A fixed generator, so every run composes the same tunes."""

    def __init__(self, seed):
        self.state = seed * 2654435761 % 2 ** 32 or 1

    def random(self):
        self.state = (self.state * 1664525 + 1013904223) % 2 ** 32
        return self.state / 2 ** 32

    def pick(self, seq):
        return seq[int(self.random() * len(seq))]


# ---------------------------------------------------------------- instruments

def _normalise(samples, peak=0.97):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def _cycle(partials, length=CYCLE, cycles=1):
    """A loop of `cycles` periods built from (harmonic, amplitude, phase) partials."""
    out = []
    for i in range(length * cycles):
        t = i / (length * cycles)
        out.append(sum(a * math.sin(2 * math.pi * (h * cycles * t) + p) for h, a, p in partials))
    return _normalise(out)


def lead_instrument(duty=0.25):
    """A band-limited pulse; its duty gives each tune's lead its own colour
    (an eighth is thin and nasal, a quarter bright, a half hollow)."""
    partials = [(n, math.sin(math.pi * n * duty) / n, 0.0) for n in range(1, 13)]
    return xm.Instrument("pulse lead", _cycle(partials), loop=(0, CYCLE),
                         envelope=[(0, 0), (2, 64), (10, 46), (40, 40)], sustain=3,
                         fadeout=1600, vibrato=(0, 40, 3, 20))


def bass_instrument():
    partials = [(n, (1.0 / n) * (0.85 ** n), 0.0) for n in range(1, 11)]
    partials += [(1, 0.6, math.pi / 2)]
    return xm.Instrument("saw bass", _cycle(partials), loop=(0, CYCLE),
                         envelope=[(0, 64), (6, 50), (24, 36)], sustain=2, fadeout=3000)


def arp_instrument():
    partials = [(n, 1.0 / n, 0.0) for n in range(1, 10, 2)]
    return xm.Instrument("square pluck", _cycle(partials), loop=(0, CYCLE),
                         envelope=[(0, 64), (4, 30), (10, 12), (18, 0)], fadeout=2000)


def pad_instrument():
    # Two saws a quarter tone apart inside one 64-period loop: a slow shimmer.
    cycles = 64
    length = CYCLE * cycles
    out = []
    for i in range(length):
        t = i / length
        s = 0.0
        for n in range(1, 9):
            a = (1.0 / n) * (0.7 ** n)
            s += a * math.sin(2 * math.pi * n * cycles * t)
            s += a * math.sin(2 * math.pi * n * (cycles + 1) * t + 1.3 * n)
        out.append(s)
    return xm.Instrument("warm pad", _normalise(out), loop=(0, length),
                         envelope=[(0, 0), (16, 64), (48, 50)], sustain=2, fadeout=900,
                         vibrato=(0, 80, 2, 10))


def bell_instrument():
    partials = [(1, 1.0, 0.0), (2, 0.4, 0.0), (3, 0.15, 0.0), (4, 0.12, 0.0), (6, 0.05, 0.0)]
    return xm.Instrument("glass bell", _cycle(partials), loop=(0, CYCLE),
                         envelope=[(0, 64), (8, 36), (30, 14), (70, 0)], fadeout=1200)


def kick_instrument():
    n = int(0.24 * SRATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / SRATE
        f = 45 + 120 * math.exp(-t / 0.035)
        phase += 2 * math.pi * f / SRATE
        env = math.exp(-t / 0.09) * min(1.0, i / 8)
        out.append(math.sin(phase) * env)
    out[-1] = 0.0
    return xm.Instrument("kick", _normalise(out, 0.98))


def snare_instrument():
    n = int(0.2 * SRATE)
    rnd = Noise(99)
    out, lp, phase = [], 0.0, 0.0
    for i in range(n):
        t = i / SRATE
        lp += 0.5 * (rnd() - lp)
        phase += 2 * math.pi * (185 + 60 * math.exp(-t / 0.02)) / SRATE
        body = math.sin(phase) * math.exp(-t / 0.04)
        out.append((0.8 * lp * math.exp(-t / 0.06) + 0.7 * body) * min(1.0, i / 4))
    out[-1] = 0.0
    return xm.Instrument("snare", _normalise(out, 0.98))


def hat_instrument():
    n = int(0.07 * SRATE)
    rnd = Noise(5)
    out, prev = [], 0.0
    for i in range(n):
        x = rnd()
        out.append((x - prev) * math.exp(-(i / SRATE) / 0.018) * min(1.0, i / 3))
        prev = x
    out[-1] = 0.0
    return xm.Instrument("hat", _normalise(out, 0.98), relnote=12)


_INSTRUMENTS = {}


def instruments(duty=0.25):
    """The eight instruments of a tune; only the lead's duty differs between tunes."""
    if not _INSTRUMENTS:
        _INSTRUMENTS["rest"] = [bass_instrument(), arp_instrument(), pad_instrument(),
                                kick_instrument(), snare_instrument(), hat_instrument(),
                                bell_instrument()]
    if duty not in _INSTRUMENTS:
        _INSTRUMENTS[duty] = lead_instrument(duty)
    return [_INSTRUMENTS[duty]] + _INSTRUMENTS["rest"]


# ---------------------------------------------------------------- composition

def xm_note(midi):
    return max(1, min(96, midi - 11))


def vol(v):
    return 0x10 + max(0, min(64, int(v)))


class Song:
    def __init__(self, name, root, mode, chords, chords_b, bpm, energy, seed, drums=True,
                 lead=I_LEAD, form=(0, 1, 2, 1, 3)):
        self.name, self.root, self.scale = name, root, SCALES[mode]
        self.chords, self.chords_b = chords, chords_b
        self.bpm, self.energy, self.rng = bpm, energy, Rng(seed)
        self.drums, self.lead, self.form = drums, lead, form

    def degree(self, d, octave=0):
        """MIDI note of scale degree d (may exceed the scale) above the root."""
        o, i = divmod(d, 7)
        return self.root + 12 * (o + octave) + self.scale[i]

    def triad(self, chord):
        return [chord, chord + 2, chord + 4]


def blank():
    return [[None] * CHANNELS for _ in range(ROWS)]


def put(pat, row, ch, note, inst, volume=None, eff=0, param=0):
    if 0 <= row < ROWS:
        pat[row][ch] = (note, inst, vol(volume) if volume is not None else 0, eff, param)


def drums(s, pat, section):
    e = s.energy
    for bar in range(4):
        b = bar * BAR
        last = bar == 3
        if e < 0.3 or section == 3:
            kicks = (0, 10) if e >= 0.2 else (0,)
        elif e < 0.6:
            kicks = (0, 8, 10)
        else:
            kicks = (0, 4, 8, 12) + ((14,) if e > 0.8 and bar % 2 else ())
        for r in kicks:
            put(pat, b + r, KICK, 49, I_KICK, 64)
        if section != 3 or e > 0.5:
            for r in (4, 12):
                put(pat, b + r, SNARE, 49, I_SNARE, 56)
            if last and section == 1:        # a fill into the next pattern
                for r in range(8, 16, 1 if e > 0.6 else 2):
                    put(pat, b + r, SNARE, 49, I_SNARE, 28 + 2 * r)
            elif e > 0.7:
                put(pat, b + 15, SNARE, 49, I_SNARE, 20)
        step = 1 if e >= 0.55 else 2
        for r in range(0, BAR, step):
            accent = 40 if r % 4 == 2 else 26 if r % 2 == 0 else 16
            put(pat, b + r, HAT, 61 if r % 4 == 2 else 57, I_HAT, accent)


def bass(s, pat, chords):
    e = s.energy
    for bar, chord in enumerate(chords):
        b = bar * BAR
        root = s.degree(chord, -1)
        if root > 47:           # keep the bass between B1 and B2
            root -= 12
        if e < 0.3:
            figure = [(0, 0, 6), (8, 0, 4), (12, 7, 2)]
        elif e < 0.6:
            figure = [(0, 0, 2), (3, 0, 1), (6, 12, 1), (8, 0, 2), (11, 7, 1), (14, 12, 1)]
        else:
            figure = [(r, (0, 0, 12, 0, 7, 0, 12, 10)[r // 2 % 8] if r % 2 == 0 else 0, 1)
                      for r in range(0, 16, 2)] + [(r, 0, 1) for r in (3, 11)]
        for r, interval, length in sorted(figure):
            put(pat, b + r, BASS, xm_note(root + interval), I_BASS, 60 if r % 4 == 0 else 48)
            if r + length < BAR and pat[b + r + length][BASS] is None and e < 0.6:
                put(pat, b + r + length, BASS, xm.KEY_OFF, 0)


def pads(s, pat, chords, volume=26):
    for bar, chord in enumerate(chords):
        for ch, d in zip((PAD1, PAD2, PAD3), s.triad(chord)):
            put(pat, bar * BAR, ch, xm_note(s.degree(d)), I_PAD, volume)


def arps(s, pat, chords, section):
    e = s.energy
    step = 1 if e >= 0.6 else 2
    shapes = ((0, 1, 2, 3), (0, 2, 1, 3), (3, 2, 1, 0), (0, 1, 2, 1))
    shape = shapes[int(s.rng.random() * len(shapes))]
    for bar, chord in enumerate(chords):
        tones = s.triad(chord) + [chord + 7]
        for i, r in enumerate(range(0, BAR, step)):
            if section == 3 and r % 4 == 3:
                continue
            d = tones[shape[i % 4]]
            put(pat, bar * BAR + r, ARP, xm_note(s.degree(d, 1)), I_ARP, 30 if r % 4 else 38)


RHYTHMS_SPARSE = ((0, 6, 8, 12), (0, 4, 8), (0, 3, 6, 10), (2, 4, 8, 12))
RHYTHMS_BUSY = ((0, 2, 4, 6, 8, 11, 14), (0, 3, 6, 8, 10, 12, 14), (0, 2, 3, 6, 8, 12, 14),
                (0, 4, 6, 8, 10, 12))


def motif(s, busy):
    """Two bars of rhythm and melodic steps."""
    pool = RHYTHMS_BUSY if busy else RHYTHMS_SPARSE
    bars = [s.rng.pick(pool), s.rng.pick(pool)]
    steps = [[s.rng.pick((-2, -1, -1, 1, 1, 2, 0, 3)) for _ in bar] for bar in bars]
    return bars, steps


def melody(s, pat, chords, mot, lift):
    """Plays the motif over four bars: statement, answer, statement, resolution."""
    rhythms, steps = mot
    d = chords[0] + 7 + lift
    for bar, chord in enumerate(chords):
        b = bar * BAR
        chord_tones = {t % 7 for t in s.triad(chord)}
        if bar == 3:
            onsets, moves = (0, 4, 8), (0, -1, -1)
        else:
            onsets, moves = rhythms[bar % 2], steps[bar % 2]
        for k, (r, step) in enumerate(zip(onsets, moves)):
            d += step if bar != 2 else -step
            if r % 4 == 0 and d % 7 not in chord_tones:       # strong beats on chord tones
                d += 1 if (d + 1) % 7 in chord_tones else -1
            d = max(chord + 5, min(chord + 14 + lift, d))
            if bar == 3 and k == len(onsets) - 1:
                d = chord + 7 + (lift // 7) * 7
            note = xm_note(s.degree(d, 1))
            put(pat, b + r, LEAD, note, s.lead, 50 if r % 4 == 0 else 42)
            put(pat, b + r + 3, ECHO, note, s.lead, 18, 0x08, 0xC0 if bar % 2 else 0x40)
            nxt = onsets[k + 1] if k + 1 < len(onsets) else BAR
            if nxt - r >= 4:
                put(pat, b + r + max(2, (nxt - r) * 3 // 4), LEAD, xm.KEY_OFF, 0)


def compose(s):
    patterns = []
    mot_a = motif(s, s.energy >= 0.5)
    mot_b = motif(s, True)
    for section in range(4):
        pat = blank()
        chords = s.chords_b if section == 2 else s.chords
        if s.drums:
            drums(s, pat, section)
        bass(s, pat, chords)
        pads(s, pat, chords, 30 if section == 3 else 24)
        arps(s, pat, chords, section)
        if section == 0:
            melody(s, pat, chords, mot_a, 0)
        elif section == 1:
            melody(s, pat, chords, mot_b, 2)
        elif section == 2:
            melody(s, pat, chords, mot_a, 1)
        patterns.append(pat)
    return patterns


def intro_patterns(s):
    """The intro: pads and a bell melody, no drums, then a gentle pulse."""
    patterns = []
    mot = motif(s, False)
    for section in range(3):
        pat = blank()
        pads(s, pat, s.chords if section != 1 else s.chords_b, 32)
        for bar, chord in enumerate(s.chords if section != 1 else s.chords_b):
            put(pat, bar * BAR, BASS, xm_note(s.degree(chord, -2)), I_BASS, 44)
            put(pat, bar * BAR + 12, BASS, xm.KEY_OFF, 0)
        if section >= 1:
            melody(s, pat, s.chords if section != 1 else s.chords_b, mot, section - 1)
        if section == 2:
            arps(s, pat, s.chords, 3)
            for bar in range(4):
                for r in (0, 8):
                    put(pat, bar * BAR + r, KICK, 49, I_KICK, 40)
        patterns.append(pat)
    return patterns


# Degrees are 0-based steps of the song's scale: 0 = i, 5 = VI, and so on.
TUNES = [
    # name, root, mode, chords, second chords, bpm, energy, seed, lead duty
    ("menu", 57, "minor", (0, 5, 2, 6), (3, 0, 4, 4), 112, 0.35, 11, 0.25),
    ("stage1", 52, "minor", (0, 5, 6, 0), (3, 5, 4, 4), 100, 0.25, 21, 0.5),
    ("stage2", 55, "major", (0, 4, 5, 3), (1, 4, 0, 4), 108, 0.35, 34, 0.25),
    ("stage3", 57, "minor", (0, 3, 5, 4), (5, 6, 0, 4), 116, 0.45, 47, 0.125),
    ("stage4", 50, "dorian", (0, 3, 0, 6), (2, 3, 4, 3), 124, 0.55, 58, 0.5),
    ("stage5", 48, "minor", (0, 6, 5, 4), (3, 4, 5, 6), 132, 0.62, 69, 0.25),
    ("stage6", 54, "minor", (0, 5, 3, 4), (5, 6, 0, 0), 140, 0.7, 73, 0.125),
    ("stage7", 47, "minor", (0, 2, 6, 5), (3, 4, 0, 6), 148, 0.78, 85, 0.5),
    ("stage8", 52, "harmonic", (0, 5, 3, 4), (0, 3, 5, 4), 156, 0.88, 92, 0.25),
    ("stage9", 57, "minor", (0, 6, 5, 6), (3, 4, 5, 4), 165, 1.0, 103, 0.125),
]


def modules():
    out = {}
    for name, root, mode, chords, chords_b, bpm, energy, seed, duty in TUNES:
        s = Song(name, root, mode, chords, chords_b, bpm, energy, seed,
                 lead=I_BELL if name == "menu" else I_LEAD)
        pats = compose(s)
        out[name] = xm.Module(name, CHANNELS, 6, bpm, pats, list(s.form), instruments(duty))
    s = Song("intro", 50, "minor", (0, 5, 2, 6), (3, 0, 4, 4), 84, 0.1, 7, drums=False,
             lead=I_BELL)
    out["intro"] = xm.Module("intro", CHANNELS, 6, 84, intro_patterns(s), [0, 1, 2, 2], instruments())
    return out


def music_files():
    return {"music/%s.xm" % name: xm.write(m) for name, m in modules().items()}
