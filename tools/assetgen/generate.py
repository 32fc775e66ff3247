#!/usr/bin/python3
"""Generates the game's resource tree (atlases, pictures, particles, shaders,
sounds, fonts, data) from the sources in assets/.

    generate.py --out build/assets [--jobs N] [--contact-sheets DIR] [--stamp FILE]

Every picture is drawn by the art modules in assets/art/ (cairo), every sound
is synthesised by assets/sound/, nothing is downloaded and nothing depends on
the clock: the same sources give the same bytes.
"""
import argparse
import hashlib
import importlib
import multiprocessing
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True   # keep the source tree free of generated files

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")
sys.path[:0] = [HERE, os.path.join(ASSETS, "art"), os.path.join(ASSETS, "sound")]

for _module, _package in (("cairo", "python3-cairo"), ("numpy", "python3-numpy"), ("PIL", "python3-pil")):
    try:
        importlib.import_module(_module)
    except ImportError:
        raise SystemExit("assetgen: %s cannot import %s: install %s (tools/setup.sh) and run it with /usr/bin/python3"
                         % (sys.executable, _module, _package))

from assetgen import atlas  # noqa: E402

# Art and sound modules; each offers jobs() -> [(function, args...)], and every
# job returns a list of outputs:
#   ("file", relative path, bytes)             a loose file of the tree
#   ("frame", atlas name, frame name, RGBA)    a frame of a sprite sheet
PRODUCERS = ["front", "princess", "hair", "spa_tools", "makeup_items", "dressup_items",
             "ui", "effects", "music", "statics"]

# The eleven sheets the loading screen registers.
ATLASES = ["other_icon", "dress_up_icon", "DressUp", "hairStyle", "Spa", "MakeUp",
           "MakeUp1", "MakeUp2", "MakeUp3", "Photo", "Dialog"]

MANIFEST = ".assetgen-manifest"


def _run(job):
    fn, args = job[0], job[1:]
    return fn(*args)


def collect_jobs():
    jobs = []
    for name in PRODUCERS:
        mod = importlib.import_module(name)
        jobs.extend(mod.jobs())
    return jobs


def _build_atlas(args):
    name, frames = args
    png, plist, _, _, bands = atlas.build(name + ".png", frames)
    return name, png, plist, bands


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def generate(out, jobs_n):
    t0 = time.time()
    jobs = collect_jobs()
    files, frames = {}, {a: {} for a in ATLASES}
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(jobs_n) as pool:
        for result in pool.imap(_run, jobs, chunksize=1):
            for item in result:
                if item[0] == "file":
                    _, rel, data = item
                    if rel in files:
                        raise SystemExit("assetgen: %s produced twice" % rel)
                    files[rel] = data
                else:
                    _, sheet, name, rgba = item
                    if sheet not in frames:
                        raise SystemExit("assetgen: unknown sheet %s for %s" % (sheet, name))
                    if name in frames[sheet]:
                        raise SystemExit("assetgen: frame %s produced twice" % name)
                    frames[sheet][name] = rgba
        for name, png, plist, bands in pool.imap(_build_atlas, [(a, frames[a]) for a in ATLASES]):
            files["img/%s.png" % name] = png
            files["img/%s.plist" % name] = plist
            for band, data in bands:
                files["img/" + band] = data
    # Names of the whole tree, for the inventory test and for people.
    inv = ["file %s" % rel for rel in sorted(files)]
    for a in ATLASES:
        inv += ["frame %s img/%s.plist" % (n, a) for n in sorted(frames[a])]
    files["inventory.txt"] = ("\n".join(inv) + "\n").encode()

    changed = sum(write_if_changed(os.path.join(out, rel), data) for rel, data in files.items())
    # Remove what an earlier run wrote and this one did not.
    man_path = os.path.join(out, MANIFEST)
    if os.path.exists(man_path):
        with open(man_path) as f:
            for rel in f.read().split("\n"):
                if rel and rel not in files:
                    p = os.path.join(out, rel)
                    if os.path.isfile(p):
                        os.remove(p)
    with open(man_path, "w") as f:
        f.write("\n".join(sorted(files)) + "\n")
    total = sum(len(d) for d in files.values())
    print("assetgen: %d files (%d changed, %.1f MB) in %.1f s with %d workers"
          % (len(files), changed, total / 1e6, time.time() - t0, jobs_n))
    return files, frames


def default_jobs():
    """JOBS from the environment (tools/jobs.sh), else the cores this process may use, at most 8."""
    try:
        return max(1, int(os.environ["JOBS"]))
    except (KeyError, ValueError):
        return max(1, min(8, len(os.sched_getaffinity(0))))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "assets"))
    ap.add_argument("--jobs", type=int, default=default_jobs())
    ap.add_argument("--contact-sheets", metavar="DIR")
    ap.add_argument("--stamp")
    a = ap.parse_args()
    files, frames = generate(os.path.abspath(a.out), a.jobs)
    if a.contact_sheets:
        import contact
        contact.write_all(a.contact_sheets, os.path.abspath(a.out), frames)
    if a.stamp:
        with open(a.stamp, "w") as f:
            h = hashlib.sha1()
            for rel in sorted(files):
                h.update(rel.encode() + b"\0" + hashlib.sha1(files[rel]).digest())
            f.write(h.hexdigest() + "\n")


if __name__ == "__main__":
    main()
