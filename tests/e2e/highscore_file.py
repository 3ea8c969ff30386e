#!/usr/bin/env python3
"""Reads a saved highscore file on its own, without the game's code, and prints
its nine entries as "rank<TAB>score<TAB>time<TAB>lines<TAB>name" (the name's
bytes hex-escaped outside printable ASCII). Exits 1 with a reason when the
size, the magic or the seal is wrong.

The layout: "QMTH11"; nine scores, nine times, nine line counts (u32 little
endian, one array each); nine names of ten zero-filled bytes; then the MD4 of
the entries taken as (lines, score, time, name) records, every byte xor 0x5C.
"""
import struct
import sys

ENTRIES = 9
NAME_BYTES = 10
FILE_SIZE = 220
MAGIC = b"QMTH11"
SEAL_MASK = 0x5C


def md4(data):
    mask = 0xFFFFFFFF

    def rol(x, n):
        x &= mask
        return ((x << n) | (x >> (32 - n))) & mask

    msg = bytearray(data)
    bits = (8 * len(data)) & 0xFFFFFFFFFFFFFFFF
    msg.append(0x80)
    while len(msg) % 64 != 56:
        msg.append(0)
    msg += struct.pack("<Q", bits)
    state = [0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476]
    third = [0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15]
    for off in range(0, len(msg), 64):
        x = struct.unpack("<16I", bytes(msg[off:off + 64]))
        a, b, c, d = state
        for i in range(16):
            f = (b & c) | (~b & d)
            a, b, c, d = d, rol(a + f + x[i], (3, 7, 11, 19)[i % 4]), b, c
        for i in range(16):
            g = (b & c) | (b & d) | (c & d)
            k = (i % 4) * 4 + i // 4
            a, b, c, d = d, rol(a + g + x[k] + 0x5A827999, (3, 5, 9, 13)[i % 4]), b, c
        for i in range(16):
            h = b ^ c ^ d
            a, b, c, d = d, rol(a + h + x[third[i]] + 0x6ED9EBA1, (3, 9, 11, 15)[i % 4]), b, c
        state = [(s + v) & mask for s, v in zip(state, (a, b, c, d))]
    return struct.pack("<4I", *state)


# Known answers, so a slip in this reader is not mistaken for a bad file.
assert md4(b"").hex() == "31d6cfe0d16ae931b73c59d7e0c089c0"
assert md4(b"abc").hex() == "a448017aaf21d8525fc10ae87aa6729d"
assert md4(b"a" * 80).hex() == md4(b"a" * 40 + b"a" * 40).hex()


def read(image):
    if len(image) != FILE_SIZE:
        raise ValueError(f"{len(image)} bytes, not {FILE_SIZE}")
    if image[:6] != MAGIC:
        raise ValueError(f"magic {image[:6]!r}")
    scores = struct.unpack_from("<9I", image, 6)
    times = struct.unpack_from("<9I", image, 42)
    lines = struct.unpack_from("<9I", image, 78)
    names = [image[114 + i * NAME_BYTES:124 + i * NAME_BYTES] for i in range(ENTRIES)]
    record = b"".join(struct.pack("<3I", lines[i], scores[i], times[i]) + names[i]
                      for i in range(ENTRIES))
    seal = bytes(v ^ SEAL_MASK for v in md4(record))
    if seal != image[204:220]:
        raise ValueError(f"seal {image[204:220].hex()}, expected {seal.hex()}")
    return [(i + 1, scores[i], times[i], lines[i], names[i].rstrip(b"\0")) for i in range(ENTRIES)]


def main():
    with open(sys.argv[1], "rb") as f:
        image = f.read()
    try:
        entries = read(image)
    except ValueError as e:
        print(f"highscore file: {e}", file=sys.stderr)
        return 1
    for rank, score, time, lines, name in entries:
        text = "".join(chr(b) if 32 <= b < 127 else f"\\x{b:02x}" for b in name)
        print(f"{rank}\t{score}\t{time}\t{lines}\t{text}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
