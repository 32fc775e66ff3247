"""Contact sheets: every atlas on a checkerboard, and each princess rebuilt
from her generated parts at the places the scenes put them (spa, makeup and
dress-up), to check by eye that the parts land where they belong."""
import os
import re

import numpy as np
from PIL import Image, ImageDraw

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
                        tex = Image.open(os.path.join(root, "img", n[:-6] + ".png")).convert("RGBA")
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
            tex = Image.open(os.path.join(root, "img", n[:-6] + ".png")).convert("RGBA")
            bg = checker(tex.size)
            bg.alpha_composite(tex)
            bg.convert("RGB").save(os.path.join(dest, "atlas_%s.png" % n[:-6]))
    looks = [{20: 8, 30: 8}, {1: (2, 4), 2: 3, 3: 5, 4: 2, 5: 3, 6: 4, 7: 2, 8: 2, 9: 3, 10: 4, 20: 6, 30: 2},
             {1: (4, 2), 2: 6, 3: 7, 4: 5, 5: 6, 6: 7, 7: 5, 8: 5, 9: 6, 10: 7, 20: 8, 30: 4}]
    outfits = [{}, {"skirt": 3, "shoes": 2}, {"jacket": 4, "pants": 5, "shoes": 6}]
    for p in (1, 2, 3):
        sheet = Image.new("RGBA", (W * 6, H), (255, 255, 255, 255))
        sheet.paste(spa(tree, p), (0, 0))
        sheet.paste(spa(tree, p, closed=True, pout=True, hair="img/Spa/toufa_bang.png"), (W, 0))
        sheet.paste(makeup(tree, p), (2 * W, 0))
        sheet.paste(makeup(tree, p, looks[p - 1] or looks[1]), (3 * W, 0))
        sheet.paste(dressup(tree, p, looks[p - 1], outfits[p - 1]), (4 * W, 0))
        sheet.paste(dressup(tree, p, looks[(p) % 3], outfits[p % 3]), (5 * W, 0))
        sheet.convert("RGB").resize((W * 3, H // 2)).save(os.path.join(dest, "princess_%d.png" % p))
        for i, (name, img) in enumerate((("spa", spa(tree, p)), ("makeup", makeup(tree, p, looks[1])),
                                         ("dressup", dressup(tree, p, looks[1], outfits[1])))):
            img.convert("RGB").save(os.path.join(dest, "princess_%d_%s.png" % (p, name)))
