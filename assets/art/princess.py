"""The three princesses.

Every princess is drawn once, in the portrait frame of the spa scene: a
720 x 1280 photo node with the origin at its bottom-left corner.  Each part the
game places (body, face, eye whites, pupils, closed eyes, pout, brows, lashes,
make-up looks, hair) is drawn in that same frame and then cut out around the
point where the game puts the part's anchor, so that stacking the parts at
their places rebuilds the portrait.  The makeup scene shows the same portrait
0.1 of the width further left, and the dress-up scene shows the head at scale
0.234 on a full-length doll drawn in its own frame (see DOLL_FACE).

The three princesses share where their eyes, brows, lips and cheeks sit (the
make-up is drawn once for all three), but each has her own face: see FACES.
"""
import math

import cairo

from assetgen.canvas import (ANCHOR_BOTTOM, ANCHOR_CENTER, col, cut, ellipse, lin, mix, rad, record, shade,
                             smooth, png_bytes)

W, H = 720, 1280

SKINS = {
    1: {"skin": "#ffe7dd", "shadow": "#f3c6b6", "lips": "#f08c9e", "cheek": "#ffb3bf", "line": "#c98b7c"},
    2: {"skin": "#f9d3a5", "shadow": "#e5ad78", "lips": "#e7797f", "cheek": "#f7a38f", "line": "#b9825a"},
    3: {"skin": "#9a6446", "shadow": "#73462f", "lips": "#b9545d", "cheek": "#b8625a", "line": "#4f2e20"},
}


def spa(fx, fy):
    """A place of the spa scene's photo node (fractions of 720 x 1280)."""
    return (fx * W, fy * H)


def mk(fx, fy):
    """A place of the makeup scene's photo node, in the portrait frame (the
    makeup scene shows the princess 72 points further left)."""
    return (fx * W + 72.0, fy * H)


# Where the dress-up scene puts the face (its anchor), and the head's scale.
DOLL_FACE = (0.553 * W, 0.767 * H)
DOLL_SCALE = 0.234
FACE_AT = spa(0.5, 0.45)


def to_doll(ctx):
    """Maps the portrait frame onto the dress-up doll's frame."""
    ctx.translate(*DOLL_FACE)
    ctx.scale(DOLL_SCALE, DOLL_SCALE)
    ctx.translate(-FACE_AT[0], -FACE_AT[1])


# ---- geometry ------------------------------------------------------------------------

CX = 358.0
EYES = ((258.0, 536.0, -1), (452.0, 536.0, 1))   # centre x, y and the side of the outer corner
HEAD = [(358, 808), (468, 792), (538, 724), (560, 626), (557, 526), (534, 444), (484, 376), (424, 336),
        (358, 322), (292, 336), (232, 376), (182, 444), (159, 526), (156, 626), (178, 724), (248, 792)]
EARS = ((150.0, 528.0), (566.0, 528.0))
MOUTH = (357.0, 392.0)
NOSE = (358.0, 462.0)
CHEEKS = ((250.0, 468.0), (466.0, 468.0))


def head_path(ctx, p=None):
    """The head outline; with p, that princess's own jaw and chin."""
    pts = HEAD if p is None else FACES[p]["head"]
    smooth(ctx, pts, closed=True, tension=0.55)


def _jaw(chin, jaw, low):
    """HEAD with the chin and jaw points moved: (dx, dy) pairs, mirrored."""
    pts = list(HEAD)
    pts[0] = (HEAD[0][0], HEAD[0][1] + chin)
    for i, (dx, dy) in ((1, low), (15, low), (2, jaw), (14, jaw)):
        x, y = HEAD[i]
        sx = 1 if x > CX else -1
        pts[i] = (x + sx * dx, y + dy)
    return pts


# Each princess's own face.  Eyes, brows, lips and cheeks stay where the shared
# make-up expects them; what changes is their shape and the small details.
#   rim     lower rim of the eye from the inner corner out: three (x, y) offsets
#           (x towards the outer corner), kept inside the eye whites
#   crease  lift of the lid crease and its strength
#   wing    a little upward flick at the outer corner of the crease
#   nose    "button", "petite" or "soft"
#   lips    width, upper height, lower depth, cupid's-bow dip, corner lift
FACES = {
    1: {  # light: round doe eyes, a button nose, a heart-shaped mouth and freckles
        "head": _jaw(4, (-4, 2), (-2, 4)),
        "rim": ((-44, -36), (-6, -45), (16, -40), (40, -33), (55, -14)),
        "crease": (8, 0.32), "wing": 0, "nose": "button",
        "lips": (33, 12, 14, 6, 1), "pout": (15, 13),
        "freckles": True, "mark": None, "glow": False, "puff": True,
        "lash": (4, 13, 0.0),
    },
    2: {  # golden: lifted cat eyes, a petite upturned nose, a wide smile and a beauty mark
        "head": _jaw(0, (6, 6), (8, 8)),
        "rim": ((-44, -32), (-4, -40), (18, -34), (42, -22), (56, -6)),
        "crease": (2, 0.38), "wing": 1, "nose": "petite",
        "lips": (36, 10, 14, 4, 4), "pout": (16, 12),
        "freckles": False, "mark": (404.0, 420.0), "glow": False, "puff": False,
        "lash": (4, 14, 0.35),
    },
    3: {  # dark: long almond eyes, a soft broad nose, full lips and glowing cheekbones
        "head": _jaw(2, (-6, 0), (-4, 2)),
        "rim": ((-46, -30), (-6, -38), (16, -35), (42, -27), (56, -10)),
        "crease": (-2, 0.5), "wing": 0, "nose": "soft",
        "lips": (36, 13, 16, 3, 0), "pout": (18, 14),
        "freckles": False, "mark": None, "glow": True, "puff": False,
        "lash": (5, 15, 0.15),
    },
}


def eye_path(ctx, cx, cy, s, grow=0.0):
    g = grow
    ox, oy = cx + s * (58 + g), cy + 4
    ctx.move_to(ox, oy)
    ctx.curve_to(cx + s * 50, cy + 40 + g, cx + s * 20, cy + 50 + g, cx - s * 6, cy + 47 + g)
    ctx.curve_to(cx - s * 32, cy + 44 + g, cx - s * 50, cy + 22, cx - s * (53 + g), cy - 2)
    ctx.curve_to(cx - s * 44, cy - 34 - g, cx - s * 6, cy - 42 - g, cx + s * 16, cy - 38 - g)
    ctx.curve_to(cx + s * 40, cy - 32 - g, cx + s * 55, cy - 14, ox, oy)
    ctx.close_path()


def eye_hole(ctx, cx, cy, s, p):
    """The opening of princess p's eye: the shared upper rim, her own lower rim."""
    (ax, ay), (bx, by), (mx, my), (dx, dy), (ex, ey) = FACES[p]["rim"]
    ox, oy = cx + s * 58, cy + 4
    ctx.move_to(ox, oy)
    ctx.curve_to(cx + s * 50, cy + 40, cx + s * 20, cy + 50, cx - s * 6, cy + 47)
    ctx.curve_to(cx - s * 32, cy + 44, cx - s * 50, cy + 22, cx - s * 53, cy - 2)
    ctx.curve_to(cx + s * ax, cy + ay, cx + s * bx, cy + by, cx + s * mx, cy + my)
    ctx.curve_to(cx + s * dx, cy + dy, cx + s * ex, cy + ey, ox, oy)
    ctx.close_path()


def upper_lid(ctx, cx, cy, s):
    """The upper rim of the eye, outer corner to inner corner (open path)."""
    ox, oy = cx + s * 58, cy + 4
    ctx.move_to(ox, oy)
    ctx.curve_to(cx + s * 50, cy + 40, cx + s * 20, cy + 50, cx - s * 6, cy + 47)
    ctx.curve_to(cx - s * 32, cy + 44, cx - s * 50, cy + 22, cx - s * 53, cy - 2)


def skin_fill(ctx, p):
    """The skin paint of princess p: warm centre, soft shade at the rim."""
    k = SKINS[p]
    ctx.set_source(rad(CX, 560, 60, 300, [(0, shade(k["skin"], 0.06)), (0.7, k["skin"]), (1, k["shadow"])]))


def neck_path(ctx, bottom=150.0):
    ctx.move_to(318, 420)
    ctx.curve_to(320, 360, 318, 300, 312, bottom + 80)
    ctx.line_to(404, bottom + 80)
    ctx.curve_to(398, 300, 396, 360, 398, 420)
    ctx.close_path()


# ---- the portrait parts ----------------------------------------------------------------

FRECKLES = [(-0.9, 0.35), (-0.55, 0.7), (-0.2, 0.2), (0.15, 0.6), (0.45, 0.15), (0.75, 0.5),
            (-0.7, -0.1), (0.05, -0.05), (0.55, -0.2)]   # (across, up) on each cheek, fixed


def draw_nose(ctx, p):
    k, f = SKINS[p], FACES[p]
    nx, ny = NOSE
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    if f["nose"] == "button":   # a little round tip with a pink glow
        ellipse(ctx, nx, ny + 2, 13, 10)
        ctx.set_source(rad(nx, ny + 2, 1, 13, [(0, mix(k["cheek"], k["skin"], 0.5)), (1, hexc_a(k["skin"], 0))]))
        ctx.fill()
        ctx.move_to(nx - 9, ny - 3)
        ctx.curve_to(nx - 4, ny - 9, nx + 4, ny - 9, nx + 9, ny - 3)
        col(ctx, k["line"], 0.8)
        ctx.set_line_width(3.5)
        ctx.stroke()
        ellipse(ctx, nx + 2, ny + 5, 6, 4.5)
        col(ctx, "#ffffff", 0.4)
        ctx.fill()
    elif f["nose"] == "petite":   # a fine bridge and a tip that turns up
        ctx.move_to(nx + 10, ny + 62)
        ctx.curve_to(nx + 14, ny + 40, nx + 16, ny + 20, nx + 12, ny + 6)
        col(ctx, k["line"], 0.28)
        ctx.set_line_width(2.5)
        ctx.stroke()
        ctx.move_to(nx - 11, ny - 1)
        ctx.curve_to(nx - 6, ny - 8, nx + 3, ny - 9, nx + 11, ny - 1)
        col(ctx, k["line"], 0.8)
        ctx.set_line_width(3)
        ctx.stroke()
        for sx in (-1, 1):
            ellipse(ctx, nx + sx * 6, ny - 4, 2.6, 1.8, sx * 0.4)
            col(ctx, k["line"], 0.55)
            ctx.fill()
        ellipse(ctx, nx + 1, ny + 7, 5, 4)
        col(ctx, "#ffffff", 0.45)
        ctx.fill()
    else:   # soft and broad, with rounded wings
        ellipse(ctx, nx, ny + 2, 20, 11)
        ctx.set_source(rad(nx, ny + 2, 2, 20, [(0, hexc_a(k["shadow"], 0.3)), (1, hexc_a(k["shadow"], 0))]))
        ctx.fill()
        for sx in (-1, 1):
            ctx.move_to(nx + sx * 6, ny - 8)
            ctx.curve_to(nx + sx * 14, ny - 10, nx + sx * 20, ny - 6, nx + sx * 18, ny + 2)
            col(ctx, k["line"], 0.75)
            ctx.set_line_width(3)
            ctx.stroke()
        ctx.move_to(nx - 5, ny - 8)
        ctx.curve_to(nx - 2, ny - 10, nx + 2, ny - 10, nx + 5, ny - 8)
        col(ctx, k["line"], 0.6)
        ctx.set_line_width(2.5)
        ctx.stroke()
        ellipse(ctx, nx + 2, ny + 7, 8, 5)
        col(ctx, "#ffffff", 0.3)
        ctx.fill()
        ctx.move_to(nx + 1, ny + 56)   # light down the bridge
        ctx.curve_to(nx + 3, ny + 40, nx + 3, ny + 26, nx + 2, ny + 16)
        col(ctx, "#ffffff", 0.08)
        ctx.set_line_width(5)
        ctx.stroke()


def hexc_a(c, a):
    return mix(c, c, 0)[:3] + (a,)


def draw_eye_lines(ctx, p):
    """Lower lids, lid creases and the small extras round princess p's eyes."""
    k, f = SKINS[p], FACES[p]
    lift, strength = f["crease"]
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for cx, cy, s in EYES:
        (ax, ay), (bx, by), (mx, my), (dx, dy), (ex, ey) = f["rim"]
        # the lower lid, a few points below the rim
        ctx.move_to(cx + s * (ex - 8), cy + ey - 10)
        ctx.curve_to(cx + s * dx, cy + dy - 6, cx + s * mx, cy + my - 5, cx - s * 30, cy + ay + 3)
        col(ctx, k["line"], 0.55)
        ctx.set_line_width(2.5)
        ctx.stroke()
        if f["puff"]:   # a soft round fold under the eye
            ctx.move_to(cx + s * 34, cy - 46)
            ctx.curve_to(cx + s * 18, cy - 58, cx - s * 14, cy - 58, cx - s * 28, cy - 46)
            col(ctx, "#ffffff", 0.35)
            ctx.set_line_width(5)
            ctx.stroke()
            ctx.move_to(cx + s * 30, cy - 52)
            ctx.curve_to(cx + s * 14, cy - 60, cx - s * 10, cy - 60, cx - s * 24, cy - 52)
            col(ctx, k["shadow"], 0.5)
            ctx.set_line_width(2)
            ctx.stroke()
        if f["glow"]:   # a light along the waterline
            ctx.move_to(cx + s * 40, cy + dy - 14)
            ctx.curve_to(cx + s * 20, cy + my - 12, cx - s * 10, cy + by - 10, cx - s * 26, cy + ay - 6)
            col(ctx, "#ffffff", 0.13)
            ctx.set_line_width(2.5)
            ctx.stroke()
        # the crease above the eye
        ctx.move_to(cx + s * 52, cy + 30 + lift * 0.5)
        ctx.curve_to(cx + s * 34, cy + 62 + lift, cx - s * 14, cy + 68 + lift, cx - s * 42, cy + 48 + lift * 0.5)
        col(ctx, k["line"], strength)
        ctx.set_line_width(2.5)
        ctx.stroke()
        if f["wing"]:   # the lifted outer corner
            ctx.move_to(cx + s * 56, cy + 8)
            ctx.curve_to(cx + s * 64, cy + 12, cx + s * 70, cy + 18, cx + s * 76, cy + 26)
            col(ctx, k["line"], 0.6)
            ctx.set_line_width(3)
            ctx.stroke()


def draw_face_marks(ctx, p):
    k, f = SKINS[p], FACES[p]
    if f["freckles"]:
        for (cx, cy), s in zip(CHEEKS, (-1, 1)):
            for i, (u, v) in enumerate(FRECKLES):
                x = cx - s * 8 + s * u * 40
                y = cy + 14 + v * 24
                ellipse(ctx, x, y, 3.2 - (i % 3) * 0.5, 2.8 - (i % 3) * 0.4)
                col(ctx, mix(k["line"], k["cheek"], 0.35), 0.55)
                ctx.fill()
        for dx, dy, r in ((-14, 24, 2.4), (12, 28, 2.2), (-3, 34, 1.8)):   # across the nose
            ellipse(ctx, NOSE[0] + dx, NOSE[1] + dy, r, r * 0.85)
            col(ctx, mix(k["line"], k["cheek"], 0.35), 0.4)
            ctx.fill()
    if f["mark"]:
        x, y = f["mark"]
        ellipse(ctx, x, y, 4.2, 4)
        col(ctx, shade(k["line"], -0.25), 0.85)
        ctx.fill()
    if f["glow"]:   # soft shine on the cheekbones
        for (cx, cy), s in zip(CHEEKS, (-1, 1)):
            x, y = cx - s * 14, cy + 30
            ellipse(ctx, x, y, 30, 12, s * 0.25)
            ctx.set_source(rad(x, y, 1, 30, [(0, (1, 1, 1, 0.3)), (1, (1, 1, 1, 0))]))
            ctx.fill()
            ellipse(ctx, x - s * 8, y + 4, 4, 2.5)
            col(ctx, "#ffffff", 0.5)
            ctx.fill()


def draw_face(ctx, p):
    """Head skin with eye holes, ears, nose, natural lips and a light blush."""
    k = SKINS[p]
    ctx.push_group()
    for (ex, ey), s in zip(EARS, (-1, 1)):
        ellipse(ctx, ex, ey, 26, 42, s * 0.15)
        col(ctx, k["skin"])
        ctx.fill_preserve()
        col(ctx, k["shadow"])
        ctx.set_line_width(3)
        ctx.stroke()
        ellipse(ctx, ex + s * 4, ey + 2, 11, 24, s * 0.15)
        col(ctx, k["shadow"], 0.7)
        ctx.fill()
    head_path(ctx, p)
    skin_fill(ctx, p)
    ctx.fill_preserve()
    col(ctx, k["line"], 0.55)
    ctx.set_line_width(3)
    ctx.stroke()
    for cx, cy in CHEEKS:
        ellipse(ctx, cx, cy, 48, 26)
        ctx.set_source(rad(cx, cy, 4, 48, [(0, mix(k["cheek"], k["skin"], 0.45)), (1, hexc_a(k["skin"], 0))]))
        ctx.fill()
    draw_face_marks(ctx, p)
    draw_nose(ctx, p)
    draw_natural_lips(ctx, p)
    draw_eye_lines(ctx, p)
    # the eye holes
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for cx, cy, s in EYES:
        eye_hole(ctx, cx, cy, s, p)
        ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    ctx.pop_group_to_source()
    ctx.paint()


def lips_path(ctx, mx, my, w=36, up=11, down=15, bow=6, lift=0):
    """bow: how deep the dip between the two peaks; lift: how high the corners."""
    peak = up - 3 + bow
    ctx.move_to(mx - w, my + 1 + lift)
    ctx.curve_to(mx - w * 0.6, my + up, mx - w * 0.25, my + peak, mx, my + up - 3)
    ctx.curve_to(mx + w * 0.25, my + peak, mx + w * 0.6, my + up, mx + w, my + 1 + lift)
    ctx.curve_to(mx + w * 0.6, my - down, mx - w * 0.6, my - down, mx - w, my + 1 + lift)
    ctx.close_path()


def draw_natural_lips(ctx, p):
    k = SKINS[p]
    mx, my = MOUTH
    w, up, down, bow, lift = FACES[p]["lips"]
    lips_path(ctx, mx, my, w, up, down, bow, lift)
    ctx.set_source(lin(0, my + 12, 0, my - 14, [(0, shade(k["lips"], -0.05)), (1, shade(k["lips"], 0.1))]))
    ctx.fill()
    ctx.move_to(mx - w + 2, my + 1 + lift)
    ctx.curve_to(mx - 12, my - 4, mx + 12, my - 4, mx + w - 2, my + 1 + lift)
    col(ctx, shade(k["lips"], -0.35))
    ctx.set_line_width(2.5)
    ctx.stroke()
    if lift:   # little dimples where the smile turns up
        for sx in (-1, 1):
            ctx.move_to(mx + sx * (w + 1), my + lift + 5)
            ctx.curve_to(mx + sx * (w + 5), my + lift + 2, mx + sx * (w + 5), my + lift - 2, mx + sx * (w + 2), my + lift - 5)
            col(ctx, k["line"], 0.45)
            ctx.set_line_width(2)
            ctx.stroke()
    ellipse(ctx, mx + 6, my - 7, 9, 3)
    col(ctx, "#ffffff", 0.45)
    ctx.fill()
    if down > 15:   # full lips catch a second light
        ellipse(ctx, mx - 10, my - 10, 5, 2)
        col(ctx, "#ffffff", 0.3)
        ctx.fill()


def draw_body_path(ctx):
    ctx.move_to(318, 420)
    ctx.curve_to(320, 340, 316, 290, 300, 262)
    ctx.curve_to(250, 236, 170, 222, 130, 180)
    ctx.curve_to(92, 140, 84, 40, 80, -160)
    ctx.line_to(632, -160)
    ctx.curve_to(630, 40, 622, 140, 586, 180)
    ctx.curve_to(546, 222, 466, 236, 416, 262)
    ctx.curve_to(400, 290, 396, 340, 398, 420)
    ctx.close_path()


def draw_body(ctx, p, towel=True):
    """Neck, shoulders and a spa towel wrapped round the chest."""
    k = SKINS[p]
    draw_body_path(ctx)
    ctx.set_source(lin(0, 420, 0, 100, [(0, k["shadow"]), (0.25, k["skin"]), (1, shade(k["skin"], -0.04))]))
    ctx.fill()
    # collarbones and the shadow under the chin
    for s in (-1, 1):
        ctx.move_to(CX + s * 26, 232)
        ctx.curve_to(CX + s * 70, 222, CX + s * 120, 226, CX + s * 150, 214)
        col(ctx, k["line"], 0.35)
        ctx.set_line_width(3)
        ctx.stroke()
    ellipse(ctx, CX, 330, 46, 22)
    col(ctx, k["shadow"], 0.5)
    ctx.fill()
    if towel:
        ctx.move_to(96, 90)
        ctx.curve_to(200, 120, 520, 120, 620, 90)
        ctx.line_to(640, -160)
        ctx.line_to(72, -160)
        ctx.close_path()
        ctx.set_source(lin(0, 110, 0, -160, [(0, "#ffd9e8"), (1, "#f5a9c8")]))
        ctx.fill_preserve()
        col(ctx, "#ffffff")
        ctx.set_line_width(5)
        ctx.stroke()
        for i in range(8):   # terry ribs
            y = 70 - i * 28
            ctx.move_to(90, y)
            ctx.curve_to(220, y + 20, 500, y + 20, 626, y)
            col(ctx, "#ffffff", 0.35)
            ctx.set_line_width(4)
            ctx.stroke()
        ctx.move_to(470, 100)   # the tucked corner
        ctx.curve_to(500, 40, 520, 0, 560, -30)
        col(ctx, "#e88bb3")
        ctx.set_line_width(5)
        ctx.stroke()


def draw_whites(ctx):
    for cx, cy, s in EYES:
        eye_path(ctx, cx, cy, s, grow=12)
        ctx.set_source(lin(0, cy + 58, 0, cy - 50, [(0, "#d7dcf0"), (0.35, "#ffffff"), (1, "#ffffff")]))
        ctx.fill()


PUPIL_COLOURS = ["#7a4a2e", "#3d7fd6", "#4aa86c", "#8b5cc9", "#d65b8e", "#c9902f", "#2fb3b3", "#5a5a6e"]


def draw_pupils(ctx, colour, style=0, dy=0.0):
    for cx, cy, s in EYES:
        y = cy - 2 + dy
        ellipse(ctx, cx, y, 37, 39)
        ctx.set_source(lin(0, y + 39, 0, y - 39, [(0, shade(colour, -0.55)), (0.55, colour), (1, shade(colour, 0.45))]))
        ctx.fill()
        ellipse(ctx, cx, y, 37, 39)
        col(ctx, shade(colour, -0.6))
        ctx.set_line_width(3)
        ctx.stroke()
        if style % 4 == 1:      # a starry iris
            from assetgen.canvas import star
            star(ctx, cx, y - 2, 17, 8)
            col(ctx, shade(colour, -0.6))
            ctx.fill()
        elif style % 4 == 2:    # a heart in the iris
            from assetgen.canvas import heart
            heart(ctx, cx, y - 2, 15)
            col(ctx, shade(colour, -0.6))
            ctx.fill()
        else:
            ellipse(ctx, cx, y - 2, 15, 17)
            col(ctx, shade(colour, -0.7))
            ctx.fill()
        if style % 4 == 3:      # a bright ring
            ellipse(ctx, cx, y, 26, 28)
            col(ctx, shade(colour, 0.6), 0.8)
            ctx.set_line_width(3)
            ctx.stroke()
        ellipse(ctx, cx - s * 12, y + 14, 11, 10)
        col(ctx, "#ffffff")
        ctx.fill()
        ellipse(ctx, cx + s * 13, y - 15, 5, 5)
        col(ctx, "#ffffff", 0.9)
        ctx.fill()


def draw_lashes(ctx, colour="#3a2430", style=1, mask=False):
    """Upper lid line with lashes; style 1..8 changes length and flicks.
    mask=True draws the neutral white version that the tint shader colours."""
    c = "#ffffff" if mask else colour
    edge = "#d0d0d0" if mask else shade(colour, -0.2)
    n_lash = [3, 4, 5, 3, 6, 4, 5, 7][(style - 1) % 8]
    length = [18, 22, 26, 30, 20, 28, 34, 24][(style - 1) % 8]
    thick = [6, 7, 8, 6, 7, 9, 8, 7][(style - 1) % 8]
    for cx, cy, s in EYES:
        upper_lid(ctx, cx, cy, s)
        col(ctx, c)
        ctx.set_line_width(thick)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        for i in range(n_lash):   # lashes flick outwards from the outer half of the lid
            t = i / max(1, n_lash - 1) * 0.55
            bx = cx + s * (58 - 60 * t)
            by = cy + 4 + 40 * math.sin(min(1.0, t * 1.9) * math.pi / 2)
            ang = math.radians(-5 + 120 * t) if s > 0 else math.radians(185 - 120 * t)
            L = length * (1.0 - 0.35 * t)
            ex, ey = bx + math.cos(ang) * L, by + math.sin(ang) * L + 4
            ctx.move_to(bx - s * 4, by)
            ctx.curve_to(bx + math.cos(ang) * L * 0.4, by + 2, ex - s * 2, ey - 6, ex, ey)
            col(ctx, c)
            ctx.set_line_width(5.5 - 2 * t)
            ctx.stroke()
        if style in (3, 5, 7, 8):   # lower lashes
            for i in range(3):
                bx = cx + s * (40 - 14 * i)
                by = cy - 28 - 4 * i
                ctx.move_to(bx, by)
                ctx.line_to(bx + s * 5, by - 10)
                col(ctx, c)
                ctx.set_line_width(3)
                ctx.stroke()
        if mask:
            upper_lid(ctx, cx, cy, s)
            col(ctx, edge, 0.6)
            ctx.set_line_width(1.5)
            ctx.stroke()


BROW_SHAPES = [  # (inner lift, arch height, thickness, tail drop, curve)
    (0, 20, 14, 6, 0.5), (4, 28, 12, 10, 0.6), (-2, 12, 16, 2, 0.4), (6, 32, 10, 14, 0.7),
    (0, 16, 18, 4, 0.3), (2, 24, 11, 8, 0.55), (-4, 8, 13, 0, 0.35), (8, 26, 15, 12, 0.65),
]


def brow_path(ctx, s, shape):
    lift, arch, thick, drop, curve = shape
    # inner end near the nose bridge, tail towards the temple
    ix, iy = CX + s * 44, 604 + lift
    tx, ty = CX + s * 162, 602 - drop
    mx = CX + s * (44 + 118 * curve)
    my = 606 + arch
    ctx.move_to(ix, iy - thick / 2)
    ctx.curve_to(ix + s * 30, my - thick * 0.6, mx - s * 10, my - thick * 0.55, tx, ty)
    ctx.curve_to(mx, my + thick * 0.5, ix + s * 30, my + thick * 0.35, ix, iy + thick / 2)
    ctx.close_path()


def draw_brows(ctx, colour="#5b3a2c", style=1, mask=False):
    shape = BROW_SHAPES[(style - 1) % 8]
    for s in (-1, 1):
        brow_path(ctx, s, shape)
        if mask:
            ctx.set_source(lin(CX + s * 40, 0, CX + s * 160, 0, [(0, "#e6e6e6"), (0.4, "#ffffff"), (1, "#f2f2f2")]))
        else:
            ctx.set_source(lin(CX + s * 40, 0, CX + s * 160, 0, [(0, shade(colour, 0.25)), (0.45, colour), (1, colour)]))
        ctx.fill()


def draw_closed_eyes(ctx, p):
    k = SKINS[p]
    n_lash, lash_len, flick = FACES[p]["lash"]
    for cx, cy, s in EYES:
        ctx.push_group()
        head_path(ctx, p)
        skin_fill(ctx, p)
        ctx.fill()
        ctx.pop_group_to_source()
        eye_path(ctx, cx, cy, s, grow=4)
        ctx.fill()
        # the closed lid: a gentle downward curve with lashes
        ctx.move_to(cx + s * 56, cy + 2)
        ctx.curve_to(cx + s * 30, cy - 26, cx - s * 26, cy - 26, cx - s * 50, cy)
        col(ctx, "#3a2430")
        ctx.set_line_width(6)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        for i in range(n_lash):
            t = 0.15 + 0.66 * i / (n_lash - 1)
            bx = cx + s * (56 - 106 * t)
            by = cy + 2 - 28 * math.sin(t * math.pi) * 0.95
            out = flick * (1 - t)   # lashes near the outer corner sweep outwards
            ctx.move_to(bx, by)
            ctx.line_to(bx + s * (6 + 8 * out), by - lash_len + 6 * out)
            ctx.set_line_width(3.5)
            ctx.stroke()


def draw_pout(ctx, p):
    k = SKINS[p]
    mx, my = MOUTH
    rx, ry = FACES[p]["pout"]
    ctx.push_group()
    head_path(ctx, p)
    skin_fill(ctx, p)
    ctx.fill()
    ctx.pop_group_to_source()
    ctx.mask(rad(mx, my, 30, 56, [(0, (0, 0, 0, 1)), (1, (0, 0, 0, 0))]))
    # puckered lips: a small round pout pushed to one side
    ellipse(ctx, mx + 4, my - 2, rx, ry)
    ctx.set_source(lin(0, my + 12, 0, my - 14, [(0, shade(k["lips"], -0.1)), (1, shade(k["lips"], 0.12))]))
    ctx.fill()
    ctx.move_to(mx - 8, my - 1)
    ctx.curve_to(mx, my + 3, mx + 8, my + 3, mx + 16, my - 2)
    col(ctx, shade(k["lips"], -0.4))
    ctx.set_line_width(2.5)
    ctx.stroke()
    ellipse(ctx, mx + 9, my + 5, 5, 2.5)
    col(ctx, "#ffffff", 0.5)
    ctx.fill()
    for dx in (-26, 30):   # puffed cheeks
        ctx.move_to(mx + dx - 6, my + 6)
        ctx.curve_to(mx + dx, my + 12, mx + dx + 4, my + 6, mx + dx + 2, my)
        col(ctx, k["line"], 0.5)
        ctx.set_line_width(2)
        ctx.stroke()


# ---- the doll of the dress-up scene -------------------------------------------------------

def _mirror(pts):
    return [(798 - x, y) for x, y in pts]


DOLL_TORSO = [(336, 884), (352, 896), (399, 903), (446, 896), (462, 884), (463, 858), (457, 838), (459, 812),
              (447, 788), (434, 752), (441, 716), (452, 682), (446, 650), (412, 630), (399, 627), (386, 630),
              (352, 650), (346, 682), (357, 716), (364, 752), (351, 788), (339, 812), (341, 838), (335, 858)]
DOLL_LEG = [(350, 676), (399, 652), (398, 560), (394, 440), (392, 330), (390, 232), (389, 206), (370, 204),
            (372, 232), (369, 330), (366, 440), (354, 560), (346, 640)]
DOLL_ARM = [(352, 886), (343, 862), (346, 800), (343, 756), (338, 700), (334, 642), (322, 640), (322, 700),
            (322, 756), (324, 800), (326, 866)]


def doll_pieces(ctx, f):
    """Calls f() after laying each piece of the doll's skin as the path."""
    for pts in (DOLL_LEG, _mirror(DOLL_LEG), DOLL_ARM, _mirror(DOLL_ARM)):
        smooth(ctx, pts, closed=True, tension=0.45)
        f()
    for x, s in ((380, -1), (418, 1)):
        ellipse(ctx, x + s * 3, 200, 14, 8, s * 0.2)
        f()
    for x in (328, 470):
        ellipse(ctx, x, 626, 9, 17)
        f()
    ctx.rectangle(390, 890, 18, 48)
    f()
    smooth(ctx, DOLL_TORSO, closed=True, tension=0.45)
    f()


def draw_doll(ctx, p):
    k = SKINS[p]

    def outline():
        col(ctx, k["line"], 0.9)
        ctx.set_line_width(3)
        ctx.stroke()
    doll_pieces(ctx, outline)

    def skin():
        ctx.set_source(lin(310, 0, 490, 0, [(0, k["shadow"]), (0.3, k["skin"]), (0.7, k["skin"]), (1, k["shadow"])]))
        ctx.fill()
    doll_pieces(ctx, skin)
    for x in (381, 417):   # knees
        ctx.move_to(x - 6, 445)
        ctx.curve_to(x - 2, 440, x + 2, 440, x + 6, 445)
        col(ctx, k["line"], 0.5)
        ctx.set_line_width(1.5)
        ctx.stroke()
    # a simple camisole and shorts
    ctx.move_to(356, 870)
    ctx.curve_to(370, 850, 428, 850, 442, 870)
    ctx.line_to(452, 800)
    ctx.curve_to(446, 760, 446, 730, 452, 690)
    ctx.curve_to(440, 640, 410, 630, 399, 636)
    ctx.curve_to(388, 630, 358, 640, 346, 690)
    ctx.curve_to(352, 730, 352, 760, 346, 800)
    ctx.close_path()
    ctx.set_source(lin(0, 870, 0, 630, [(0, "#fff3f8"), (1, "#f6d2e4")]))
    ctx.fill_preserve()
    col(ctx, "#e7a9c6")
    ctx.set_line_width(1.5)
    ctx.stroke()
    for s in (-1, 1):   # straps
        ctx.move_to(399 + s * 38, 868)
        ctx.line_to(399 + s * 40, 893)
        ctx.set_line_width(2.5)
        ctx.stroke()
    ellipse(ctx, 399, 930, 9, 5)   # shadow under the chin
    col(ctx, k["shadow"], 0.7)
    ctx.fill()


# ---- the parts, as the game names them ---------------------------------------------------

def parts(p):
    """[(output kind, name, draw function, anchor point, anchor)] of princess p."""
    P = []

    def add(kind, name, fn, at, anchor=ANCHOR_CENTER, size=None):
        P.append((kind, name, fn, at, anchor, size))
    add("file", "img/Spa/shenzi_%d.png" % p, lambda c: draw_body(c, p), spa(0.495, -0.116), ANCHOR_BOTTOM)
    add("file", "img/Spa/lian_%d.png" % p, lambda c: draw_face(c, p), spa(0.5, 0.45))
    add("file", "img/Spa/biyan_%d.png" % p, lambda c: draw_closed_eyes(c, p), spa(0.495, 0.425))
    add("file", "img/Spa/shengqi_%d.png" % p, lambda c: draw_pout(c, p), spa(0.495, 0.308))
    return P


def shared_parts():
    P = []

    def add(kind, name, fn, at, anchor=ANCHOR_CENTER):
        P.append((kind, name, fn, at, anchor, None))
    add("file", "img/Spa/yanbai.png", draw_whites, spa(0.49, 0.51))
    add("Spa", "Spa/morenyanzhu.png", lambda c: draw_pupils(c, PUPIL_COLOURS[0]), spa(0.492, 0.416))
    add("Spa", "Spa/morenyanjiemao.png", lambda c: draw_lashes(c, "#3a2430", 1), spa(0.488, 0.429))
    return P


def brows_default(c):
    draw_brows(c, "#5b3a2c", 1)


def render(part):
    kind, name, fn, at, anchor, size = part
    rgba = cut(record(fn), at, anchor, size)
    if kind == "file":
        return ("file", name, png_bytes(rgba))
    return ("frame", kind, name, rgba)


def _princess(p):
    out = [render(x) for x in parts(p)]
    out.append(("file", "img/luomo_%d.png" % p,
                png_bytes(cut(record(lambda c: draw_doll(c, p)), (0.5 * W, 0.11 * H), ANCHOR_BOTTOM))))
    return out


def _shared():
    out = [render(x) for x in shared_parts()]
    # default brows: the tweezers' zones are measured from the picture's width, so it is 400 wide
    rec = record(brows_default)
    out.append(("frame", "Spa", "Spa/morenmeimao.png", cut(rec, spa(0.49, 0.47), ANCHOR_CENTER, (400, 90))))
    return out


def jobs():
    return [(_princess, 1), (_princess, 2), (_princess, 3), (_shared,)]
