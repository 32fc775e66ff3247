"""Sprite sheets: a packed RGBA PNG and its XML property list (format 2)."""
import numpy as np

from . import canvas, pack

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
          '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
          '<plist version="1.0">\n')


def _esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def build(texture_name, frames):
    """frames: {frame name: RGBA array}.  Returns (png bytes, plist bytes)."""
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
    lines += ["  </dict>\n", "  <key>metadata</key>\n", "  <dict>\n",
              "    <key>format</key><integer>2</integer>\n",
              "    <key>size</key><string>{%d,%d}</string>\n" % (W, H),
              "    <key>textureFileName</key><string>%s</string>\n" % _esc(texture_name),
              "  </dict>\n", "</dict>\n", "</plist>\n"]
    return canvas.png_bytes(sheet), "".join(lines).encode("utf-8"), sheet, dict(zip(names, places))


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
