#!/usr/bin/python3
"""Packs the generated assets for the web build and writes the page around them.

    pack.py ASSETS OUT SOURCE_ROOT

ASSETS is the desktop build's generated assets (build/assets), OUT the web
build's folder (build-web, where salon.js and salon.wasm are), SOURCE_ROOT the
repository. The desktop build keeps its files as they are; here each goes, under
its own resource name, into one of the packs of web/packs.txt, made smaller:

- PNG pictures become lossless WebP (cwebp -lossless -exact): the same pixels,
  alpha and the colour under it included, in about half the bytes; every one is
  decoded back and compared with its PNG, and a difference fails the build.
  (Palette PNGs from pngquant came out no smaller and change colours.)
- WAV sounds become Ogg Vorbis, MP3 sounds MP3 at 48 kbit/s, each where that
  is smaller than the original gzipped. (The mixer picks its decoder for music
  by the file name's extension, for effects by the bytes: an MP3 name must keep
  MP3 bytes, a WAV name may hold Vorbis.)
- The CJK font goes once (the game names it twice: the second name is a link),
  and both fonts are cut to the characters of the game's own texts; the full
  CJK font is a pack of its own ("cjk") that the page fetches only when a text
  has a character the cut font lacks.

A pack is its files end to end (OUT/packs/NAME-HASH.pack); the page learns
their names, files and offsets from the build description written into
index.html, whose "id" is a hash of every file of the build. The service
worker (sw.js) carries the same id and the list of files to keep. The web app
manifest and its icons (from the logo) go beside them.

Conversions are kept in OUT/pack-cache, keyed by the input's bytes, so a
rebuild converts only what changed.
"""
import concurrent.futures
import fnmatch
import gzip
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

FIRST = "front"
ORDER = ["front", "home", "spa", "makeup", "dressup", "late"]
CJK_FONT = "fonts/jianti.ttf"
CJK_TWIN = "fonts/cn_classic_round.ttf"  # the same font under a second name
LATIN_FONT = "fonts/arial.ttf"
FULL_CJK_FONT = "fonts/jianti-full.ttf"  # web/WebMain.cpp adds it as the fallback font
# Page files kept by the service worker beside the packs; it fetches the first
# ones (the page, the build with threads, which every page the worker isolates
# runs, and what the browser shows of an installed game) when it installs, the
# others when the page asks for them.
INSTALLED = ["index.html", "salon.js", "salon.wasm", "salon.worker.js", "manifest.webmanifest", "icon-192.png"]
SHELL = INSTALLED + ["salon-nothreads.js", "salon-nothreads.wasm", "icon-512.png"]
THEME = "#f47eb0"  # the pink of the game's buttons and curtain
BACKGROUND = "#ffffff"  # the loading scene's white


def sha(data):
    return hashlib.sha256(data).hexdigest()


def read_patterns(path):
    rules = []
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if line:
            pack, pattern = line.split(None, 1)
            rules.append((pack, pattern.strip()))
    return rules


def pack_of(name, rules):
    for pack, pattern in rules:
        if fnmatch.fnmatchcase(name, pattern):
            return pack
    return None


class Converter:
    def __init__(self, cache):
        self.cache = cache
        os.makedirs(cache, exist_ok=True)

    def cached(self, kind, data, make):
        key = os.path.join(self.cache, f"{sha(data)}.{kind}")
        if os.path.exists(key):
            return open(key, "rb").read()
        out = make(data)
        tmp = key + ".tmp"
        with open(tmp, "wb") as f:
            f.write(out)
        os.replace(tmp, key)
        return out

    def webp(self, name, data):
        out = self.cached("webp", data, self._cwebp)
        # The same pixels, or the build stops: RGBA compared channel by channel.
        a = Image.open(io.BytesIO(data)).convert("RGBA")
        b = Image.open(io.BytesIO(out)).convert("RGBA")
        if a.size != b.size:
            raise SystemExit(f"pack: {name}: WebP is {b.size}, PNG {a.size}")
        diff = max(abs(x - y) for pa, pb in zip(a.getdata(), b.getdata()) if pa != pb for x, y in zip(pa, pb)) \
            if a.tobytes() != b.tobytes() else 0
        if diff:
            raise SystemExit(f"pack: {name}: lossless WebP differs from the PNG by {diff}")
        return out

    @staticmethod
    def _cwebp(data):
        with tempfile.TemporaryDirectory() as d:
            src, dst = os.path.join(d, "in.png"), os.path.join(d, "out.webp")
            open(src, "wb").write(data)
            subprocess.run(["cwebp", "-quiet", "-lossless", "-exact", "-z", "9", "-mt", src, "-o", dst], check=True)
            return open(dst, "rb").read()

    def sound(self, name, data):
        mp3 = name.endswith(".mp3")
        out = self.cached("mp3" if mp3 else "ogg", data, self._lame if mp3 else self._oggenc)
        # A click is shorter than Vorbis's own headers: it stays as it is.
        return out if len(out) < len(gzip.compress(data, 9)) else data

    @staticmethod
    def _oggenc(data):
        with tempfile.TemporaryDirectory() as d:
            src, dst = os.path.join(d, "in.wav"), os.path.join(d, "out.ogg")
            open(src, "wb").write(data)
            # Quality 0 (about 64 kbit/s stereo at most): the effects are soft synthesised sounds.
            subprocess.run(["oggenc", "--quiet", "-q", "0", "-o", dst, src], check=True)
            return open(dst, "rb").read()

    @staticmethod
    def _lame(data):
        with tempfile.TemporaryDirectory() as d:
            src, wav, dst = (os.path.join(d, n) for n in ("in.mp3", "in.wav", "out.mp3"))
            open(src, "wb").write(data)
            subprocess.run(["lame", "--quiet", "--decode", src, wav], check=True)
            subprocess.run(["lame", "--quiet", "-b", "48", wav, dst], check=True)
            return open(dst, "rb").read()

    def subset(self, data, characters):
        key_text = "".join(sorted(characters)).encode("utf-8")
        return self.cached("subset.ttf", data + key_text, lambda _: self._subset(data, characters))

    @staticmethod
    def _subset(data, characters):
        with tempfile.TemporaryDirectory() as d:
            src, dst, text = (os.path.join(d, n) for n in ("in.ttf", "out.ttf", "text.txt"))
            open(src, "wb").write(data)
            open(text, "w", encoding="utf-8").write("".join(sorted(characters)))
            # Names dropped but the copyright and licence: a cut font is not the named original.
            subprocess.run([sys.executable, "-m", "fontTools.subset", src, f"--text-file={text}",
                            f"--output-file={dst}", "--notdef-outline", "--name-IDs=0,7,13,14",
                            "--layout-features=*"], check=True)
            return open(dst, "rb").read()


def game_characters(assets, source_root):
    """Every character of the game's own texts: its string tables and data, and
    the literals of its sources, with printable ASCII for names from outside."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    texts = []
    for folder in ("config", "english", "chinese", "data"):
        for root, _, files in os.walk(os.path.join(assets, folder)):
            # Text files only: the language folders hold pictures too, whose
            # bytes read as text would bring thousands of glyphs no text uses.
            texts += [os.path.join(root, f) for f in files if f.endswith((".xml", ".json", ".txt"))]
    for folder in ("app", "scene", "scenes", "promo", "guilib", "platform"):
        for root, _, files in os.walk(os.path.join(source_root, folder)):
            texts += [os.path.join(root, f) for f in files if f.endswith((".cpp", ".h"))]
    for path in texts:
        chars |= set(open(path, encoding="utf-8", errors="ignore").read())
    return {c for c in chars if c.isprintable() or c == "\u3000"}


def build_packs(assets, out, source_root):
    rules = read_patterns(os.path.join(source_root, "web", "packs.txt"))
    conv = Converter(os.path.join(out, "pack-cache"))
    names = []
    for root, _, files in os.walk(assets):
        for f in files:
            names.append(os.path.relpath(os.path.join(root, f), assets).replace(os.sep, "/"))
    names.sort()
    characters = game_characters(assets, source_root)

    def convert(name):
        data = open(os.path.join(assets, name), "rb").read()
        if name.endswith(".png"):
            return conv.webp(name, data)
        if name.startswith("music/") and name.endswith((".wav", ".mp3")):
            return conv.sound(name, data)
        if name in (CJK_FONT, LATIN_FONT):
            return conv.subset(data, characters)
        return data

    jobs = int(os.environ.get("JOBS") or max(2, (os.cpu_count() or 2) // 2))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        converted = dict(zip(names, pool.map(convert, names)))

    packs = {p: [] for p in ORDER}
    links = []
    # A file no line names would come in no pack or in the wrong one: the
    # scene that needs it could open without it. Every file has its line.
    unplaced = [n for n in names if pack_of(n, rules) is None]
    if unplaced:
        raise SystemExit("pack: web/packs.txt names no pack for " + ", ".join(unplaced) +
                         ": add a line with the pack of the scene that first shows each")
    for name in names:
        pack = pack_of(name, rules)
        if pack == "skip":
            continue
        if name == CJK_TWIN and os.path.exists(os.path.join(assets, CJK_FONT)) and \
                open(os.path.join(assets, name), "rb").read() == open(os.path.join(assets, CJK_FONT), "rb").read():
            links.append({"path": name, "to": CJK_FONT})
            continue
        packs.setdefault(pack, []).append(name)
    full_font = os.path.join(assets, CJK_FONT)
    extra = {}
    if os.path.exists(full_font):
        packs["cjk"] = [FULL_CJK_FONT]
        extra[FULL_CJK_FONT] = open(full_font, "rb").read()

    pack_dir = os.path.join(out, "packs")
    shutil.rmtree(pack_dir, ignore_errors=True)
    os.makedirs(pack_dir)
    description = []
    for pack, files in packs.items():
        if not files:
            continue
        body, entries = bytearray(), []
        for name in files:
            data = extra.get(name, converted.get(name))
            entries.append([name, len(body), len(data)])
            body += data
        file = f"packs/{pack}-{sha(bytes(body))[:12]}.pack"
        with open(os.path.join(out, file), "wb") as f:
            f.write(body)
        description.append({"name": pack, "url": file, "size": len(body), "files": entries})
    return description, links, conv


def make_icons(assets, out):
    """Icons from the logo, centred on the theme's white at the usual sizes."""
    logo = Image.open(os.path.join(assets, "logo.png")).convert("RGBA")
    for size in (192, 512):
        icon = Image.new("RGBA", (size, size), BACKGROUND)
        scale = 0.8 * size / max(logo.size)  # inside the safe zone of a masked icon
        art = logo.resize((max(1, round(logo.width * scale)), max(1, round(logo.height * scale))), Image.LANCZOS)
        icon.alpha_composite(art, ((size - art.width) // 2, (size - art.height) // 2))
        # 256 colours: a third of the bytes, for the few kept with the first download.
        icon.convert("RGB").quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(
            os.path.join(out, f"icon-{size}.png"), optimize=True)


def write_page(out, source_root, description, links):
    manifest = {
        "name": "Princess Beauty Salon", "short_name": "Beauty Salon", "start_url": "./index.html",
        "scope": "./", "display": "standalone", "orientation": "portrait",
        "theme_color": THEME, "background_color": BACKGROUND,
        "icons": [{"src": f"icon-{s}.png", "sizes": f"{s}x{s}", "type": "image/png", "purpose": "any maskable"}
                  for s in (192, 512)]}
    with open(os.path.join(out, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)

    # The build's id: every file of it, so that any change is a new build.
    h = hashlib.sha256()
    for name in sorted(SHELL[1:]):
        path = os.path.join(out, name)
        if os.path.exists(path):
            h.update(name.encode() + open(path, "rb").read())
    for p in description:
        h.update(p["url"].encode())
    h.update(json.dumps(links).encode())
    page = open(os.path.join(source_root, "web", "index.html"), encoding="utf-8").read()
    h.update(page.encode())
    worker = open(os.path.join(source_root, "web", "sw.js"), encoding="utf-8").read()
    h.update(worker.encode())
    build_id = h.hexdigest()[:16]

    build = {"id": build_id, "first": FIRST, "packs": description, "links": links}
    marker = "<!-- salon:build -->"
    if marker not in page:
        raise SystemExit(f"pack: web/index.html has no {marker}")
    page = page.replace(marker, "<script>var salonBuildInfo = " + json.dumps(build, separators=(",", ":")) +
                        ";</script>")
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)
    shell = [n for n in SHELL if os.path.exists(os.path.join(out, n))]
    keep = {"id": build_id, "shell": shell, "installed": [n for n in INSTALLED if n in shell],
            "first": next(p["url"] for p in description if p["name"] == FIRST),
            "packs": [p["url"] for p in description]}
    worker = worker.replace("/* salon:build */ null", json.dumps(keep))
    with open(os.path.join(out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    return build_id


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    assets, out, source_root = (os.path.abspath(a) for a in sys.argv[1:])
    description, links, _ = build_packs(assets, out, source_root)
    make_icons(assets, out)
    build_id = write_page(out, source_root, description, links)
    for p in description:
        gz = len(gzip.compress(open(os.path.join(out, p["url"]), "rb").read(), 6))
        print(f"pack: {p['name']:8} {len(p['files']):4} files {p['size'] / 1024:8.0f} KB ({gz / 1024:.0f} KB gzipped)")
    print(f"pack: build {build_id}; every picture decodes to its PNG's very pixels")


if __name__ == "__main__":
    main()
