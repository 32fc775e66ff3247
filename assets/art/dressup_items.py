"""Dress-up: clothes and shoes for the full-length doll, their icons, the
category buttons and their highlights.

Clothes are drawn on the doll's frame (see princess.draw_doll) and cut around
the scene's anchors: tops, trousers and dresses hang from (0.554, 0.745) of the
photo node, shoes stand on (0.553, 0.138)."""
import math

import cairo
import numpy as np

from assetgen.canvas import (ANCHOR_BOTTOM, ANCHOR_CENTER, ANCHOR_TOP, col, cut, cut_size, ellipse, extents, heart,
                             lin, mix, picture, png_bytes, rad, record, rrect, shade, smooth, star, union, from_rgba)
import makeup_items as MI
import hair
import princess as P
from style import (GOLD, GOLD_D, LILAC, LILAC_D, MINT, MINT_D, PINK, PINK_D, SKY, SKY_D, WHITE, badge, sparkle)

N = 8
CLOTHES_AT = (0.554 * 720, 0.745 * 1280)
SHOES_AT = (0.553 * 720, 0.138 * 1280)
CX = 399.0


def interp(table, y):
    ys = [t[0] for t in table]
    vs = [t[1] for t in table]
    return float(np.interp(y, ys[::-1], vs[::-1]))


TORSO_W = [(903, 46), (890, 62), (860, 65), (838, 59), (812, 61), (788, 49), (752, 36), (716, 43), (682, 54),
           (650, 48), (627, 14)]
ARM_X = [(886, 338), (800, 335), (700, 330), (642, 328)]
LEG_X = [(676, 373), (560, 376), (440, 380), (330, 381), (232, 381), (205, 380)]
LEG_W = [(676, 27), (560, 23), (440, 15), (330, 12), (232, 9), (205, 9)]


def outline(ctx, c, w=2.0):
    col(ctx, c)
    ctx.set_line_width(w)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def torso(ctx, top, bottom, flare=0.0, neck="round", depth=26):
    ys = np.linspace(top, bottom, 14)
    right = [(CX + interp(TORSO_W, y) + 2 + flare * (top - y) / max(1, top - bottom), y) for y in ys]
    left = [(2 * CX - x, y) for x, y in right][::-1]
    ctx.move_to(*right[0])
    for p in right[1:]:
        ctx.line_to(*p)
    for p in left:
        ctx.line_to(*p)
    x0 = CX - interp(TORSO_W, top) + 8
    if neck == "v":
        ctx.line_to(x0, top)
        ctx.line_to(CX, top - depth * 2)
    elif neck == "square":
        ctx.line_to(x0 + 10, top)
        ctx.line_to(x0 + 10, top - depth)
        ctx.line_to(2 * CX - x0 - 10, top - depth)
    else:
        ctx.line_to(x0 + 8, top)
        ctx.curve_to(x0 + 20, top - depth, 2 * CX - x0 - 20, top - depth, 2 * CX - x0 - 8, top)
    ctx.close_path()


def sleeve(ctx, s, top, bottom, puff=0.0):
    def ax(y):
        x = interp(ARM_X, y)
        return x if s < 0 else 2 * CX - x
    half = 12
    ctx.move_to(ax(top) - s * (half + 4 + puff), top + 2)
    ctx.line_to(ax(bottom) - s * (half + 2 + puff * 0.5), bottom)
    ctx.line_to(ax(bottom) + s * (half + 2 + puff * 0.5), bottom)
    ctx.line_to(ax(top) + s * (half + 10), top - 6)
    ctx.close_path()


def legs(ctx, top, bottom, wide=0.0):
    for s in (-1, 1):
        ys = np.linspace(top, bottom, 10)
        outer = [(CX + s * (CX - interp(LEG_X, y) + interp(LEG_W, y) + 2 + wide * (top - y) / max(1, top - bottom)), y)
                 for y in ys]
        inner = [(CX + s * max(1.0, CX - interp(LEG_X, y) - interp(LEG_W, y) - 2), y) for y in ys][::-1]
        ctx.move_to(CX + s * 1, top + 30)
        ctx.line_to(CX + s * (interp(TORSO_W, top + 30) + 2), top + 30)
        for p in outer + inner:
            ctx.line_to(*p)
        ctx.close_path()


def paint(ctx, c, edge=None, grad=True, top=950, bottom=180):
    if grad:
        ctx.set_source(lin(CX - 80, top, CX + 80, bottom, [(0, shade(c, 0.18)), (0.6, c), (1, shade(c, -0.12))]))
    else:
        col(ctx, c)
    ctx.fill_preserve()
    outline(ctx, edge or shade(c, -0.35))


def dots(ctx, c, x0, x1, y0, y1, step=16, r=3):
    for i, y in enumerate(np.arange(y0, y1, step)):
        for x in np.arange(x0 + (i % 2) * step / 2, x1, step):
            ellipse(ctx, x, y, r, r)
            col(ctx, c)
            ctx.fill()


# ---- tops (jacket_0 is the basic T-shirt) ------------------------------------------------

TOPS = [("#ffffff", "round", 0, 700), ("#ffb6d1", "round", 8, 705), ("#7fb2e0", "v", 0, 690),
        ("#c9b3f2", "v", 0, 680), ("#ffffff", "square", 0, 700), ("#a6e8cf", "round", 0, 680),
        ("#ffd36e", "square", 0, 716), ("#e8506e", "square", 4, 740), ("#9fd4f4", "round", 6, 780)]


def top(ctx, n):
    c, neck, puff, bottom = TOPS[n]
    long_sleeve = n in (2, 3, 5)
    for s in (-1, 1):
        sleeve(ctx, s, 890, 650 if long_sleeve else 830, puff)
        paint(ctx, c)
    torso(ctx, 900, bottom, 0, neck)
    paint(ctx, c)
    if n == 4:      # sailor stripes and collar
        for y in range(720, 860, 22):
            ctx.rectangle(CX - 70, y, 140, 8)
        col(ctx, "#6f8fd6")
        ctx.fill()
        ctx.move_to(CX - 44, 900)
        ctx.line_to(CX, 846)
        ctx.line_to(CX + 44, 900)
        ctx.set_line_width(10)
        col(ctx, "#6f8fd6")
        ctx.stroke()
    elif n == 2:    # denim seams and buttons
        ctx.move_to(CX, 850)
        ctx.line_to(CX, 690)
        outline(ctx, "#4f7fb0", 2)
        for y in (820, 780, 740):
            ellipse(ctx, CX + 6, y, 3, 3)
            col(ctx, GOLD)
            ctx.fill()
    elif n == 5:    # hoodie pocket
        rrect(ctx, CX - 36, 700, 72, 40, 12)
        paint(ctx, shade(c, -0.05))
    elif n == 6:    # sequins
        rng = np.random.RandomState(6)
        for _ in range(60):
            sparkle(ctx, rng.uniform(CX - 55, CX + 55), rng.uniform(730, 880), rng.uniform(2, 5), WHITE, 0.9)
    elif n == 7:    # bodice lacing
        for y in range(760, 880, 18):
            ctx.move_to(CX - 8, y)
            ctx.line_to(CX + 8, y + 9)
            ctx.move_to(CX + 8, y)
            ctx.line_to(CX - 8, y + 9)
        outline(ctx, GOLD, 2)
    elif n == 8:    # crop top bow
        for s in (-1, 1):
            ctx.move_to(CX, 830)
            ctx.curve_to(CX + s * 20, 850, CX + s * 30, 810, CX, 826)
            paint(ctx, "#ffffff")
    elif n == 1:
        heart(ctx, CX, 800, 12)
        col(ctx, WHITE)
        ctx.fill()


# ---- trousers (pants_0 is the basic pair of jeans) ------------------------------------------

PANTS = [("#8fb8e6", 215, 0), ("#ffffff", 560, 4), ("#ffb6d1", 330, 2), ("#c9b3f2", 215, 18),
         ("#5f8fd0", 215, 0), ("#a6e8cf", 230, 4), ("#ff9fb8", 580, 6), ("#4a4458", 215, 0), ("#ffd36e", 215, 24)]


def pants(ctx, n):
    c, bottom, wide = PANTS[n]
    legs(ctx, 690, bottom, wide)
    paint(ctx, c)
    torso(ctx, 760, 660, 0, "square", 0)
    paint(ctx, c)
    ctx.rectangle(CX - interp(TORSO_W, 760) - 2, 748, 2 * interp(TORSO_W, 760) + 4, 12)
    paint(ctx, shade(c, -0.1))
    if n == 6:
        dots(ctx, WHITE, CX - 60, CX + 60, 590, 740)
    if n in (0, 4):
        for s in (-1, 1):
            ctx.move_to(CX + s * 30, 740)
            ctx.line_to(CX + s * 24, bottom + 10)
            outline(ctx, shade(c, -0.25), 1.5)


# ---- dresses ---------------------------------------------------------------------------

DRESSES = [("#ffb6d1", 230, 170), ("#9fd4f4", 220, 150), ("#c9b3f2", 210, 60), ("#a6e8cf", 520, 120),
           ("#ffd36e", 210, 160), ("#e8506e", 300, 90), ("#ffffff", 205, 180), ("#b99cff", 215, 150)]


def dress(ctx, n):
    c, hem, flare = DRESSES[n - 1]
    # skirt from the waist, flaring to the hem
    wy = 752
    ctx.move_to(CX - 36, wy)
    if n == 3:   # mermaid: close to the knees, then a flared tail
        ctx.curve_to(CX - 70, 640, CX - 40, 420, CX - 30, 360)
        ctx.curve_to(CX - 60, 280, CX - 90, 230, CX - 110, hem)
        ctx.line_to(CX + 110, hem)
        ctx.curve_to(CX + 90, 230, CX + 60, 280, CX + 30, 360)
        ctx.curve_to(CX + 40, 420, CX + 70, 640, CX + 36, wy)
    else:
        ctx.curve_to(CX - 60, 700, CX - flare * 0.8, hem + 120, CX - flare, hem)
        for i in range(7):   # a scalloped hem
            x0 = CX - flare + (2 * flare) * i / 7
            x1 = CX - flare + (2 * flare) * (i + 1) / 7
            ctx.curve_to(x0 + (x1 - x0) * 0.3, hem - 16, x0 + (x1 - x0) * 0.7, hem - 16, x1, hem)
        ctx.curve_to(CX + flare * 0.8, hem + 120, CX + 60, 700, CX + 36, wy)
    ctx.close_path()
    paint(ctx, c, top=760, bottom=hem)
    if n == 4:   # tutu layers
        for k in range(3):
            ctx.move_to(CX - 60 - k * 20, 640 - k * 40)
            ctx.curve_to(CX - 20, 620 - k * 40, CX + 20, 620 - k * 40, CX + 60 + k * 20, 640 - k * 40)
            outline(ctx, WHITE, 3)
    if n in (1, 5, 8):   # sparkles on the skirt
        rng = np.random.RandomState(40 + n)
        for _ in range(26):
            y = rng.uniform(hem + 20, 700)
            span = flare * (700 - y) / (700 - hem) + 30
            sparkle(ctx, CX + rng.uniform(-span, span) * 0.85, y, rng.uniform(3, 7), WHITE if n != 5 else "#fff7d0", 0.95)
    if n == 7:
        for i in range(6):
            heart(ctx, CX - 100 + i * 40, 300 + (i % 2) * 30, 8)
            col(ctx, "#ffd6e6")
            ctx.fill()
    # bodice
    neck = "square" if n in (1, 5, 7) else "v" if n in (3, 6) else "round"
    torso(ctx, 870 if n not in (2, 8) else 895, 745, 0, neck, 20)
    paint(ctx, shade(c, -0.04))
    if n in (2, 8):
        for s in (-1, 1):
            sleeve(ctx, s, 890, 850, 10)
            paint(ctx, shade(c, 0.1))
    ctx.rectangle(CX - 38, 744, 76, 12)
    paint(ctx, GOLD if n in (5, 6) else WHITE)


# ---- shoes -------------------------------------------------------------------------------

SHOES = [("#ffb6d1", "flat"), ("#e8506e", "heel"), ("#c98a5a", "boot"), ("#ffffff", "sneaker"),
         ("#cfeeff", "glass"), ("#ffd36e", "sandal"), ("#4a4458", "mary"), ("#c9b3f2", "ankle")]


def shoes(ctx, n):
    c, kind = SHOES[n - 1]
    for x, s in ((379.0, -1), (419.0, 1)):
        if kind in ("boot", "ankle"):
            top = 330 if kind == "boot" else 250
            rrect(ctx, x - 12, 196, 24, top - 196, 8)
            paint(ctx, c, grad=False)
        ctx.move_to(x - s * 10, 214)
        ctx.curve_to(x - s * 14, 200, x - s * 12, 190, x - s * 2, 189)
        ctx.line_to(x + s * 14, 189)
        ctx.curve_to(x + s * 22, 190, x + s * 22, 204, x + s * 10, 208)
        ctx.close_path()
        if kind == "glass":
            ctx.set_source_rgba(0.8, 0.93, 1.0, 0.85)
            ctx.fill_preserve()
            outline(ctx, "#7fb6e0")
            sparkle(ctx, x + s * 6, 200, 5, WHITE)
        else:
            paint(ctx, c, grad=False)
        if kind == "heel":
            ctx.rectangle(x - s * 10 - 2, 180, 4, 14)
            paint(ctx, shade(c, -0.3), grad=False)
        if kind == "sneaker":
            ctx.rectangle(x - 12, 186, 26, 5)
            paint(ctx, "#ff9fb8", grad=False)
        if kind in ("mary", "sandal"):
            ctx.move_to(x - 9, 210)
            ctx.line_to(x + 9, 212)
            outline(ctx, shade(c, -0.3) if kind == "mary" else GOLD_D, 3)
        if kind == "flat":
            heart(ctx, x + s * 6, 203, 4)
            col(ctx, WHITE)
            ctx.fill()


# ---- outputs -----------------------------------------------------------------------------

def _garments(kind):
    if kind == "jacket":
        items, fn, pat = range(0, N + 1), top, "img/Jacket/jacket_%d.png"
    elif kind == "pants":
        items, fn, pat = range(0, N + 1), pants, "img/Pants/pants_%d.png"
    elif kind == "skirt":
        items, fn, pat = range(1, N + 1), dress, "img/Skirt/Skirt_%d.png"
    else:
        items, fn, pat = range(1, N + 1), shoes, "img/Shoes/Shoes_%d.png"
    anchor, at = (ANCHOR_BOTTOM, SHOES_AT) if kind == "shoes" else (ANCHOR_TOP, CLOTHES_AT)
    icon_pat = {"jacket": "dress_up_icon/jacket_icon/%d.png", "pants": "dress_up_icon/pants_icon/%d.png",
                "skirt": "dress_up_icon/skirt_icon/%d.png", "shoes": "dress_up_icon/shoes_icon/%d.png"}[kind]
    out = []
    for n in items:
        rec = record(lambda c, n=n: fn(c, n))
        out.append(("file", pat % n, png_bytes(cut(rec, at, anchor))))
        if n >= 1:
            e = extents(rec)
            pic = cut(rec, ((e[0] + e[2]) / 2, (e[1] + e[3]) / 2), ANCHOR_CENTER)
            out.append(("frame", "dress_up_icon", icon_pat % n, MI.grow(pic, 112)))
    return out


GLYPHS = {
    1: lambda c, x, y, r: _comb(c, x, y, r), 2: lambda c, x, y, r: _drop(c, x, y, r),
    3: lambda c, x, y, r: _mini(c, x, y, r, dress, 1), 4: lambda c, x, y, r: _mini(c, x, y, r, top, 1),
    5: lambda c, x, y, r: _mini(c, x, y, r, pants, 3), 6: lambda c, x, y, r: _neck(c, x, y, r),
    7: lambda c, x, y, r: _ear(c, x, y, r), 8: lambda c, x, y, r: _mini(c, x, y, r, shoes, 2),
}


def _mini(ctx, x, y, r, fn, n):
    rec = record(lambda c: fn(c, n))
    e = extents(rec)
    pic = cut(rec, ((e[0] + e[2]) / 2, (e[1] + e[3]) / 2), ANCHOR_CENTER)
    pic[..., :3] = 255   # a white silhouette, like the other buttons' glyphs
    MI.fit(ctx, pic, x, y, r * 1.35)


def _comb(ctx, x, y, r):
    rrect(ctx, x - r * 0.6, y + r * 0.05, r * 1.2, r * 0.3, r * 0.1)
    col(ctx, WHITE)
    ctx.fill()
    for i in range(7):
        ctx.rectangle(x - r * 0.55 + i * r * 0.17, y - r * 0.45, r * 0.08, r * 0.5)
        ctx.fill()


def _drop(ctx, x, y, r):
    for i, c in enumerate(("#ff9fc6", "#ffd36e", "#9fd4f4")):
        dx = (i - 1) * r * 0.42
        ctx.move_to(x + dx, y + r * 0.5)
        ctx.curve_to(x + dx + r * 0.3, y, x + dx + r * 0.28, y - r * 0.42, x + dx, y - r * 0.42)
        ctx.curve_to(x + dx - r * 0.28, y - r * 0.42, x + dx - r * 0.3, y, x + dx, y + r * 0.5)
        col(ctx, c)
        ctx.fill_preserve()
        col(ctx, WHITE)
        ctx.set_line_width(2)
        ctx.stroke()


def _neck(ctx, x, y, r):
    ctx.move_to(x - r * 0.5, y + r * 0.4)
    ctx.curve_to(x - r * 0.45, y - r * 0.3, x + r * 0.45, y - r * 0.3, x + r * 0.5, y + r * 0.4)
    col(ctx, WHITE)
    ctx.set_line_width(4)
    ctx.stroke()
    heart(ctx, x, y - r * 0.35, r * 0.22)
    col(ctx, "#ff6f91")
    ctx.fill()


def _ear(ctx, x, y, r):
    for dx in (-0.3, 0.3):
        ellipse(ctx, x + dx * r, y + r * 0.3, r * 0.08, r * 0.08)
        col(ctx, WHITE)
        ctx.fill()
        ellipse(ctx, x + dx * r, y - r * 0.2, r * 0.2, r * 0.2)
        col(ctx, "#ff8fb8")
        ctx.fill_preserve()
        col(ctx, WHITE)
        ctx.set_line_width(2)
        ctx.stroke()


BUTTON_COLOURS = [(PINK, PINK_D), ("#ffd36e", GOLD_D), (PINK, PINK_D), (SKY, SKY_D), (LILAC, LILAC_D),
                  (GOLD, GOLD_D), (MINT, MINT_D), (LILAC, LILAC_D)]


def highlight():
    def draw(ctx):
        for r, a in ((56, 0.25), (52, 0.5)):
            ellipse(ctx, 60, 60, r, r)
            col(ctx, "#fff3a0", a)
            ctx.set_line_width(8)
            ctx.stroke()
        for ang in range(0, 360, 60):
            a = math.radians(ang + 30)
            sparkle(ctx, 60 + 54 * math.cos(a), 60 + 54 * math.sin(a), 9, GOLD)
    return picture(120, 120, draw)


def _buttons():
    out = []
    for i in range(1, N + 1):
        top_c, bot_c = BUTTON_COLOURS[i - 1]
        out.append(("frame", "DressUp", "DressUp/dressup_%d.png" % i, badge(106, top_c, bot_c, GLYPHS[i])))
        out.append(("frame", "DressUp", "DressUp/dressup_select_%d.png" % i, highlight()))
        lock = MI.hair_lock_icon(hair.COLOURS[i - 1])
        out.append(("frame", "DressUp", "DressUp/hair_icon/%d.png" % i, lock[10:110, 10:110].copy()))
    out.append(("frame", "dress_up_icon", "dress_up_icon/icon_di.png", picture(140, 140, MI.round_icon(140, SKY))))
    return out


def jobs():
    return [(_garments, k) for k in ("jacket", "pants", "skirt", "shoes")] + [(_buttons,)]
