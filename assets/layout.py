"""Screen layout of the game: the one place these numbers live.

The data generator paints the skin from them and writes them out as the C++
header assets/LinesLayout.h, which the game's display and control panel read.
All rectangles are (x, y, width, height) in pixels: screen rectangles in the
256 x 210 logical screen, image regions in their 256 x 256 texture.
"""

SCREEN_W, SCREEN_H = 256, 210
TEXTURE_SIZE = 256

# Display rectangles, indexed as the display object uses them.
# 0 the whole screen; 1..7 the next-brick pictures (each drawn at twice its
# pixel size, centred in the NEXT window); 8 the highscore panel, over the
# well; 9 the emblem on the last intro page; 10 the intro logo.
_NEXT_CX, _NEXT_CY = 218, 40
DISPLAY_RECTS = [
    (0, 0, 256, 210),
    (_NEXT_CX - 9, _NEXT_CY - 9, 18, 18),     # 1: square (sprite 17)
    (_NEXT_CX - 14, _NEXT_CY - 9, 28, 18),    # 2: sprite 18
    (_NEXT_CX - 14, _NEXT_CY - 9, 28, 18),    # 3: sprite 19
    (_NEXT_CX - 14, _NEXT_CY - 9, 28, 18),    # 4: sprite 21
    (_NEXT_CX - 4, _NEXT_CY - 19, 8, 38),     # 5: bar (sprite 20)
    (_NEXT_CX - 14, _NEXT_CY - 9, 28, 18),    # 6: sprite 22
    (_NEXT_CX - 14, _NEXT_CY - 9, 28, 18),    # 7: sprite 23
    (78, 5, 100, 200),                        # 8: highscore panel
    (77, 50, 102, 98),                        # 9: emblem, twice its size
    (0, 0, 256, 256),                         # 10: logo, one texel per pixel
]

# The playfield: 10 x 20 cells of 10 pixels from (78, 5).
WELL_X, WELL_Y, CELL = 78, 5, 10
WELL_COLS, WELL_ROWS = 10, 20

# Brick type -> RGB of its block colour (types as the brick table numbers them).
BLOCK_COLOURS = [
    (250, 204, 40),    # 0 square: yellow
    (250, 128, 28),    # 1: orange
    (40, 208, 236),    # 2 bar: cyan
    (72, 212, 72),     # 3: green
    (236, 48, 56),     # 4: red
    (56, 96, 240),     # 5: blue
    (176, 72, 228),    # 6: violet
]

# Sprite pixel rectangles of the main skin (left, top, right, bottom),
# fixed by the sprite table; the generator paints exactly these places.
BLOCK_SPRITES = {10: (67, 211, 76, 220), 11: (56, 211, 65, 220), 12: (34, 211, 43, 220),
                 13: (1, 211, 10, 220), 14: (12, 211, 21, 220), 15: (45, 211, 54, 220),
                 16: (23, 211, 32, 220)}
NEXT_SPRITES = {17: (124, 241, 132, 249), 18: (89, 211, 102, 219), 19: (89, 226, 102, 234),
                20: (109, 221, 112, 239), 21: (89, 241, 102, 249), 22: (119, 211, 132, 219),
                23: (119, 226, 132, 234)}
# Brick type -> (sprite, display rectangle) of its next-brick picture.
NEXT_BY_TYPE = [(17, 1), (23, 7), (20, 5), (18, 2), (19, 3), (22, 6), (21, 4)]
EMBLEM_SPRITE = (14, 5, 64, 53)            # sprite 25
HIGHSCORE_SPRITE = (1, 1, 100, 200)        # sprite 24 in the highscore texture

# Counters drawn by the display (top-left pixels; fonts in brackets).
SCORE_X, SCORE_Y, SCORE_STEP = 189, 187, 13      # KeridN17, right-aligned
LEVEL_CX, LEVEL_CY = 201.5, 83.0                  # KeridN17, centred
LINES_X, LINES_Y = 193, 92                        # first stroke, 3 pixels long
LINES_STROKE, LINES_RISE, LINES_COL_STEP, LINES_BLOCK_STEP = 3, 2, 19, 26
TIME_X, TIME_Y = 193, 162                         # KeridN7
MUSIC_VOL_X, MUSIC_VOL_Y = 39, 102                # KeridN7
SOUND_VOL_X, SOUND_VOL_Y = 39, 129                # KeridN7

# Colours (RGB, 0..1) that suit the skin: the counters' digits, the level
# number and the line strokes on the dark displays.
COUNTER_COLOUR = (1.0, 1.0, 1.0)
LEVEL_COLOUR = (0.55, 0.9, 1.0)
STROKE_COLOUR = (1.0, 0.71, 0.30)

# Control-bar buttons: name -> (screen rectangle, kind, image set).
# Kinds: "image" (normal, hover, pressed) or "toggle" (normal, normal-on,
# hover, hover-on, pressed, pressed-on).  The image set names the icon.
BUTTONS = {
    "PAUSE": ((16, 71, 15, 15), "image", "pause"),
    "PLAY": ((32, 71, 15, 15), "image", "play"),
    "STOP": ((48, 71, 15, 15), "toggle", "stop"),
    "EXIT": ((53, 197, 9, 9), "toggle", "exit"),
    "TO TRAYICON": ((17, 197, 9, 9), "image", "tray"),
    "MINIMIZE": ((29, 197, 9, 9), "image", "minimize"),
    "FULLSCREEN TOGGLE": ((41, 197, 9, 9), "image", "fullscreen"),
    "HELP AND CREDITS": ((35, 187, 9, 9), "image", "help"),
    "SOUND VOLUME UP": ((53, 129, 9, 9), "image", "plus"),
    "SOUND VOLUME DOWN": ((17, 129, 9, 9), "image", "minus"),
    "MUSIC VOLUME UP": ((53, 102, 9, 9), "image", "plus"),
    "MUSIC VOLUME DOWN": ((17, 102, 9, 9), "image", "minus"),
    "ZOOM 1X": ((28, 162, 9, 9), "image", "zoom1"),
    "ZOOM 2X": ((41, 162, 9, 9), "image", "zoom2"),
    "PREV": ((112, 188, 15, 15), "image", "prev"),
    "NEXT": ((128, 188, 15, 15), "image", "next"),
}
HIGHSCORE_BUTTONS = ("PREV", "NEXT")

IMAGE_STATES = ("normal", "hover", "pressed")
TOGGLE_STATES = ("normal", "normal_on", "hover", "hover_on", "pressed", "pressed_on")


def _tiles(x0, y0, size, count, per_row):
    return [(x0 + (i % per_row) * size, y0 + (i // per_row) * size, size, size)
            for i in range(count)]


def _image_regions():
    """Image set -> state -> region in its texture (Z7_Main, or Z7_Highscore for PREV/NEXT).

    The main skin keeps its 15-pixel images in three rows right of the
    next-brick pictures and its 9-pixel images in the free band under the
    block pictures; the highscore texture keeps PREV and NEXT right of the panel.
    """
    regions = {}
    big = iter(_tiles(136, 211, 15, 16, 8))
    for name, states in (("pause", IMAGE_STATES), ("play", IMAGE_STATES), ("stop", TOGGLE_STATES)):
        regions[name] = {s: next(big) for s in states}
    small = iter(_tiles(1, 223, 9, 27, 9))
    for name in ("tray", "minimize", "fullscreen", "help", "plus", "minus", "zoom1", "zoom2"):
        regions[name] = {s: next(small) for s in IMAGE_STATES}
    exit_tiles = iter(_tiles(136, 241, 9, 6, 13))
    regions["exit"] = {s: next(exit_tiles) for s in TOGGLE_STATES}
    hs = iter(_tiles(104, 1, 15, 6, 3))
    for name in ("prev", "next"):
        regions[name] = {s: next(hs) for s in IMAGE_STATES}
    return regions


IMAGE_REGIONS = _image_regions()

# Texts the Parts leave to us: the two name lines (intro and help panel)
# and the three maker lines of the help panel.
NAME_LINES = ("Z7 ZUVED TEAM", "Z7 ZUVED ARTS")
MAKER_LINES = ("Z7 ZUVED TEAM 2026", "FOR FUN", "ENJOY PLAYING")
LOGO_TEXT = "PRESENTS"

# Every text the game draws, for the font coverage check.
GAME_TEXTS = (
    "PAUSE", "AUTO PAUSE", "GAME OVER", "90 LINES!", "WINNER!", "USAGE",
    "UP", "LEFT", "RIGHT", "DOWN", "SPACEBAR",
    "ROTATE", "MOVE LEFT", "MOVE RIGHT", "MOVE DOWN", "DROP",
    "CREDITS", "VERSION", "1.1", "PROGRAMMING AND SOUND", "GRAPHICS AND MUSIC",
    "PRESS ANY KEY TO CONTINUE", "_",
    "Start", "Multiplayer", "Highscore", "Options", "Credits", "Debug", "Exit",
) + tuple(BUTTONS) + NAME_LINES + MAKER_LINES + (LOGO_TEXT,)
