"""Builds the whole data tree in memory: relative path -> bytes."""

import io
import zipfile

from . import audio, cpp, skin, songs
from .fonts import all_fonts
from .image import targa

PACK = "common.qmp"
PACK_TIME = (2026, 1, 1, 0, 0, 0)
SUBDRIVES = (b"// Packs and folders searched after QMResources, in this order.\r\n"
             b"ZIP QMResources\\common.qmp\r\n")


def fonts_by_name():
    return {f.name: f for f in all_fonts()}


def textures(fonts):
    return {
        "textures/Z7_Main.tga": targa(skin.main_skin(fonts), top_first=False),
        "textures/Z7_Highscore.tga": targa(skin.highscore_panel(fonts), top_first=False),
        "textures/QMLogo.tga": targa(skin.logo(fonts), top_first=False),
        "textures/QMDummy.tga": targa(skin.dummy(), top_first=False),
    }


def font_files(fonts):
    out = {}
    for name, font in fonts.items():
        out["fonts/%s.tga" % name] = targa(font.picture, top_first=True)
        out["fonts/%s.fnt" % name] = font.fnt()
    return out


def pack(files):
    """A zip with fixed times and attributes, entries in name order."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        for name in sorted(files):
            info = zipfile.ZipInfo(name, date_time=PACK_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o644 << 16
            z.writestr(info, files[name], compresslevel=9)
    return buf.getvalue()


def resources():
    """(loose files, packed files) of QMResources: pictures and fonts lie loose,
    sounds and music travel in the pack, so every run reads through it."""
    fonts = fonts_by_name()
    loose = {}
    loose.update(textures(fonts))
    loose.update(font_files(fonts))
    inner = {}
    inner.update(audio.sound_files())
    inner.update(songs.music_files())
    loose["ini/subdrives.ini"] = SUBDRIVES
    loose[PACK] = pack(inner)
    return loose, inner


def generated_sources():
    icons = [(107, skin.icon(32)), (102, skin.icon(16))]
    return {
        "LinesLayout.h": cpp.layout_header(),
        "LinesIcons.h": cpp.ICONS_HEADER.encode("ascii"),
        "LinesIcons.cpp": cpp.icons_source(icons),
    }
