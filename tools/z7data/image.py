"""A small RGBA canvas with the drawing the skins need, and Targa / PNG writers."""

import struct
import zlib


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


def mix(a, b, t):
    """Linear blend of two RGB(A) colours, t = 0 gives a."""
    return tuple(clamp8(round(x + (y - x) * t)) for x, y in zip(a, b))


def shade(c, f):
    """Scales an RGB colour by f (>1 brightens towards white)."""
    if f <= 1.0:
        return tuple(clamp8(round(x * f)) for x in c[:3])
    return mix(c[:3], (255, 255, 255), f - 1.0)


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(_rgba(colour)) * (w * h))

    def get(self, x, y):
        i = (y * self.w + x) * 4
        return tuple(self.px[i:i + 4])

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            self.px[i:i + 4] = bytes(_rgba(c))

    def blend(self, x, y, c):
        """Source-over blend of an RGBA colour."""
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b, a = _rgba(c)
        if a == 255:
            self.set(x, y, (r, g, b, 255))
            return
        dr, dg, db, da = self.get(x, y)
        t = a / 255.0
        out_a = a + da * (1 - t)
        if out_a <= 0:
            return
        keep = da * (1 - t)
        self.set(x, y, (clamp8(round((r * a + dr * keep) / out_a)),
                        clamp8(round((g * a + dg * keep) / out_a)),
                        clamp8(round((b * a + db * keep) / out_a)),
                        clamp8(round(out_a))))

    def fill(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, c)

    def fill_blend(self, x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.blend(xx, yy, c)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.set(x, y, c)

    def gradient(self, x, y, w, h, top, bottom):
        for yy in range(h):
            c = mix(top, bottom, yy / max(1, h - 1))
            self.hline(x, x + w - 1, y + yy, c)

    def bevel(self, x, y, w, h, light, dark, width=1):
        """Raised edge: light top and left, dark bottom and right (swap for sunken)."""
        for i in range(width):
            self.hline(x + i, x + w - 1 - i, y + i, light)
            self.vline(x + i, y + i, y + h - 1 - i, light)
            self.hline(x + i, x + w - 1 - i, y + h - 1 - i, dark)
            self.vline(x + w - 1 - i, y + i, y + h - 1 - i, dark)

    def blit(self, src, sx, sy, w, h, dx, dy, scale=1, alpha=True):
        """Copies (or, with alpha, blends) a piece of another canvas, scaled by an integer."""
        for yy in range(h * scale):
            for xx in range(w * scale):
                c = src.get(sx + xx // scale, sy + yy // scale)
                if alpha:
                    self.blend(dx + xx, dy + yy, c)
                else:
                    self.set(dx + xx, dy + yy, c)

    def stamp(self, bitmap, x, y, c, scale=1):
        """Draws a list of '#'-strings in colour c."""
        for r, row in enumerate(bitmap):
            for col, ch in enumerate(row):
                if ch == '#':
                    for dy in range(scale):
                        for dx in range(scale):
                            self.blend(x + col * scale + dx, y + r * scale + dy, c)

    def rows(self, top_first=True):
        order = range(self.h) if top_first else range(self.h - 1, -1, -1)
        for y in order:
            yield self.px[y * self.w * 4:(y + 1) * self.w * 4]


def _rgba(c):
    return (c[0], c[1], c[2], c[3] if len(c) > 3 else 255)


def targa(canvas, top_first):
    """Uncompressed 32-bit true-colour Targa (type 2).

    The engine's texture reader ignores the origin bit and turns the file's rows
    over, so the row order is chosen per picture (sprite pictures bottom row
    first, glyph pictures top row first); the origin bit is still set
    truthfully so that ordinary viewers show every picture upright.
    """
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0,
                         canvas.w, canvas.h, 32, 8 | (0x20 if top_first else 0))
    body = bytearray()
    for row in canvas.rows(top_first):
        for i in range(0, len(row), 4):
            r, g, b, a = row[i:i + 4]
            body += bytes((b, g, r, a))
    return header + bytes(body)


def read_targa(data):
    """(width, height, top_first, rows of RGBA bytes in file order) of a 32-bit Targa."""
    idlen, cmap, kind = data[0], data[1], data[2]
    w, h, depth, desc = struct.unpack_from("<HHBB", data, 12)
    if idlen or cmap or kind != 2 or depth != 32:
        raise ValueError("not an uncompressed 32-bit Targa")
    body = data[18:18 + w * h * 4]
    if len(body) != w * h * 4:
        raise ValueError("short Targa")
    rows = []
    for y in range(h):
        row = bytearray()
        for i in range(y * w * 4, (y + 1) * w * 4, 4):
            b, g, r, a = body[i:i + 4]
            row += bytes((r, g, b, a))
        rows.append(bytes(row))
    return w, h, bool(desc & 0x20), rows


def png(canvas, background=None):
    """PNG of the canvas (for previews); with a background colour, flattened to RGB."""
    raw = bytearray()
    for row in canvas.rows(True):
        raw.append(0)
        if background is None:
            raw += row
        else:
            for i in range(0, len(row), 4):
                r, g, b, a = row[i:i + 4]
                t = a / 255.0
                raw += bytes(clamp8(round(c * t + bg * (1 - t))) for c, bg in zip((r, g, b), background))

    def chunk(tag, payload):
        return (struct.pack(">I", len(payload)) + tag + payload
                + struct.pack(">I", zlib.crc32(tag + payload) & 0xFFFFFFFF))

    colour_type = 6 if background is None else 2
    ihdr = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def scaled(canvas, k):
    out = Canvas(canvas.w * k, canvas.h * k)
    out.blit(canvas, 0, 0, canvas.w, canvas.h, 0, 0, scale=k, alpha=False)
    return out
