#!/usr/bin/python3
"""The desktop icon: the first princess's portrait, as the makeup scene shows
her, on the salon's pink with the crown of the game's logo, in the sizes of the
hicolor icon theme.

    icons.py --assets build/assets --out DIR --name ID

reads the generated resource tree (run after generate.py) and writes
DIR/<N>x<N>/apps/ID.png for N in 48, 64, 128, 256 and 512. Nothing is drawn
here that the game does not draw: the portrait is rebuilt from the game's
parts (contact.py), the crown cut from its logo.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True
import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import contact  # noqa: E402

SIZES = (48, 64, 128, 256, 512)
BIG = 1024                      # drawn once at this size, then scaled down
FACE_BOX = (8, 380, 568, 940)   # the head and shoulders in the makeup portrait (pixels, top-left origin)
CROWN_BOX = (186, 22, 334, 124) # the crown of logo.png
TOP, BOTTOM = (255, 226, 239), (244, 160, 196)   # the salon's pinks, top to bottom


def rounded_mask(size, radius):
    m = Image.new("L", (size, size), 0)
    ImageDraw.Draw(m).rounded_rectangle((0, 0, size - 1, size - 1), radius, fill=255)
    return m


def background(size):
    t = np.linspace(0.0, 1.0, size)[:, None, None]
    rows = (np.array(TOP)[None, None, :] * (1 - t) + np.array(BOTTOM)[None, None, :] * t).astype(np.uint8)
    rgb = np.repeat(rows, size, axis=1)
    alpha = np.full((size, size, 1), 255, np.uint8)
    return Image.fromarray(np.concatenate([rgb, alpha], axis=2), "RGBA")


def draw(tree):
    portrait = contact.makeup(tree, 1)
    # The portrait's own backdrop becomes transparent, so the icon's pink shows round the hair.
    a = np.array(portrait)
    backdrop = np.all(a[..., :3] == (250, 236, 244), axis=2)
    a[backdrop, 3] = 0
    face = Image.fromarray(a).crop(FACE_BOX)
    icon = background(BIG)
    margin = BIG // 16
    face = face.resize((BIG - 2 * margin, BIG - 2 * margin), Image.LANCZOS)
    icon.alpha_composite(face, (margin, BIG - face.height))
    logo = tree.get("logo.png")
    if logo is not None:
        crown = logo.crop(CROWN_BOX)
        # The logo's pink round the crown goes, from the box's edges inwards.
        for x, y in ((0, 0), (crown.width - 1, 0), (0, crown.height - 1), (crown.width - 1, crown.height - 1),
                     (crown.width // 2, crown.height - 1)):
            ImageDraw.floodfill(crown, (x, y), (0, 0, 0, 0), thresh=60)
        w = BIG * 3 // 10
        crown = crown.resize((w, w * crown.height // crown.width), Image.LANCZOS)
        icon.alpha_composite(crown, ((BIG - w) // 2, BIG // 40))
    out = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    out.paste(icon, (0, 0), rounded_mask(BIG, BIG * 9 // 50))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--name", required=True)
    a = ap.parse_args()
    big = draw(contact.Tree(os.path.abspath(a.assets)))
    for n in SIZES:
        d = os.path.join(a.out, "%dx%d" % (n, n), "apps")
        os.makedirs(d, exist_ok=True)
        path = os.path.join(d, a.name + ".png")
        big.resize((n, n), Image.LANCZOS).save(path + ".tmp", "PNG", optimize=True)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
