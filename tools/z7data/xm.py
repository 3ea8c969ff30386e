"""A writer of FastTracker 2 extended modules (version 0x0104), 16-bit samples."""

import struct

KEY_OFF = 97


class Instrument:
    """One instrument with one sample.

    samples: floats in -1..1 at the rate that plays unchanged at note C-4 with
    relative note 12 (16726 Hz); loop: (start, length) in samples or None.
    envelope: [(tick, 0..64)]; sustain: index of the sustain point or None.
    """

    def __init__(self, name, samples, loop=None, envelope=None, sustain=None, fadeout=0,
                 volume=64, panning=128, finetune=0, relnote=12, vibrato=(0, 0, 0, 0)):
        self.name, self.samples, self.loop = name, samples, loop
        self.envelope, self.sustain, self.fadeout = envelope or [], sustain, fadeout
        self.volume, self.panning, self.finetune, self.relnote = volume, panning, finetune, relnote
        self.vibrato = vibrato


class Module:
    """Patterns are lists of rows; a row is a list of cells (note, instrument, volume,
    effect, parameter) per channel, None for an empty cell."""

    def __init__(self, name, channels, speed, bpm, patterns, orders, instruments, restart=0):
        self.name, self.channels, self.speed, self.bpm = name, channels, speed, bpm
        self.patterns, self.orders, self.instruments = patterns, orders, instruments
        self.restart = restart


def _text(s, n):
    return s.encode("ascii")[:n].ljust(n, b"\0")


def _cell(cell):
    if cell is None:
        return b"\x80"
    note, inst, vol, eff, param = cell
    flags, body = 0x80, b""
    for bit, value in enumerate((note, inst, vol, eff, param)):
        if value:
            flags |= 1 << bit
            body += bytes((value,))
    return bytes((flags,)) + body


def _pattern(rows, channels):
    data = b"".join(_cell(row[c] if c < len(row) else None) for row in rows for c in range(channels))
    return struct.pack("<IBHH", 9, 0, len(rows), len(data)) + data


def _sample_data(samples):
    out, prev = bytearray(), 0
    for s in samples:
        v = max(-32767, min(32767, round(s * 32767)))
        d = (v - prev) & 0xFFFF
        out += struct.pack("<H", d)
        prev = v
    return bytes(out)


def _instrument(inst):
    env = list(inst.envelope)[:12]
    points = b"".join(struct.pack("<HH", x, y) for x, y in env).ljust(48, b"\0")
    vtype = (1 if env else 0) | (2 if inst.sustain is not None else 0)
    head = struct.pack("<I22sBH", 263, _text(inst.name, 22), 0, 1)
    head += struct.pack("<I", 40) + bytes(96) + points + bytes(48)
    head += struct.pack("<8B", len(env), 0, inst.sustain or 0, 0, 0, 0, 0, 0)
    head += struct.pack("<BB4BH", vtype, 0, *inst.vibrato, inst.fadeout) + bytes(22)
    assert len(head) == 263
    data = _sample_data(inst.samples)
    loop_start, loop_len = inst.loop if inst.loop else (0, 0)
    kind = 0x10 | (1 if inst.loop else 0)
    sample = struct.pack("<IIIBbBBbB22s", len(data), loop_start * 2, loop_len * 2, inst.volume,
                         inst.finetune, kind, inst.panning, inst.relnote, 0, _text(inst.name, 22))
    return head + sample + data


def write(m):
    head = b"Extended Module: " + _text(m.name, 20) + b"\x1a" + _text("Z7 Zuved data", 20)
    orders = bytes(m.orders).ljust(256, b"\0")
    head += struct.pack("<HIHHHHHHHH", 0x0104, 276, len(m.orders), m.restart, m.channels,
                        len(m.patterns), len(m.instruments), 1, m.speed, m.bpm) + orders
    body = b"".join(_pattern(p, m.channels) for p in m.patterns)
    body += b"".join(_instrument(i) for i in m.instruments)
    return head + body
