"""The game's look: palette and the shared button and panel shapes."""
import math

import cairo

from assetgen.canvas import col, ellipse, hexc, lin, picture, rad, rrect, shade, star, text, heart, smooth

PINK = "#f79ac0"
PINK_D = "#e0679a"
LILAC = "#c7b3f0"
LILAC_D = "#9b7fd6"
MINT = "#9fe3c9"
MINT_D = "#4fbf98"
PEACH = "#ffcfae"
SKY = "#a6d8f2"
SKY_D = "#5aa9d6"
CREAM = "#fff7ec"
GOLD = "#ffd66e"
GOLD_D = "#e0a93a"
PLUM = "#7b4a73"
WHITE = "#ffffff"


def shadow(ctx, path_fn, dy=-6, alpha=0.18):
    ctx.save()
    ctx.translate(0, dy)
    path_fn(ctx)
    col(ctx, "#5a2d55", alpha)
    ctx.fill()
    ctx.restore()


def badge(size, top, bottom, glyph, ring=WHITE):
    """Round glossy button of size x size with a glyph drawn by glyph(ctx, cx, cy, r)."""
    s = size

    def draw(ctx):
        cx, cy, r = s / 2, s / 2 + 3, s / 2 - 8
        shadow(ctx, lambda c: ellipse(c, cx, cy, r, r), dy=-5)
        ellipse(ctx, cx, cy, r, r)
        col(ctx, ring)
        ctx.fill()
        ellipse(ctx, cx, cy, r - 5, r - 5)
        ctx.set_source(lin(0, cy + r, 0, cy - r, [(0, top), (1, bottom)]))
        ctx.fill()
        ctx.save()
        ellipse(ctx, cx, cy + r * 0.45, r * 0.62, r * 0.32)
        col(ctx, WHITE, 0.28)
        ctx.fill()
        ctx.restore()
        glyph(ctx, cx, cy, r - 5)
    return picture(s, s, draw)


def pill(w, h, top, bottom, label=None, size=None, glyph=None, text_color=WHITE, outline=None, font="DejaVu Sans"):
    """Rounded 'candy' button with an optional label."""
    def draw(ctx):
        x, y, ww, hh = 6, 10, w - 12, h - 16
        shadow(ctx, lambda c: rrect(c, x, y, ww, hh, hh / 2), dy=-6)
        rrect(ctx, x, y, ww, hh, hh / 2)
        col(ctx, WHITE)
        ctx.fill()
        rrect(ctx, x + 5, y + 5, ww - 10, hh - 10, (hh - 10) / 2)
        ctx.set_source(lin(0, y + hh, 0, y, [(0, top), (1, bottom)]))
        ctx.fill()
        rrect(ctx, x + 16, y + hh * 0.55, ww - 32, hh * 0.3, hh * 0.15)
        col(ctx, WHITE, 0.3)
        ctx.fill()
        if glyph:
            glyph(ctx, w / 2, y + hh / 2)
        if label:
            text(ctx, label, w / 2, y + hh / 2 - 1, size or hh * 0.42, text_color,
                 outline=outline or shade(bottom, -0.35), ow=5, font=font)
    return picture(w, h, draw)


def panel(w, h, fill=CREAM, border=PINK, radius=40, inner=True):
    def draw(ctx):
        shadow(ctx, lambda c: rrect(c, 8, 8, w - 16, h - 16, radius), dy=-6)
        rrect(ctx, 8, 12, w - 16, h - 20, radius)
        col(ctx, border)
        ctx.fill()
        rrect(ctx, 18, 22, w - 36, h - 40, radius - 10)
        ctx.set_source(lin(0, h, 0, 0, [(0, fill), (1, shade(fill, -0.04))]))
        ctx.fill()
        if inner:
            rrect(ctx, 28, 32, w - 56, h - 60, radius - 18)
            ctx.set_line_width(3)
            ctx.set_dash([10, 8])
            col(ctx, border, 0.55)
            ctx.stroke()
            ctx.set_dash([])
    return picture(w, h, draw)


def arrow_glyph(ctx, cx, cy, r, color=WHITE, direction=-1):
    """A fat arrow pointing left (direction -1) or right (+1)."""
    d = direction
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(-d, 1)
    ctx.move_to(r * 0.55, r * 0.22)
    ctx.line_to(-r * 0.05, r * 0.22)
    ctx.line_to(-r * 0.05, r * 0.55)
    ctx.line_to(-r * 0.62, 0)
    ctx.line_to(-r * 0.05, -r * 0.55)
    ctx.line_to(-r * 0.05, -r * 0.22)
    ctx.line_to(r * 0.55, -r * 0.22)
    ctx.close_path()
    ctx.restore()
    col(ctx, color)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(r * 0.12)
    ctx.stroke_preserve()
    ctx.fill()


def sparkle(ctx, x, y, r, color=WHITE, a=1.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.move_to(0, r)
    for i in range(4):
        ang = math.pi / 2 + i * math.pi / 2
        ang2 = ang + math.pi / 4
        ctx.curve_to(0.12 * r * math.cos(ang2), 0.12 * r * math.sin(ang2), 0.12 * r * math.cos(ang2),
                     0.12 * r * math.sin(ang2), r * math.cos(ang + math.pi / 2), r * math.sin(ang + math.pi / 2))
    ctx.close_path()
    col(ctx, color, a)
    ctx.fill()
    ctx.restore()


def crown(ctx, cx, cy, w, h, fill=GOLD, edge=GOLD_D):
    ctx.move_to(cx - w / 2, cy - h / 2)
    ctx.line_to(cx + w / 2, cy - h / 2)
    ctx.line_to(cx + w / 2, cy + h * 0.25)
    ctx.line_to(cx + w * 0.27, cy)
    ctx.line_to(cx, cy + h / 2)
    ctx.line_to(cx - w * 0.27, cy)
    ctx.line_to(cx - w / 2, cy + h * 0.25)
    ctx.close_path()
    ctx.set_source(lin(0, cy + h / 2, 0, cy - h / 2, [(0, shade(fill, 0.3)), (1, fill)]))
    ctx.fill_preserve()
    col(ctx, edge)
    ctx.set_line_width(max(2, w * 0.03))
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()
    for fx, c in ((-0.25, PINK), (0, SKY), (0.25, MINT)):
        ellipse(ctx, cx + fx * w, cy - h * 0.2, w * 0.06, w * 0.06)
        col(ctx, c)
        ctx.fill()
    for fx, fy in ((-0.5, 0.25), (0, 0.5), (0.5, 0.25)):
        ellipse(ctx, cx + fx * w, cy + fy * h + w * 0.04, w * 0.05, w * 0.05)
        col(ctx, fill)
        ctx.fill()
