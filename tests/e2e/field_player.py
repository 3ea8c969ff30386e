#!/usr/bin/env python3
"""Plays one game in the running program through its window, brick by brick.

It reads the playfield from the window's pixels (each cell's colour names the
brick type that left it), keeps its own model of the locked blocks, and steers
each falling brick with taps of the game's keys until the brick stands where
the plan wants it, then drops it. Every tap is confirmed on the picture before
the next one, so a slow frame neither loses nor doubles a move.

With the generator preloaded to answer 0 the bag deals types 0, 1, 2, ... 6
and again; the first four bricks fill the bottom row, the rest are dropped
where they appear until a new brick no longer fits and the game is over.

Usage: field_player.py WINDOW ARTEFACT_DIR. Prints one summary line; exits 1
with the reason and the last field read when the picture disagrees.
"""
import subprocess
import sys
import time

COLS, ROWS = 10, 20
WIN_W, WIN_H = 512, 420
# The well's top-left pixel and cell size in the window (the 256 x 210 screen drawn twice its size).
WELL_X, WELL_Y, CELL = 156, 10, 20
# Block colours by brick type, as the data generator paints them.
COLOURS = [(250, 204, 40), (250, 128, 28), (40, 208, 236), (72, 212, 72),
           (236, 48, 56), (56, 96, 240), (176, 72, 228)]
# Cells (column, row) of each type right after it appears, at column 3, row -1.
SPAWN = [
    {(4, 0), (5, 0), (4, 1), (5, 1)},
    {(5, 0), (3, 1), (4, 1), (5, 1)},
    {(3, 0), (4, 0), (5, 0), (6, 0)},
    {(4, 0), (5, 0), (3, 1), (4, 1)},
    {(3, 0), (4, 0), (4, 1), (5, 1)},
    {(3, 0), (3, 1), (4, 1), (5, 1)},
    {(4, 0), (3, 1), (4, 1), (5, 1)},
]
# (leftmost column, width) for the first bricks: the square at 0-1, the L at
# 2-4, the bar at 5-8 and the S stood upright at 8-9 complete the bottom row.
PLAN = [(0, 2), (2, 3), (5, 4), (8, 2)]
CONFIRM = 6.0   # seconds a tap may take to show on a loaded machine
DROP_WAIT = 15.0


class Fail(Exception):
    pass


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


class Player:
    def __init__(self, window, art):
        self.window = window
        self.art = art
        self.locked = {}  # (column, row) -> type
        self.last = None

    def read(self):
        """The field as a dict (column, row) -> type of every occupied cell."""
        raw = run("import", "-window", self.window, "-depth", "8", "rgb:-")
        if len(raw) != WIN_W * WIN_H * 3:
            raise Fail(f"window image of {len(raw)} bytes")
        field = {}
        for row in range(ROWS):
            for col in range(COLS):
                # The middle 8 x 8 pixels of the cell, away from its bevel.
                x0 = WELL_X + col * CELL + 6
                y0 = WELL_Y + row * CELL + 6
                total = [0, 0, 0]
                for y in range(y0, y0 + 8):
                    base = (y * WIN_W + x0) * 3
                    for i in range(0, 24, 3):
                        for k in range(3):
                            total[k] += raw[base + i + k]
                rgb = [t / 64 for t in total]
                kind = classify(rgb)
                if kind is not None:
                    field[(col, row)] = kind
        self.last = field
        return field

    def falling(self, field):
        return {c: t for c, t in field.items() if self.locked.get(c) != t}

    def shot(self, name):
        run("import", "-window", self.window, f"{self.art}/{name}.png")

    def tap(self, key):
        run("xdotool", "keydown", key)
        time.sleep(0.05)
        run("xdotool", "keyup", key)

    def wait(self, test, seconds):
        """Reads the field until test(field) holds; the last field or None."""
        end = time.monotonic() + seconds
        while True:
            field = self.read()
            if test(field):
                return field
            if time.monotonic() > end:
                return None
            time.sleep(0.05)

    def brick(self):
        """The falling brick's four cells, waiting out frames that show fewer."""
        field = self.wait(lambda f: len(self.falling(f)) == 4, CONFIRM)
        if field is None:
            raise Fail(f"no falling brick of four blocks: {sorted(self.falling(self.last).items())}")
        return self.falling(field)

    def steer(self, target):
        first, width = target
        for _ in range(40):
            cells = self.brick()
            cols = [c for c, _ in cells]
            shape = frozenset((c - min(cols), r - min(r for _, r in cells)) for c, r in cells)
            if max(cols) - min(cols) + 1 != width:
                self.tap("Up")
                self.wait(lambda f: self.shape_of(f) not in (None, shape), CONFIRM)
            elif min(cols) > first:
                self.tap("Left")
                self.wait(lambda f: self.left_of(f) not in (None, min(cols)), CONFIRM)
            elif min(cols) < first:
                self.tap("Right")
                self.wait(lambda f: self.left_of(f) not in (None, min(cols)), CONFIRM)
            else:
                return cells
        raise Fail(f"could not bring the brick to columns {first}..{first + width - 1}")

    def left_of(self, field):
        cells = self.falling(field)
        return min(c for c, _ in cells) if len(cells) == 4 else None

    def shape_of(self, field):
        cells = self.falling(field)
        if len(cells) != 4:
            return None
        c0 = min(c for c, _ in cells)
        r0 = min(r for _, r in cells)
        return frozenset((c - c0, r - r0) for c, r in cells)

    def land(self, cells):
        """Where a hard drop puts the cells, locked, with full rows removed."""
        def free(dy):
            return all(r + dy < ROWS and (c, r + dy) not in self.locked for c, r in cells)
        dy = 0
        while free(dy + 1):
            dy += 1
        locked = dict(self.locked)
        for (c, r), t in cells.items():
            if r + dy >= 0:
                locked[(c, r + dy)] = t
        # Full rows go; the rest settle on the floor in their order.
        rows = [r for r in range(ROWS) if any((c, r) in locked for c in range(COLS))]
        full = [r for r in rows if all((c, r) in locked for c in range(COLS))]
        kept = [r for r in rows if r not in full]
        settled = {}
        for i, r in enumerate(reversed(kept)):
            for c in range(COLS):
                if (c, r) in locked:
                    settled[(c, ROWS - 1 - i)] = locked[(c, r)]
        return settled, len(full)

    def play(self, max_bricks=60):
        cleared = 0
        kind = 0
        if self.wait(lambda f: appeared(f, self.locked, kind), DROP_WAIT) is None:
            raise Fail("the first brick is not the square at its spawn cells: the order is not fixed")
        self.shot("08_first_brick")
        for n in range(max_bricks):
            cells = self.steer(PLAN[n]) if n < len(PLAN) else self.brick()
            after, rows = self.land(cells)
            kind = (kind + 1) % 7
            over = any(c in after for c in SPAWN[kind])
            # Game over shows the bare background: the locked bottom row vanishes.
            if over:
                def want(f): return not any((c, ROWS - 1) in f for c in range(COLS))
            else:
                def want(f): return appeared(f, after, kind)
            self.tap("space")
            if self.wait(want, DROP_WAIT) is None:
                raise Fail(f"brick {n + 1} did not land as the rules say; wanted "
                           f"{'game over' if over else sorted(after.items())} and type {kind} on top")
            self.locked = after
            cleared += rows
            if n == len(PLAN) - 1:
                if cleared != 1:
                    raise Fail(f"{cleared} rows cleared by the planned bricks, not 1")
                self.shot("09_row_cleared")
            if over:
                self.shot("10_game_over")
                return n + 1, cleared
        raise Fail(f"no game over after {max_bricks} bricks")


def appeared(field, locked, kind):
    """True when the field is the locked blocks and a new brick of the type
    at its spawn cells, or a few rows under them if it has fallen since."""
    for dy in range(4):
        if field == {**locked, **{(c, r + dy): kind for c, r in SPAWN[kind]}}:
            return True
    return False


def classify(rgb):
    """The brick type whose colour the cell shows, or None for an empty cell."""
    best, kind = None, None
    for t, colour in enumerate(COLOURS):
        d = sum((a - b) ** 2 for a, b in zip(rgb, colour))
        if best is None or d < best:
            best, kind = d, t
    return kind if best < 60 ** 2 else None


def main():
    player = Player(sys.argv[1], sys.argv[2])
    try:
        bricks, cleared = player.play()
    except Fail as e:
        field = player.last or {}
        picture = "\n".join("".join(str(field[(c, r)]) if (c, r) in field else "."
                                    for c in range(COLS)) for r in range(ROWS))
        print(f"field_player: {e}\n{picture}", file=sys.stderr)
        return 1
    print(f"{bricks} bricks dropped, {cleared} row cleared, game over")
    return 0


if __name__ == "__main__":
    sys.exit(main())
