"""Sprite sheets: a packed RGBA PNG and its XML property list (format 2)."""
import numpy as np

from . import canvas, pack

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
          '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
          '<plist version="1.0">\n')


def _esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def page_name(texture_name, page):
    """The picture of page `page` of a sheet: the sheet's own name for the
    first, "<name>-<page>.png" beside it for the others."""
    if page == 0:
        return texture_name
    stem = texture_name[:-4] if texture_name.endswith(".png") else texture_name
    return "%s-%d.png" % (stem, page)


def build(texture_name, frames):
    """frames: {frame name: RGBA array}.  Returns (png bytes of the first page,
    plist bytes, the whole sheet, {frame: (x, y) in the whole sheet},
    [(file name, png bytes, [its frames])] of the further pages).

    A big sheet is cut into pages (pack.split_pages); the plist
    lists the further pages in its metadata ("pages") and gives each frame
    on one of them its page number ("page") and its place on that page."""
    names = sorted(frames)
    sizes = [(frames[n].shape[1], frames[n].shape[0]) for n in names]
    places, (W, H) = pack.pack(sizes)
    sheet = np.zeros((H, W, 4), np.uint8)
    for n, (x, y), (w, h) in zip(names, places, sizes):
        sheet[y:y + h, x:x + w] = frames[n]
    pages_at, page_of = pack.split_pages(places, sizes, (W, H))
    lines = [HEADER, "<dict>\n", "  <key>frames</key>\n", "  <dict>\n"]
    for n, (x, y), (w, h), p in zip(names, places, sizes, page_of):
        lines += ["    <key>%s</key>\n" % _esc(n), "    <dict>\n",
                  "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n" % (x - pages_at[p][0], y - pages_at[p][1], w, h),
                  "      <key>offset</key><string>{0,0}</string>\n"]
        if p:
            lines.append("      <key>page</key><integer>%d</integer>\n" % p)
        lines += ["      <key>rotated</key><false/>\n",
                  "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n" % (w, h),
                  "      <key>sourceSize</key><string>{%d,%d}</string>\n" % (w, h),
                  "    </dict>\n"]
    lines += ["  </dict>\n", "  <key>metadata</key>\n", "  <dict>\n",
              "    <key>format</key><integer>2</integer>\n"]
    if len(pages_at) > 1:
        lines.append("    <key>pages</key>\n    <array>\n")
        lines += ["      <string>%s</string>\n" % _esc(page_name(texture_name, k)) for k in range(1, len(pages_at))]
        lines.append("    </array>\n")
    lines += ["    <key>size</key><string>{%d,%d}</string>\n" % (pages_at[0][2], pages_at[0][3]),
              "    <key>textureFileName</key><string>%s</string>\n" % _esc(texture_name),
              "  </dict>\n", "</dict>\n", "</plist>\n"]
    def picture(k):
        x, y, w, h = pages_at[k]
        return canvas.png_bytes(np.ascontiguousarray(sheet[y:y + h, x:x + w]))

    pages = [(page_name(texture_name, k), picture(k), [n for n, p in zip(names, page_of) if p == k])
             for k in range(1, len(pages_at))]
    return picture(0), "".join(lines).encode("utf-8"), sheet, dict(zip(names, places)), pages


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
