"""The three bitmap fonts: glyph designs, the glyph picture and its ".fnt" file.

A glyph cell is the ink plus a one-pixel drop shadow to the right and below;
the cell width is also the pen advance. The texture reader turns a Targa's
rows over (the file's first row becomes the image's last) and the font loader
measures a glyph's v from the image's bottom, so glyph pictures are written
top row first: glyphs then stand upright, and the ".fnt" y is the glyph's top
row counted from the top of the picture.
"""

from .image import Canvas

# Kerid5: 5 rows of ink; lower case is drawn with the upper-case glyphs.
SMALL = {
    'A': ".##.|#..#|####|#..#|#..#", 'B': "###.|#..#|###.|#..#|###.",
    'C': ".###|#...|#...|#...|.###", 'D': "###.|#..#|#..#|#..#|###.",
    'E': "####|#...|###.|#...|####", 'F': "####|#...|###.|#...|#...",
    'G': ".###|#...|#.##|#..#|.###", 'H': "#..#|#..#|####|#..#|#..#",
    'I': "###|.#.|.#.|.#.|###", 'J': "..##|...#|...#|#..#|.##.",
    'K': "#..#|#.#.|##..|#.#.|#..#", 'L': "#...|#...|#...|#...|####",
    'M': "#...#|##.##|#.#.#|#...#|#...#", 'N': "#...#|##..#|#.#.#|#..##|#...#",
    'O': ".##.|#..#|#..#|#..#|.##.", 'P': "###.|#..#|###.|#...|#...",
    'Q': ".##.|#..#|#..#|#.#.|.#.#", 'R': "###.|#..#|###.|#.#.|#..#",
    'S': ".###|#...|.##.|...#|###.", 'T': "###|.#.|.#.|.#.|.#.",
    'U': "#..#|#..#|#..#|#..#|.##.", 'V': "#...#|#...#|.#.#.|.#.#.|..#..",
    'W': "#...#|#...#|#.#.#|##.##|#...#", 'X': "#..#|#..#|.##.|#..#|#..#",
    'Y': "#.#|#.#|.#.|.#.|.#.", 'Z': "####|...#|..#.|.#..|####",
    '0': ".##.|#.##|#..#|##.#|.##.", '1': ".#.|##.|.#.|.#.|###",
    '2': "###.|...#|.##.|#...|####", '3': "###.|...#|.##.|...#|###.",
    '4': "#..#|#..#|####|...#|...#", '5': "####|#...|###.|...#|###.",
    '6': ".##.|#...|###.|#..#|.##.", '7': "####|...#|..#.|.#..|.#..",
    '8': ".##.|#..#|.##.|#..#|.##.", '9': ".##.|#..#|.###|...#|.##.",
    '!': "#|#|#|.|#", '"': "#.#|#.#|...|...|...",
    '#': ".#.#.|#####|.#.#.|#####|.#.#.", '$': ".###|##..|.##.|..##|###.",
    '%': "#..#|..#.|.#..|#...|#..#", '&': ".#..|#.#.|.#..|#.#.|.#.#",
    "'": "#|#|.|.|.", '(': ".#|#.|#.|#.|.#", ')': "#.|.#|.#|.#|#.",
    '*': "...|#.#|.#.|#.#|...", '+': "...|.#.|###|.#.|...",
    ',': "..|..|..|.#|#.", '-': "...|...|###|...|...", '.': ".|.|.|.|#",
    '/': "..#|..#|.#.|#..|#..", ':': ".|#|.|#|.", ';': "..|.#|..|.#|#.",
    '<': "..#|.#.|#..|.#.|..#", '=': "...|###|...|###|...", '>': "#..|.#.|..#|.#.|#..",
    '?': "###.|...#|.##.|....|.#..", '@': ".##.|#..#|#.##|#...|.###",
    '[': "##|#.|#.|#.|##", '\\': "#..|#..|.#.|..#|..#", ']': "##|.#|.#|.#|##",
    '^': ".#.|#.#|...|...|...", '_': "....|....|....|....|####", '`': "#.|.#|..|..|..",
    '{': ".##|.#.|##.|.#.|.##", '|': "#|#|#|#|#", '}': "##.|.#.|.##|.#.|##.",
    '~': "....|.#.#|#.#.|....|....",
}

# Digits of KeridN17, drawn twice as large (10 x 14 ink).
LARGE = {
    '0': ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    '1': "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    '2': ".###.|#...#|....#|...#.|..#..|.#...|#####",
    '3': "#####|...#.|..#..|...#.|....#|#...#|.###.",
    '4': "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    '5': "#####|#....|####.|....#|....#|#...#|.###.",
    '6': "..##.|.#...|#....|####.|#...#|#...#|.###.",
    '7': "#####|....#|...#.|..#..|.#...|.#...|.#...",
    '8': ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    '9': ".###.|#...#|#...#|.####|....#|...#.|.##..",
}

# Digits of KeridN7 (4 x 6 ink) and a narrow colon.
TINY = {
    '0': ".##.|#..#|#..#|#..#|#..#|.##.", '1': ".#..|##..|.#..|.#..|.#..|###.",
    '2': ".##.|#..#|..#.|.#..|#...|####", '3': "###.|...#|.##.|...#|...#|###.",
    '4': "#..#|#..#|####|...#|...#|...#", '5': "####|#...|###.|...#|...#|###.",
    '6': ".##.|#...|###.|#..#|#..#|.##.", '7': "####|...#|..#.|..#.|.#..|.#..",
    '8': ".##.|#..#|.##.|#..#|#..#|.##.", '9': ".##.|#..#|#..#|.###|...#|.##.",
    ':': "..|.#|..|..|.#|..", '-': "....|....|####|....|....|....",
}

SHADOW = (0, 0, 0, 150)


def _rows(design):
    return design.split('|')


class Font:
    """A built font: glyph cells (x, y, w, h) by character and the upright picture."""

    def __init__(self, name, glyphs, cells, picture):
        self.name, self.glyphs, self.cells, self.picture = name, glyphs, cells, picture

    def fnt(self):
        lines = ["%c = %u %u %u %u" % (chr(code), x, y, w, h)
                 for code, (x, y, w, h) in sorted(self.cells.items())]
        return ("\r\n".join(lines) + "\r\n").encode("ascii")

    def advance(self, text):
        return sum(self.cells.get(ord(c), (0, 0, 0, 0))[2] for c in text)


def _ink(design, scale, top, bottom):
    """Ink pixels of a design: list of (x, y, colour), with a vertical gradient."""
    rows = _rows(design)
    h = len(rows) * scale
    out = []
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch != '#':
                continue
            for dy in range(scale):
                for dx in range(scale):
                    y = r * scale + dy
                    t = y / max(1, h - 1)
                    colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
                    out.append((c * scale + dx, y, colour))
    return out


def _build(name, designs, scale, cell_h, fixed_w=None, extra=None, top=(255, 255, 255),
           bottom=(255, 255, 255), ink_dx=0, ink_dy=0):
    picture = Canvas(256, 256)
    cells = {}
    glyph_pixels = {}
    x, y = 1, 1
    for ch in sorted(designs):
        rows = _rows(designs[ch])
        ink_w = len(rows[0]) * scale
        w = fixed_w(ch, ink_w) if fixed_w else ink_w + 1
        if x + w + 1 > 256:
            x, y = 1, y + cell_h + 2
        pixels = _ink(designs[ch], scale, top, bottom)
        for px, py, _ in pixels:
            picture.set(x + ink_dx + px + 1, y + ink_dy + py + 1, SHADOW)
        for px, py, colour in pixels:
            picture.set(x + ink_dx + px, y + ink_dy + py, colour)
        cells[ord(ch)] = (x, y, w, cell_h)
        glyph_pixels[ord(ch)] = pixels
        x += w + 2
    for code, source in (extra or {}).items():
        cells[code] = cells[ord(source)]
    return Font(name, designs, cells, picture)


def kerid5():
    font = _build("Kerid5", SMALL, 1, 6,
                  extra={ord(c.lower()): c for c in SMALL if 'A' <= c <= 'Z'})
    # The space has no ink: a blank cell of the picture's free corner.
    font.cells[32] = (250, 250, 3, 6)
    return font


def keridn17():
    return _build("KeridN17", LARGE, 2, 17, fixed_w=lambda ch, w: 13,
                  top=(255, 255, 255), bottom=(196, 196, 204), ink_dx=2, ink_dy=1)


def keridn7():
    return _build("KeridN7", TINY, 1, 7,
                  fixed_w=lambda ch, w: 3 if ch == ':' else 5)


def all_fonts():
    return [kerid5(), keridn17(), keridn7()]


def draw_text(canvas, font, x, y, text, colour=(255, 255, 255), shadow=True):
    """Paints text straight from the glyph designs, as the engine would show it."""
    for ch in text:
        code = ord(ch)
        if code >= 128:
            code = ord('8')
        if code not in font.cells:
            continue
        cx, cy, w, h = font.cells[code]
        canvas.blit(font.picture, cx, cy, w, h, x, y) if colour is None else \
            _tinted(canvas, font.picture, cx, cy, w, h, x, y, colour, shadow)
        x += w
    return x


def _tinted(canvas, picture, sx, sy, w, h, dx, dy, colour, shadow):
    for yy in range(h):
        for xx in range(w):
            r, g, b, a = picture.get(sx + xx, sy + yy)
            if a == 0:
                continue
            if (r, g, b) == (0, 0, 0):
                if shadow:
                    canvas.blend(dx + xx, dy + yy, (0, 0, 0, a))
                continue
            canvas.blend(dx + xx, dy + yy,
                         (r * colour[0] // 255, g * colour[1] // 255, b * colour[2] // 255, a))
