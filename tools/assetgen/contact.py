"""Contact sheets: every atlas on a checkerboard, and each princess rebuilt
from her generated parts at the places the scenes put them (spa, makeup and
dress-up), to check by eye that the parts land where they belong."""
import os
import re

import numpy as np
from PIL import Image, ImageDraw

from assetgen import atlas

W, H = 720, 1280


class Tree:
    """Looks names up like the game: a sprite frame first, then a file."""

    def __init__(self, root):
        self.root = root
        self.frames = {}
        for n in sorted(os.listdir(os.path.join(root, "img"))):
            if n.endswith(".plist") and os.path.exists(os.path.join(root, "img", n[:-6] + ".png")):
                txt = open(os.path.join(root, "img", n)).read()
                tex = None
                for m in re.finditer(r"<key>([^<]+)</key>\s*<dict>\s*<key>frame</key><string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}", txt):
                    if tex is None:
                        tex = atlas.open_sheet(os.path.join(root, "img"), n)  # a big sheet is in bands
                    x, y, w, h = map(int, m.groups()[1:])
                    self.frames[m.group(1)] = tex.crop((x, y, x + w, y + h))

    def get(self, name):
        if name in self.frames:
            return self.frames[name]
        p = os.path.join(self.root, name)
        if os.path.exists(p):
            return Image.open(p).convert("RGBA")
        return None


PALETTE = ["ffffff", "da9c9f", "96a5b3", "e1c5b8", "cc98be", "c8a292", "b37b62", "976262", "534d4d",
           "2a6881", "ab578a", "4668bf", "7e46a8", "881078", "a45e45", "7d3b3a", "484848"]


def tint(img, index):
    """What the colour-overlay shader makes of a neutral mask."""
    c = np.array([int(PALETTE[index][i:i + 2], 16) for i in (0, 2, 4)], np.float32)
    a = np.array(img).astype(np.float32)
    lum = (a[..., 0] * 0.299 + a[..., 1] * 0.587 + a[..., 2] * 0.114) / 255.0
    a[..., :3] = c[None, None, :] * lum[..., None]
    return Image.fromarray(a.astype(np.uint8))


def place(canvas, img, pos, anchor=(0.5, 0.5), scale=1.0, flip=False, opacity=1.0, colour=None):
    """Draws img with its anchor at pos (y up, canvas of the photo node)."""
    if img is None:
        return
    if colour is not None:
        img = tint(img, colour)
    if flip:
        img = img.transpose(Image.FLIP_LEFT_RIGHT)
    if scale != 1.0:
        img = img.resize((max(1, round(img.width * scale)), max(1, round(img.height * scale))), Image.LANCZOS)
    if opacity < 1.0:
        a = np.array(img)
        a[..., 3] = (a[..., 3] * opacity).astype(np.uint8)
        img = Image.fromarray(a)
    x = pos[0] - anchor[0] * img.width
    y_top = pos[1] + (1 - anchor[1]) * img.height
    layer = Image.new("RGBA", canvas.size)
    layer.paste(img, (int(round(x)), int(round(canvas.height - y_top))))
    canvas.alpha_composite(layer)


def pv(fx, fy):
    return (fx * W, fy * H)


def spa(tree, p, closed=False, pout=False, hair="img/Spa/toufa_zang.png"):
    c = Image.new("RGBA", (W, H), (250, 236, 244, 255))
    place(c, tree.get("img/Spa/shenzi_%d.png" % p), pv(0.495, -0.116), (0.5, 0))
    place(c, tree.get("img/Spa/yanbai.png"), pv(0.49, 0.51))
    place(c, tree.get("Spa/morenyanzhu.png"), pv(0.492, 0.416))
    place(c, tree.get("img/Spa/lian_%d.png" % p), pv(0.5, 0.45))
    if closed:
        place(c, tree.get("img/Spa/biyan_%d.png" % p), pv(0.495, 0.425))
    if pout:
        place(c, tree.get("img/Spa/shengqi_%d.png" % p), pv(0.495, 0.308))
    place(c, tree.get("img/Spa/mianmo_1.png"), pv(0.5, 0.45))
    place(c, tree.get("img/Spa/huanggua.png"), pv(0.5, 0.45))
    if not closed:
        place(c, tree.get("Spa/morenyanjiemao.png"), pv(0.488, 0.429))
    place(c, tree.get("Spa/heiyanquan.png"), pv(0.355, 0.4), flip=True)
    place(c, tree.get("Spa/heiyanquan.png"), pv(0.63, 0.4))
    for at in ((0.36, 0.35), (0.5, 0.43), (0.65, 0.32)):
        place(c, tree.get("Spa/fencidian_1.png"), pv(*at))
    place(c, tree.get("Spa/heitou.png"), pv(0.5, 0.365))
    place(c, tree.get("Spa/morenmeimao.png"), pv(0.49, 0.47))
    place(c, tree.get("img/Spa/zanglian.png"), pv(0.5, 0.45))
    g1, g2 = pv(0.6, 0.485), pv(0.4, 0.485)
    place(c, tree.get("Spa/zamao1.png"), g1)
    place(c, tree.get("Spa/zamao2.png"), (g1[0] + 50, g1[1]))
    place(c, tree.get("Spa/zamao1.png"), g2, flip=True)
    place(c, tree.get("Spa/zamao2.png"), (g2[0] - 60, g2[1]), flip=True)
    place(c, tree.get(hair), pv(0.505, 0.339))
    return c


def makeup(tree, p, sel=None):
    """sel: {category: picture number} of the looks to show fully applied."""
    sel = sel or {}
    c = Image.new("RGBA", (W, H), (250, 236, 244, 255))
    place(c, tree.get("img/Spa/shenzi_%d.png" % p), pv(0.39, -0.116), (0.5, 0))
    place(c, tree.get("img/Spa/yanbai.png"), pv(0.39, 0.505))
    place(c, tree.get("MakeUp/eyepupil/eyepupil_view/%d.png" % sel.get(4, 1)), pv(0.393, 0.42))
    place(c, tree.get("img/Spa/lian_%d.png" % p), pv(0.4, 0.45))
    place(c, tree.get("MakeUp/eyebrow/eyebrowView/%d.png" % sel.get(2, 1)), pv(0.39, 0.482), colour=sel.get(20, 1))
    place(c, tree.get("MakeUp/eyeshadow/eyeshadowstyle/%d.png" % sel.get(5, 0)), pv(0.392, 0.419))
    place(c, tree.get("MakeUp/lipstick/lipstick_view/%d.png" % sel.get(6, 1)), pv(0.395, 0.303))
    place(c, tree.get("MakeUp/blusher/blusher_view/%d.png" % sel.get(7, 0)), pv(0.393, 0.372))
    place(c, tree.get("MakeUp/eyelash/eyelashView/%d.png" % sel.get(3, 1)), pv(0.393, 0.429), colour=sel.get(30, 1) + 8)
    place(c, tree.get("MakeUp/necklace/necklace_view/%d.png" % sel.get(9, 0)), pv(0.395, 0.179))
    place(c, tree.get("MakeUp/tattoo/tattoo_veiw/%d.png" % sel.get(10, 0)), pv(0.393, 0.418))
    place(c, tree.get("img/MakeUp/hairStyle/hair_%d/%d.png" % sel.get(1, (1, 1))), pv(0.318, 0.401))
    place(c, tree.get("MakeUp/earrings/earrings_view/%d.png" % sel.get(8, 0)), pv(0.392, 0.291))
    return c


def dressup(tree, p, sel=None, clothes=None):
    sel = sel or {}
    clothes = clothes or {}
    s = 0.234
    c = Image.new("RGBA", (W, H), (240, 236, 250, 255))
    place(c, tree.get("img/luomo_%d.png" % p), pv(0.5, 0.11), (0.5, 0))
    place(c, tree.get("img/Spa/yanbai.png"), pv(0.55, 0.78), scale=s)
    place(c, tree.get("MakeUp/eyepupil/eyepupil_view/%d.png" % sel.get(4, 1)), pv(0.55, 0.76), scale=s)
    place(c, tree.get("img/Spa/lian_%d.png" % p), pv(0.553, 0.767), scale=s)
    place(c, tree.get("MakeUp/eyebrow/eyebrowView/%d.png" % sel.get(2, 1)), pv(0.55, 0.775), scale=s, colour=sel.get(20, 1))
    place(c, tree.get("MakeUp/eyeshadow/eyeshadowstyle/%d.png" % sel.get(5, 0)), pv(0.55, 0.76), scale=s)
    place(c, tree.get("MakeUp/eyelash/eyelashView/%d.png" % sel.get(3, 1)), pv(0.55, 0.762), scale=s, colour=sel.get(30, 1) + 8)
    place(c, tree.get("MakeUp/lipstick/lipstick_view/%d.png" % sel.get(6, 1)), pv(0.553, 0.733), scale=s)
    place(c, tree.get("MakeUp/blusher/blusher_view/%d.png" % sel.get(7, 0)), pv(0.552, 0.747), scale=0.232)
    if "shoes" in clothes:
        place(c, tree.get("img/Shoes/Shoes_%d.png" % clothes["shoes"]), pv(0.553, 0.138), (0.5, 0))
    if "skirt" in clothes:
        place(c, tree.get("img/Skirt/Skirt_%d.png" % clothes["skirt"]), pv(0.554, 0.745), (0.5, 1))
    else:
        place(c, tree.get("img/Pants/pants_%d.png" % clothes.get("pants", 0)), pv(0.554, 0.745), (0.5, 1))
        place(c, tree.get("img/Jacket/jacket_%d.png" % clothes.get("jacket", 0)), pv(0.554, 0.745), (0.5, 1))
    place(c, tree.get("img/MakeUp/hairStyle/hair_%d/%d.png" % sel.get(1, (1, 1))), pv(0.535, 0.756), scale=s)
    place(c, tree.get("MakeUp/earrings/earrings_view/%d.png" % sel.get(8, 0)), pv(0.552, 0.732), scale=s)
    place(c, tree.get("MakeUp/necklace/necklace_view/%d.png" % sel.get(9, 0)), pv(0.556, 0.706), scale=s)
    place(c, tree.get("MakeUp/tattoo/tattoo_veiw/%d.png" % sel.get(10, 0)), pv(0.552, 0.759), scale=s)
    return c


def checker(size, n=16):
    w, h = size
    yy, xx = np.mgrid[0:h, 0:w]
    v = np.where(((xx // n) + (yy // n)) % 2 == 0, 200, 150).astype(np.uint8)
    return Image.fromarray(np.stack([v, v, v, np.full_like(v, 255)], -1), "RGBA")


def write_all(dest, root, frames):
    os.makedirs(dest, exist_ok=True)
    tree = Tree(root)
    for n in sorted(os.listdir(os.path.join(root, "img"))):
        if n.endswith(".plist") and os.path.exists(os.path.join(root, "img", n[:-6] + ".png")):
            tex = atlas.open_sheet(os.path.join(root, "img"), n)
            bg = checker(tex.size)
            bg.alpha_composite(tex)
            bg.convert("RGB").save(os.path.join(dest, "atlas_%s.png" % n[:-6]))
    looks = [{20: 8, 30: 8}, {1: (2, 4), 2: 3, 3: 5, 4: 2, 5: 3, 6: 4, 7: 2, 8: 2, 9: 3, 10: 4, 20: 6, 30: 2},
             {1: (4, 2), 2: 6, 3: 7, 4: 5, 5: 6, 6: 7, 7: 5, 8: 5, 9: 6, 10: 7, 20: 8, 30: 4}]
    outfits = [{}, {"skirt": 3, "shoes": 2}, {"jacket": 4, "pants": 5, "shoes": 6}]
    write_scenes(dest, root)
    for p in (1, 2, 3):
        sheet = Image.new("RGBA", (W * 6, H), (255, 255, 255, 255))
        sheet.paste(spa(tree, p), (0, 0))
        sheet.paste(spa(tree, p, closed=True, pout=True, hair="img/Spa/toufa_bang.png"), (W, 0))
        sheet.paste(makeup(tree, p), (2 * W, 0))
        sheet.paste(makeup(tree, p, looks[p - 1] or looks[1]), (3 * W, 0))
        sheet.paste(dressup(tree, p, looks[p - 1], outfits[p - 1]), (4 * W, 0))
        sheet.paste(dressup(tree, p, looks[(p) % 3], outfits[p % 3]), (5 * W, 0))
        sheet.convert("RGB").resize((W * 3, H // 2)).save(os.path.join(dest, "princess_%d.png" % p))
        for i, (name, img) in enumerate((("spa", spa(tree, p)), ("treatments", spa_treatments(tree, p)), ("makeup", makeup(tree, p, looks[1])),
                                         ("dressup", dressup(tree, p, looks[1], outfits[1])))):
            img.convert("RGB").save(os.path.join(dest, "princess_%d_%s.png" % (p, name)))


def scene_choose(tree):
    c = Image.new("RGBA", (W, H), (255, 255, 255, 255))
    place(c, tree.get("img/choose_beijing.png"), pv(0.5, 0.5))
    place(c, tree.get("biaoti.png"), pv(0.5, 0.75))
    place(c, tree.get("img/Choose/black_race.png"), pv(0.24, -0.08), (0.5, 0))
    place(c, tree.get("img/Choose/yellow_race.png"), pv(0.76, -0.08), (0.5, 0))
    place(c, tree.get("img/Choose/white_race.png"), pv(0.5, 0.0), (0.5, 0))
    place(c, tree.get("img/Choose/choose_left.png"), pv(0.12, 0.18), flip=True)
    place(c, tree.get("img/Choose/choose_left.png"), pv(0.88, 0.18))
    place(c, tree.get("img/Choose/kaishianniu.png"), pv(0.5, 0.18))
    place(c, tree.get("other_icon/sound_1.png"), pv(0.906, 0.1))
    return c


def scene_home(tree):
    c = Image.new("RGBA", (W, H), (255, 255, 255, 255))
    place(c, tree.get("img/home_beijing.jpg"), pv(0.5, 0.5))
    place(c, tree.get("other_icon/fanhui.png"), pv(0.1, 0.9))
    place(c, tree.get("img/Choose/spa.png"), pv(0.5, 0.7), scale=0.7)
    place(c, tree.get("img/Choose/makeup.png"), pv(0.25, 0.37), scale=0.7)
    place(c, tree.get("img/Choose/dressup.png"), pv(0.75, 0.37), scale=0.7)
    return c


def scene_spa(tree, p):
    c = Image.new("RGBA", (W, H), (255, 255, 255, 255))
    place(c, tree.get("img/beijing.png"), pv(0.5, 0.5))
    portrait = spa(tree, p)
    a = np.array(portrait)
    a[..., 3] = np.where((a[..., :3] == [250, 236, 244]).all(-1), 0, 255)
    layer = Image.new("RGBA", (W, H))
    layer.paste(Image.fromarray(a), (0, -105))
    c.alpha_composite(layer)
    place(c, tree.get("img/dibutiao.png"), (W / 2, 0), (0.5, 0))
    y = 0.08 * H + 105
    for k, n in enumerate((1, 2, 3)):
        place(c, tree.get("Spa/%d_icon.png" % n), (0.2 * W + k * 0.3 * W, y))
    place(c, tree.get("Spa/xuzhuang.png"), (0.2 * W - 75 + 0.6 * 150, y))
    place(c, tree.get("other_icon/fanhui.png"), pv(0.1, 0.9))
    place(c, tree.get("other_icon/xiayixiang.png"), (0.9 * W, 0.18 * H + 105), flip=True)
    return c


def write_scenes(dest, root):
    tree = Tree(root)
    row = Image.new("RGB", (W * 4, H), "white")
    row.paste(scene_choose(tree).convert("RGB"), (0, 0))
    row.paste(scene_home(tree).convert("RGB"), (W, 0))
    shot = scene_spa(tree, 2)
    row.paste(shot.convert("RGB"), (2 * W, 0))
    row.paste(scene_score(tree, shot).convert("RGB"), (3 * W, 0))
    row.resize((W * 2, H // 2)).save(os.path.join(dest, "scenes.png"))
    grid = Image.new("RGB", (W * 4, H * 2), "white")
    for i in range(8):
        img = makeup(tree, 1 + i % 3, {1: (i + 1, i + 1), 2: i + 1, 3: i + 1, 4: i + 1, 5: i, 6: i + 1, 7: i,
                                        8: i, 9: i, 10: i, 20: i + 1, 30: i + 1})
        grid.paste(img.convert("RGB"), ((i % 4) * W, (i // 4) * H))
    grid.resize((W * 2, H)).save(os.path.join(dest, "looks.png"))
    row = Image.new("RGB", (W * 3, H), "white")
    row.paste(scene_makeup(tree, 3).convert("RGB"), (0, 0))
    row.paste(scene_dressup(tree, 1).convert("RGB"), (W, 0))
    row.paste(scene_dressup(tree, 2).convert("RGB"), (2 * W, 0))
    row.resize((W * 3 // 2, H // 2)).save(os.path.join(dest, "scenes2.png"))


def scene_score(tree, shot):
    """The score view: the snapshot seen through the clip shape, the frame over it."""
    c = Image.new("RGBA", (W, H), (60, 40, 70, 255))
    frame = tree.get("Photo/paizhaodi.png")
    fw, fh = frame.size
    cw, ch = fw * 0.6723, fh * 0.5994
    cx, cy = 0.5 * W, 0.54 * H
    photo = Image.new("RGBA", (W, H))
    place(photo, shot, (0.5 * W, 0.56 * H), scale=(538.0 / W) * 0.81)
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).rectangle([cx - cw / 2, H - (cy + ch / 2), cx + cw / 2, H - (cy - ch / 2)], fill=255)
    c.paste(photo, (0, 0), Image.composite(photo, Image.new("RGBA", (W, H)), mask).split()[3])
    fr = frame.copy()
    btn = tree.get("Photo/baocun.png")
    layer = Image.new("RGBA", fr.size)
    layer.paste(btn, (int(fw * 0.5 - btn.width / 2), int(fh - fh * 0.09 - btn.height / 2)))
    fr.alpha_composite(layer)
    place(c, fr, (0.5 * W, 0.5 * H), scale=0.8)
    return c


def spa_treatments(tree, p):
    """The spa face mid-treatment: eyes closed under cucumber slices, a patch on
    one eye bag, the nose strip on, one spot powdered, the steam puff."""
    c = spa(tree, p, closed=True, hair="img/Spa/toufa_bang.png")
    place(c, tree.get("Spa/huangua.png"), pv(0.36, 0.425))
    place(c, tree.get("Spa/huangguahuangbian.png"), pv(0.63, 0.425))
    place(c, tree.get("Spa/14.png"), (pv(0.63, 0.4)[0], pv(0.63, 0.4)[1] - 10))
    place(c, tree.get("Spa/12.png"), pv(0.5, 0.365))
    place(c, tree.get("Spa/fencidian.png"), pv(0.36, 0.35))
    place(c, tree.get("img/Spa/mianmo.png"), pv(0.5, 0.45), opacity=0.5)
    place(c, tree.get("img/Spa/yanqi.png"), (420, 420), opacity=0.6)
    return c


def _transparent_bg(img, rgb):
    a = np.array(img)
    a[..., 3] = np.where((a[..., :3] == rgb).all(-1), 0, a[..., 3])
    return Image.fromarray(a)


def scene_makeup(tree, p):
    c = Image.new("RGBA", (W, H), (255, 255, 255, 255))
    place(c, tree.get("img/beijing.png"), pv(0.5, 0.5))
    layer = Image.new("RGBA", (W, H))
    layer.paste(_transparent_bg(makeup(tree, p, {20: 3, 30: 1}), [250, 236, 244]), (0, -105))
    c.alpha_composite(layer)
    place(c, tree.get("img/dibutiao.png"), (W / 2, 0), (0.5, 0))
    panel = tree.get("img/renwujiemian.png")
    place(c, panel, (W - 25, 0.54 * H + 105))
    for i in range(4):
        y = 0.54 * H + 105 + (0.505 - 0.5) * 800 + 710 / 2 - 78 - i * 156
        x = W - 25 - 251 / 2 + 0.29 * 251
        place(c, tree.get("MakeUp/mk_icon_di.png"), (x, y))
        place(c, tree.get("hairStyle/hairstyle_icon/%d.png" % (i + 1)), (x, y))
    place(c, tree.get("MakeUp/select_kuang.png"), (W - 25 - 251 / 2 + 0.29 * 251, 0.54 * H + 105 + 355 - 78))
    for i in range(4):
        place(c, tree.get("hairStyle/haircolor_icon/%d.png" % (i + 1)), (0.217 * W * (i + 0.5), 0.1 * H + 105 - 0.04 * H),
              scale=1.3 if i == 0 else 1.0)
    place(c, tree.get("other_icon/fanhui.png"), pv(0.1, 0.9))
    place(c, tree.get("other_icon/xiayixiang.png"), (0.9 * W, 0.18 * H + 105), flip=True)
    return c


def scene_dressup(tree, p):
    c = Image.new("RGBA", (W, H), (255, 255, 255, 255))
    place(c, tree.get("img/dressup_beijing.png"), pv(0.5, 0.5))
    c.alpha_composite(_transparent_bg(dressup(tree, p, {1: (8, 2), 9: 2, 8: 3}, {"skirt": 1, "shoes": 5}),
                                      [240, 236, 250]))
    place(c, tree.get("img/renwujiemian.png"), (W - 25, H / 2))
    for i in range(4):
        x = W - 25 - 251 / 2 + 0.3 * 251
        y = H / 2 + 770 / 2 - 78 - i * 156
        place(c, tree.get("dress_up_icon/icon_di.png"), (x, y))
        place(c, tree.get("dress_up_icon/skirt_icon/%d.png" % (i + 1)), (x, y))
    for i in range(8):
        y = 0.775 * H - i * 0.08 * H
        place(c, tree.get("DressUp/dressup_%d.png" % (i + 1)), (0.1 * W, y))
        if i == 2:
            place(c, tree.get("DressUp/dressup_select_%d.png" % (i + 1)), (0.1 * W, y))
    place(c, tree.get("other_icon/fanhui.png"), pv(0.1, 0.9))
    place(c, tree.get("show_next.png"), pv(0.9, 0.9), scale=0.7)
    return c
