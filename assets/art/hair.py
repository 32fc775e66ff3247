"""Hair: eight styles in eight colours for makeup and dress-up, and the spa's
dirty, wet, dry and banded hair.

A style is drawn once in grey (0.5 is the hair's own colour, darker greys its
shadows and strands, lighter greys its shine) and then coloured, so the 64
pictures share one drawing per style.  The hair lies over the whole portrait,
so its back part is cut away wherever the head and neck are in front of it.
"""
import math

import cairo
import numpy as np

from assetgen.canvas import ANCHOR_CENTER, col, cut, ellipse, lin, png_bytes, record, smooth, to_rgba
import princess as P

COLOURS = ["#8b5a3b", "#f0c15a", "#3a3340", "#f49cc0", "#b59ae6", "#d8773c", "#e9e2da", "#76c2ee"]
SPA_COLOUR = "#8b5a3b"
STYLE_AT = P.mk(0.318, 0.401)      # where the makeup and dress-up scenes put a style
SPA_AT = P.spa(0.505, 0.339)       # where the spa puts its hair

G_MID, G_DARK, G_SHADE, G_LIGHT = 0.5, 0.3, 0.4, 0.78


def grey(ctx, g, a=1.0):
    ctx.set_source_rgba(g, g, g, a)


def fill_hair(ctx, top=860, bottom=150):
    ctx.set_source(lin(0, top, 0, bottom, [(0, (0.58, 0.58, 0.58, 1)), (0.5, (0.5, 0.5, 0.5, 1)),
                                          (1, (0.4, 0.4, 0.4, 1))]))
    ctx.fill_preserve()
    grey(ctx, G_DARK)
    ctx.set_line_width(4)
    ctx.stroke()


def strands(ctx, lines, g=G_SHADE, w=3.0):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for pts in lines:
        smooth(ctx, pts, closed=False)
        grey(ctx, g)
        ctx.set_line_width(w)
        ctx.stroke()


def shine(ctx, cx=358, cy=800, rx=120, ry=40, a0=205, a1=265):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, math.radians(a0), math.radians(a1))
    ctx.restore()
    grey(ctx, G_LIGHT, 0.7)
    ctx.set_line_width(10)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def cap_path(ctx, lift=0.0, wide=0.0):
    ellipse(ctx, 358, 636 + lift, 228 + wide, 214 + lift * 0.5)


def fringe_window(ctx, edge):
    """The part of the face the fringe leaves open: below the fringe edge."""
    pts = list(edge)
    ctx.move_to(pts[0][0] - 40, pts[0][1])
    for x, y in pts:
        ctx.line_to(x, y)
    ctx.line_to(pts[-1][0] + 40, pts[-1][1])
    ctx.line_to(pts[-1][0] + 40, 120)
    ctx.line_to(pts[0][0] - 40, 120)
    ctx.close_path()


def scallops(x0, x1, y, n, depth, tilt=0.0):
    """Points of a fringe edge with n locks between x0 and x1."""
    pts = []
    for i in range(n * 4 + 1):
        t = i / (n * 4)
        x = x0 + (x1 - x0) * t
        phase = (i % 4)
        d = {0: 0.0, 1: 0.55, 2: 1.0, 3: 0.55}[phase]
        yy = y + tilt * (t - 0.5) * 2 + 18 * (abs(t - 0.5) * 2) ** 2
        pts.append((x, yy - depth * d + depth))
    return pts


# The makeup scene stands the body 0.39 of the width across and the face 0.4,
# where the spa has 0.495 and 0.5: against the face (the frame the styles are
# drawn in) the body lies 3.6 points further left there. Cut only where the
# neck is in the portrait, the hair would leave a sliver of the wall showing
# beside the neck's right edge.
MAKEUP_BODY_SHIFT = ((0.39 - 0.495) - (0.4 - 0.5)) * P.W


def _neck_and_shoulders(ctx):
    P.neck_path(ctx, 150)
    P.draw_body_path(ctx)


def cut_body(ctx, body_shift=0.0):
    """Removes what the head and the neck hide of the hair behind them; with a
    body shift, only where the neck and shoulders hide it at both places.

    The neck's cut stops 1.5 points short of its edge: hair cut exactly along
    the edge lets the wall show faintly through where the hair's soft edge
    meets the body's (their coverages multiply)."""
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    P.head_path(ctx)
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.fill()
    ctx.save()
    # Each clip intersects the last: the neck and shoulders nudged every way.
    for shift in {0.0, body_shift}:
        for a in range(8):
            ctx.save()
            ctx.translate(shift + 1.5 * math.cos(a * math.pi / 4), 1.5 * math.sin(a * math.pi / 4))
            _neck_and_shoulders(ctx)
            ctx.restore()
            ctx.clip()
    ctx.paint()
    ctx.restore()
    ctx.set_operator(cairo.OPERATOR_OVER)


def layered(ctx, back, front, cap=(0.0, 0.0), body_shift=MAKEUP_BODY_SHIFT):
    ctx.push_group()
    cap_path(ctx, cap[0], cap[1] + 6)   # hair behind the head fills the temples
    fill_hair(ctx)
    back(ctx)
    cut_body(ctx, body_shift)
    ctx.pop_group_to_source()
    ctx.paint()
    ctx.push_group()
    front(ctx)
    ctx.pop_group_to_source()
    ctx.paint()


def front_with_fringe(ctx, edge, locks=(), lift=0.0, wide=0.0):
    ctx.push_group()
    cap_path(ctx, lift, wide)
    fill_hair(ctx)
    for pts in locks:
        smooth(ctx, pts, closed=True, tension=0.5)
        fill_hair(ctx)
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    fringe_window(ctx, edge)
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    for pts in locks:     # side locks lie over the cheeks
        smooth(ctx, pts, closed=True, tension=0.5)
        fill_hair(ctx)
    ctx.pop_group_to_source()
    ctx.paint()
    # outline of the fringe edge and a few strands
    smooth(ctx, edge, closed=False)
    grey(ctx, G_DARK)
    ctx.set_line_width(3)
    ctx.stroke()


SIDE_L = [(182, 700), (150, 600), (140, 480), (150, 380), (176, 330), (196, 420), (200, 560), (214, 660)]
LONG_L = [(182, 700), (146, 600), (136, 470), (140, 330), (130, 200), (150, 110), (196, 130), (206, 260),
          (198, 420), (204, 560), (214, 660)]
LONG_R = [(716 - x, y) for x, y in LONG_L]
SIDE_R = [(716 - x, y) for x, y in SIDE_L]


def long_back(ctx, bottom=120, width=250):
    pts = [(358, 860), (530, 800), (598, 640), (600 + width * 0.1, 420), (590, 250), (560, bottom),
           (470, bottom + 40), (358, bottom + 60), (246, bottom + 40), (156, bottom), (126, 250),
           (116 - width * 0.1, 420), (118, 640), (186, 800)]
    smooth(ctx, pts, closed=True, tension=0.5)
    fill_hair(ctx)
    strands(ctx, [[(200, 700), (150, 500), (170, 300), (190, 180)], [(516, 700), (566, 500), (546, 300), (526, 180)]])


# ---- the eight styles -----------------------------------------------------------------

def style_1(ctx):
    """Long and straight, with a blunt fringe."""
    edge = scallops(178, 538, 664, 7, 16)
    layered(ctx, lambda c: long_back(c, 90),
            lambda c: (front_with_fringe(c, edge, [LONG_L, LONG_R]), shine(c)))


def style_2(ctx):
    """Twin tails tied high at the sides."""
    edge = scallops(178, 538, 672, 5, 22, tilt=8)

    def back(c):
        for s in (-1, 1):
            x = 358 + s * 250
            pts = [(x - s * 30, 760), (x + s * 60, 700), (x + s * 90, 520), (x + s * 70, 330), (x + s * 20, 200),
                   (x - s * 10, 260), (x - s * 10, 430), (x - s * 30, 620)]
            smooth(c, pts, closed=True, tension=0.55)
            fill_hair(c)
            strands(c, [[(x, 700), (x + s * 50, 500), (x + s * 30, 300)]])
    def front(c):
        front_with_fringe(c, edge, [])
        for s in (-1, 1):   # hair ties
            ellipse(c, 358 + s * 222, 740, 22, 16, s * 0.6)
            grey(c, 0.92)
            c.fill()
        shine(c)
    layered(ctx, back, front)


def style_3(ctx):
    """A high bun with a side-swept fringe."""
    edge = [(178, 700), (220, 640), (270, 620), (330, 640), (380, 680), (430, 700), (480, 696), (538, 690)]

    def back(c):
        pass

    def front(c):
        ellipse(c, 358, 880, 92, 80)
        fill_hair(c)
        strands(c, [[(300, 900), (358, 930), (416, 900)], [(290, 860), (358, 890), (426, 860)]])
        front_with_fringe(c, edge, [], lift=-6, wide=-8)
        ellipse(c, 358, 818, 70, 14)
        grey(c, 0.9)
        c.fill()
        shine(c, cy=760, rx=140)
    layered(ctx, back, front, (-6, -8))


def style_4(ctx):
    """Long waves."""
    edge = scallops(176, 540, 668, 4, 26)

    def back(c):
        pts = [(358, 860), (540, 790), (610, 620), (640, 480), (610, 380), (650, 260), (610, 130), (560, 90),
               (450, 120), (358, 140), (266, 120), (156, 90), (106, 130), (66, 260), (106, 380), (76, 480),
               (106, 620), (176, 790)]
        smooth(c, pts, closed=True, tension=0.6)
        fill_hair(c)
        for s in (-1, 1):
            strands(c, [[(358 + s * 190, 640), (358 + s * 260, 520), (358 + s * 220, 420), (358 + s * 270, 300),
                         (358 + s * 230, 170)]], w=4)
    def front(c):
        lockL = [(184, 700), (146, 600), (120, 470), (150, 360), (128, 250), (170, 230), (196, 360), (182, 480),
                 (206, 600)]
        lockR = [(716 - x, y) for x, y in lockL]
        front_with_fringe(c, edge, [lockL, lockR])
        shine(c)
    layered(ctx, back, front)


def style_5(ctx):
    """A chin-length bob."""
    edge = scallops(176, 540, 676, 6, 14)

    def front(c):
        lockL = [(190, 720), (140, 620), (124, 480), (136, 380), (180, 350), (206, 430), (204, 560)]
        lockR = [(716 - x, y) for x, y in lockL]
        front_with_fringe(c, edge, [lockL, lockR], wide=14)
        strands(c, [[(170, 640), (150, 480), (166, 380)], [(546, 640), (566, 480), (550, 380)]])
        shine(c)
    layered(ctx, lambda c: None, front)


def style_6(ctx):
    """A side braid over the shoulder."""
    edge = [(178, 690), (230, 650), (300, 636), (370, 650), (420, 676), (470, 690), (538, 684)]

    def front(c):
        front_with_fringe(c, edge, [SIDE_L])
        x, y = 520, 420
        for i in range(8):   # the braid: overlapping lobes down past the shoulder
            yy = y - i * 42
            xx = x + 26 * math.sin(i * 0.5) + i * 6
            ellipse(c, xx + (10 if i % 2 else -10), yy, 34 - i, 26, 0.5 if i % 2 else -0.5)
            fill_hair(c)
        ellipse(c, x + 50, y - 8 * 42 + 10, 16, 12)
        grey(c, 0.92)
        c.fill()
        lockR = [(534, 700), (566, 600), (560, 470), (530, 440), (520, 560)]
        smooth(c, lockR, closed=True)
        fill_hair(c)
        shine(c)
    layered(ctx, lambda c: None, front)


def style_7(ctx):
    """A high ponytail."""
    edge = scallops(178, 538, 690, 3, 30)

    def back(c):
        pts = [(440, 850), (560, 880), (630, 760), (650, 560), (610, 380), (560, 300), (570, 460), (560, 640),
               (500, 780)]
        smooth(c, pts, closed=True, tension=0.55)
        fill_hair(c)
        strands(c, [[(520, 840), (600, 700), (610, 500), (580, 360)]], w=4)

    def front(c):
        front_with_fringe(c, edge, [], lift=-4, wide=-6)
        ellipse(c, 470, 836, 20, 24, 0.5)
        grey(c, 0.92)
        c.fill()
        shine(c)
    layered(ctx, back, front, (-4, -6))


def style_8(ctx):
    """Half up with big curls and a bow."""
    edge = scallops(176, 540, 662, 5, 20)

    def back(c):
        for s in (-1, 1):
            for i, (dx, y, r) in enumerate(((0.0, 520, 70), (10, 400, 66), (-6, 280, 62), (12, 170, 54))):
                ellipse(c, 358 + s * (230 + dx), y, r, r * 0.9)
                fill_hair(c)
                c.arc(358 + s * (230 + dx), y, r * 0.55, 0.3, 2.6)
                grey(c, G_SHADE)
                c.set_line_width(4)
                c.stroke()
        long_back(c, 200)

    def front(c):
        front_with_fringe(c, edge, [LONG_L, LONG_R])
        for s in (-1, 1):   # the bow on top
            c.move_to(358, 858)
            c.curve_to(358 + s * 40, 920, 358 + s * 110, 900, 358 + s * 96, 850)
            c.curve_to(358 + s * 90, 820, 358 + s * 40, 830, 358, 858)
            grey(c, 0.95)
            c.fill_preserve()
            grey(c, 0.7)
            c.set_line_width(3)
            c.stroke()
        ellipse(c, 358, 858, 18, 15)
        grey(c, 0.9)
        c.fill()
        shine(c)
    layered(ctx, back, front)


STYLES = [style_1, style_2, style_3, style_4, style_5, style_6, style_7, style_8]


# ---- the spa's hair --------------------------------------------------------------------

def spa_dry(ctx):
    edge = scallops(178, 538, 668, 6, 18)
    layered(ctx, lambda c: long_back(c, 230, 180),
            lambda c: (front_with_fringe(c, edge, [SIDE_L, SIDE_R]), shine(c)), body_shift=0.0)


def spa_band(ctx):
    """Hair pulled back under a towelling band, the forehead free."""
    def back(c):
        long_back(c, 230, 180)

    def front(c):
        c.push_group()
        c.rectangle(0, 640, 720, 400)   # only the crown lies over the head
        c.clip()
        cap_path(c, 10)
        fill_hair(c)
        c.reset_clip()
        c.set_operator(cairo.OPERATOR_DEST_OUT)
        ellipse(c, 358, 610, 200, 182)
        c.set_source_rgba(0, 0, 0, 1)
        c.fill()
        c.pop_group_to_source()
        c.paint()
        shine(c, cy=800, rx=130, ry=40)
    layered(ctx, back, front, body_shift=0.0)


def band(ctx):
    """The band itself (drawn in colour over the coloured hair)."""
    ctx.save()
    ctx.translate(358, 610)
    ctx.scale(214, 198)
    ctx.arc(0, 0, 1, math.radians(15), math.radians(165))
    ctx.restore()
    ctx.set_source_rgba(1.0, 0.72, 0.84, 1)
    ctx.set_line_width(46)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.set_dash([6, 10])
    ctx.set_line_width(30)
    ctx.stroke()
    ctx.set_dash([])
    for s in (-1, 1):
        ellipse(ctx, 358 + s * 40, 822, 46, 26, s * 0.35)
        ctx.set_source_rgba(1.0, 0.66, 0.8, 1)
        ctx.fill()
    ellipse(ctx, 358, 820, 16, 14)
    ctx.set_source_rgba(1.0, 0.55, 0.72, 1)
    ctx.fill()


def colourise(grey_rgba, colour):
    """Maps the grey drawing onto a hair colour: 0.5 is the colour itself."""
    from assetgen.canvas import hexc
    base = np.array(hexc(colour)[:3])
    g = grey_rgba[..., 0].astype(np.float32) / 255.0
    lo = base[None, None, :] * (2 * g)[..., None]
    hi = base[None, None, :] + (1 - base[None, None, :]) * (2 * g - 1)[..., None]
    rgb = np.where((g <= 0.5)[..., None], lo, hi)
    out = grey_rgba.copy()
    out[..., :3] = np.clip(rgb * 255 + 0.5, 0, 255).astype(np.uint8)
    return out


def _style_size():
    from assetgen.canvas import cut_size, extents, union
    boxes = [extents(record(s)) for s in STYLES]
    return cut_size(union(boxes), STYLE_AT, ANCHOR_CENTER)


def _style(i, size):
    g = cut(record(STYLES[i - 1]), STYLE_AT, ANCHOR_CENTER, size)
    return [("file", "img/MakeUp/hairStyle/hair_%d/%d.png" % (i, c + 1), png_bytes(colourise(g, COLOURS[c])))
            for c in range(len(COLOURS))]


def over(a, b):
    """b over a (straight-alpha RGBA arrays of one size)."""
    fa = a[..., 3:4] / 255.0
    fb = b[..., 3:4] / 255.0
    out_a = fb + fa * (1 - fb)
    rgb = (b[..., :3] * fb + a[..., :3] * fa * (1 - fb)) / np.maximum(out_a, 1e-6)
    return np.concatenate([np.clip(rgb + 0.5, 0, 255), np.clip(out_a * 255 + 0.5, 0, 255)], -1).astype(np.uint8)


def _spa():
    from assetgen.canvas import cut_size, extents, union
    size = cut_size(union([extents(record(spa_dry)), extents(record(spa_band))]), SPA_AT, ANCHOR_CENTER)
    dry = colourise(cut(record(spa_dry), SPA_AT, ANCHOR_CENTER, size), SPA_COLOUR)
    banded = over(colourise(cut(record(spa_band), SPA_AT, ANCHOR_CENTER, size), SPA_COLOUR),
                  cut(record(band), SPA_AT, ANCHOR_CENTER, size))
    # wet: darker and glossier, with drops running down
    wet = dry.copy()
    wet[..., :3] = (wet[..., :3] * 0.62).astype(np.uint8)
    drops = cut(record(_drops), SPA_AT, ANCHOR_CENTER, size)
    wet = over(wet, np.where(dry[..., 3:4] > 0, drops, 0).astype(np.uint8))
    # dirty: dull, greyish, with grime and flyaway frizz
    dirty = dry.copy()
    d = dirty[..., :3].astype(np.float32)
    grey_ = d.mean(axis=-1, keepdims=True)
    dirty[..., :3] = np.clip(0.55 * d + 0.45 * grey_ * np.array([0.95, 0.9, 0.75]), 0, 255).astype(np.uint8)
    grime = cut(record(_grime), SPA_AT, ANCHOR_CENTER, size)
    dirty = over(dirty, np.where(dry[..., 3:4] > 0, grime, 0).astype(np.uint8))
    dirty = over(dirty, cut(record(_frizz), SPA_AT, ANCHOR_CENTER, size))
    return [("file", "img/Spa/toufa_gan.png", png_bytes(dry)), ("file", "img/Spa/toufa_bang.png", png_bytes(banded)),
            ("file", "img/Spa/toufa_shi.png", png_bytes(wet)), ("file", "img/Spa/toufa_zang.png", png_bytes(dirty))]


def _drops(ctx):
    rng = np.random.RandomState(5)
    for _ in range(60):
        x, y = rng.uniform(120, 600), rng.uniform(240, 860)
        r = rng.uniform(4, 9)
        ctx.move_to(x, y + r * 2.2)
        ctx.curve_to(x + r, y + r * 0.6, x + r, y - r, x, y - r)
        ctx.curve_to(x - r, y - r, x - r, y + r * 0.6, x, y + r * 2.2)
        ctx.set_source_rgba(0.8, 0.92, 1.0, 0.85)
        ctx.fill()
        ellipse(ctx, x - r * 0.3, y, r * 0.3, r * 0.4)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        ctx.fill()


def _grime(ctx):
    rng = np.random.RandomState(6)
    for _ in range(90):
        x, y = rng.uniform(120, 600), rng.uniform(220, 880)
        ellipse(ctx, x, y, rng.uniform(6, 22), rng.uniform(5, 14), rng.uniform(0, 3))
        ctx.set_source_rgba(0.42, 0.36, 0.22, rng.uniform(0.25, 0.55))
        ctx.fill()


def _frizz(ctx):
    rng = np.random.RandomState(7)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for _ in range(26):
        a = rng.uniform(0.1, math.pi - 0.1)
        x, y = 358 + 226 * math.cos(a), 636 + 212 * math.sin(a)
        L = rng.uniform(20, 46)
        ctx.move_to(x, y)
        ctx.curve_to(x + math.cos(a) * L * 0.5 + 8, y + math.sin(a) * L * 0.5, x + math.cos(a) * L - 6,
                     y + math.sin(a) * L, x + math.cos(a) * L, y + math.sin(a) * L + 4)
        ctx.set_source_rgba(0.4, 0.28, 0.18, 0.9)
        ctx.set_line_width(3)
        ctx.stroke()


def jobs():
    size = _style_size()
    return [(_style, i, size) for i in range(1, 9)] + [(_spa,)]
