"""Scene backgrounds, the princess selection pictures, the home menu cards and
the promotion posters of the exit dialog."""
import math

import cairo
import numpy as np

from assetgen.canvas import (ANCHOR_BOTTOM, ANCHOR_CENTER, ANCHOR_TOP, col, cut, ellipse, from_rgba, heart, hexc,
                             jpg_bytes, lin, mix, picture, png_bytes, rad, record, rrect, shade, smooth, star, text)
import dressup_items as D
import hair
import makeup_items as MI
import princess as P
import words
from style import (CREAM, GOLD, GOLD_D, LILAC, LILAC_D, MINT, MINT_D, PINK, PINK_D, PLUM, SKY, SKY_D, WHITE, badge,
                   crown, panel, pill, sparkle, arrow_glyph)


def sparkles(ctx, w, h, n, seed, colour=WHITE, rmax=10, a=0.8):
    rng = np.random.RandomState(seed)
    for _ in range(n):
        sparkle(ctx, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(3, rmax), colour, a * rng.uniform(0.5, 1))


def wall(ctx, w, h, top, bottom):
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(lin(0, h, 0, 0, [(0, top), (1, bottom)]))
    ctx.fill()


def stripes(ctx, w, h, c, a, width=40):
    for x in range(0, int(w) + width, width * 2):
        ctx.rectangle(x, 0, width, h)
    col(ctx, c, a)
    ctx.fill()


def curtains(ctx, w, h, c):
    for s in (0, 1):
        x0 = 0 if s == 0 else w
        d = 1 if s == 0 else -1
        ctx.move_to(x0, h)
        ctx.line_to(x0 + d * 170, h)
        ctx.curve_to(x0 + d * 110, h * 0.7, x0 + d * 150, h * 0.45, x0 + d * 60, h * 0.3)
        ctx.curve_to(x0 + d * 40, h * 0.2, x0 + d * 70, h * 0.1, x0 + d * 90, 0)
        ctx.line_to(x0, 0)
        ctx.close_path()
        ctx.set_source(lin(x0, 0, x0 + d * 170, 0, [(0, shade(c, -0.2)), (0.6, c), (1, shade(c, 0.15))]))
        ctx.fill()
        for i in range(3):
            ctx.move_to(x0 + d * (30 + i * 40), h)
            ctx.curve_to(x0 + d * (20 + i * 30), h * 0.7, x0 + d * (40 + i * 25), h * 0.45, x0 + d * (20 + i * 12), h * 0.3)
            col(ctx, shade(c, -0.25), 0.5)
            ctx.set_line_width(4)
            ctx.stroke()
    ctx.rectangle(0, h - 70, w, 70)
    ctx.set_source(lin(0, h, 0, h - 70, [(0, shade(c, -0.15)), (1, c)]))
    ctx.fill()
    for x in range(0, int(w), 60):
        ctx.arc(x + 30, h - 70, 30, math.pi, 2 * math.pi)
        col(ctx, c)
        ctx.fill()
        ellipse(ctx, x + 30, h - 100, 6, 6)
        col(ctx, GOLD)
        ctx.fill()


def choose_bg():
    w, h = 720, 1280

    def draw(ctx):
        wall(ctx, w, h, "#fde7f1", "#f3d6f5")
        stripes(ctx, w, h, WHITE, 0.25)
        for x in (150, 360, 570):   # arched windows
            rrect(ctx, x - 80, 640, 160, 420, 80)
            ctx.set_source(lin(0, 1060, 0, 640, [(0, "#cfe9ff"), (1, "#fff4fb")]))
            ctx.fill_preserve()
            col(ctx, WHITE)
            ctx.set_line_width(10)
            ctx.stroke()
            ctx.move_to(x, 640)
            ctx.line_to(x, 1060)
            ctx.move_to(x - 80, 820)
            ctx.line_to(x + 80, 820)
            ctx.set_line_width(6)
            ctx.stroke()
        curtains(ctx, w, h, "#f49ac1")
        # the turntable the princesses stand on
        ellipse(ctx, 360, 60, 380, 110)
        ctx.set_source(lin(0, 170, 0, -50, [(0, "#fff6fb"), (1, "#f0b9d6")]))
        ctx.fill()
        ellipse(ctx, 360, 90, 350, 84)
        ctx.set_source(rad(360, 110, 40, 350, [(0, "#ffffff"), (1, "#fbd7e8")]))
        ctx.fill()
        for i in range(24):
            a = i * 2 * math.pi / 24
            ellipse(ctx, 360 + 340 * math.cos(a), 90 + 80 * math.sin(a), 6, 6)
            col(ctx, GOLD)
            ctx.fill()
        sparkles(ctx, w, h, 40, 1, WHITE)
    return picture(w, h, draw)


def room_bg():
    """The spa and makeup room: a lit mirror behind the princess."""
    w, h = 720, 1280

    def draw(ctx):
        wall(ctx, w, h, "#f6e9ff", "#e7f3ff")
        for y in range(0, h, 80):
            for x in range(0, w, 80):
                heart(ctx, x + (40 if (y // 80) % 2 else 0), y, 7)
                col(ctx, WHITE, 0.5)
                ctx.fill()
        ellipse(ctx, 360, 740, 330, 420)
        ctx.set_source(lin(0, 1160, 0, 320, [(0, "#ffe3b3"), (1, "#f6c27a")]))
        ctx.fill()
        ellipse(ctx, 360, 740, 300, 390)
        ctx.set_source(rad(300, 900, 40, 420, [(0, "#ffffff"), (1, "#dcecf7")]))
        ctx.fill()
        ctx.move_to(200, 1000)
        ctx.line_to(260, 1060)
        ctx.move_to(190, 940)
        ctx.line_to(300, 1050)
        col(ctx, WHITE, 0.8)
        ctx.set_line_width(10)
        ctx.stroke()
        for i in range(14):
            a = i * 2 * math.pi / 14
            x, y = 360 + 316 * math.cos(a), 740 + 406 * math.sin(a)
            ellipse(ctx, x, y, 14, 14)
            ctx.set_source(rad(x, y, 1, 14, [(0, "#ffffff"), (1, "#ffe27a")]))
            ctx.fill()
        # a shelf of bottles on the wall above the mirror, left of the middle:
        # clear of the back button, the side panel, the arrows and the bottom
        # bar of the spa and the makeup from 9:16 to 9:21 (3:4 crops the
        # room's top off)
        rrect(ctx, 222, 1170, 112, 10, 4)
        col(ctx, "#f2c58c")
        ctx.fill()
        for i, c in enumerate((PINK, MINT, LILAC, SKY)):
            rrect(ctx, 232 + i * 24, 1180, 20, 60 + (i % 2) * 20, 6)
            col(ctx, c)
            ctx.fill()
        sparkles(ctx, w, h, 30, 2, WHITE)
    return picture(w, h, draw)


def home_bg():
    # Shown unscaled and centred: 960 wide for 3:4 screens, 1680 tall for
    # 9:21 ones. The bands at the top and bottom are 60 points deeper than
    # they look on a 9:16 screen, which crops 200 points off each end.
    w, h = 960, 1680
    band = 180

    def draw(ctx):
        wall(ctx, w, h, "#ffeef6", "#e9f4ff")
        stripes(ctx, w, h, WHITE, 0.3, 48)
        ellipse(ctx, w / 2, 0, 620, 300)
        ctx.set_source(lin(0, 300, 0, 0, [(0, "#fbd3e6"), (1, "#f2a7c9")]))
        ctx.fill()
        for cx in (150, 810):
            cy = h - 270
            for i in range(5):
                heart(ctx, cx + (i - 2) * 40, cy + (i % 2) * 30, 16)
                col(ctx, [PINK, LILAC, SKY, MINT, GOLD][i], 0.8)
                ctx.fill()
        ctx.rectangle(0, h - band, w, band)
        ctx.set_source(lin(0, h, 0, h - band, [(0, "#f49ac1"), (1, "#fbc6dd")]))
        ctx.fill()
        for x in range(0, w, 60):
            ctx.arc(x + 30, h - band, 30, math.pi, 2 * math.pi)
            col(ctx, "#fbc6dd")
            ctx.fill()
        sparkles(ctx, w, h, 60, 3, WHITE, 12)
    return picture(w, h, draw)


def dressup_bg():
    w, h = 720, 1280

    def draw(ctx):
        wall(ctx, w, h, "#fff1f6", "#efe6ff")
        stripes(ctx, w, h, WHITE, 0.3)
        ctx.rectangle(0, 0, w, 200)
        ctx.set_source(lin(0, 200, 0, 0, [(0, "#f3d9c4"), (1, "#e8c2a4")]))
        ctx.fill()
        for i in range(8):
            ctx.move_to(i * 100, 0)
            ctx.line_to(i * 100 + 60, 200)
            col(ctx, "#d9aa88", 0.5)
            ctx.set_line_width(3)
            ctx.stroke()
        ellipse(ctx, 398, 180, 170, 36)   # a round rug for the doll
        ctx.set_source(rad(398, 180, 10, 170, [(0, "#ffd6e8"), (1, "#f49ac1")]))
        ctx.fill()
        for x0 in (30, 560):   # wardrobes on both sides
            rrect(ctx, x0, 260, 130, 900, 30)
            ctx.set_source(lin(x0, 0, x0 + 130, 0, [(0, "#fbe3ee"), (1, "#f5c7dc")]))
            ctx.fill_preserve()
            col(ctx, WHITE)
            ctx.set_line_width(8)
            ctx.stroke()
            for i in range(4):
                y = 380 + i * 200
                ctx.move_to(x0 + 20, y + 90)
                ctx.line_to(x0 + 110, y + 90)
                col(ctx, GOLD_D)
                ctx.set_line_width(5)
                ctx.stroke()
                for j, c in enumerate((PINK, SKY, LILAC)):
                    rrect(ctx, x0 + 22 + j * 30, y, 24, 86, 8)
                    col(ctx, c)
                    ctx.fill()
        crown(ctx, 398, 1180, 120, 70)
        sparkles(ctx, w, h, 30, 4, WHITE)
    return picture(w, h, draw)


def red_carpet_bg():
    w, h = 720, 1280

    def draw(ctx):
        wall(ctx, w, h, "#3b2a5a", "#6b3f7a")
        for x, a in ((120, 0.5), (600, 0.5), (360, 0.35)):   # spotlights
            ctx.move_to(x - 30, h)
            ctx.line_to(x + 30, h)
            ctx.line_to(x + 230, 100)
            ctx.line_to(x - 230, 100)
            ctx.close_path()
            ctx.set_source(lin(0, h, 0, 100, [(0, (1, 1, 0.9, a)), (1, (1, 1, 0.9, 0.0))]))
            ctx.fill()
        ctx.move_to(260, 520)
        ctx.line_to(460, 520)
        ctx.line_to(720, 0)
        ctx.line_to(0, 0)
        ctx.close_path()
        ctx.set_source(lin(0, 520, 0, 0, [(0, "#d9304f"), (1, "#a81a3a")]))
        ctx.fill()
        for x in (40, 680):   # rope posts
            rrect(ctx, x - 10, 140, 20, 160, 8)
            col(ctx, GOLD)
            ctx.fill()
            ellipse(ctx, x, 306, 16, 16)
            ctx.fill()
        rng = np.random.RandomState(8)
        for _ in range(24):   # camera flashes in the crowd
            x, y = rng.uniform(0, w), rng.uniform(560, 1000)
            sparkle(ctx, x, y, rng.uniform(8, 22), WHITE, 0.9)
        sparkles(ctx, w, h, 70, 5, "#fff2b0", 6)
    return picture(w, h, draw)


def side_panel():
    w, h = 251, 800

    def draw(ctx):
        rrect(ctx, 4, 4, w + 40, h - 8, 40)
        ctx.set_source(lin(0, h, 0, 0, [(0, "#fff6fb"), (1, "#fbe0ee")]))
        ctx.fill_preserve()
        col(ctx, PINK)
        ctx.set_line_width(8)
        ctx.stroke()
        rrect(ctx, 16, 16, w + 20, h - 32, 30)
        col(ctx, WHITE)
        ctx.set_line_width(3)
        ctx.set_dash([10, 8])
        ctx.stroke()
    return picture(w, h, draw)


# ---- selection and home pictures -----------------------------------------------------------

def paste(ctx, rgba, pos, anchor=(0.5, 0.5), scale=1.0):
    h, w = rgba.shape[:2]
    ctx.save()
    ctx.translate(pos[0], pos[1])
    ctx.scale(scale, -scale)
    ctx.set_source_surface(from_rgba(rgba), -anchor[0] * w, -(1 - anchor[1]) * h)
    ctx.paint()
    ctx.restore()


def tinted(rgba, hexcolour):
    c = np.array(hexc(hexcolour)[:3]) * 255
    out = rgba.copy()
    lum = (rgba[..., 0] * 0.299 + rgba[..., 1] * 0.587 + rgba[..., 2] * 0.114) / 255.0
    out[..., :3] = np.clip(c[None, None, :] * lum[..., None], 0, 255).astype(np.uint8)
    return out


def doll_picture(p, style, colour, dress, shoes, lips, brow="#6b4a3a", lash="#3a2430", pupil=1):
    """A princess in full, built from her parts as the dress-up scene stacks them."""
    def part(fn, at, anchor=ANCHOR_CENTER):
        return cut(record(fn), at, anchor)
    s = P.DOLL_SCALE
    layers = [
        (part(lambda c: P.draw_doll(c, p), (360, 140.8), ANCHOR_BOTTOM), (360, 140.8), ANCHOR_BOTTOM, 1.0),
        (part(P.draw_whites, P.spa(0.49, 0.51)), (396, 998.4), ANCHOR_CENTER, s),
        (part(lambda c: MI.pupils(c, pupil), P.mk(0.393, 0.42)), (396, 972.8), ANCHOR_CENTER, s),
        (part(lambda c: P.draw_face(c, p), P.spa(0.5, 0.45)), (398.16, 981.76), ANCHOR_CENTER, s),
        (tinted(part(lambda c: P.draw_brows(c, style=2, mask=True), P.mk(0.39, 0.482)), brow), (396, 992), ANCHOR_CENTER, s),
        (tinted(part(lambda c: P.draw_lashes(c, style=3, mask=True), P.mk(0.393, 0.429)), lash), (396, 975.4), ANCHOR_CENTER, s),
        (part(lambda c: MI.lipstick(c, lips), P.mk(0.395, 0.303)), (398.16, 938.2), ANCHOR_CENTER, s),
        (part(lambda c: MI.blusher(c, 1), P.mk(0.393, 0.372)), (397.4, 956.2), ANCHOR_CENTER, 0.232),
        (part(lambda c: D.shoes(c, shoes), D.SHOES_AT, ANCHOR_BOTTOM), D.SHOES_AT, ANCHOR_BOTTOM, 1.0),
        (part(lambda c: D.dress(c, dress), D.CLOTHES_AT, ANCHOR_TOP), D.CLOTHES_AT, ANCHOR_TOP, 1.0),
        (hair.colourise(part(hair.STYLES[style - 1], hair.STYLE_AT), hair.COLOURS[colour - 1]), (385.2, 967.68),
         ANCHOR_CENTER, s),
    ]
    x0, y0, x1, y1 = 240, 150, 560, 1090
    k = 0.84
    w, h = int((x1 - x0) * k), int((y1 - y0) * k) + 30

    def draw(ctx):
        ellipse(ctx, w / 2, 22, 90, 16)
        ctx.set_source_rgba(0.4, 0.2, 0.4, 0.18)
        ctx.fill()
        ctx.translate(0, 30)
        ctx.scale(k, k)
        ctx.translate(-x0 - (398 - (x0 + x1) / 2), -y0)
        for rgba, pos, anchor, sc in layers:
            paste(ctx, rgba, pos, anchor, sc)
        crown(ctx, 398, 1046, 44, 28)   # every princess wears her tiara on the turntable
    return picture(w, h, draw)


CHOOSE = {1: ("white", 8, 2, 1, 5, 3), 2: ("yellow", 3, 3, 2, 2, 2), 3: ("black", 4, 1, 6, 6, 5)}


def _choose(p):
    name, style, colour, dress, shoes, lips = CHOOSE[p]
    return [("file", "img/Choose/%s_race.png" % name, png_bytes(doll_picture(p, style, colour, dress, shoes, lips,
                                                                            pupil=p + 1)))]


def home_card(label, ring, art, font="DejaVu Sans"):
    w, h = 420, 420

    def draw(ctx):
        rrect(ctx, 14, 6, w - 28, h - 20, 60)
        col(ctx, "#5a2d55", 0.18)
        ctx.fill()
        rrect(ctx, 10, 16, w - 20, h - 26, 60)
        col(ctx, WHITE)
        ctx.fill()
        rrect(ctx, 24, 30, w - 48, h - 54, 48)
        ctx.set_source(lin(0, h, 0, 0, [(0, mix(ring, "#ffffff", 0.6)), (1, ring)]))
        ctx.fill()
        art(ctx, w / 2, h / 2 + 30)
        rrect(ctx, 60, 30, w - 120, 84, 42)
        ctx.set_source(lin(0, 114, 0, 30, [(0, shade(ring, -0.05)), (1, shade(ring, -0.25))]))
        ctx.fill()
        text(ctx, label, w / 2, 72, 46, WHITE, outline=shade(ring, -0.45), ow=6, font=font)
        for x, y in ((60, 370), (360, 360)):
            sparkle(ctx, x, y, 16, WHITE)
    return picture(w, h, draw)


def _spa_art(ctx, x, y):
    import spa_tools as T
    for i, n in enumerate((1, 6, 67)):
        t = T.tool(n)
        MI.fit(ctx, t, x - 100 + i * 100, y + (20 if i == 1 else 0), 130)
    for i in range(9):
        ellipse(ctx, x - 120 + i * 30, y - 70 + (i % 3) * 8, 12 + (i % 3) * 3, 12 + (i % 3) * 3)
        col(ctx, WHITE, 0.85)
        ctx.fill()


def _makeup_art(ctx, x, y):
    for i, n in enumerate((2, 5)):
        MI.fit(ctx, MI.lipstick_icon(n), x - 80 + i * 160, y + 10, 130)
    MI.fit(ctx, MI.blush_icon(3), x, y - 40, 120)


def _dressup_art(ctx, x, y):
    import dressup_items as DD
    rec = record(lambda c: DD.dress(c, 1))
    from assetgen.canvas import extents
    e = extents(rec)
    MI.fit(ctx, cut(rec, ((e[0] + e[2]) / 2, (e[1] + e[3]) / 2)), x - 60, y, 220)
    rec = record(lambda c: DD.shoes(c, 2))
    e = extents(rec)
    MI.fit(ctx, cut(rec, ((e[0] + e[2]) / 2, (e[1] + e[3]) / 2)), x + 90, y - 60, 100)
    crown(ctx, x + 90, y + 60, 90, 56)


def poster(i, lang="en"):
    w, h = 640, 760
    themes = {1: ("Cake Party", "#ffb6c9", "#ffe7a8"), 2: ("Pet Spa", "#a6e8cf", "#cfe9ff"),
              3: ("Nail Studio", "#c9b3f2", "#ffd6e8")}
    title, c1, c2 = themes[i]
    title, f = words.word(title, lang), words.font(lang)

    def draw(ctx):
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(lin(0, h, 0, 0, [(0, c1), (1, c2)]))
        ctx.fill()
        rng = np.random.RandomState(60 + i)
        for _ in range(30):
            heart(ctx, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(8, 20))
            col(ctx, WHITE, 0.35)
            ctx.fill()
        ellipse(ctx, w / 2, h / 2 - 20, 200, 200)
        col(ctx, WHITE, 0.85)
        ctx.fill()
        if i == 1:
            for k, c in enumerate(("#ffd6e8", "#fff3c4", "#ffb6c9")):
                rrect(ctx, w / 2 - 120 + k * 20, 230 + k * 70, 240 - k * 40, 70, 20)
                col(ctx, c)
                ctx.fill_preserve()
                col(ctx, PINK_D)
                ctx.set_line_width(4)
                ctx.stroke()
            heart(ctx, w / 2, 470, 24)
            col(ctx, "#e8506e")
            ctx.fill()
        elif i == 2:
            ellipse(ctx, w / 2, 340, 110, 95)
            col(ctx, "#f6d2a8")
            ctx.fill()
            for s in (-1, 1):
                ellipse(ctx, w / 2 + s * 90, 420, 34, 50, s * 0.5)
                col(ctx, "#d9a77a")
                ctx.fill()
                ellipse(ctx, w / 2 + s * 38, 360, 12, 14)
                col(ctx, "#3a2430")
                ctx.fill()
            ellipse(ctx, w / 2, 320, 16, 11)
            col(ctx, "#3a2430")
            ctx.fill()
        else:
            for k in range(5):
                rrect(ctx, w / 2 - 150 + k * 62, 250 + abs(k - 2) * -20 + 40, 48, 150, 24)
                col(ctx, ["#ff8fb8", "#b99cff", "#8fd0ff", "#8ff0c4", "#ffd36e"][k])
                ctx.fill()
        text(ctx, title, w / 2, 110, 72, WHITE, outline=PLUM, ow=10, font=f)
        rrect(ctx, w / 2 - 130, 600, 260, 80, 40)
        col(ctx, PINK_D)
        ctx.fill()
        text(ctx, words.word("FREE", lang), w / 2, 640, 44, WHITE, font=f)
        sparkles(ctx, w, h, 20, 70 + i, WHITE, 14)
    return picture(w, h, draw)


def _backgrounds():
    return [("file", "img/choose_beijing.png", png_bytes(choose_bg())),
            ("file", "img/beijing.png", png_bytes(room_bg())),
            ("file", "img/home_beijing.jpg", jpg_bytes(home_bg())),
            ("file", "img/dressup_beijing.png", png_bytes(dressup_bg())),
            ("file", "img/showpage_beijing.jpg", jpg_bytes(red_carpet_bg())),
            ("file", "img/renwujiemian.png", png_bytes(side_panel()))]


def _buttons():
    out = [("file", "img/Choose/choose_left.png",
            png_bytes(badge(130, "#ffc1dc", PINK_D, lambda c, x, y, r: arrow_glyph(c, x, y, r, WHITE, 1))))]
    for lang in words.LANGUAGES:   # pictures with words: one file per language
        f, at = words.font(lang), lambda path: words.in_language(path, lang)
        out.append(("file", at("img/Choose/kaishianniu.png"),
                    png_bytes(pill(320, 130, "#ffb3d1", PINK_D, words.word("Start", lang), 56, font=f))))
        out.append(("file", at("img/Choose/spa.png"), png_bytes(home_card(words.word("SPA", lang), "#9fd4f4", _spa_art, f))))
        out.append(("file", at("img/Choose/makeup.png"),
                    png_bytes(home_card(words.word("MAKEUP", lang), "#f7a8c8", _makeup_art, f))))
        out.append(("file", at("img/Choose/dressup.png"),
                    png_bytes(home_card(words.word("DRESS UP", lang), "#c9b3f2", _dressup_art, f))))
        for i in (1, 2, 3):
            out.append(("file", at("img/tuijian/AD_bg_0%d.jpg" % i), jpg_bytes(poster(i, lang))))
    return out


def jobs():
    return [(_backgrounds,), (_buttons,), (_choose, 1), (_choose, 2), (_choose, 3)]
