"""The spa: tools and their icons, the treatment pictures on the face, the
face-canvas pictures (dirty face, foam, water, mask) and the steam puff."""
import math

import cairo
import numpy as np

from assetgen.canvas import (ANCHOR_CENTER, col, cut, ellipse, heart, lin, mix, picture, png_bytes, rad, record,
                             rrect, shade, smooth, star)
import princess as P
from style import CREAM, GOLD, LILAC, LILAC_D, MINT, MINT_D, PINK, PINK_D, SKY, SKY_D, WHITE, sparkle

ICON = 150
TOOL_NUMBERS = list(range(1, 16)) + [66, 67]
TILE_ONLY = (7, 15, 66, 67)     # their tool picture is laid on the icon by the game

# The face canvas: every picture it shows has this size and lies on the face's centre.
CANVAS = (440, 540)
FACE = P.spa(0.5, 0.45)


def outline(ctx, c="#7b4a73", w=4):
    col(ctx, c)
    ctx.set_line_width(w)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def filled(ctx, fill, edge="#7b4a73", w=4):
    ctx.set_source(fill) if not isinstance(fill, (str, tuple)) else col(ctx, fill)
    ctx.fill_preserve()
    outline(ctx, edge, w)


# ---- tool pictures (w, h, draw) ---------------------------------------------------------

def shampoo(ctx, w, h):
    rrect(ctx, 40, 10, 80, 120, 26)
    filled(ctx, lin(0, 130, 0, 10, [(0, "#ffc2dc"), (1, PINK_D)]))
    rrect(ctx, 60, 130, 40, 22, 6)
    filled(ctx, WHITE)
    ctx.move_to(72, 152)
    ctx.line_to(72, 172)
    ctx.line_to(120, 172)
    ctx.line_to(120, 162)
    ctx.line_to(86, 162)
    ctx.line_to(86, 152)
    ctx.close_path()
    filled(ctx, WHITE)
    rrect(ctx, 54, 46, 52, 44, 10)
    filled(ctx, WHITE, PINK_D, 3)
    heart(ctx, 80, 66, 12)
    col(ctx, PINK)
    ctx.fill()


def shower(ctx, w, h):
    ctx.move_to(150, 20)
    ctx.curve_to(150, 90, 130, 120, 90, 130)
    ctx.set_line_width(22)
    col(ctx, "#7b4a73")
    ctx.stroke_preserve()
    ctx.set_line_width(14)
    col(ctx, "#bfe4f7")
    ctx.stroke()
    ellipse(ctx, 62, 128, 44, 30, -0.5)
    filled(ctx, lin(0, 160, 0, 100, [(0, "#e8f6ff"), (1, SKY_D)]))
    for i in range(5):
        ellipse(ctx, 40 + i * 10, 108 + i * 7, 3, 3)
        col(ctx, "#2f6e99")
        ctx.fill()


def dryer(ctx, w, h):
    rrect(ctx, 40, 120, 140, 70, 34)
    filled(ctx, lin(0, 190, 0, 120, [(0, "#d9c8ff"), (1, LILAC_D)]))
    rrect(ctx, 14, 134, 44, 42, 10)
    filled(ctx, "#b39ae8")
    ctx.move_to(120, 124)
    ctx.line_to(150, 20)
    ctx.line_to(180, 24)
    ctx.line_to(160, 124)
    ctx.close_path()
    filled(ctx, lin(0, 124, 0, 20, [(0, "#c8b4ff"), (1, "#8f72d8")]))
    ellipse(ctx, 150, 155, 16, 16)
    filled(ctx, WHITE, LILAC_D, 3)
    for i in range(3):
        ctx.move_to(196, 140 + i * 14)
        ctx.line_to(206, 140 + i * 14)
        outline(ctx, LILAC_D, 3)


def cleanser(ctx, w, h):
    ctx.move_to(16, 14)
    ctx.curve_to(6, 40, 30, 70, 60, 62)
    ctx.line_to(150, 150)
    ctx.line_to(176, 124)
    ctx.line_to(88, 36)
    ctx.curve_to(94, 8, 50, -4, 16, 14)
    filled(ctx, lin(0, 150, 0, 0, [(0, "#a6e9d3"), (1, MINT_D)]))
    for x, y, r in ((24, 24, 18), (44, 16, 12), (14, 42, 11)):
        ellipse(ctx, x, y, r, r)
        filled(ctx, WHITE, "#9fc7d6", 2)


def sponge(ctx, w, h):
    rrect(ctx, 20, 20, 130, 90, 30)
    filled(ctx, lin(0, 110, 0, 20, [(0, "#fff1a8"), (1, GOLD)]))
    rng = np.random.RandomState(3)
    for _ in range(14):
        ellipse(ctx, rng.uniform(40, 130), rng.uniform(35, 95), rng.uniform(3, 7), rng.uniform(3, 6))
        col(ctx, "#e6b94c")
        ctx.fill()


def towel(ctx, w, h):
    rrect(ctx, 10, 20, 170, 110, 24)
    filled(ctx, lin(0, 130, 0, 20, [(0, "#ffe0ee"), (1, "#f7a6c8")]))
    for i in range(5):
        ctx.move_to(26, 40 + i * 20)
        ctx.line_to(164, 40 + i * 20)
        col(ctx, WHITE, 0.6)
        ctx.set_line_width(5)
        ctx.stroke()
    rrect(ctx, 10, 20, 60, 110, 24)
    filled(ctx, "#ffc5dd")


def mask_brush(ctx, w, h):
    # the tip rubs at the picture's bottom-left corner
    ctx.move_to(8, 8)
    ctx.curve_to(0, 40, 30, 62, 52, 52)
    ctx.line_to(40, 40)
    ctx.close_path()
    ctx.move_to(8, 8)
    ctx.curve_to(40, 2, 64, 30, 54, 52)
    ctx.close_path()
    filled(ctx, "#8fd6a6", "#4f8f64", 3)
    ctx.move_to(46, 46)
    ctx.line_to(150, 150)
    ctx.set_line_width(16)
    col(ctx, "#7b4a73")
    ctx.stroke_preserve()
    ctx.set_line_width(10)
    col(ctx, "#f5c58c")
    ctx.stroke()
    ctx.move_to(40, 40)
    ctx.line_to(62, 62)
    ctx.set_line_width(18)
    col(ctx, "#c7c7d6")
    ctx.stroke()


def acne_tube(ctx, w, h):
    # drawn nozzle down: the game holds it upside down, nozzle up
    rrect(ctx, 30, 40, 50, 130, 14)
    filled(ctx, lin(0, 170, 0, 40, [(0, "#ffffff"), (1, "#b9e3ff")]))
    ctx.rectangle(26, 160, 58, 16)
    filled(ctx, SKY_D)
    ctx.move_to(42, 40)
    ctx.line_to(38, 18)
    ctx.line_to(46, 6)
    ctx.line_to(54, 18)
    ctx.line_to(68, 40)
    ctx.close_path()
    filled(ctx, WHITE)
    rrect(ctx, 38, 80, 34, 50, 6)
    filled(ctx, "#ff9fb8", "#d85f84", 2)
    ctx.move_to(55, 92)
    ctx.line_to(55, 118)
    ctx.move_to(42, 105)
    ctx.line_to(68, 105)
    outline(ctx, WHITE, 5)


def swab(ctx, w, h):
    # cotton tip at the top-left corner
    ctx.move_to(26, h - 26)
    ctx.line_to(w - 26, 26)
    ctx.set_line_width(9)
    col(ctx, "#b38cc9")
    ctx.stroke_preserve()
    ctx.set_line_width(6)
    col(ctx, "#f7eefc")
    ctx.stroke()
    for x, y in ((22, h - 22), (w - 22, 22)):
        ellipse(ctx, x, y, 16, 12, -0.78)
        filled(ctx, WHITE, "#c9b6df", 3)


def nose_strip(ctx, w, h, used=False):
    ctx.move_to(8, 18)
    ctx.curve_to(30, 4, 50, 14, 60, 18)
    ctx.curve_to(70, 14, 90, 4, 112, 18)
    ctx.line_to(112, 40)
    ctx.curve_to(90, 54, 70, 44, 60, 40)
    ctx.curve_to(50, 44, 30, 54, 8, 40)
    ctx.close_path()
    filled(ctx, lin(0, 52, 0, 4, [(0, "#eaf6ff"), (1, "#bfe1f7")]) if not used else "#e8e1d6", "#7fa9c9", 3)
    if used:
        rng = np.random.RandomState(9)
        for _ in range(22):
            ellipse(ctx, rng.uniform(36, 84), rng.uniform(18, 40), 1.8, 1.8)
            col(ctx, "#3c3030")
            ctx.fill()
    else:
        for x in (26, 94):
            heart(ctx, x, 30, 6)
            col(ctx, "#ffa6c6")
            ctx.fill()


def tweezers(ctx, w, h, closed=False):
    # tips near (15, h - 70)
    tip = (16, h - 70)
    gap = 2 if closed else 14
    for s in (-1, 1):
        ctx.move_to(w - 30 + s * 8, 24)
        ctx.curve_to(w - 60 + s * 24, 70, tip[0] + 40 + s * gap, tip[1] - 20, tip[0] + s * gap * 0.4, tip[1] + s * gap * 0.4)
        ctx.set_line_width(10)
        col(ctx, "#7b4a73")
        ctx.stroke_preserve()
        ctx.set_line_width(6)
        col(ctx, "#d6d9e8")
        ctx.stroke()
    ellipse(ctx, w - 30, 24, 12, 12)
    filled(ctx, PINK, "#7b4a73", 3)


def eye_patch(ctx, w, h):
    # a crescent gel patch in the lower part of the picture (it lies under the eye)
    ctx.move_to(8, 44)
    ctx.curve_to(30, 0, 110, 0, 132, 44)
    ctx.curve_to(108, 22, 32, 22, 8, 44)
    ctx.close_path()
    filled(ctx, lin(0, 44, 0, 4, [(0, (0.98, 0.78, 0.88, 0.95)), (1, (0.95, 0.6, 0.78, 0.95))]), "#d86f9c", 3)
    for x in (40, 70, 100):
        sparkle(ctx, x, 20, 5, WHITE, 0.9)


def steamer(ctx, w, h):
    rrect(ctx, 30, 10, 150, 60, 20)
    filled(ctx, lin(0, 70, 0, 10, [(0, "#ffffff"), (1, "#d7c9f7")]))
    ctx.move_to(90, 70)
    ctx.line_to(80, 140)
    ctx.line_to(60, 170)
    ctx.line_to(100, 190)
    ctx.line_to(120, 150)
    ctx.line_to(120, 70)
    ctx.close_path()
    filled(ctx, lin(0, 190, 0, 70, [(0, "#e4dbff"), (1, LILAC_D)]))
    ellipse(ctx, 80, 180, 28, 18, 0.4)
    filled(ctx, "#f4f0ff", LILAC_D, 3)
    ellipse(ctx, 150, 40, 10, 10)
    filled(ctx, MINT, MINT_D, 2)


def hair_band(ctx, w, h):
    ellipse(ctx, w / 2, h / 2 - 6, w / 2 - 14, h / 2 - 26)
    ctx.set_line_width(22)
    col(ctx, "#7b4a73")
    ctx.stroke_preserve()
    ctx.set_line_width(16)
    col(ctx, "#ffb6d5")
    ctx.stroke()
    for s in (-1, 1):
        ellipse(ctx, w / 2 + s * 22, h - 22, 24, 14, s * 0.4)
        filled(ctx, "#ff9fc6", "#7b4a73", 3)
    ellipse(ctx, w / 2, h - 22, 9, 9)
    filled(ctx, PINK_D, "#7b4a73", 3)


def cucumber(ctx, w, h):
    ellipse(ctx, 60, 60, 50, 26, 0.6)
    filled(ctx, lin(0, 90, 0, 30, [(0, "#8fd17a"), (1, "#3f8f3c")]), "#2f6b2c", 3)
    for x, y in ((104, 40), (118, 70)):
        cucumber_slice(ctx, x, y, 22)


def cucumber_slice(ctx, x, y, r, yellow=False):
    ellipse(ctx, x, y, r, r)
    col(ctx, "#3f8f3c" if not yellow else "#9a8a2a")
    ctx.fill()
    ellipse(ctx, x, y, r * 0.86, r * 0.86)
    ctx.set_source(rad(x, y, 2, r, [(0, "#f6ffd8" if not yellow else "#fff2b0"),
                                      (1, "#b9e68a" if not yellow else "#e3c75a")]))
    ctx.fill()
    for i in range(8):
        a = i * math.pi / 4
        ellipse(ctx, x + r * 0.45 * math.cos(a), y + r * 0.45 * math.sin(a), r * 0.08, r * 0.13, a)
        col(ctx, "#e8f5c9" if not yellow else "#f5e08e")
        ctx.fill()


TOOLS = {
    1: (160, 180, shampoo), 2: (180, 170, shower), 3: (220, 200, dryer), 4: (190, 170, cleanser),
    5: (170, 130, sponge), 6: (190, 150, towel), 7: (170, 170, mask_brush), 8: (180, 170, shower),
    9: (190, 150, towel), 10: (110, 190, acne_tube), 11: (130, 130, swab), 12: (120, 56, nose_strip),
    13: (140, 170, tweezers), 14: (140, 110, eye_patch), 15: (200, 200, steamer), 66: (130, 120, hair_band),
    67: (150, 110, cucumber),
}


def tool(n):
    w, h, fn = TOOLS[n]
    return picture(w, h, lambda c: fn(c, w, h))


def tile(ctx, s=ICON, ring=PINK):
    ellipse(ctx, s / 2, s / 2 - 4, s / 2 - 6, s / 2 - 8)
    col(ctx, "#5a2d55", 0.15)
    ctx.fill()
    ellipse(ctx, s / 2, s / 2, s / 2 - 6, s / 2 - 6)
    col(ctx, WHITE)
    ctx.fill()
    ellipse(ctx, s / 2, s / 2, s / 2 - 13, s / 2 - 13)
    ctx.set_source(rad(s / 2, s / 2 + 20, 10, s / 2, [(0, "#fffaf2"), (1, mix(ring, "#ffffff", 0.55))]))
    ctx.fill()


RINGS = {1: PINK, 2: SKY, 3: LILAC, 4: MINT, 5: GOLD, 6: PINK, 7: MINT, 8: SKY, 9: PINK, 10: SKY, 11: LILAC,
         12: SKY, 13: PINK, 14: PINK, 15: LILAC, 66: PINK, 67: MINT}


def icon(n):
    from assetgen.canvas import from_rgba

    def draw(ctx):
        tile(ctx, ICON, RINGS[n])
        if n in TILE_ONLY:
            return
        t = tool(n)
        sf = from_rgba(t)
        k = min(104.0 / t.shape[1], 104.0 / t.shape[0])
        ctx.save()
        ctx.translate(ICON / 2, ICON / 2)
        ctx.scale(k, -k)
        ctx.set_source_surface(sf, -t.shape[1] / 2, -t.shape[0] / 2)
        ctx.paint()
        ctx.restore()
    return picture(ICON, ICON, draw)


def check_mark():
    def draw(ctx):
        ellipse(ctx, 32, 32, 28, 28)
        filled(ctx, lin(0, 60, 0, 4, [(0, "#8ff0c4"), (1, MINT_D)]), WHITE, 5)
        ctx.move_to(18, 32)
        ctx.line_to(28, 21)
        ctx.line_to(46, 42)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        outline(ctx, WHITE, 7)
    return picture(64, 64, draw)


# ---- treatment pictures on the face ------------------------------------------------------

def eye_bag(ctx):
    cx, cy = 452, 536
    ctx.move_to(cx - 50, cy - 36)
    ctx.curve_to(cx - 30, cy - 68, cx + 34, cy - 66, cx + 54, cy - 30)
    ctx.curve_to(cx + 26, cy - 50, cx - 22, cy - 52, cx - 50, cy - 36)
    ctx.close_path()
    ctx.set_source_rgba(0.45, 0.33, 0.5, 0.42)
    ctx.fill()
    ctx.move_to(cx - 40, cy - 50)
    ctx.curve_to(cx - 10, cy - 64, cx + 20, cy - 62, cx + 44, cy - 46)
    ctx.set_source_rgba(0.4, 0.28, 0.45, 0.5)
    ctx.set_line_width(2.5)
    ctx.stroke()


def acne(ctx):
    ellipse(ctx, 0, 0, 10, 9)
    ctx.set_source(rad(-2, 2, 1, 10, [(0, "#ff8a8a"), (0.7, "#e2545f"), (1, (0.85, 0.3, 0.35, 0.0))]))
    ctx.fill()
    ellipse(ctx, -3, 3, 2.5, 2)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()


def acne_treated(ctx):
    ellipse(ctx, 0, 0, 11, 10)
    ctx.set_source(rad(-2, 2, 1, 11, [(0, "#ffffff"), (0.8, "#f3f0f6"), (1, (0.9, 0.88, 0.95, 0.0))]))
    ctx.fill()


def blackheads(ctx):
    rng = np.random.RandomState(13)
    for _ in range(16):
        ellipse(ctx, rng.uniform(-26, 26), rng.uniform(-10, 10), 1.8, 1.8)
        ctx.set_source_rgba(0.2, 0.15, 0.15, 0.85)
        ctx.fill()


def stray_hair(ctx, bend):
    ctx.move_to(-4, -12)
    ctx.curve_to(-2, -2, 6 * bend, 6, 4 * bend, 14)
    ctx.set_source_rgba(0.3, 0.2, 0.15, 1)
    ctx.set_line_width(3)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def falling_hair(ctx):
    ctx.move_to(-6, -12)
    ctx.curve_to(0, -4, -4, 6, 4, 12)
    ctx.set_source_rgba(0.3, 0.2, 0.15, 1)
    ctx.set_line_width(3)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def puffy_eyes(ctx):
    for cx, cy, s in P.EYES:
        ellipse(ctx, cx, cy + 4, 76, 66)
        ctx.set_source(rad(cx, cy, 40, 78, [(0, (0.85, 0.35, 0.45, 0.0)), (0.55, (0.85, 0.35, 0.45, 0.32)),
                                            (1, (0.85, 0.35, 0.45, 0.0))]))
        ctx.fill()


def face_clip(ctx, holes=True, mouth=False):
    P.head_path(ctx)
    if holes:
        for cx, cy, s in P.EYES:
            P.eye_path(ctx, cx, cy, s, grow=6)
    if mouth:
        ellipse(ctx, P.MOUTH[0], P.MOUTH[1], 44, 24)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.clip()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def dirty_face(ctx):
    face_clip(ctx)
    rng = np.random.RandomState(21)
    for _ in range(24):
        ellipse(ctx, rng.uniform(170, 550), rng.uniform(330, 800), rng.uniform(20, 60), rng.uniform(14, 40), rng.uniform(0, 3))
        ctx.set_source_rgba(0.52, 0.4, 0.28, rng.uniform(0.1, 0.22))
        ctx.fill()
    for _ in range(90):
        ellipse(ctx, rng.uniform(170, 550), rng.uniform(330, 800), rng.uniform(2, 5), rng.uniform(2, 5))
        ctx.set_source_rgba(0.38, 0.3, 0.22, rng.uniform(0.35, 0.7))
        ctx.fill()


def dull_skin(ctx):
    face_clip(ctx)
    P.head_path(ctx)
    ctx.set_source_rgba(0.62, 0.6, 0.5, 0.16)
    ctx.fill()
    rng = np.random.RandomState(22)
    for _ in range(30):
        ellipse(ctx, rng.uniform(190, 530), rng.uniform(360, 760), rng.uniform(4, 9), rng.uniform(3, 7))
        ctx.set_source_rgba(0.55, 0.42, 0.32, rng.uniform(0.2, 0.4))
        ctx.fill()


def foam(ctx):
    face_clip(ctx)
    rng = np.random.RandomState(23)
    P.head_path(ctx)
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ctx.fill()
    for _ in range(160):
        x, y, r = rng.uniform(150, 570), rng.uniform(320, 820), rng.uniform(10, 30)
        ellipse(ctx, x, y, r, r)
        ctx.set_source(rad(x - r * 0.3, y + r * 0.3, 1, r, [(0, "#ffffff"), (0.8, "#f4f8ff"), (1, "#d8e4f2")]))
        ctx.fill()
    for _ in range(40):
        x, y, r = rng.uniform(150, 570), rng.uniform(320, 820), rng.uniform(4, 10)
        ellipse(ctx, x, y, r, r)
        ctx.set_source_rgba(0.75, 0.85, 1.0, 0.9)
        ctx.set_line_width(1.5)
        ctx.stroke()


def water(ctx):
    face_clip(ctx)
    P.head_path(ctx)
    ctx.set_source_rgba(0.75, 0.9, 1.0, 0.22)
    ctx.fill()
    rng = np.random.RandomState(24)
    for _ in range(70):
        x, y, r = rng.uniform(160, 560), rng.uniform(330, 810), rng.uniform(5, 12)
        ctx.move_to(x, y + r * 2)
        ctx.curve_to(x + r, y + r * 0.5, x + r, y - r, x, y - r)
        ctx.curve_to(x - r, y - r, x - r, y + r * 0.5, x, y + r * 2)
        ctx.set_source_rgba(0.7, 0.88, 1.0, 0.8)
        ctx.fill()
        ellipse(ctx, x - r * 0.3, y, r * 0.28, r * 0.4)
        ctx.set_source_rgba(1, 1, 1, 0.95)
        ctx.fill()


def clay_mask(ctx):
    P.head_path(ctx)
    for cx, cy, s in P.EYES:
        ellipse(ctx, cx, cy, 70, 58)
    ellipse(ctx, P.MOUTH[0], P.MOUTH[1], 48, 28)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.clip()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    P.head_path(ctx)
    ctx.set_source(lin(0, 800, 0, 320, [(0, "#b8edc6"), (1, "#86d3a0")]))
    ctx.fill()
    rng = np.random.RandomState(25)
    for _ in range(90):
        ellipse(ctx, rng.uniform(160, 560), rng.uniform(330, 800), rng.uniform(2, 6), rng.uniform(2, 6))
        ctx.set_source_rgba(0.95, 1.0, 0.95, 0.5)
        ctx.fill()


def steam_puff():
    blobs = ((100, 70, 50), (60, 80, 36), (140, 84, 38), (84, 110, 40), (124, 116, 34), (100, 50, 40))
    shade_rgb = (0.55, 0.57, 0.78)

    def draw(ctx):
        # White alone vanishes on light skin: a cool grey-lilac shadow under
        # the cloud and a shaded underside to each billow make it read on
        # every skin, the white tops on dark skin.
        for x, y, r in blobs:
            ctx.set_source(rad(x, y - 6, 2, r + 5, [(0, shade_rgb + (0.55,)), (0.8, shade_rgb + (0.45,)),
                                                     (1, shade_rgb + (0.0,))]))
            ctx.mask(rad(x, y - 6, 2, r + 5, [(0, (1, 1, 1, 1)), (1, (1, 1, 1, 1))]))
        for x, y, r in blobs:
            ctx.set_source(lin(x, y + r, x, y - r, [(0, (1, 1, 1)), (0.3, (0.92, 0.92, 0.99)),
                                                    (1, (0.62, 0.64, 0.84))]))
            ctx.mask(rad(x, y, 2, r, [(0, (1, 1, 1, 0.97)), (0.7, (1, 1, 1, 0.85)), (1, (1, 1, 1, 0.0))]))
    return picture(200, 170, draw)


def _at(fn, x, y):
    def draw(ctx):
        ctx.translate(x, y)
        fn(ctx)
    return draw


def shelf():
    Wd, Hd = 960, 330

    def draw(ctx):
        rrect(ctx, -40, -40, Wd + 80, Hd + 10, 60)
        ctx.set_source(lin(0, Hd, 0, 0, [(0, "#fff3f8"), (1, "#f6cfe1")]))
        ctx.fill()
        rrect(ctx, -40, Hd - 46, Wd + 80, 40, 20)
        ctx.set_source(lin(0, Hd, 0, Hd - 46, [(0, "#ffd6e8"), (1, PINK)]))
        ctx.fill()
        for i in range(16):
            ellipse(ctx, 30 + i * 60, Hd - 26, 8, 8)
            col(ctx, WHITE, 0.8)
            ctx.fill()
        rrect(ctx, 30, 30, Wd - 60, Hd - 100, 40)
        col(ctx, WHITE, 0.45)
        ctx.fill()
    return picture(Wd, Hd, draw)


def _tools():
    out = []
    for n in TOOL_NUMBERS:
        out.append(("frame", "Spa", "Spa/%d.png" % n, tool(n)))
        out.append(("frame", "Spa", "Spa/%d_icon.png" % n, icon(n)))
    w, h, _ = TOOLS[13]
    out.append(("frame", "Spa", "Spa/13_1.png", picture(w, h, lambda c: tweezers(c, w, h, True))))
    w, h, _ = TOOLS[12]
    out.append(("frame", "Spa", "Spa/bitiemo.png", picture(w, h, lambda c: nose_strip(c, w, h, True))))
    out.append(("frame", "Spa", "Spa/xuzhuang.png", check_mark()))
    return out


def _face_bits():
    out = []

    def frame(name, fn, at, size=None):
        out.append(("frame", "Spa", name, cut(record(fn), at, ANCHOR_CENTER, size)))
    frame("Spa/heiyanquan.png", eye_bag, P.spa(0.63, 0.4))
    frame("Spa/fencidian_1.png", acne, (0, 0), (24, 24))
    frame("Spa/fencidian.png", acne_treated, (0, 0), (26, 26))
    frame("Spa/heitou.png", blackheads, (0, 0), (64, 28))
    frame("Spa/zamao1.png", lambda c: stray_hair(c, 1), (0, 0), (20, 32))
    frame("Spa/zamao2.png", lambda c: stray_hair(c, -1), (0, 0), (20, 32))
    frame("Spa/zamao_diao.png", falling_hair, (0, 0), (20, 30))
    frame("Spa/huangua.png", lambda c: cucumber_slice(c, 0, 0, 52), (0, 0), (112, 112))
    frame("Spa/huangguahuangbian.png", lambda c: cucumber_slice(c, 0, 0, 52, True), (0, 0), (112, 112))
    return out


def _canvas_pictures():
    out = []

    def loose(name, fn, size=CANVAS):
        out.append(("file", name, png_bytes(cut(record(fn), FACE, ANCHOR_CENTER, size))))
    loose("img/Spa/zanglian.png", dirty_face)
    loose("img/Spa/liankong.png", lambda c: None)
    loose("img/Spa/mianmo_1.png", dull_skin)
    loose("img/Spa/paomo.png", foam)
    loose("img/Spa/shuidi.png", water)
    loose("img/Spa/mianmo.png", clay_mask)
    loose("img/Spa/huanggua.png", puffy_eyes, None)
    out.append(("file", "img/Spa/yanqi.png", png_bytes(steam_puff())))
    out.append(("file", "img/dibutiao.png", png_bytes(shelf())))
    return out


def jobs():
    return [(_tools,), (_face_bits,), (_canvas_pictures,)]
