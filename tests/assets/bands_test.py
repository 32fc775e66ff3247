#!/usr/bin/python3
"""A big sprite sheet is stored as bands of rows that stack into exactly the
sheet again (so the game's texture, and every pixel drawn from it, is the
same); each band stays near the band size; a small sheet stays one file."""
import io
import os
import plistlib
import random
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "assetgen"))
sys.dont_write_bytecode = True

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from assetgen import atlas, pack  # noqa: E402


def frames_of(seed, count, largest):
    rng = random.Random(seed)
    out = {}
    for i in range(count):
        w, h = rng.randint(4, largest), rng.randint(4, largest)
        a = np.zeros((h, w, 4), np.uint8)
        a[..., 0], a[..., 1], a[..., 2], a[..., 3] = rng.randint(1, 255), i % 256, rng.randint(0, 255), 255
        out["f%03d.png" % i] = a
    return out


class Bands(unittest.TestCase):
    def build(self, frames, band_pixels):
        saved = pack.PAGE_PIXELS
        pack.PAGE_PIXELS = band_pixels
        try:
            return atlas.build("T.png", frames)
        finally:
            pack.PAGE_PIXELS = saved

    def test_a_big_sheets_bands_stack_into_the_sheet(self):
        for seed in range(4):
            with self.subTest(seed=seed):
                png, plist, sheet, places, further = self.build(frames_of(seed, 60, 180), 60_000)
                meta = plistlib.loads(plist)["metadata"]
                self.assertEqual(list(meta["bands"]), [name for name, _ in further])
                self.assertEqual(meta["size"], "{%d,%d}" % (sheet.shape[1], sheet.shape[0]), "the whole sheet's size")
                self.assertGreater(len(further), 2, "a sheet many times the band size is cut")
                with tempfile.TemporaryDirectory() as d:
                    open(os.path.join(d, "T.plist"), "wb").write(plist)
                    open(os.path.join(d, "T.png"), "wb").write(png)
                    for name, data in further:
                        open(os.path.join(d, name), "wb").write(data)
                    whole = np.array(atlas.open_sheet(d, "T.plist"))
                self.assertTrue(np.array_equal(whole, sheet))
                for data in [png] + [b for _, b in further]:
                    w, h = Image.open(io.BytesIO(data)).size
                    self.assertEqual(w, sheet.shape[1])
                    self.assertLessEqual(w * h, 60_000 + w)

    def test_a_small_sheet_stays_one_file(self):
        png, plist, sheet, places, further = self.build(frames_of(1, 8, 40), 10 ** 7)
        self.assertEqual(further, [])
        self.assertNotIn("bands", plistlib.loads(plist)["metadata"])
        self.assertTrue(np.array_equal(np.array(Image.open(io.BytesIO(png)).convert("RGBA")), sheet))


if __name__ == "__main__":
    unittest.main()
