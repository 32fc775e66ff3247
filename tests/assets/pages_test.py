#!/usr/bin/python3
"""A sprite sheet cut in pages draws the same pixels: every frame, with the
ring of texels around it that a linear filter samples at its edge (the edge
texel again where a picture ends), is the same on its page as in the whole
sheet; each page stays near the page size, and a small sheet stays whole."""
import io
import os
import random
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "assetgen"))
sys.dont_write_bytecode = True

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from assetgen import atlas, pack  # noqa: E402


def ring(picture, x, y, w, h):
    """The frame and one texel around it, edges repeated where the picture ends."""
    H, W = picture.shape[:2]
    ys = np.clip(np.arange(y - 1, y + h + 1), 0, H - 1)
    xs = np.clip(np.arange(x - 1, x + w + 1), 0, W - 1)
    return picture[np.ix_(ys, xs)]


def frames_of(seed, count, largest):
    rng = random.Random(seed)
    out = {}
    for i in range(count):
        w, h = rng.randint(4, largest), rng.randint(4, largest)
        a = np.zeros((h, w, 4), np.uint8)
        a[..., 0], a[..., 1], a[..., 2], a[..., 3] = rng.randint(1, 255), i % 256, rng.randint(0, 255), 255
        a[0, :, 3] = a[-1, :, 3] = 128  # an edge unlike the inside, so a wrong neighbour shows
        out["f%03d.png" % i] = a
    return out


def parse(plist):
    import plistlib
    return plistlib.loads(plist)


class Pages(unittest.TestCase):
    def check(self, frames, page_pixels):
        saved = pack.PAGE_PIXELS
        pack.PAGE_PIXELS = page_pixels
        try:
            png, plist, sheet, places, pages = atlas.build("T.png", frames)
        finally:
            pack.PAGE_PIXELS = saved
        pl = parse(plist)
        pictures = [np.array(Image.open(io.BytesIO(png)).convert("RGBA"))]
        pictures += [np.array(Image.open(io.BytesIO(data)).convert("RGBA")) for _, data, _ in pages]
        self.assertEqual(list(pl["metadata"].get("pages", [])), [name for name, _, _ in pages])
        for name, fr in pl["frames"].items():
            x, y, w, h = [int(v) for v in fr["frame"].replace("{", "").replace("}", "").split(",")]
            sx, sy = places[name]
            page = pictures[fr.get("page", 0)]
            self.assertTrue(np.array_equal(ring(page, x, y, w, h), ring(sheet, sx, sy, w, h)), name)
        return pl, pictures

    def test_a_big_sheet_in_pages_draws_the_same_pixels(self):
        for seed in range(6):
            with self.subTest(seed=seed):
                frames = frames_of(seed, 60, 180)
                pl, pictures = self.check(frames, 60_000)
                self.assertGreater(len(pictures), 2, "a sheet many times the page size is cut")
                # Near the page size: no page past twice it, unless one frame alone is bigger.
                biggest = max(a.shape[0] * a.shape[1] for a in frames.values())
                for p in pictures:
                    self.assertLessEqual(p.shape[0] * p.shape[1], max(2 * 60_000, 2 * biggest))

    def test_a_small_sheet_stays_whole(self):
        pl, pictures = self.check(frames_of(1, 8, 40), 10 ** 7)
        self.assertEqual(len(pictures), 1)
        self.assertNotIn("pages", pl["metadata"])
        self.assertTrue(all("page" not in fr for fr in pl["frames"].values()))


if __name__ == "__main__":
    unittest.main()
