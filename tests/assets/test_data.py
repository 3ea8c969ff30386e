"""Checks of the generated data tree (run by CTest with Z7_RESOURCES and Z7_SOURCE set).

These tests read the formats the way the game's readers do: Targa rows turned
over on loading (the file's first row becomes the image's last), sprite v from
the image's top, glyph v from its bottom, glyph lines parsed as
"%c = %u %u %u %u".
"""

import io
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
import zipfile

RES = os.environ.get("Z7_RESOURCES", "")
SRC = os.environ.get("Z7_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SRC, "assets"))
sys.path.insert(0, os.path.join(SRC, "tools"))

import layout as L  # noqa: E402

TEXTURES = ["textures/Z7_Main.tga", "textures/Z7_Highscore.tga", "textures/QMLogo.tga",
            "textures/QMDummy.tga"]
FONTS = ["Kerid5", "KeridN17", "KeridN7"]
SOUNDS = ["qmbrickdown", "qmbrickrotate", "qmgameover", "qmhover", "qmkey", "qmbrickline",
          "qmbrickline2", "qmbrickline3", "qmbrickline4", "qmstage", "qmwon"]
MUSIC = ["menu", "intro"] + ["stage%d" % i for i in range(1, 10)]


def read(rel):
    with open(os.path.join(RES, *rel.split("/")), "rb") as f:
        return f.read()


def pack_path():
    """The pack the sub-drive file names, relative to the program's folder."""
    words = re.sub(r"//[^\n]*", "", read("ini/subdrives.ini").decode("ascii")).split()
    pairs = list(zip(words[::2], words[1::2]))
    zips = [p for k, p in pairs if k.upper() == "ZIP"]
    assert zips, "subdrives.ini names no pack"
    return os.path.join(os.path.dirname(RES), *re.split(r"[\\/]", zips[0]))


def find(rel):
    """A file as the drive chain finds it: loose first, then in the pack (case-insensitive)."""
    path = os.path.join(RES, *rel.split("/"))
    if os.path.exists(path):
        with open(path, "rb") as f:
            return f.read()
    with zipfile.ZipFile(pack_path()) as z:
        for name in z.namelist():
            if name.lower() == rel.lower():
                return z.read(name)
    raise FileNotFoundError(rel)


def targa_rows(data):
    """Image rows as the texture reader hands them over: the file's rows turned over."""
    kind, = struct.unpack_from("<B", data, 2)
    w, h, depth = struct.unpack_from("<HHB", data, 12)
    assert data[0] == 0 and data[1] == 0 and kind == 2 and depth == 32, "not type 2, 32 bit"
    assert len(data) >= 18 + w * h * 4, "short pixel data"
    rows = [data[18 + y * w * 4:18 + (y + 1) * w * 4] for y in range(h)]
    return w, h, rows[::-1]


def texel(rows, x, y):
    b, g, r, a = rows[y][x * 4:x * 4 + 4]
    return r, g, b, a


def parse_fnt(data):
    """Glyphs as the font loader reads them: at most 256 lines, stop at the first bad one."""
    cells = {}
    lines = [ln for ln in data.replace(b"\r", b"").split(b"\n") if ln]
    for ln in lines[:256]:
        m = re.match(rb"^(.)\s*=\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)", ln, re.S)
        if not m:
            break
        cells[m.group(1)[0]] = tuple(int(v) & 0xFFFF for v in m.groups()[1:])
    return cells


def glyph_texels(rows, cell):
    """The texels a glyph quad shows, top row first, with the loader's v = 1 - y / 256."""
    x, y, w, h = cell
    out = []
    for py in range(h):
        v = 1 - (y + 0.5) / 256 + ((1 - (y + h) / 256) - (1 - (y + 0.5) / 256)) * (py + 0.5) / h
        ty = min(255, int(v * 256))
        out.append([texel(rows, x + px, ty) for px in range(w)])
    return out


class TreeTest(unittest.TestCase):
    def test_every_named_file_is_found_loose_or_in_the_pack(self):
        names = TEXTURES + ["fonts/%s.%s" % (f, e) for f in FONTS for e in ("tga", "fnt")]
        names += ["sound/%s.wav" % s for s in SOUNDS + ["qmdummy"]]
        names += ["music/%s.xm" % m for m in MUSIC]
        for name in names:
            with self.subTest(name=name):
                self.assertGreater(len(find(name)), 0)
        self.assertTrue(os.path.isdir(os.path.join(RES, "highscore")))

    def test_pack_is_a_valid_zip_named_common_qmp(self):
        path = pack_path()
        self.assertEqual(os.path.normcase(path), os.path.normcase(os.path.join(RES, "common.qmp")))
        with zipfile.ZipFile(path) as z:
            self.assertIsNone(z.testzip())
            self.assertTrue(z.namelist())
            for info in z.infolist():
                self.assertIn(info.compress_type, (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED))
                self.assertFalse(info.flag_bits & 1, "encrypted entry")
                self.assertNotIn("\\", info.filename)

    def test_generation_is_deterministic(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "QMResources")
            subprocess.run([sys.executable, os.path.join(SRC, "tools", "make_data.py"),
                            "--resources", out], check=True)
            fresh = {os.path.relpath(os.path.join(d, f), out)
                     for d, _, fs in os.walk(out) for f in fs}
            # No options file is shipped (the defaults apply). Checked on a
            # fresh tree: the game writes one into build/bin when it runs.
            self.assertNotIn(os.path.join("ini", "options.ini"), fresh)
            self.assertTrue(os.path.isdir(os.path.join(out, "highscore")))
            for rel in sorted(fresh):
                with self.subTest(file=rel):
                    with open(os.path.join(out, rel), "rb") as f:
                        self.assertEqual(f.read(), read(rel.replace(os.sep, "/")))


class TextureTest(unittest.TestCase):
    def test_textures_are_256_square_uncompressed_32_bit(self):
        for name in TEXTURES + ["fonts/%s.tga" % f for f in FONTS]:
            with self.subTest(name=name):
                data = find(name)
                w, h, rows = targa_rows(data)
                self.assertEqual((w, h), (256, 256))
                self.assertEqual(len(data), 18 + 256 * 256 * 4)

    def test_blocks_are_lit_from_the_top_left(self):
        # Upright in the sprite convention: the highlight row is the sprite's top row.
        _, _, rows = targa_rows(find("textures/Z7_Main.tga"))
        for sprite, (l, t, r, b) in L.BLOCK_SPRITES.items():
            with self.subTest(sprite=sprite):
                top, bottom = texel(rows, l + 5, t), texel(rows, l + 5, b)
                self.assertGreater(sum(top[:3]), sum(bottom[:3]) + 150)
                self.assertEqual(top[3], 255)

    def test_next_brick_pictures_show_their_brick(self):
        shapes = [("##", "##"), ("..#", "###"), ("#", "#", "#", "#"), (".##", "##."),
                  ("##.", ".##"), ("#..", "###"), (".#.", "###")]
        _, _, rows = targa_rows(find("textures/Z7_Main.tga"))
        for brick_type, (sprite, rect) in enumerate(L.NEXT_BY_TYPE):
            l, t, r, b = L.NEXT_SPRITES[sprite]
            shape = shapes[brick_type]
            self.assertEqual((r - l + 1, b - t + 1), (len(shape[0]) * 5 - 1, len(shape) * 5 - 1))
            for cy, line in enumerate(shape):
                for cx, ch in enumerate(line):
                    alpha = texel(rows, l + cx * 5 + 2, t + cy * 5 + 2)[3]
                    with self.subTest(type=brick_type, cell=(cx, cy)):
                        self.assertEqual(alpha, 255 if ch == '#' else 0)
            dx, dy, dw, dh = L.DISPLAY_RECTS[rect]
            self.assertEqual((dw, dh), (2 * (r - l + 1), 2 * (b - t + 1)))

    def test_button_images_are_painted_apart_from_sprites_and_each_other(self):
        taken = {"Z7_Main.tga": [(0, 0, 256, 210)] + [(l, t, r - l + 1, b - t + 1) for l, t, r, b in
                                                      list(L.BLOCK_SPRITES.values()) +
                                                      list(L.NEXT_SPRITES.values())],
                 "Z7_Highscore.tga": [(1, 1, 100, 200)]}
        rows = {n: targa_rows(find("textures/" + n))[2] for n in taken}
        seen = set()
        for name, (rect, kind, icon) in L.BUTTONS.items():
            tex = "Z7_Highscore.tga" if name in L.HIGHSCORE_BUTTONS else "Z7_Main.tga"
            states = L.TOGGLE_STATES if kind == "toggle" else L.IMAGE_STATES
            self.assertEqual(set(L.IMAGE_REGIONS[icon]), set(states))
            for state in states:
                region = L.IMAGE_REGIONS[icon][state]
                x, y, w, h = region
                with self.subTest(button=name, state=state):
                    self.assertEqual((w, h), rect[2:])
                    self.assertTrue(0 <= x and x + w <= 256 and 0 <= y and y + h <= 256)
                    if (tex, region) not in seen:
                        for other in taken[tex]:
                            self.assertFalse(_overlap(region, other), (region, other))
                        taken[tex].append(region)
                        seen.add((tex, region))
                    self.assertTrue(all(texel(rows[tex], x + i, y + j)[3] == 255
                                        for i in range(w) for j in range(h)))

    def test_highscore_buttons_sit_on_the_panel_over_the_well(self):
        px, py, pw, ph = L.DISPLAY_RECTS[8]
        self.assertEqual((px, py), (L.WELL_X, L.WELL_Y))
        for name in L.HIGHSCORE_BUTTONS:
            x, y, w, h = L.BUTTONS[name][0]
            self.assertTrue(px <= x and x + w <= px + pw and py + 180 <= y and y + h <= py + ph)


def _overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class FontTest(unittest.TestCase):
    def fonts(self):
        for name in FONTS:
            cells = parse_fnt(find("fonts/%s.fnt" % name))
            _, _, rows = targa_rows(find("fonts/%s.tga" % name))
            yield name, cells, rows

    def test_glyph_files_cover_the_game_texts(self):
        cells = parse_fnt(find("fonts/Kerid5.fnt"))
        needed = set(range(32, 126)) | {ord(c) for text in L.GAME_TEXTS for c in text}
        missing = sorted(chr(c) for c in needed if cells.get(c, (0, 0, 0, 0))[2] == 0)
        self.assertEqual(missing, [])
        self.assertTrue(all(h <= 6 for _, _, _, h in cells.values()))
        for name, advance in (("KeridN17", 13), ("KeridN7", 5)):
            cells = parse_fnt(find("fonts/%s.fnt" % name))
            with self.subTest(font=name):
                self.assertEqual({cells[ord(d)][2] for d in "0123456789"}, {advance})
        self.assertIn(ord(':'), parse_fnt(find("fonts/KeridN7.fnt")))

    def test_lower_case_draws_as_upper_case(self):
        cells = parse_fnt(find("fonts/Kerid5.fnt"))
        for c in range(ord('a'), ord('z') + 1):
            self.assertEqual(cells[c], cells[c - 32])

    def test_glyphs_are_upright_and_match_their_designs(self):
        from z7data import fonts as designs
        sets = {"Kerid5": (designs.SMALL, 1, (0, 0)), "KeridN17": (designs.LARGE, 2, (2, 1)),
                "KeridN7": (designs.TINY, 1, (0, 0))}
        for name, cells, rows in self.fonts():
            table, scale, (dx, dy) = sets[name]
            for ch, design in table.items():
                shown = glyph_texels(rows, cells[ord(ch)])
                with self.subTest(font=name, char=ch):
                    for r, line in enumerate(design.split('|')):
                        for c, mark in enumerate(line):
                            px = shown[r * scale + dy][c * scale + dx]
                            ink = px[3] == 255 and px[0] > 128
                            self.assertEqual(ink, mark == '#', "row %d col %d" % (r, c))

    def test_glyph_cells_lie_inside_the_picture_and_do_not_overlap(self):
        for name, cells, rows in self.fonts():
            rects = {}
            for code, (x, y, w, h) in cells.items():
                with self.subTest(font=name, char=chr(code)):
                    self.assertTrue(x + w <= 256 and y + h <= 256)
                rects.setdefault((x, y, w, h), code)
            placed = list(rects)
            for i, a in enumerate(placed):
                for b in placed[i + 1:]:
                    self.assertFalse(_overlap(a, b), (name, chr(rects[a]), chr(rects[b])))


class SoundTest(unittest.TestCase):
    def test_effects_are_short_clean_16_bit_pcm(self):
        for name in SOUNDS:
            with self.subTest(sound=name):
                w = wave.open(io.BytesIO(find("sound/%s.wav" % name)))
                self.assertEqual((w.getsampwidth(), w.getcomptype()), (2, "NONE"))
                n = w.getnframes()
                self.assertLess(n / w.getframerate(), 4.0)
                ch = w.getnchannels()
                samples = struct.unpack("<%dh" % (n * ch), w.readframes(n))
                peak = max(abs(s) for s in samples)
                self.assertGreater(peak, 0.4 * 32767, "too quiet")
                self.assertLess(peak, 0.995 * 32767, "clipped")
                # No click: the sound starts and ends at rest.
                for edge in samples[:ch] + samples[-ch:]:
                    self.assertLess(abs(edge), 0.02 * 32767)

    def test_probe_sound_loads_as_pcm(self):
        w = wave.open(io.BytesIO(find("sound/qmdummy.wav")))
        self.assertEqual(w.getsampwidth(), 2)
        self.assertGreater(w.getnframes(), 0)


def xm_walk(data):
    """Walks a FastTracker 2 module; returns (channels, orders, patterns, sample peaks)."""
    assert data[:17] == b"Extended Module: " and data[37] == 0x1A, "bad magic"
    version, hsize, length, restart, chans, npat, ninst = struct.unpack_from("<HIHHHHH", data, 58)
    assert version == 0x0104, "version"
    orders = list(data[80:80 + length])
    assert restart < length and all(o < npat for o in orders)
    pos = 60 + hsize
    patterns = []
    for _ in range(npat):
        plen, _, rows, size = struct.unpack_from("<IBHH", data, pos)
        cells, body, i = [], data[pos + plen:pos + plen + size], 0
        while i < len(body):
            b = body[i]
            i += 1
            cell = [0, 0, 0, 0, 0]
            if b & 0x80:
                for bit in range(5):
                    if b & (1 << bit):
                        cell[bit] = body[i]
                        i += 1
            else:
                cell = [b] + list(body[i:i + 4])
                i += 4
            cells.append(cell)
        assert len(cells) == rows * chans, "pattern cells"
        patterns.append(cells)
        pos += plen + size
    peaks = []
    for _ in range(ninst):
        isize, = struct.unpack_from("<I", data, pos)
        nsamp, = struct.unpack_from("<H", data, pos + 27)
        shdr = struct.unpack_from("<I", data, pos + 29)[0] if nsamp else 0
        pos += isize
        heads = []
        for _ in range(nsamp):
            slen, lstart, llen, vol, fine, typ = struct.unpack_from("<IIIBbB", data, pos)
            assert lstart + llen <= slen and vol <= 64
            heads.append((slen, typ))
            pos += shdr
        for slen, typ in heads:
            raw = data[pos:pos + slen]
            assert len(raw) == slen, "short sample"
            pos += slen
            if typ & 0x10:
                acc, peak = 0, 0
                for (d,) in struct.iter_unpack("<h", raw):
                    acc = (acc + d + 32768) % 65536 - 32768
                    peak = max(peak, abs(acc))
                peaks.append(peak / 32767)
    assert pos == len(data), "trailing bytes"
    return chans, orders, patterns, peaks


class MusicTest(unittest.TestCase):
    def test_modules_parse_whole_and_carry_loud_instruments(self):
        tempos = []
        for name in MUSIC:
            with self.subTest(module=name):
                data = find("music/%s.xm" % name)
                self.assertGreaterEqual(len(data), 512)
                chans, orders, patterns, peaks = xm_walk(data)
                self.assertGreaterEqual(len(peaks), 4)
                self.assertGreater(min(peaks), 0.8)
                notes = sum(1 for p in patterns for c in p if 1 <= c[0] <= 96)
                self.assertGreater(notes, 100)
                tempos.append(struct.unpack_from("<HH", data, 76))
        bpm = [b / s for s, b in tempos[2:]]
        self.assertEqual(bpm, sorted(bpm), "stages rise in tempo")
        self.assertLess(bpm[0], bpm[-1])


if __name__ == "__main__":
    unittest.main()
