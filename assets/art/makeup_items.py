"""Makeup: the looks laid on the face (views) and the item icons.

Views are drawn on the portrait and cut around the place the makeup scene gives
each face part; every view of one category has the same size, because a rub
canvas keeps the size of its first picture and lays the next ones on its centre.
Eyebrows and eyelashes are white masks that the colour-overlay shader tints.
"""
import math

import cairo
import numpy as np

from assetgen.canvas import (ANCHOR_CENTER, col, cut, cut_size, ellipse, extents, heart, hexc, lin, mix, picture,
                             rad, record, rrect, shade, smooth, star, union, from_rgba)
import hair
import princess as P
from style import GOLD, GOLD_D, LILAC, LILAC_D, MINT, MINT_D, PINK, PINK_D, SKY, SKY_D, WHITE, sparkle, crown

N = 8   # items per list

EYESHADOW = ["#c9a0dc", "#f4a6c0", "#9fd4f0", "#f6c27a", "#a8e0b8", "#d98c6a", "#8f7ad8", "#f08080"]
LIPSTICK = ["#f08c9e", "#e0435f", "#ff7aa8", "#c75b7a", "#ff9b7a", "#b05aa0", "#f7a3c4", "#d4564f"]
BLUSH = ["#ff9fb2", "#ffb38f", "#f78fb3", "#e88a8a", "#ffb8d0", "#f0a07a", "#e5a0d0", "#ff8080"]
BROW_COLOURS = ["#da9c9f", "#96a5b3", "#e1c5b8", "#cc98be", "#c8a292", "#b37b62", "#976262", "#534d4d"]
LASH_COLOURS = ["#2a6881", "#ab578a", "#4668bf", "#7e46a8", "#881078", "#a45e45", "#7d3b3a", "#484848"]
GEMS = ["#ff8fb8", "#8fd0ff", "#b99cff", "#8ff0c4", "#ffd36e", "#ff9f80", "#ffffff", "#ff6f91"]


# ---- views -------------------------------------------------------------------------------

def eyeshadow(ctx, n):
    c = hexc(EYESHADOW[n - 1])
    for cx, cy, s in P.EYES:
        ctx.save()
        ctx.rectangle(0, cy - 6, 720, 200)
        ctx.clip()
        ellipse(ctx, cx + s * 6, cy + 14, 76, 56)
        ctx.set_source(rad(cx, cy + 10, 20, 76, [(0, c[:3] + (0.8,)), (0.6, c[:3] + (0.55,)), (1, c[:3] + (0.0,))]))
        ctx.fill()
        if n in (4, 7):   # shimmer
            for i in range(6):
                sparkle(ctx, cx - s * 30 + s * i * 12, cy + 40 + (i % 2) * 8, 4, WHITE, 0.9)
        ctx.restore()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for cx, cy, s in P.EYES:
        P.eye_path(ctx, cx, cy, s)
        ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)


def lipstick(ctx, n):
    c = LIPSTICK[n - 1]
    mx, my = P.MOUTH
    P.lips_path(ctx, mx, my, 37, 12, 16)
    ctx.set_source(lin(0, my + 13, 0, my - 16, [(0, shade(c, -0.08)), (1, shade(c, 0.12))]))
    ctx.fill()
    ctx.move_to(mx - 35, my + 1)
    ctx.curve_to(mx - 12, my - 4, mx + 12, my - 4, mx + 35, my + 1)
    col(ctx, shade(c, -0.4))
    ctx.set_line_width(2.5)
    ctx.stroke()
    ellipse(ctx, mx + 6, my - 7, 11, 3.5)
    col(ctx, WHITE, 0.6 if n in (3, 7) else 0.4)
    ctx.fill()


def blusher(ctx, n):
    c = hexc(BLUSH[n - 1])
    for cx, cy in P.CHEEKS:
        if n in (1, 2, 5, 8):
            rx, ry = {1: (44, 30), 2: (58, 26), 5: (40, 40), 8: (62, 38)}[n]
            ellipse(ctx, cx, cy, rx, ry)
            ctx.set_source(rad(cx, cy, 2, max(rx, ry), [(0, c[:3] + (0.7,)), (1, c[:3] + (0.0,))]))
            ctx.fill()
        elif n == 3:
            heart(ctx, cx, cy, 20)
            col(ctx, c[:3] + (0.75,))
            ctx.fill()
        elif n == 4:
            for i in range(3):
                ctx.move_to(cx - 26, cy + 12 - i * 12)
                ctx.line_to(cx + 26, cy + 20 - i * 12)
                col(ctx, c[:3] + (0.7,))
                ctx.set_line_width(6)
                ctx.set_line_cap(cairo.LINE_CAP_ROUND)
                ctx.stroke()
        elif n == 6:
            star(ctx, cx, cy, 22, 10)
            col(ctx, c[:3] + (0.75,))
            ctx.fill()
        else:
            ellipse(ctx, cx, cy, 46, 30)
            ctx.set_source(rad(cx, cy, 2, 46, [(0, c[:3] + (0.5,)), (1, c[:3] + (0.0,))]))
            ctx.fill()
            rng = np.random.RandomState(70 + int(cx))
            for _ in range(9):
                ellipse(ctx, cx + rng.uniform(-30, 30), cy + rng.uniform(-14, 14), 2.5, 2.5)
                col(ctx, "#b86b52", 0.8)
                ctx.fill()


def pupils(ctx, n):
    P.draw_pupils(ctx, P.PUPIL_COLOURS[n - 1], style=n - 1)


def earrings(ctx, n):
    for (ex, ey), s in zip(P.EARS, (-1, 1)):
        x, y = ex + s * 6, ey - 46
        g = GEMS[n - 1]
        ellipse(ctx, x, y, 5, 5)
        col(ctx, GOLD_D)
        ctx.fill()
        if n == 1:    # pearl drop
            ctx.move_to(x, y)
            ctx.line_to(x, y - 34)
            col(ctx, GOLD_D)
            ctx.set_line_width(3)
            ctx.stroke()
            ellipse(ctx, x, y - 48, 15, 15)
            ctx.set_source(rad(x - 5, y - 43, 1, 16, [(0, WHITE), (1, "#e6dff0")]))
            ctx.fill()
        elif n == 2:  # hoop
            ellipse(ctx, x, y - 34, 28, 32)
            col(ctx, GOLD)
            ctx.set_line_width(6)
            ctx.stroke()
        elif n == 3:
            heart(ctx, x, y - 34, 18)
            col(ctx, g)
            ctx.fill_preserve()
            col(ctx, WHITE)
            ctx.set_line_width(2)
            ctx.stroke()
        elif n == 4:
            star(ctx, x, y - 34, 22, 10)
            col(ctx, GOLD)
            ctx.fill()
        elif n == 5:  # flower
            for i in range(5):
                a = i * 2 * math.pi / 5
                ellipse(ctx, x + 11 * math.cos(a), y - 28 + 11 * math.sin(a), 9, 9)
                col(ctx, g)
                ctx.fill()
            ellipse(ctx, x, y - 28, 6, 6)
            col(ctx, GOLD)
            ctx.fill()
        elif n == 6:  # crystal drop
            ctx.move_to(x, y - 8)
            ctx.line_to(x + 14, y - 36)
            ctx.line_to(x, y - 70)
            ctx.line_to(x - 14, y - 36)
            ctx.close_path()
            ctx.set_source(lin(x - 14, 0, x + 14, 0, [(0, "#dff4ff"), (1, g)]))
            ctx.fill()
        elif n == 7:  # butterfly
            for t in (-1, 1):
                ellipse(ctx, x + t * 12, y - 26, 12, 16, t * 0.4)
                col(ctx, g)
                ctx.fill()
                ellipse(ctx, x + t * 10, y - 46, 9, 10, -t * 0.4)
                ctx.fill()
        else:         # cherries
            for t in (-1, 1):
                ctx.move_to(x, y)
                ctx.curve_to(x + t * 4, y - 20, x + t * 10, y - 30, x + t * 12, y - 44)
                col(ctx, "#4f8f3c")
                ctx.set_line_width(3)
                ctx.stroke()
                ellipse(ctx, x + t * 12, y - 52, 11, 11)
                col(ctx, g)
                ctx.fill()


def necklace(ctx, n):
    # A short chain at the base of the neck. In the makeup scene the bottom bar
    # hides the portrait below 219 points; the whole necklace, pendant and all,
    # shows above it while it is chosen (the lowest pendants end at 226).
    cx, top = P.CX, 300
    bot = (272 - (n % 3) * 6 - 0.25 * top) / 0.75 + 10   # the chain's lowest point at 272, 266 or 260
    g = GEMS[n - 1]
    path = lambda: (ctx.move_to(cx - 62, top), ctx.curve_to(cx - 50, bot - 10, cx + 50, bot - 10, cx + 62, top))
    if n in (1, 8):   # beads
        for i in range(17):
            t = i / 16.0
            x = (1 - t) ** 2 * (cx - 62) + 2 * (1 - t) * t * cx + t * t * (cx + 62)
            y = (1 - t) ** 2 * top + 2 * (1 - t) * t * (bot - 36) + t * t * top
            ellipse(ctx, x, y, 7, 7)
            ctx.set_source(rad(x - 2, y + 2, 1, 8, [(0, WHITE), (1, "#e6dff0" if n == 1 else g)]))
            ctx.fill()
        return
    path()
    col(ctx, GOLD_D if n != 5 else "#ffffff")
    ctx.set_line_width(4 if n not in (3, 7) else 12)
    ctx.stroke()
    low = 0.25 * top + 0.75 * (bot - 10)   # the lowest point of the chain
    py = low - 16
    if n == 2:
        heart(ctx, cx, py, 18)
        col(ctx, g)
        ctx.fill()
    elif n == 3:
        ellipse(ctx, cx, low - 10, 12, 12)
        col(ctx, g)
        ctx.fill()
    elif n == 4:
        star(ctx, cx, py, 20, 9)
        col(ctx, GOLD)
        ctx.fill()
    elif n == 5:
        for i in range(5):
            a = i * 2 * math.pi / 5
            ellipse(ctx, cx + 10 * math.cos(a), py + 10 * math.sin(a), 8, 8)
            col(ctx, g)
            ctx.fill()
    elif n == 6:
        ctx.move_to(cx, py + 16)
        ctx.line_to(cx + 13, py - 4)
        ctx.line_to(cx, py - 30)
        ctx.line_to(cx - 13, py - 4)
        ctx.close_path()
        ctx.set_source(lin(cx - 13, 0, cx + 13, 0, [(0, "#e8f7ff"), (1, g)]))
        ctx.fill()
    elif n == 7:
        for t in (-1, 1):
            ctx.move_to(cx, py + 10)
            ctx.curve_to(cx + t * 14, py + 30, cx + t * 32, py + 20, cx + t * 26, py + 4)
            ctx.curve_to(cx + t * 22, py - 6, cx + t * 10, py, cx, py + 10)
            col(ctx, g)
            ctx.fill()


def tattoo(ctx, n):
    g = GEMS[n - 1] if n != 7 else "#ff8fb8"
    spots = {1: (496, 470), 2: (232, 452), 3: (200, 640), 4: (486, 440), 5: (500, 480), 6: (470, 470),
             7: (226, 440), 8: (512, 500)}
    x, y = spots[n]
    if n == 1:
        star(ctx, x, y, 18, 8)
    elif n == 2:
        heart(ctx, x, y, 14)
    elif n == 3:
        for i in range(5):
            a = i * 2 * math.pi / 5
            ellipse(ctx, x + 9 * math.cos(a), y + 9 * math.sin(a), 7, 7)
    elif n == 4:
        for t in (-1, 1):
            ellipse(ctx, x + t * 9, y + 4, 9, 12, t * 0.4)
            ellipse(ctx, x + t * 8, y - 10, 6, 7, -t * 0.4)
    elif n == 5:
        ctx.arc(x, y, 16, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc(x + 8, y + 6, 14, 0, 2 * math.pi)
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    elif n == 6:
        for i, (dx, dy, r) in enumerate(((0, 0, 9), (18, 14, 6), (-14, 16, 5), (10, -16, 5))):
            star(ctx, x + dx, y + dy, r, r * 0.4, 4)
    elif n == 7:
        for i in range(3):
            heart(ctx, x + i * 16 - 16, y + (i % 2) * 10, 7)
    else:
        for i in range(3):
            ellipse(ctx, x + i * 10, y - i * 14, 4, 4)
    col(ctx, g, 0.85)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


VIEWS = [  # sheet, pattern, drawing, place, first number
    ("MakeUp", "MakeUp/eyebrow/eyebrowView/%d.png", lambda c, n: P.draw_brows(c, style=n, mask=True), P.mk(0.39, 0.482), 1),
    ("MakeUp", "MakeUp/eyelash/eyelashView/%d.png", lambda c, n: P.draw_lashes(c, style=n, mask=True), P.mk(0.393, 0.429), 1),
    ("MakeUp1", "MakeUp/eyepupil/eyepupil_view/%d.png", pupils, P.mk(0.393, 0.42), 1),
    ("MakeUp1", "MakeUp/eyeshadow/eyeshadowstyle/%d.png", eyeshadow, P.mk(0.392, 0.419), 0),
    ("MakeUp2", "MakeUp/lipstick/lipstick_view/%d.png", lipstick, P.mk(0.395, 0.303), 1),
    ("MakeUp2", "MakeUp/blusher/blusher_view/%d.png", blusher, P.mk(0.393, 0.372), 0),
    ("MakeUp3", "MakeUp/earrings/earrings_view/%d.png", earrings, P.mk(0.392, 0.291), 0),
    ("MakeUp3", "MakeUp/necklace/necklace_view/%d.png", necklace, P.mk(0.395, 0.179), 0),
    ("MakeUp3", "MakeUp/tattoo/tattoo_veiw/%d.png", tattoo, P.mk(0.393, 0.418), 0),
]


def _views(i):
    sheet, pattern, fn, at, first = VIEWS[i]
    recs = {n: record(lambda c, n=n: fn(c, n)) for n in range(1, N + 1)}
    size = cut_size(union([extents(r) for r in recs.values()]), at, ANCHOR_CENTER)
    out = []
    if first == 0:
        out.append(("frame", sheet, pattern % 0, cut(record(lambda c: None), at, ANCHOR_CENTER, size)))
    for n, r in recs.items():
        out.append(("frame", sheet, pattern % n, cut(r, at, ANCHOR_CENTER, size)))
    return out


# ---- icons -------------------------------------------------------------------------------

def fit(ctx, rec_rgba, cx, cy, box):
    """Lays a picture (RGBA) into a box centred on (cx, cy)."""
    h, w = rec_rgba.shape[:2]
    k = min(box / w, box / h)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(k, -k)
    ctx.set_source_surface(from_rgba(rec_rgba), -w / 2, -h / 2)
    ctx.paint()
    ctx.restore()


def portrait_bit(fn, box):
    """A look drawn on the portrait, cropped to its ink, for an icon."""
    rec = record(fn)
    e = extents(rec)
    return cut(rec, ((e[0] + e[2]) / 2, (e[1] + e[3]) / 2), ANCHOR_CENTER)


def round_icon(s, ring, inner=None):
    def draw(ctx):
        ellipse(ctx, s / 2, s / 2 - 3, s / 2 - 4, s / 2 - 6)
        col(ctx, "#5a2d55", 0.15)
        ctx.fill()
        ellipse(ctx, s / 2, s / 2, s / 2 - 4, s / 2 - 4)
        col(ctx, WHITE)
        ctx.fill()
        ellipse(ctx, s / 2, s / 2, s / 2 - 10, s / 2 - 10)
        ctx.set_source(rad(s / 2, s / 2 + 14, 6, s / 2, [(0, "#fffaf4"), (1, mix(ring, "#ffffff", 0.5))]))
        ctx.fill()
        if inner:
            inner(ctx, s)
    return draw


def lipstick_icon(n):
    c = LIPSTICK[n - 1]

    def inner(ctx, s):
        rrect(ctx, 44, 18, 32, 40, 5)
        ctx.set_source(lin(44, 0, 76, 0, [(0, "#e0b24a"), (0.5, "#fff0b8"), (1, "#d39a3a")]))
        ctx.fill()
        ctx.move_to(48, 58)
        ctx.line_to(48, 82)
        ctx.line_to(72, 96)
        ctx.line_to(72, 58)
        ctx.close_path()
        ctx.set_source(lin(48, 0, 72, 0, [(0, shade(c, -0.15)), (0.4, shade(c, 0.2)), (1, c)]))
        ctx.fill()
    return picture(120, 120, round_icon(120, c, inner))


def colour_dot_icon(c, ring=None, sparkly=False):
    def inner(ctx, s):
        ellipse(ctx, s / 2, s / 2, s / 2 - 24, s / 2 - 24)
        ctx.set_source(rad(s / 2 - 10, s / 2 + 10, 4, s / 2 - 20, [(0, shade(c, 0.35)), (1, c)]))
        ctx.fill()
        if sparkly:
            sparkle(ctx, s / 2 + 12, s / 2 + 14, 8, WHITE)
    return picture(120, 120, round_icon(120, ring or c, inner))


def hair_lock_icon(c):
    def inner(ctx, s):
        ctx.move_to(44, 96)
        ctx.curve_to(20, 70, 40, 40, 60, 22)
        ctx.curve_to(84, 40, 100, 70, 76, 96)
        ctx.curve_to(66, 80, 54, 80, 44, 96)
        ctx.set_source(lin(0, 96, 0, 22, [(0, shade(c, 0.3)), (1, shade(c, -0.2))]))
        ctx.fill()
        ctx.move_to(60, 90)
        ctx.curve_to(50, 70, 56, 46, 62, 30)
        col(ctx, WHITE, 0.5)
        ctx.set_line_width(4)
        ctx.stroke()
    return picture(120, 120, round_icon(120, c, inner))


def hairstyle_icon(i):
    """The whole style on a bare head, fitted into a round tile."""
    rec = record(hair.STYLES[i - 1])
    x0, y0, x1, y1 = extents(rec)
    x0, x1 = min(x0, 150), max(x1, 566)
    g = hair.colourise(cut(rec, ((x0 + x1) / 2, (y0 + y1) / 2), ANCHOR_CENTER), hair.COLOURS[0])
    k = 104.0 / max(x1 - x0, y1 - y0)

    def draw(ctx):
        round_icon(130, PINK)(ctx)
        ctx.save()
        ellipse(ctx, 65, 65, 56, 56)
        ctx.clip()
        ctx.translate(65, 65)
        ctx.scale(k, k)
        ctx.translate(-(x0 + x1) / 2, -(y0 + y1) / 2)
        P.head_path(ctx)
        P.skin_fill(ctx, 1)
        ctx.fill()
        for cx, cy, s in P.EYES:
            ellipse(ctx, cx, cy, 30, 36)
            col(ctx, "#6b4a3a")
            ctx.fill()
        P.draw_natural_lips(ctx, 1)
        ctx.restore()
        ctx.save()
        ellipse(ctx, 65, 65, 56, 56)
        ctx.clip()
        h, w = g.shape[:2]
        ctx.translate(65, 65)
        ctx.scale(k, -k)
        ctx.set_source_surface(from_rgba(g), -w / 2, -h / 2)
        ctx.paint()
        ctx.restore()
    return picture(130, 130, draw)


def brow_icon(n, colour="#6b4a3a"):
    return portrait_bit(lambda c: (c.translate(0, 0), P.brow_path(c, 1, P.BROW_SHAPES[n - 1]), col(c, colour), c.fill()), 100)


def lash_icon(n, colour="#3a2430"):
    def fn(c):
        cx, cy, s = P.EYES[1]
        c.save()
        P.eye_path(c, cx, cy, s)
        col(c, WHITE)
        c.fill()
        P.draw_pupils(c, "#8a6a5a")
        c.restore()
        c.save()
        c.rectangle(cx - 90, 0, 180, 1280)
        c.clip()
        P.draw_lashes(c, colour, style=n)
        c.restore()
    rec = record(fn)
    cx, cy, s = P.EYES[1]
    return cut(rec, (cx, cy + 10), ANCHOR_CENTER, (160, 130))


def swatch_base():
    """Picture 0 of the brow and lash colour rows: the swatch the tint sits on."""
    return picture(120, 120, round_icon(120, "#e8d6f0"))


def swatch_mask():
    """Picture 1: a white paint dab that the colour-overlay shader tints."""
    def draw(ctx):
        ctx.move_to(30, 60)
        ctx.curve_to(30, 94, 90, 96, 90, 60)
        ctx.curve_to(92, 30, 34, 22, 30, 60)
        col(ctx, WHITE)
        ctx.fill()
        ellipse(ctx, 48, 72, 10, 6, -0.4)
        col(ctx, "#e6e6e6")
        ctx.fill()
    return picture(120, 120, draw)


def tile(s=130):
    return picture(s, s, round_icon(s, LILAC))


def select_frame(s=146):
    def draw(ctx):
        rrect(ctx, 6, 6, s - 12, s - 12, 30)
        col(ctx, GOLD)
        ctx.set_line_width(8)
        ctx.stroke()
        rrect(ctx, 12, 12, s - 24, s - 24, 26)
        col(ctx, WHITE)
        ctx.set_line_width(3)
        ctx.stroke()
        for x, y in ((14, s - 14), (s - 14, 14)):
            sparkle(ctx, x, y, 12, GOLD_D)
    return picture(s, s, draw)


def accessory_button(n):
    glyph = {8: lambda c, s: earrings_small(c, s), 9: lambda c, s: necklace_small(c, s), 10: lambda c, s: tattoo_small(c, s)}[n]
    ring = {8: PINK, 9: GOLD, 10: LILAC}[n]
    return picture(100, 100, round_icon(100, ring, glyph))


def earrings_small(ctx, s):
    for x in (38, 62):
        ellipse(ctx, x, 64, 4, 4)
        col(ctx, GOLD_D)
        ctx.fill()
        ellipse(ctx, x, 40, 10, 10)
        col(ctx, "#ff8fb8")
        ctx.fill()
        ctx.move_to(x, 62)
        ctx.line_to(x, 50)
        col(ctx, GOLD_D)
        ctx.set_line_width(2)
        ctx.stroke()


def necklace_small(ctx, s):
    ctx.move_to(26, 70)
    ctx.curve_to(30, 30, 70, 30, 74, 70)
    col(ctx, GOLD_D)
    ctx.set_line_width(4)
    ctx.stroke()
    heart(ctx, 50, 34, 10)
    col(ctx, "#ff6f91")
    ctx.fill()


def tattoo_small(ctx, s):
    star(ctx, 50, 50, 24, 10)
    col(ctx, "#b99cff")
    ctx.fill()
    sparkle(ctx, 72, 72, 8, GOLD)


def _icons_a():
    out = []
    for n in range(1, N + 1):
        out.append(("frame", "hairStyle", "hairStyle/haircolor_icon/%d.png" % n, hair_lock_icon(hair.COLOURS[n - 1])))
        out.append(("frame", "hairStyle", "hairStyle/hairstyle_icon/%d.png" % n, hairstyle_icon(n)))
        out.append(("frame", "MakeUp", "MakeUp/eyebrow/eyebrowstyle_icon/%d.png" % n, on_tile(brow_icon(n))))
        out.append(("frame", "MakeUp", "MakeUp/eyelash/eyelash_icon/%d.png" % n, on_tile(lash_icon(n))))
    for pattern in ("MakeUp/eyebrow/eyebrowcolor_icon/%d.png", "MakeUp/eyelash/eyelashcolor/%d.png"):
        out.append(("frame", "MakeUp", pattern % 0, swatch_base()))
        out.append(("frame", "MakeUp", pattern % 1, swatch_mask()))
    out.append(("frame", "MakeUp", "MakeUp/select_kuang.png", select_frame()))
    out.append(("frame", "MakeUp", "MakeUp/mk_icon_di.png", tile()))
    for n in (8, 9, 10):
        out.append(("frame", "MakeUp", "MakeUp/icon/%d.png" % n, accessory_button(n)))
    return out


def _icons_b():
    out = []
    for n in range(1, N + 1):
        out.append(("frame", "MakeUp1", "MakeUp/eyepupil/eyepupil_icon/%d.png" % n, pupil_icon(n)))
        out.append(("frame", "MakeUp1", "MakeUp/eyeshadow/eyeshadowcolor/%d.png" % n,
                    colour_dot_icon(EYESHADOW[n - 1], sparkly=n in (4, 7))))
        out.append(("frame", "MakeUp2", "MakeUp/lipstick/lipstick_icon/%d.png" % n, lipstick_icon(n)))
        out.append(("frame", "MakeUp2", "MakeUp/blusher/blusher_icon/%d.png" % n, blush_icon(n)))
        out.append(("frame", "MakeUp3", "MakeUp/earrings/earrings_icon/%d.png" % n,
                    on_tile(portrait_bit(lambda c, n=n: earrings_one(c, n), 100))))
        out.append(("frame", "MakeUp3", "MakeUp/necklace/necklace_icon/%d.png" % n,
                    on_tile(shrink(portrait_bit(lambda c, n=n: necklace(c, n), 100), 100))))
        out.append(("frame", "MakeUp3", "MakeUp/tattoo/tattoo_icon/%d.png" % n,
                    on_tile(grow(portrait_bit(lambda c, n=n: tattoo(c, n), 100), 70))))
    return out


def earrings_one(c, n):
    c.rectangle(0, 0, 358, 1280)
    c.clip()
    earrings(c, n)


def shrink(rgba, box):
    h, w = rgba.shape[:2]
    k = min(1.0, box / max(w, h))
    if k >= 1.0:
        return rgba
    return picture(int(w * k) + 2, int(h * k) + 2, lambda c: fit(c, rgba, (w * k + 2) / 2, (h * k + 2) / 2, max(w, h) * k))


def on_tile(rgba, radius=52):
    """A side-column picture scaled down until its ink lies within `radius` of
    its centre: the round tile it sits on (MakeUp/mk_icon_di.png, its inner
    disc 55 across the middle, the picture set 4 points right of centre)
    then holds it whole."""
    h, w = rgba.shape[:2]
    ys, xs = np.nonzero(rgba[..., 3] > 8)
    if len(xs) == 0:
        return rgba
    reach = float(np.sqrt(((xs + 0.5 - w / 2) ** 2 + (ys + 0.5 - h / 2) ** 2).max()))
    k = min(1.0, radius / reach)
    if k >= 1.0:
        return rgba
    return picture(int(w * k) + 2, int(h * k) + 2, lambda c: fit(c, rgba, (w * k + 2) / 2, (h * k + 2) / 2, max(w, h) * k))


def grow(rgba, box):
    h, w = rgba.shape[:2]
    k = box / max(w, h)
    return picture(int(w * k) + 2, int(h * k) + 2, lambda c: fit(c, rgba, (w * k + 2) / 2, (h * k + 2) / 2, max(w, h) * k))


def pupil_icon(n):
    def inner(ctx, s):
        ctx.save()
        ctx.translate(s / 2, s / 2)
        ctx.scale(0.9, 0.9)
        ctx.translate(-P.EYES[1][0], -P.EYES[1][1])
        P.eye_path(ctx, P.EYES[1][0], P.EYES[1][1], 1)
        col(ctx, WHITE)
        ctx.fill_preserve()
        ctx.clip()
        P.draw_pupils(ctx, P.PUPIL_COLOURS[n - 1], style=n - 1)
        ctx.restore()
    return picture(120, 120, round_icon(120, P.PUPIL_COLOURS[n - 1], inner))


def blush_icon(n):
    c = BLUSH[n - 1]

    def inner(ctx, s):
        ellipse(ctx, s / 2, s / 2, 40, 40)
        ctx.set_source(lin(0, s, 0, 0, [(0, "#fff4f8"), (1, "#e8c8d8")]))
        ctx.fill()
        ellipse(ctx, s / 2, s / 2, 32, 32)
        ctx.set_source(rad(s / 2, s / 2, 2, 32, [(0, shade(c, 0.2)), (1, c)]))
        ctx.fill()
        heart(ctx, s / 2, s / 2, 10)
        col(ctx, WHITE, 0.6)
        ctx.fill()
    return picture(120, 120, round_icon(120, c, inner))


def jobs():
    return [(_views, i) for i in range(len(VIEWS))] + [(_icons_a,), (_icons_b,)]
