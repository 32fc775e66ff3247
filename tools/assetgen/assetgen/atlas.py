"""Sprite sheets: a packed RGBA PNG and its XML property list (format 2)."""
import os

import numpy as np

from . import canvas, pack

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
          '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
          '<plist version="1.0">\n')


def _esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def band_name(texture_name, band):
    """The file of band `band` of a sheet: the sheet's own name for the
    first, "<name>-<band>.png" beside it for the others."""
    if band == 0:
        return texture_name
    stem = texture_name[:-4] if texture_name.endswith(".png") else texture_name
    return "%s-%d.png" % (stem, band)


def build(texture_name, frames):
    """frames: {frame name: RGBA array}.  Returns (png bytes of the first band,
    plist bytes, the whole sheet, {frame: (x, y)}, [(file name, png bytes)] of
    the further bands).

    A big sheet is stored as bands of rows (pack.bands), which the game
    stacks into one texture again: the plist describes the whole sheet, as
    for any other, and lists the further bands, top to bottom, in its
    metadata ("bands")."""
    names = sorted(frames)
    sizes = [(frames[n].shape[1], frames[n].shape[0]) for n in names]
    places, (W, H) = pack.pack(sizes)
    sheet = np.zeros((H, W, 4), np.uint8)
    lines = [HEADER, "<dict>\n", "  <key>frames</key>\n", "  <dict>\n"]
    for n, (x, y), (w, h) in zip(names, places, sizes):
        sheet[y:y + h, x:x + w] = frames[n]
        lines += ["    <key>%s</key>\n" % _esc(n), "    <dict>\n",
                  "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n" % (x, y, w, h),
                  "      <key>offset</key><string>{0,0}</string>\n",
                  "      <key>rotated</key><false/>\n",
                  "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n" % (w, h),
                  "      <key>sourceSize</key><string>{%d,%d}</string>\n" % (w, h),
                  "    </dict>\n"]
    rows = pack.bands((W, H))
    lines += ["  </dict>\n", "  <key>metadata</key>\n", "  <dict>\n"]
    if len(rows) > 1:
        lines.append("    <key>bands</key>\n    <array>\n")
        lines += ["      <string>%s</string>\n" % _esc(band_name(texture_name, k)) for k in range(1, len(rows))]
        lines.append("    </array>\n")
    lines += ["    <key>format</key><integer>2</integer>\n",
              "    <key>size</key><string>{%d,%d}</string>\n" % (W, H),
              "    <key>textureFileName</key><string>%s</string>\n" % _esc(texture_name),
              "  </dict>\n", "</dict>\n", "</plist>\n"]
    pictures = [canvas.png_bytes(np.ascontiguousarray(sheet[t:b])) for t, b in rows]
    further = [(band_name(texture_name, k), pictures[k]) for k in range(1, len(rows))]
    return pictures[0], "".join(lines).encode("utf-8"), sheet, dict(zip(names, places)), further


def open_sheet(img_dir, plist_name):
    """The whole picture of the sheet `plist_name` in `img_dir` (PIL, RGBA):
    its texture file and, for a sheet stored in bands, the others below it."""
    import plistlib
    from PIL import Image
    with open(os.path.join(img_dir, plist_name), "rb") as f:
        meta = plistlib.load(f).get("metadata", {})
    files = [meta.get("textureFileName", plist_name[:-6] + ".png")] + list(meta.get("bands", []))
    parts = [Image.open(os.path.join(img_dir, n)).convert("RGBA") for n in files]
    whole = Image.new("RGBA", (parts[0].width, sum(p.height for p in parts)))
    y = 0
    for p in parts:
        whole.paste(p, (0, y))
        y += p.height
    return whole


def plist_dict(d, indent="  "):
    """A flat property-list dictionary (numbers, strings) as XML text."""
    out = [HEADER, "<dict>\n"]
    for k in d:
        v = d[k]
        out.append("%s<key>%s</key>\n" % (indent, _esc(k)))
        if isinstance(v, bool):
            out.append("%s<%s/>\n" % (indent, "true" if v else "false"))
        elif isinstance(v, int):
            out.append("%s<integer>%d</integer>\n" % (indent, v))
        elif isinstance(v, float):
            out.append("%s<real>%s</real>\n" % (indent, repr(round(v, 6))))
        else:
            out.append("%s<string>%s</string>\n" % (indent, _esc(str(v))))
    out += ["</dict>\n", "</plist>\n"]
    return "".join(out).encode("utf-8")
