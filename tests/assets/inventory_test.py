#!/usr/bin/python3
"""Every picture, sheet frame, sound, shader and font the game names exists in
the generated resource tree, and each is a sound file of its kind.

    inventory_test.py --assets build/assets --lists assets/inventory
"""
import argparse
import itertools
import os
import plistlib
import re
import subprocess
import sys
import tempfile
import unittest
import wave

from PIL import Image

MAX_SHEET = 2048

# (file, shortest, longest) in seconds; loops must be long enough to loop.
SOUNDS = [
    ("music/bgm.mp3", 30.0, 120.0),
    ("music/click.wav", 0.02, 1.0),
    ("music/select.wav", 0.05, 1.5),
    ("music/finish.wav", 0.2, 3.0),
    ("music/photo.wav", 0.1, 1.5),
    ("music/paomo.mp3", 0.5, 10.0),
    ("music/shui.mp3", 0.5, 10.0),
    ("music/chuifengji.wav", 0.5, 10.0),
    ("music/pay.mp3", 0.3, 4.0),
]

ARGS = None


def expand(pattern):
    """Shell-like braces: a{1..3}b{x,y} -> a1bx, a1by, ..."""
    parts = re.split(r"(\{[^}]*\})", pattern)
    choices = []
    for part in parts:
        if part.startswith("{") and part.endswith("}"):
            items = []
            for piece in part[1:-1].split(","):
                m = re.fullmatch(r"(\d+)\.\.(\d+)", piece)
                items += [str(i) for i in range(int(m.group(1)), int(m.group(2)) + 1)] if m else [piece]
            choices.append(items)
        else:
            choices.append([part])
    return ["".join(c) for c in itertools.product(*choices)]


def read_lists(folder):
    names = []
    for fn in sorted(os.listdir(folder)):
        if not fn.endswith(".txt"):
            continue
        with open(os.path.join(folder, fn)) as f:
            lines = f.read().splitlines()
        for n, line in enumerate(lines, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            kind, pattern = line.split(None, 1)
            assert kind in ("file", "frame", "any"), "%s:%d: unknown kind %s" % (fn, n, kind)
            names += [(kind, name, "%s:%d" % (fn, n)) for name in expand(pattern)]
    return names


def sheets(root):
    """{plist path: (parsed plist, texture size, mode)} of every sprite sheet;
    a sheet stored in bands of rows measures as its bands stacked."""
    out = {}
    img = os.path.join(root, "img")
    for fn in sorted(os.listdir(img)):
        if not fn.endswith(".plist"):
            continue
        with open(os.path.join(img, fn), "rb") as f:
            pl = plistlib.load(f)
        if "frames" not in pl:
            continue
        files = [pl["metadata"]["textureFileName"]] + list(pl["metadata"].get("bands", []))
        sizes, modes = [], set()
        for name in files:
            with Image.open(os.path.join(img, name)) as im:
                sizes.append(im.size)
                modes.add(im.mode)
        assert len({w for w, _ in sizes}) == 1, "%s: its bands differ in width" % fn
        out[fn] = (pl, (sizes[0][0], sum(h for _, h in sizes)), "RGBA" if modes == {"RGBA"} else str(modes))
    return out


def duration(path):
    if path.endswith(".wav"):
        with wave.open(path) as w:
            return w.getnframes() / float(w.getframerate())
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "x.wav")
        subprocess.run(["lame", "--quiet", "--decode", path, out], check=True)
        with wave.open(out) as w:
            return w.getnframes() / float(w.getframerate())


class Inventory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = ARGS.assets
        cls.sheets = sheets(cls.root)
        cls.frames = {}
        for fn, (pl, _, _) in cls.sheets.items():
            for name in pl["frames"]:
                cls.frames[name] = fn

    def test_every_name_exists(self):
        missing = []
        for kind, name, where in read_lists(ARGS.lists):
            is_file = os.path.isfile(os.path.join(self.root, name))
            is_frame = name in self.frames
            ok = {"file": is_file, "frame": is_frame, "any": is_file or is_frame}[kind]
            if not ok:
                missing.append("%s %s (%s)" % (kind, name, where))
        self.assertEqual(missing, [], "missing from %s:\n  %s" % (self.root, "\n  ".join(missing)))

    def test_sheets_are_sound(self):
        self.assertEqual(len(self.sheets), 11)
        for fn, (pl, (w, h), mode) in self.sheets.items():
            self.assertLessEqual(max(w, h), MAX_SHEET, fn)
            self.assertEqual(mode, "RGBA", fn)
            self.assertEqual(pl["metadata"]["size"], "{%d,%d}" % (w, h), fn)
            self.assertGreater(len(pl["frames"]), 0, fn)
            for name, fr in pl["frames"].items():
                x, y, fw, fh = map(int, re.findall(r"-?\d+", fr["frame"]))
                self.assertFalse(fr["rotated"], name)
                self.assertTrue(0 <= x and 0 <= y and x + fw <= w and y + fh <= h, "%s lies outside %s" % (name, fn))
                self.assertEqual(fr["sourceSize"], "{%d,%d}" % (fw, fh), name)

    def test_sounds_decode_with_sane_length(self):
        for path, lo, hi in SOUNDS:
            with self.subTest(path=path):
                d = duration(os.path.join(self.root, path))
                self.assertTrue(lo <= d <= hi, "%s lasts %.2f s" % (path, d))

    def test_particles_name_their_texture(self):
        for i in range(1, 6):
            with self.subTest(effect=i):
                p = os.path.join(self.root, "img/effect/%d.plist" % i)
                with open(p, "rb") as f:
                    pl = plistlib.load(f)
                for key in ("maxParticles", "duration", "emitterType", "particleLifespan", "startParticleSize",
                            "startColorAlpha", "blendFuncSource", "blendFuncDestination"):
                    self.assertIn(key, pl)
                self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(p), pl["textureFileName"])))

    def test_pictures_open_as_their_format(self):
        for kind, name, _ in read_lists(ARGS.lists):
            p = os.path.join(self.root, name)
            if os.path.isfile(p) and name.endswith((".png", ".jpg")):
                with Image.open(p) as im:
                    self.assertEqual(im.format, "JPEG" if name.endswith(".jpg") else "PNG", name)

    def test_item_counts_match_the_price_table(self):
        table = os.path.join(self.root, "data/value_list.json")
        if not os.path.isfile(table):
            self.skipTest("no price table in the tree yet")
        import json
        with open(table) as f:
            prices = json.load(f)
        with open(os.path.join(os.path.dirname(ARGS.lists), "counts.json")) as f:
            counts = json.load(f)

        def n(row):
            return len(row.get("price") or [])
        makeup = [counts["makeup"][k] for k in sorted(counts["makeup"], key=lambda k: int(k.split()[0]))]
        dressup = [counts["dressup"][k] for k in sorted(counts["dressup"], key=lambda k: int(k.split()[0]))]
        self.assertEqual([n(r) for r in prices["MakeUp_A_List"]], [c["bottom"] for c in makeup])
        self.assertEqual([n(r) for r in prices["MakeUp_V_List"]], [c["side"] for c in makeup])
        self.assertEqual([n(r) for r in prices["DressUp_List"]], dressup)

    def test_shaders_compile_as_glsl_es_100(self):
        import shutil
        tool = shutil.which("glslangValidator")
        if not tool:
            self.skipTest("glslangValidator not installed (glslang-tools)")
        folder = os.path.join(self.root, "shader")
        for fn in sorted(os.listdir(folder)):
            stage = {"vsh": "vert", "fsh": "frag"}.get(fn.rsplit(".", 1)[-1])
            if not stage:
                continue
            with self.subTest(shader=fn), tempfile.TemporaryDirectory() as d:
                src = os.path.join(d, "s." + stage)
                with open(os.path.join(folder, fn)) as f, open(src, "w") as out:
                    out.write("#version 100\n" + f.read())
                r = subprocess.run([tool, src], capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_colour_overlay_declares_its_tint(self):
        with open(os.path.join(self.root, "shader/colorOverlay.fsh")) as f:
            src = f.read()
        self.assertIn("uniform vec3 b_color;", src)
        self.assertTrue(src.lstrip().startswith("precision mediump float;"))


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--lists", required=True)
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=1)


if __name__ == "__main__":
    main()
