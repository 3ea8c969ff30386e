"""PNG previews: every picture, and whole screens composed the way the game draws them.

The composition reads the generated files back as the engine does (Targa rows
turned over, sprite v from the top, glyph v from the bottom), so an upside-down
picture or a misplaced glyph shows here.
"""

import layout as L

from .image import Canvas, png, read_targa, scaled

CLEAR = (44, 22, 22)


class Texture:
    def __init__(self, data):
        self.w, self.h, _, rows = read_targa(data)
        self.rows = rows[::-1]          # the texture reader's upside-down load

    def sample(self, u, v):
        x = min(self.w - 1, max(0, int(u * self.w)))
        y = min(self.h - 1, max(0, int(v * self.h)))
        return tuple(self.rows[y][x * 4:x * 4 + 4])


def quad(screen, tex, x, y, w, h, uv0, uv1, tint=(255, 255, 255), alpha=1.0):
    for py in range(h):
        for px in range(w):
            u = uv0[0] + (uv1[0] - uv0[0]) * (px + 0.5) / w
            v = uv0[1] + (uv1[1] - uv0[1]) * (py + 0.5) / h
            r, g, b, a = tex.sample(u, v)
            screen.blend(x + px, y + py, (r * tint[0] // 255, g * tint[1] // 255,
                                          b * tint[2] // 255, round(a * alpha)))


def pixel_uv(l, t, r, b, size=256):
    return ((l + 0.5) / size, (t + 0.5) / size), ((r + 1) / size, (b + 1) / size)


class Font:
    def __init__(self, tga, fnt):
        self.tex = Texture(tga)
        self.cells = {}
        for line in fnt.decode("ascii").splitlines():
            if not line:
                continue
            nums = line[1:].split("=")[1].split()
            self.cells[ord(line[0])] = tuple(int(n) for n in nums)

    def draw(self, screen, x, y, text, tint=(255, 255, 255), alpha=1.0):
        for ch in text:
            code = ord(ch) if ord(ch) < 128 else ord('8')
            gx, gy, w, h = self.cells.get(code, (0, 0, 0, 0))
            uv0 = ((gx + 0.5) / 256, 1 - (gy + 0.5) / 256)
            uv1 = ((gx + w) / 256, 1 - (gy + h) / 256)
            quad(screen, self.tex, x, y, w, h, uv0, uv1, tint, alpha)
            x += w
        return x

    def measure(self, text):
        return sum(self.cells.get(ord(c), (0, 0, 0, 0))[2] for c in text)


class Screen:
    def __init__(self, files):
        self.main = Texture(files["textures/Z7_Main.tga"])
        self.hs = Texture(files["textures/Z7_Highscore.tga"])
        self.logo = Texture(files["textures/QMLogo.tga"])
        self.fonts = {n: Font(files["fonts/%s.tga" % n], files["fonts/%s.fnt" % n])
                      for n in ("Kerid5", "KeridN17", "KeridN7")}
        self.c = Canvas(L.SCREEN_W, L.SCREEN_H, CLEAR)

    def sprite(self, tex, rect, dest):
        uv0, uv1 = pixel_uv(*rect)
        quad(self.c, tex, dest[0], dest[1], dest[2], dest[3], uv0, uv1)

    def background(self):
        self.sprite(self.main, (0, 0, 255, 209), L.DISPLAY_RECTS[0])

    def cell(self, x, y, colour):
        self.sprite(self.main, L.BLOCK_SPRITES[colour + 10],
                    (L.WELL_X + 10 * x, L.WELL_Y + 10 * y, 10, 10))

    def next_brick(self, brick_type):
        sprite, rect = L.NEXT_BY_TYPE[brick_type]
        self.sprite(self.main, L.NEXT_SPRITES[sprite], L.DISPLAY_RECTS[rect])

    def text(self, font, x, y, s, tint=(255, 255, 255), alpha=1.0):
        self.fonts[font].draw(self.c, x, y, s, tint, alpha)

    def counters(self, score, level, lines, ms, music=0.7, sound=1.0):
        x = L.SCORE_X + 13 * ((score < 1000) + (score < 100) + (score < 10))
        counter = _rgb(L.COUNTER_COLOUR)
        self.text("KeridN17", x, L.SCORE_Y, "%d" % score, counter)
        w, h = self.fonts["KeridN17"].measure("1"), 17
        self.text("KeridN17", int(L.LEVEL_CX - w / 2), int(L.LEVEL_CY - h / 2), "%d" % level,
                  _rgb(L.LEVEL_COLOUR))
        for n in range(lines):
            blk, rest = divmod(n, 30)
            col, row = divmod(rest, 10)
            x = L.LINES_X + col * L.LINES_COL_STEP
            y = L.LINES_Y + blk * L.LINES_BLOCK_STEP - row * L.LINES_RISE
            self.c.hline(x, x + L.LINES_STROKE - 1, y, _rgb(L.STROKE_COLOUR))
        self.text("KeridN7", L.TIME_X, L.TIME_Y, clock(ms))
        for v, (x, y) in ((music, (L.MUSIC_VOL_X, L.MUSIC_VOL_Y)), (sound, (L.SOUND_VOL_X, L.SOUND_VOL_Y))):
            n = int((v + 0.05) * 10)
            self.text("KeridN7", x - 5 if n > 9 else x, y, "%d" % n)

    def button(self, name, state="normal"):
        rect, kind, icon = L.BUTTONS[name]
        tex = self.hs if name in L.HIGHSCORE_BUTTONS else self.main
        x, y, w, h = L.IMAGE_REGIONS[icon][state]
        self.sprite(tex, (x, y, x + w - 1, y + h - 1), rect)

    def buttons(self, hidden=(), states=None):
        for name in L.BUTTONS:
            if name not in hidden:
                self.button(name, (states or {}).get(name, "normal"))

    def highscore_page(self, entries):
        hx, hy = L.DISPLAY_RECTS[8][:2]
        self.sprite(self.hs, L.HIGHSCORE_SPRITE, L.DISPLAY_RECTS[8])
        for s, (rank, name, ms, lines, score) in enumerate(entries):
            self.text("KeridN17", hx + 2, hy + 60 * s + 8, "%d" % rank)
            self.text("Kerid5", hx + 24, hy + 60 * s + 14, name)
            self.text("KeridN7", hx + 50, hy + 60 * s + 24, clock(ms))
            self.text("KeridN7", hx + 50, hy + 60 * s + 34, "%.2d" % lines)
            x = hx + 50 + 5 * ((score < 1000) + (score < 100) + (score < 10))
            self.text("KeridN7", x, hy + 60 * s + 44, "%d" % score)


def _rgb(colour):
    return tuple(round(v * 255) for v in colour)


def clock(ms):
    return "%.2d:%.2d:%.2d:%.2d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms // 10 % 100)


FIELD = [
    "..........", "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", "..........", "..........",
    "..........", "......2...", "......2...", "3.....2..1", "33..0026.1",
    "43550026611", "4455.66600", "1115502222",
]


def _field(s):
    for y, row in enumerate(FIELD):
        for x, ch in enumerate(row[:10]):
            if ch != '.':
                s.cell(x, y, int(ch))


def play_screen(files):
    s = Screen(files)
    s.background()
    _field(s)
    for x, y in ((4, 3), (3, 4), (4, 4), (5, 4)):   # a falling brick
        s.cell(x, y, 6)
    s.next_brick(1)
    s.counters(score=1340, level=3, lines=27, ms=205400)
    s.buttons(hidden=("PREV", "NEXT"), states={"PLAY": "hover", "MINIMIZE": "pressed"})
    return s.c


def menu_screen(files):
    s = Screen(files)
    s.background()
    _field(s)
    s.highscore_page([(1, "KERID", 512340, 61, 4820), (2, "Z7 PLAYER", 301020, 44, 2960),
                      (3, "ANNA_", 95500, 9, 480)])
    s.counters(score=480, level=1, lines=9, ms=95500, music=1.0, sound=0.3)
    s.buttons(hidden=("STOP", "PAUSE"), states={"NEXT": "hover"})
    return s.c


def paused_screen(files, text, x, y, stop_on=True):
    s = Screen(files)
    s.background()
    s.next_brick(2)
    s.counters(score=7, level=9, lines=84, ms=3723990)
    s.text("Kerid5", x, y, text)
    s.buttons(hidden=("PREV", "NEXT"),
              states={"STOP": "hover_on" if stop_on else "normal", "EXIT": "normal_on"})
    return s.c


def help_screen(files):
    s = Screen(files)
    s.background()
    t = lambda x, y, text: s.text("Kerid5", x, y, text)
    t(115, 24, "USAGE")
    for i, (k, a) in enumerate(zip(("UP", "LEFT", "RIGHT", "DOWN", "SPACEBAR"),
                                   ("ROTATE", "MOVE LEFT", "MOVE RIGHT", "MOVE DOWN", "DROP"))):
        t(77, 40 + 6 * i, k)
        t(130, 40 + 6 * i, a)
    t(111, 132, "CREDITS")
    t(90, 144, L.NAME_LINES[0])
    t(90, 150, L.NAME_LINES[1])
    t(109, 168, "VERSION")
    t(119, 174, "1.1")
    t(81, 186, L.MAKER_LINES[0])
    t(111, 192, L.MAKER_LINES[1])
    t(97, 198, L.MAKER_LINES[2])
    s.buttons(hidden=("STOP", "PAUSE", "PREV", "NEXT"))
    return s.c


def intro_screens(files):
    s = Screen(files)
    s.sprite(s.logo, (0, 0, 255, 255), L.DISPLAY_RECTS[10])
    s.text("Kerid5", 8, 95, "PROGRAMMING AND SOUND")
    s.text("Kerid5", 8, 106, L.NAME_LINES[0])
    s.text("Kerid5", 163, 105, "GRAPHICS AND MUSIC", alpha=0.5)
    s.text("Kerid5", 163, 116, L.NAME_LINES[1], alpha=0.5)
    page1 = s.c
    s = Screen(files)
    s.sprite(s.main, L.EMBLEM_SPRITE, L.DISPLAY_RECTS[9])
    s.text("Kerid5", 70, 203, "PRESS ANY KEY TO CONTINUE")
    return page1, s.c


def font_sheet(files):
    s = Screen(files)
    s.c = Canvas(256, 60, CLEAR)
    chars = "".join(chr(c) for c in range(32, 127))
    s.text("Kerid5", 2, 2, chars[:48])
    s.text("Kerid5", 2, 10, chars[48:])
    s.text("KeridN17", 2, 20, "0123456789")
    s.text("KeridN7", 2, 42, "0123456789 12:34:56:78")
    return s.c


def pictures(files):
    out = {}
    for name in ("Z7_Main", "Z7_Highscore", "QMLogo", "QMDummy"):
        tex = Texture(files["textures/%s.tga" % name])
        c = Canvas(256, 256)
        for y in range(256):
            c.px[y * 1024:(y + 1) * 1024] = tex.rows[y]
        out["%s.png" % name] = png(scaled(c, 2), background=(255, 0, 255))
    for name in ("Kerid5", "KeridN17", "KeridN7"):
        tex = Texture(files["fonts/%s.tga" % name])
        c = Canvas(256, 256)
        for y in range(256):        # glyph images lie upside down once loaded
            c.px[y * 1024:(y + 1) * 1024] = tex.rows[255 - y]
        out["font_%s.png" % name] = png(scaled(c, 3), background=(0, 96, 160))
    from .skin import icon
    for size in (16, 32):
        out["icon_%d.png" % size] = png(scaled(icon(size), 8), background=(200, 200, 200))
    page1, page2 = intro_screens(files)
    screens = {
        "screen_play": play_screen(files), "screen_menu": menu_screen(files),
        "screen_pause": paused_screen(files, "PAUSE", 113, 54),
        "screen_gameover": paused_screen(files, "GAME OVER", 103, 54, stop_on=False),
        "screen_help": help_screen(files), "screen_intro1": page1, "screen_intro2": page2,
        "fonts": font_sheet(files),
    }
    for name, c in screens.items():
        out["%s.png" % name] = png(scaled(c, 3), background=CLEAR)
    return out
