"""The screen textures: main skin, highscore panel, logo, placeholder, program icons."""

import layout as L

from .fonts import draw_text
from .image import Canvas, mix, shade

BG = (44, 22, 22)               # the clear colour (0.17, 0.086, 0.086)
METAL_TOP, METAL_BOTTOM = (124, 62, 54), (80, 37, 33)
RIM_LIGHT, RIM_DARK = (196, 128, 106), (24, 10, 10)
INSET, INSET_DARK, INSET_LIGHT = (18, 8, 9), (8, 3, 4), (150, 92, 78)
LABEL = (236, 204, 160)
WELL = (16, 7, 8)
GRID = (27, 13, 14)
GHOST = (44, 24, 22)

ICONS = {
    "play": "#...|##..|###.|####|###.|##..|#...",
    "pause": "##.##|##.##|##.##|##.##|##.##|##.##|##.##",
    "stop": "######|######|######|######|######|######",
    "prev": "...#..#|..#..#.|.#..#..|..#..#.|...#..#",
    "next": "#..#...|.#..#..|..#..#.|.#..#..|#..#...",
    "minus": "#####",
    "plus": "..#..|..#..|#####|..#..|..#..",
    "tray": "#....|.#...|..#.#|...##|..###",
    "minimize": ".....|.....|.....|#####|#####",
    "fullscreen": "##.##|#...#|.....|#...#|##.##",
    "help": "###|..#|.#.|...|.#.",
    "exit": "#...#|.#.#.|..#..|.#.#.|#...#",
    "zoom1": ".#.....|##.....|.#..#.#|.#...#.|###.#.#",
    "zoom2": "##.....|..#....|.#..#.#|#....#.|###.#.#",
}

# Face, rim and icon colours of a button by state.
STATE_LOOK = {
    "normal": dict(face=((156, 84, 70), (102, 50, 42)), sunken=False, icon=(250, 232, 206)),
    "hover": dict(face=((196, 112, 90), (132, 66, 54)), sunken=False, icon=(255, 204, 96)),
    "pressed": dict(face=((86, 40, 34), (124, 62, 52)), sunken=True, icon=(255, 190, 80)),
    "normal_on": dict(face=((176, 56, 44), (116, 30, 26)), sunken=False, icon=(255, 236, 200)),
    "hover_on": dict(face=((222, 76, 56), (150, 40, 32)), sunken=False, icon=(255, 250, 160)),
    "pressed_on": dict(face=((110, 26, 22), (160, 44, 36)), sunken=True, icon=(255, 240, 150)),
}


def _rows(design):
    return design.split('|')


def draw_icon(c, name, x, y, w, h, colour, shadow=True):
    rows = _rows(ICONS[name])
    iw, ih = len(rows[0]), len(rows)
    ix, iy = x + (w - iw) // 2, y + (h - ih) // 2
    if shadow:
        c.stamp(rows, ix + 1, iy + 1, (20, 6, 6, 170))
    c.stamp(rows, ix, iy, colour)


def button_image(c, name, state, x, y, w, h):
    look = STATE_LOOK[state]
    c.gradient(x, y, w, h, *look["face"])
    light, dark = (226, 160, 130), (36, 14, 12)
    if look["sunken"]:
        light, dark = dark, (170, 110, 90)
    c.bevel(x, y, w, h, light, dark)
    shift = 1 if look["sunken"] else 0
    draw_icon(c, name, x + 1 + shift, y + 1 + shift, w - 2, h - 2, look["icon"])


def socket(c, name, x, y, w, h):
    """What the skin shows where a button sits: a recessed, unlit socket."""
    c.fill(x - 1, y - 1, w + 2, h + 2, INSET_DARK)
    c.gradient(x, y, w, h, (40, 18, 17), (30, 13, 13))
    c.hline(x - 1, x + w, y + h, (120, 70, 60))
    c.vline(x + w, y - 1, y + h, (120, 70, 60))
    draw_icon(c, name, x, y, w, h, (96, 58, 50), shadow=False)


def metal_panel(c, x, y, w, h):
    c.gradient(x, y, w, h, METAL_TOP, METAL_BOTTOM)
    for yy in range(y + 1, y + h - 1, 2):   # brushed look
        for xx in range(x + 1, x + w - 1):
            r, g, b, _ = c.get(xx, yy)
            c.set(xx, yy, shade((r, g, b), 0.94))
    c.bevel(x, y, w, h, RIM_LIGHT, RIM_DARK)
    c.bevel(x + 1, y + 1, w - 2, h - 2, shade(METAL_TOP, 1.18), shade(METAL_BOTTOM, 0.7))
    for sx, sy in ((x + 3, y + 3), (x + w - 5, y + 3), (x + 3, y + h - 5), (x + w - 5, y + h - 5)):
        c.fill(sx, sy, 2, 2, (60, 28, 24))
        c.set(sx, sy, (210, 150, 120))


def inset(c, x, y, w, h, fill=INSET):
    c.fill(x, y, w, h, fill)
    c.hline(x, x + w - 1, y, INSET_DARK)
    c.vline(x, y, y + h - 1, INSET_DARK)
    c.hline(x, x + w - 1, y + h - 1, INSET_LIGHT)
    c.vline(x + w - 1, y, y + h - 1, INSET_LIGHT)
    c.hline(x + 1, x + w - 2, y + 1, mix(fill, INSET_DARK, 0.5))


def engraved(c, x0, x1, y):
    c.hline(x0, x1, y, (52, 22, 20))
    c.hline(x0, x1, y + 1, (160, 100, 84))


def label(c, font, text, cx, y, colour=LABEL):
    draw_text(c, font, round(cx - (font.advance(text) - 1) / 2), y, text, colour)


def block(c, x, y, rgb, size=10):
    hi, lo = mix(rgb, (255, 255, 255), 0.55), shade(rgb, 0.42)
    c.fill(x, y, size, size, rgb)
    if size >= 8:   # a soft inner gradient on the big blocks
        for yy in range(1, size - 1):
            c.hline(x + 1, x + size - 2, y + yy, shade(rgb, 1.10 - 0.2 * yy / (size - 2)))
    c.hline(x, x + size - 1, y, hi)
    c.vline(x, y, y + size - 1, hi)
    c.hline(x, x + size - 1, y + size - 1, lo)
    c.vline(x + size - 1, y, y + size - 1, lo)
    if size >= 8:
        c.set(x + 1, y + 1, (255, 255, 255))


def mini_brick(c, x, y, cells, rgb):
    """A next-brick picture: 4-pixel cells one pixel apart."""
    for r, row in enumerate(cells):
        for col, ch in enumerate(row):
            if ch == '#':
                block(c, x + col * 5, y + r * 5, rgb, size=4)


def _emblem(c, font, x, y, w, h):
    inset(c, x, y, w, h, fill=(22, 10, 11))
    z = ("####", "...#", "..#.", ".#..", "####")
    seven = ("####", "...#", "..#.", ".#..", ".#..")
    cx = x + (w - 44) // 2
    for r in range(5):
        for col in range(4):
            if z[r][col] == '#':
                block(c, cx + col * 5, y + 6 + r * 5, L.BLOCK_COLOURS[4], size=4)
            if seven[r][col] == '#':
                block(c, cx + 24 + col * 5, y + 6 + r * 5, L.BLOCK_COLOURS[0], size=4)
    label(c, font, "ZUVED", x + w / 2, y + h - 13, (250, 220, 170))
    c.hline(x + 6, x + w - 7, y + h - 6, (70, 34, 30))


def main_skin(fonts):
    k5 = fonts["Kerid5"]
    c = Canvas(256, 256, (0, 0, 0, 0))
    c.fill(0, 0, 256, 210, BG)
    for y in range(210):
        for x in range(256):
            if (x + y) % 4 == 0:
                c.set(x, y, (39, 19, 19))

    # Left: the control panel.
    metal_panel(c, 6, 1, 67, 208)
    ex, ey, er, eb = L.EMBLEM_SPRITE
    _emblem(c, k5, ex, ey, er - ex + 1, eb - ey + 1)
    c.fill(9, 56, 61, 1, (150, 96, 80))
    inset(c, 13, 67, 53, 22, fill=(34, 15, 15))
    label(c, k5, "MUSIC", 39.5, 93)
    label(c, k5, "SOUND", 39.5, 120)
    inset(c, 27, 99, 25, 15)
    inset(c, 27, 126, 25, 15)
    engraved(c, 11, 67, 146)
    label(c, k5, "ZOOM", 39.5, 152)
    engraved(c, 11, 67, 177)
    draw_text(c, k5, 14, 189, "HELP", LABEL)
    inset(c, 14, 196, 51, 11, fill=(34, 15, 15))
    for name, (rect, kind, icon) in L.BUTTONS.items():
        if name not in L.HIGHSCORE_BUTTONS:
            socket(c, icon, *rect)

    # Middle: the well.
    wx, wy = L.WELL_X, L.WELL_Y
    ww, wh = L.WELL_COLS * L.CELL, L.WELL_ROWS * L.CELL
    c.bevel(wx - 3, wy - 3, ww + 6, wh + 6, RIM_LIGHT, RIM_DARK)
    c.bevel(wx - 2, wy - 2, ww + 4, wh + 4, METAL_TOP, METAL_BOTTOM)
    c.bevel(wx - 1, wy - 1, ww + 2, wh + 2, INSET_DARK, (110, 60, 52))
    c.fill(wx, wy, ww, wh, WELL)
    for i in range(1, L.WELL_COLS):
        c.vline(wx + i * L.CELL - 1, wy, wy + wh - 1, GRID)
    for j in range(1, L.WELL_ROWS):
        c.hline(wx, wx + ww - 1, wy + j * L.CELL - 1, GRID)

    # Right: the counters.
    metal_panel(c, 182, 1, 72, 208)
    label(c, k5, "NEXT", 218, 7)
    inset(c, 188, 14, 60, 52)
    label(c, k5, "LEVEL/LINES", 218, 69)
    inset(c, 188, 76, 60, 73)
    for block_i in range(3):          # unlit places of the line strokes
        for col in range(3):
            for n in range(10):
                x = L.LINES_X + col * L.LINES_COL_STEP
                y = L.LINES_Y + block_i * L.LINES_BLOCK_STEP - n * L.LINES_RISE
                c.hline(x, x + L.LINES_STROKE - 1, y, GHOST)
    label(c, k5, "TIME", 218, 152)
    inset(c, 188, 158, 60, 15)
    label(c, k5, "SCORE", 218, 176)
    inset(c, 186, 183, 64, 23)

    # Below the screen: block pictures, next-brick pictures, button images.
    for sprite, (l, t, r, b) in L.BLOCK_SPRITES.items():
        block(c, l, t, L.BLOCK_COLOURS[sprite - 10])
    shapes = [("##", "##"), ("..#", "###"), ("#", "#", "#", "#"), (".##", "##."),
              ("##.", ".##"), ("#..", "###"), (".#.", "###")]
    for brick_type, (sprite, _) in enumerate(L.NEXT_BY_TYPE):
        l, t, r, b = L.NEXT_SPRITES[sprite]
        mini_brick(c, l, t, shapes[brick_type], L.BLOCK_COLOURS[brick_type])
    for name, (rect, kind, icon) in L.BUTTONS.items():
        if name in L.HIGHSCORE_BUTTONS:
            continue
        for state, (x, y, w, h) in L.IMAGE_REGIONS[icon].items():
            button_image(c, icon, state, x, y, w, h)
    return c


def highscore_panel(fonts):
    k5 = fonts["Kerid5"]
    c = Canvas(256, 256, (0, 0, 0, 0))
    l, t, r, b = L.HIGHSCORE_SPRITE
    x0, y0, w, h = l, t, r - l + 1, b - t + 1
    c.fill(x0, y0, w, h, (24, 11, 12))
    for s in range(3):
        y = y0 + 60 * s
        c.gradient(x0, y, w, 58, (92, 44, 38), (58, 27, 24))
        c.bevel(x0, y, w, 58, RIM_LIGHT, RIM_DARK)
        inset(c, x0 + 1, y + 6, 16, 21, fill=(30, 13, 13))
        inset(c, x0 + 21, y + 12, 78, 10)
        for i, text in enumerate(("TIME", "LINES", "SCORE")):
            draw_text(c, k5, x0 + 22, y + 25 + 10 * i, text, LABEL)
            inset(c, x0 + 48, y + 23 + 10 * i, 51, 9)
    y = y0 + 180
    c.gradient(x0, y, w, 20, (92, 44, 38), (58, 27, 24))
    c.bevel(x0, y, w, 20, RIM_LIGHT, RIM_DARK)
    draw_text(c, k5, x0 + 9, y + 8, "HIGH", LABEL)
    draw_text(c, k5, x0 + 70, y + 8, "SCORE", LABEL)
    for name in L.HIGHSCORE_BUTTONS:
        (bx, by, bw, bh), _, icon = L.BUTTONS[name]
        socket(c, icon, bx - L.WELL_X + x0, by - L.WELL_Y + y0, bw, bh)
        for state, (x, y2, w2, h2) in L.IMAGE_REGIONS[icon].items():
            button_image(c, icon, state, x, y2, w2, h2)
    return c


def logo(fonts):
    """The intro logo: one texel per screen pixel, drawn over the whole screen.

    Everything sits above the credit lines (y 95 on) or in the free column
    between them, so the lines never cross the picture.
    """
    k5 = fonts["Kerid5"]
    c = Canvas(256, 256, BG)
    z = ("####", "...#", "..#.", ".#..", "####")
    seven = ("####", "...#", "..#.", ".#..", ".#..")
    cell = 10
    x0, y0 = (256 - 9 * cell) // 2, 6
    for shadow in (True, False):
        for r in range(5):
            for col in range(4):
                for grid, colour, ox in ((z, L.BLOCK_COLOURS[4], 0), (seven, L.BLOCK_COLOURS[0], 5)):
                    if grid[r][col] != '#':
                        continue
                    x, y = x0 + (ox + col) * cell, y0 + r * cell
                    if shadow:
                        c.fill(x + 2, y + 2, cell, cell, (22, 9, 9))
                    else:
                        block(c, x, y, colour)
    big = Canvas(256, 16)
    width = draw_text(big, k5, 0, 0, "ZUVED", (255, 214, 150))
    c.blit(big, 0, 0, width, 6, (256 - width * 3) // 2 + 2, 61, scale=3)
    c.hline(78, 177, 82, (120, 60, 50))
    c.hline(78, 177, 83, (30, 12, 12))
    label(c, k5, L.LOGO_TEXT, 128, 86, (200, 160, 130))
    # Three bricks tumbling down the free column, fading into the background.
    for shape, colour, x, y, dim in (((".#.", "###"), 6, 116, 108, 0.8),
                                     ((".##", "##."), 3, 121, 140, 0.6),
                                     (("#..", "###"), 5, 114, 172, 0.45)):
        for r, row in enumerate(shape):
            for col, ch in enumerate(row):
                if ch == '#':
                    block(c, x + col * 9, y + r * 9, shade(L.BLOCK_COLOURS[colour], dim), size=8)
    return c


def dummy():
    """The placeholder: white, fully transparent (vanishes when blended, neutral when modulated)."""
    return Canvas(256, 256, (255, 255, 255, 0))


def icon(size):
    """The program icon: the Z7 mark on a rounded maroon tile."""
    c = Canvas(size, size, (0, 0, 0, 0))
    rad = size // 8
    for y in range(size):
        for x in range(size):
            dx = max(rad - x, x - (size - 1 - rad), 0)
            dy = max(rad - y, y - (size - 1 - rad), 0)
            if dx * dx + dy * dy <= rad * rad:
                c.set(x, y, mix((92, 44, 38), (44, 22, 22), y / (size - 1)))
    z = ("###", "..#", ".#.", "#..", "###")
    seven = ("###", "..#", "..#", ".#.", ".#.")
    cell = 2 if size <= 16 else 4
    w = (3 + 1 + 3) * cell
    x0, y0 = (size - w) // 2, (size - 5 * cell) // 2
    for r in range(5):
        for col in range(3):
            for grid, colour, ox in ((z, L.BLOCK_COLOURS[4], 0), (seven, L.BLOCK_COLOURS[0], 4 * cell)):
                if grid[r][col] == '#':
                    if cell >= 4:
                        block(c, x0 + ox + col * cell, y0 + r * cell, colour, size=cell)
                    else:
                        c.fill(x0 + ox + col * cell, y0 + r * cell, cell, cell, colour)
    return c
