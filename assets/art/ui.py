"""Buttons, icons, dialogs, the photo frame, the logo and the title."""
import math

import cairo

from assetgen.canvas import col, ellipse, lin, picture, rad, rrect, shade, star, text, heart, png_bytes, jpg_bytes
import style
import words
from style import (PINK, PINK_D, LILAC, LILAC_D, MINT, MINT_D, SKY, SKY_D, GOLD, GOLD_D, CREAM, PLUM, WHITE,
                   PEACH, badge, pill, panel, arrow_glyph, sparkle, crown)


def _note(ctx, cx, cy, r, crossed=False):
    col(ctx, WHITE)
    ellipse(ctx, cx - r * 0.28, cy - r * 0.35, r * 0.2, r * 0.15, -0.4)
    ctx.fill()
    ellipse(ctx, cx + r * 0.3, cy - r * 0.22, r * 0.2, r * 0.15, -0.4)
    ctx.fill()
    ctx.set_line_width(r * 0.09)
    ctx.move_to(cx - r * 0.1, cy - r * 0.33)
    ctx.line_to(cx - r * 0.1, cy + r * 0.45)
    ctx.line_to(cx + r * 0.48, cy + r * 0.58)
    ctx.line_to(cx + r * 0.48, cy - r * 0.2)
    ctx.stroke()
    ctx.move_to(cx - r * 0.1, cy + r * 0.3)
    ctx.line_to(cx + r * 0.48, cy + r * 0.43)
    ctx.stroke()
    if crossed:
        ctx.set_line_width(r * 0.14)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        col(ctx, "#ff5c7a")
        ctx.move_to(cx - r * 0.6, cy + r * 0.6)
        ctx.line_to(cx + r * 0.6, cy - r * 0.6)
        ctx.stroke()


def _gift(ctx, cx, cy, r):
    col(ctx, WHITE)
    rrect(ctx, cx - r * 0.5, cy - r * 0.55, r, r * 0.75, r * 0.08)
    ctx.fill()
    rrect(ctx, cx - r * 0.6, cy + r * 0.1, r * 1.2, r * 0.3, r * 0.08)
    ctx.fill()
    col(ctx, PINK_D)
    ctx.rectangle(cx - r * 0.09, cy - r * 0.55, r * 0.18, r * 0.95)
    ctx.fill()
    col(ctx, WHITE)
    for s in (-1, 1):
        ellipse(ctx, cx + s * r * 0.22, cy + r * 0.55, r * 0.24, r * 0.14, s * 0.5)
        ctx.set_line_width(r * 0.1)
        ctx.stroke()


def _house(ctx, cx, cy, r):
    col(ctx, WHITE)
    ctx.move_to(cx - r * 0.62, cy + r * 0.02)
    ctx.line_to(cx, cy + r * 0.6)
    ctx.line_to(cx + r * 0.62, cy + r * 0.02)
    ctx.close_path()
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(r * 0.12)
    ctx.stroke_preserve()
    ctx.fill()
    rrect(ctx, cx - r * 0.42, cy - r * 0.55, r * 0.84, r * 0.62, r * 0.06)
    ctx.fill()
    col(ctx, SKY_D)
    rrect(ctx, cx - r * 0.12, cy - r * 0.55, r * 0.24, r * 0.38, r * 0.1)
    ctx.fill()
    heart(ctx, cx, cy + r * 0.2, r * 0.12)
    col(ctx, PINK)
    ctx.fill()


def _back(ctx, cx, cy, r):
    col(ctx, WHITE)
    ctx.set_line_width(r * 0.2)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.arc_negative(cx + r * 0.05, cy - r * 0.05, r * 0.42, math.pi * 0.5, -math.pi * 0.6)
    ctx.stroke()
    ctx.move_to(cx - r * 0.55, cy + r * 0.37)
    ctx.line_to(cx + r * 0.05, cy + r * 0.72)
    ctx.line_to(cx + r * 0.05, cy + r * 0.02)
    ctx.close_path()
    ctx.fill()


def _star_glyph(ctx, cx, cy, r):
    star(ctx, cx, cy - r * 0.04, r * 0.62, r * 0.28)
    col(ctx, "#fff4b0")
    ctx.fill_preserve()
    col(ctx, WHITE)
    ctx.set_line_width(r * 0.08)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def _camera(ctx, cx, cy, r):
    col(ctx, WHITE)
    rrect(ctx, cx - r * 0.62, cy - r * 0.42, r * 1.24, r * 0.82, r * 0.16)
    ctx.fill()
    rrect(ctx, cx - r * 0.25, cy + r * 0.3, r * 0.5, r * 0.22, r * 0.06)
    ctx.fill()
    ellipse(ctx, cx, cy - r * 0.02, r * 0.3, r * 0.3)
    col(ctx, LILAC_D)
    ctx.fill()
    ellipse(ctx, cx, cy - r * 0.02, r * 0.18, r * 0.18)
    col(ctx, SKY)
    ctx.fill()
    ellipse(ctx, cx - r * 0.06, cy + r * 0.05, r * 0.06, r * 0.06)
    col(ctx, WHITE)
    ctx.fill()
    ellipse(ctx, cx + r * 0.42, cy + r * 0.22, r * 0.07, r * 0.07)
    col(ctx, PINK)
    ctx.fill()


def _sound(on):
    return badge(110, PINK, PINK_D, lambda c, x, y, r: _note(c, x, y, r, not on))


def other_icon():
    f = {
        "other_icon/sound_1.png": _sound(True),
        "other_icon/sound_2.png": badge(110, "#d9cbe8", "#a898bd", lambda c, x, y, r: _note(c, x, y, r, True)),
        "other_icon/tuijian.png": badge(120, GOLD, "#f59e5b", _gift),
        "other_icon/fanhui.png": badge(110, SKY, SKY_D, _back),
        "other_icon/xiayixiang.png": badge(120, MINT, MINT_D, lambda c, x, y, r: arrow_glyph(c, x, y, r, WHITE, -1)),
        "other_icon/zhuye.png": badge(110, LILAC, LILAC_D, _house),
        "other_icon/pingfen.png": badge(110, GOLD, GOLD_D, _star_glyph),
    }
    return [("frame", "other_icon", k, v) for k, v in f.items()]


# ---- photo ---------------------------------------------------------------------------

# The score view shows the snapshot through the clip shape (this picture at
# scale 0.6723 x 0.5994, 0.04 of the 1280-point design height above the frame's centre) and lays
# the frame (same picture, scale 0.8) over it.  The window is therefore cut
# where the clip rectangle falls: 0.840 x 0.749 of the picture, 64 px above
# its centre.
FRAME_W, FRAME_H = 640, 1100
WIN_W = int(round(FRAME_W * 0.6723 / 0.8))
WIN_H = int(round(FRAME_H * 0.5994 / 0.8))
WIN_CY = FRAME_H / 2 + 0.04 * 1280 / 0.8


def photo_frame():
    W, H = FRAME_W, FRAME_H

    def draw(ctx):
        x0, y0 = (W - WIN_W) / 2, WIN_CY - WIN_H / 2
        rrect(ctx, 4, 4, W - 8, H - 8, 46)
        ctx.set_source(lin(0, H, 0, 0, [(0, "#ffe3ef"), (1, "#f6c3dc")]))
        ctx.fill()
        rrect(ctx, 16, 16, W - 32, H - 32, 36)
        col(ctx, WHITE)
        ctx.set_line_width(5)
        ctx.stroke()
        rng = [(60, 80), (580, 90), (120, 1040), (520, 1050), (320, 60), (40, 560), (600, 620)]
        for i, (x, y) in enumerate(rng):
            heart(ctx, x, y, 16 + 4 * (i % 3))
            col(ctx, [PINK, LILAC, SKY][i % 3])
            ctx.fill()
        # the window, with a white mat around it
        rrect(ctx, x0 - 10, y0 - 10, WIN_W + 20, WIN_H + 20, 18)
        col(ctx, WHITE)
        ctx.fill()
        ctx.set_operator(cairo.OPERATOR_CLEAR)
        ctx.rectangle(x0, y0, WIN_W, WIN_H)
        ctx.fill()
        ctx.set_operator(cairo.OPERATOR_OVER)
        crown(ctx, W / 2, H - 40, 90, 56)
        for x in (150, 490):
            sparkle(ctx, x, H - 40, 18, GOLD)
    return picture(W, H, draw)


def photo():
    out = [("frame", "Photo", "Photo/photo_icon.png", badge(150, PINK, PINK_D, _camera)),
           ("frame", "Photo", "Photo/paizhaodi.png", photo_frame())]
    for lang in words.LANGUAGES:   # words: a file per language, found through its folder
        save_btn = pill(260, 96, MINT, MINT_D, words.word("Save", lang), 38, font=words.font(lang))
        out.append(("file", words.in_language("Photo/baocun.png", lang), png_bytes(save_btn)))
    return out


# ---- promotion pop-up, exit dialog, rate prompt ---------------------------------------

def ad_pieces():
    W, H = 720, 760
    bg = _over(panel(W, H, CREAM, PINK, 56), _ad_slots)

    def close_draw(ctx):
        ellipse(ctx, 36, 36, 32, 32)
        col(ctx, WHITE)
        ctx.fill()
        ellipse(ctx, 36, 36, 26, 26)
        col(ctx, "#ff7e9d")
        ctx.fill()
        ctx.set_line_width(8)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        col(ctx, WHITE)
        for s in (1, -1):
            ctx.move_to(36 - 11, 36 - 11 * s)
            ctx.line_to(36 + 11, 36 + 11 * s)
            ctx.stroke()
    close = picture(72, 72, close_draw)
    ad_btn = pill(300, 110, PINK, PINK_D)

    def tick(ctx):
        ctx.set_line_width(9)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        col(ctx, PINK_D)
        ctx.move_to(10, 26)
        ctx.line_to(24, 12)
        ctx.line_to(48, 44)
        ctx.stroke()
    select = picture(56, 56, tick)
    pieces = {"ad_bg.png": bg, "ad_closeBtn.png": close, "AD_btn.png": ad_btn, "select.png": select}
    out = []
    for k, v in pieces.items():
        out.append(("frame", "Dialog", k, v))
        out.append(("file", k, png_bytes(v)))
    # Pictures with words are files only, one per language: a sprite frame
    # would be found before the language folder's file.
    for lang in words.LANGUAGES:
        f = words.font(lang)
        worded = {
            "ad_title.png": pill(420, 110, GOLD, "#f59e5b", words.word("More Games", lang), 44, font=f),
            "ad_install.png": pill(340, 110, MINT, MINT_D, words.word("Install", lang), 44, font=f),
            "ad_tc.png": picture(200, 60, lambda c: text(c, words.word("Quit", lang), 100, 30, 40, WHITE, font=f,
                                                         outline=PINK_D, ow=5)),
            "ad_zw.png": picture(200, 60, lambda c: text(c, words.word("Play", lang), 100, 30, 40, WHITE, font=f,
                                                         outline=PINK_D, ow=5)),
            # The prompt puts Later and Rate at 0.32 and 0.68 of its width and
            # 0.18 of its height: at this size they stand 20 points apart, their
            # feet 10 points above the dashed inner border (32 points in), the
            # tick above them.
            "gave_1.png": _over(panel(RW, RH, CREAM, LILAC, 44), lambda c: _rate_deco(c, RW, RH, lang)),
            "gave_2.png": pill(210, 88, GOLD, "#f59e5b", words.word("Rate", lang), 36, font=f),
            "later.png": pill(210, 88, LILAC, LILAC_D, words.word("Later", lang), 36, font=f),
        }
        for k, v in worded.items():
            out.append(("file", words.in_language(k, lang), png_bytes(v)))
    return out


RW, RH = 640, 480   # the rate prompt


def _over(rgba, draw):
    from assetgen.canvas import from_rgba, to_rgba
    s = from_rgba(rgba)
    ctx = cairo.Context(s)
    ctx.translate(0, rgba.shape[0])
    ctx.scale(1, -1)
    draw(ctx)
    return to_rgba(s)


def _ad_slots(ctx):
    """Where the pop-up puts the game's icon (187.5, 410) and its name (515, 420)."""
    rrect(ctx, 187.5 - 135, 410 - 135, 270, 270, 40)
    col(ctx, WHITE)
    ctx.fill_preserve()
    col(ctx, PINK, 0.8)
    ctx.set_line_width(5)
    ctx.set_dash([14, 10])
    ctx.stroke()
    ctx.set_dash([])
    rrect(ctx, 515 - 180, 420 - 70, 360, 140, 30)
    col(ctx, LILAC_D, 0.9)   # the name is written in white
    ctx.fill()
    for x in (420, 515, 610):
        style.sparkle(ctx, x, 300, 10, GOLD)


def _rate_deco(ctx, W, H, lang):
    f = words.font(lang)
    text(ctx, words.word("Do you like the game?", lang), W / 2, H * 0.78, 34, PLUM, bold=True, font=f)
    for i in range(5):
        star(ctx, W / 2 + (i - 2) * 64, H * 0.56, 28, 13)
        col(ctx, GOLD)
        ctx.fill_preserve()
        col(ctx, GOLD_D)
        ctx.set_line_width(3)
        ctx.stroke()
    # the 'do not ask again' box; the tick (select.png) sits at (0.11, 0.33)
    rrect(ctx, W * 0.11 - 22, H * 0.33 - 22, 44, 44, 8)
    col(ctx, WHITE)
    ctx.fill_preserve()
    col(ctx, LILAC_D)
    ctx.set_line_width(4)
    ctx.stroke()
    label = words.word("Don't ask again", lang)
    ctx.save()   # set just right of the box, whatever its length
    ctx.select_font_face(f, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(26)
    width = ctx.text_extents(label)[2]
    ctx.restore()
    text(ctx, label, W * 0.11 + 22 + 16 + width / 2, H * 0.33, 26, PLUM, bold=False, font=f)


# ---- logo, title, next button ----------------------------------------------------------

def logo(lang):
    W, H = 520, 360
    f = words.font(lang)

    def draw(ctx):
        ellipse(ctx, W / 2, H / 2 - 10, 230, 150)
        ctx.set_source(rad(W / 2, H / 2, 20, 230, [(0, "#fff0f7"), (1, "#ffd6e8")]))
        ctx.fill()
        crown(ctx, W / 2, H - 78, 120, 78)
        text(ctx, words.word("Princess", lang), W / 2, H / 2 + 8, 74, PINK_D, outline=WHITE, ow=10, font=f)
        text(ctx, words.word("Beauty Salon", lang), W / 2, H / 2 - 62, 50, LILAC_D, outline=WHITE, ow=8, font=f)
        for x, y, r in ((70, 250, 20), (450, 260, 16), (90, 70, 14), (440, 80, 22)):
            sparkle(ctx, x, y, r, GOLD)
    return picture(W, H, draw)


def title(lang):
    W, H = 640, 300

    def draw(ctx):
        rrect(ctx, 40, 40, W - 80, 150, 75)
        ctx.set_source(lin(0, 190, 0, 40, [(0, "#ffb3d1"), (1, PINK_D)]))
        ctx.fill_preserve()
        col(ctx, WHITE)
        ctx.set_line_width(8)
        ctx.stroke()
        crown(ctx, W / 2, 228, 110, 70)
        text(ctx, words.word("Choose Your Princess", lang), W / 2, 116, 44, WHITE, outline=PINK_D, ow=8,
             font=words.font(lang))
        for x, y, r in ((40, 230, 22), (600, 236, 18), (580, 30, 14), (70, 26, 12)):
            sparkle(ctx, x, y, r, GOLD)
    return picture(W, H, draw)


def next_button():
    return badge(170, PINK, PINK_D, lambda c, x, y, r: arrow_glyph(c, x, y, r, WHITE, 1))


def loose():
    out = [("file", "show_next.png", png_bytes(next_button()))]
    for lang in words.LANGUAGES:
        out += [("file", words.in_language("logo.png", lang), png_bytes(logo(lang))),
                ("file", words.in_language("biaoti.png", lang), png_bytes(title(lang)))]
    return out


def jobs():
    return [(other_icon,), (photo,), (ad_pieces,), (loose,)]
