"""Cairo drawing helpers: pictures in design coordinates (origin bottom-left,
y up), cut around an anchor, turned into straight-alpha RGBA arrays and PNGs."""
import io
import math

import cairo
import numpy as np
from PIL import Image

ANCHOR_CENTER = (0.5, 0.5)
ANCHOR_BOTTOM = (0.5, 0.0)
ANCHOR_TOP = (0.5, 1.0)


def to_rgba(surface):
    """Straight-alpha RGBA array (h, w, 4) of a premultiplied ARGB32 surface."""
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    buf = np.frombuffer(surface.get_data(), np.uint8).reshape(h, stride // 4, 4)[:, :w]
    b, g, r, a = (buf[..., i].astype(np.uint32) for i in range(4))
    out = np.empty((h, w, 4), np.uint8)
    safe = np.maximum(a, 1)
    for i, c in enumerate((r, g, b)):
        out[..., i] = np.where(a > 0, np.minimum(255, (c * 255 + safe // 2) // safe), 0)
    out[..., 3] = a
    return out


def from_rgba(rgba):
    """Premultiplied ARGB32 cairo surface of a straight-alpha RGBA array."""
    h, w = rgba.shape[:2]
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surf.get_stride()
    buf = np.frombuffer(surf.get_data(), np.uint8).reshape(h, stride // 4, 4)
    a = rgba[..., 3].astype(np.uint32)
    for i, c in ((2, 0), (1, 1), (0, 2)):
        buf[:, :w, i] = (rgba[..., c].astype(np.uint32) * a + 127) // 255
    buf[:, :w, 3] = a
    surf.mark_dirty()
    return surf


def png_bytes(rgba, mode="RGBA"):
    img = Image.fromarray(rgba, "RGBA")
    if mode == "RGB":
        img = img.convert("RGB")
    out = io.BytesIO()
    img.save(out, format="PNG", compress_level=6)
    return out.getvalue()


def jpg_bytes(rgba, quality=88):
    img = Image.fromarray(rgba, "RGBA").convert("RGB")
    out = io.BytesIO()
    img.save(out, format="JPEG", quality=quality, optimize=False, progressive=False)
    return out.getvalue()


def image(w, h):
    """A (surface, context) pair of w x h pixels with y-up design coordinates."""
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    ctx.translate(0, h)
    ctx.scale(1, -1)
    return surf, ctx


def picture(w, h, draw):
    """RGBA array of a w x h picture drawn by draw(ctx) in y-up coordinates."""
    surf, ctx = image(w, h)
    draw(ctx)
    return to_rgba(surf)


def record(draw):
    """Records draw(ctx) (design coordinates, y up) on an unbounded surface."""
    rec = cairo.RecordingSurface(cairo.CONTENT_COLOR_ALPHA, None)
    ctx = cairo.Context(rec)
    ctx.scale(1, -1)
    draw(ctx)
    return rec


# Design-space window searched for ink when a recording cannot say where its
# ink is (groups painted through masks report unbounded extents).
SEARCH = (-400.0, -400.0, 1120.0, 1680.0)


def extents(rec):
    """Ink box of a recording in design coordinates: (x0, y0, x1, y1), y up."""
    x, y, w, h = rec.ink_extents()
    if 0 < w < 4000 and 0 < h < 4000:
        return (x, -(y + h), x + w, -y)
    x0, y0, x1, y1 = SEARCH
    sw, sh = int(x1 - x0), int(y1 - y0)
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, sw, sh)
    ctx = cairo.Context(surf)
    ctx.set_source_surface(rec, -x0, y1)
    ctx.paint()
    surf.flush()
    a = np.frombuffer(surf.get_data(), np.uint8).reshape(sh, surf.get_stride() // 4, 4)[:, :sw, 3]
    rows = np.nonzero(a.max(axis=1))[0]
    cols = np.nonzero(a.max(axis=0))[0]
    if len(rows) == 0:
        return None
    return (x0 + cols[0], y1 - rows[-1] - 1, x0 + cols[-1] + 1, y1 - rows[0])


def union(boxes):
    boxes = [b for b in boxes if b]
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))


def cut_size(box, anchor_pos, anchor=ANCHOR_CENTER, margin=2):
    """Size (w, h) of the smallest picture that holds box when its anchor sits at
    anchor_pos.  Widths and heights are made even around a centred anchor so the
    anchor lands on the exact design point."""
    ax, ay = anchor_pos
    x0, y0, x1, y1 = box
    hw = max(ax - x0, x1 - ax, 1) + margin
    w = 2 * int(math.ceil(hw))
    if anchor[1] == 0.5:
        hh = max(ay - y0, y1 - ay, 1) + margin
        h = 2 * int(math.ceil(hh))
    elif anchor[1] == 0.0:
        h = int(math.ceil(max(y1 - ay, 1) + margin))
    else:
        h = int(math.ceil(max(ay - y0, 1) + margin))
    return w, h


def cut(rec, anchor_pos, anchor=ANCHOR_CENTER, size=None, margin=2):
    """Renders a recording into a picture whose anchor point falls on anchor_pos
    (design coordinates).  The picture is sized to the ink unless size is given."""
    if size is None:
        box = extents(rec) or (anchor_pos[0] - 1, anchor_pos[1] - 1, anchor_pos[0] + 1, anchor_pos[1] + 1)
        size = cut_size(box, anchor_pos, anchor, margin)
    w, h = size
    left = anchor_pos[0] - anchor[0] * w
    top = anchor_pos[1] + (1 - anchor[1]) * h
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.set_source_surface(rec, -left, top)
    ctx.paint()
    return to_rgba(surf)


# ---- small drawing vocabulary -------------------------------------------------------

def hexc(s, a=1.0):
    s = s.lstrip("#")
    if len(s) == 3:
        s = "".join(ch * 2 for ch in s)
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    c1 = hexc(c1) if isinstance(c1, str) else c1
    c2 = hexc(c2) if isinstance(c2, str) else c2
    n = min(len(c1), len(c2))
    return tuple(c1[i] * (1 - t) + c2[i] * t for i in range(n))


def shade(c, k):
    """Darker (k < 0) or lighter (k > 0) version of a colour."""
    c = hexc(c) if isinstance(c, str) else c
    target = (0, 0, 0) if k < 0 else (1, 1, 1)
    k = abs(k)
    return tuple(c[i] * (1 - k) + target[i] * k for i in range(3)) + (c[3] if len(c) > 3 else 1.0,)


def col(ctx, c, a=None):
    c = hexc(c) if isinstance(c, str) else c
    if a is not None:
        c = tuple(c[:3]) + (a,)
    if len(c) == 3:
        ctx.set_source_rgb(*c)
    else:
        ctx.set_source_rgba(*c)


def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.new_sub_path()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def rrect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def smooth(ctx, pts, closed=True, tension=0.5):
    """A Catmull-Rom spline through pts as cubic Bezier segments."""
    n = len(pts)
    if n < 2:
        return
    ctx.move_to(*pts[0])
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[(i + 1) % n]
        t = tension / 3.0 * 2
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 2, p1[1] + (p2[1] - p0[1]) * t / 2)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 2, p2[1] - (p3[1] - p1[1]) * t / 2)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if closed:
        ctx.close_path()


def lin(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, c in stops:
        c = hexc(c) if isinstance(c, str) else c
        g.add_color_stop_rgba(off, *(tuple(c[:3]) + ((c[3],) if len(c) > 3 else (1.0,))))
    return g


def rad(cx, cy, r0, r1, stops, cx1=None, cy1=None):
    g = cairo.RadialGradient(cx, cy, r0, cx if cx1 is None else cx1, cy if cy1 is None else cy1, r1)
    for off, c in stops:
        c = hexc(c) if isinstance(c, str) else c
        g.add_color_stop_rgba(off, *(tuple(c[:3]) + ((c[3],) if len(c) > 3 else (1.0,))))
    return g


def star(ctx, cx, cy, r_out, r_in, n=5, rot=math.pi / 2):
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        (ctx.move_to if i == 0 else ctx.line_to)(x, y)
    ctx.close_path()


def heart(ctx, cx, cy, s):
    ctx.move_to(cx, cy - s)
    ctx.curve_to(cx - 1.2 * s, cy - 0.1 * s, cx - 0.9 * s, cy + 0.9 * s, cx, cy + 0.35 * s)
    ctx.curve_to(cx + 0.9 * s, cy + 0.9 * s, cx + 1.2 * s, cy - 0.1 * s, cx, cy - s)
    ctx.close_path()


def text(ctx, s, x, y, size, color="#ffffff", font="DejaVu Sans", bold=True, outline=None, ow=4.0):
    """Text centred on (x, y) in a y-up context (drawn upright)."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1, -1)
    ctx.select_font_face(font, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    xb, yb, tw, th, xa, ya = ctx.text_extents(s)
    ctx.move_to(-tw / 2 - xb, th / 2 - (th + yb))
    ctx.move_to(-tw / 2 - xb, -yb - th / 2)
    ctx.text_path(s)
    if outline:
        col(ctx, outline)
        ctx.set_line_width(ow)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    col(ctx, color)
    ctx.fill()
    ctx.restore()
