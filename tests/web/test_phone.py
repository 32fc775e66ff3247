#!/usr/bin/python3
"""The web build on a phone: headless Chromium emulating a 390 × 844 phone at
device pixel ratio 3 with touch, over the DevTools protocol, against the page
served on 127.0.0.1 (gzipped, as static hosts send it).

    /usr/bin/python3 tests/web/test_phone.py [BUILD_DIR]     (default build-web)

A cold visit on the Slow 4G profile (150 ms, 200,000 bytes a second down)
reaches the selection on a small download, the rest follows in the
background; a warm visit fetches nothing but the check for a new build (the
times to the selection are figures, printed, not asserted); with the network off the game plays
from what the service worker kept; a new build replaces the kept one whole; a
rotation and an address bar end with no band; the page never zooms, scrolls
or shows its status over the game; the first touch starts the sound. The
figures are printed at the end (the README quotes them).
"""
import io
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

import browser  # noqa: E402
import serve  # noqa: E402
from PIL import Image  # noqa: E402

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web"))
SHOTS = os.environ.get("SALON_WEB_SHOTS_DIR", "")
SCENE = "(window.Module && Module.salonStarted ? Module.UTF8ToString(Module._salon_scene()) : '')"
ON_THEIR_WAY = "(window.Module && Module.salonStarted ? Module.UTF8ToString(Module._salon_packs_on_their_way()) : '?')"
SELECTED_AT = "performance.timeOrigin + Module.salonFirstSelection"  # ms since the epoch
PHONE = (390, 844, 3)
SLOW_4G = {"latency": 150, "download": 200000, "upload": 93750}
FIGURES = []
MB = 1000 * 1000


def start_server(directory=BUILD):
    server = serve.make_server(directory, 0, quiet=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop_server(server):
    server.released.set()
    server.shutdown()
    server.server_close()


def page_of(server):
    return f"http://127.0.0.1:{server.server_address[1]}/index.html"


def later_pack(path):
    """A pack the page fetches after the first (or the full CJK font)."""
    return path.startswith("/packs/") and not path.startswith("/packs/front-")


def bands(png):
    """Pixels of the clear colour (black) in the two outermost columns on each side."""
    im = Image.open(io.BytesIO(png)).convert("RGB")
    w, h = im.size
    return sum(im.getpixel((x, y)) == (0, 0, 0) for y in range(0, h, 8) for x in (0, 1, w - 2, w - 1))


def keep(png, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        with open(os.path.join(SHOTS, name), "wb") as f:
            f.write(png)


class PhoneCase(unittest.TestCase):
    def phone(self, autoplay=True):
        b = browser.Browser(PHONE[0], PHONE[1], scale=PHONE[2], autoplay=autoplay)
        self.addCleanup(b.close)
        b.set_viewport(*PHONE)
        return b

    def own_server(self, directory=BUILD):
        server = start_server(directory)
        self.addCleanup(stop_server, server)
        return server

    def visit(self, b, url, seconds=60):
        """Navigates and waits for the selection; the seconds from navigation to its first frame."""
        start = time.time() * 1000
        b.navigate(url)
        self.assertTrue(b.wait_for(SCENE + " === 'ChooseScene'", seconds),
                        f"the selection never came; console: {b.console[-20:]}")
        return (b.eval(SELECTED_AT) - start) / 1000.0

    def wait_for_scene(self, b, name, seconds=30):
        self.assertTrue(b.wait_for(f"{SCENE} === '{name}'", seconds), b.eval(SCENE))

    def tap_at(self, b, fx, fy):
        b.tap(fx * b.width, fy * b.height)

    def assertNoConsoleErrors(self, b):
        errors = [c for c in b.console if c[0] in ("error", "exception", "assert")]
        self.assertEqual(errors, [])


class SlowNetworkTest(PhoneCase):
    """Cold, warm and offline visits, in that order, in one browser."""

    def test_cold_then_warm_then_offline(self):
        server = self.own_server()
        url = page_of(server)
        b = self.phone()
        b.emulate_network(**SLOW_4G)

        # Cold: nothing cached. The selection within 10 s, after at most 1.5 MB.
        cold = self.visit(b, url)
        before = sum(n for path, n in server.bytes_by_path.items() if not later_pack(path))
        FIGURES.append(("cold visit on Slow 4G: bytes before the selection", f"{before / MB:.2f} MB"))
        FIGURES.append(("cold visit on Slow 4G: to the selection", f"{cold:.1f} s"))
        self.assertLessEqual(before, 1.5 * MB)
        # The throttle held for every target, the service worker's too: at 200,000
        # bytes a second the selection cannot come sooner. (Times are figures, not
        # asserted: at these bytes the link gives about 7.5 s of the 10 s aimed at.)
        self.assertGreater(cold, before / SLOW_4G["download"])
        self.assertEqual(b.eval("getComputedStyle(document.getElementById('status')).display"), "none",
                         "the loader's status is gone once the game runs")

        # The rest follows in the background, in the order a player reaches it; the full CJK font stays away.
        self.assertTrue(b.wait_for(ON_THEIR_WAY + " === 'cjk\\n'", 90), b.eval(ON_THEIR_WAY))
        packs = [p.split("/")[2].split("-")[0] for p in server.requests if later_pack(p)]
        self.assertEqual(packs, ["home", "spa", "makeup", "dressup"])
        whole = server.bytes_sent
        cjk = next(len(server.gzipped(os.path.join(BUILD, "packs", f)) or open(os.path.join(BUILD, "packs", f), "rb").read())
                   for f in os.listdir(os.path.join(BUILD, "packs")) if f.startswith("cjk-"))
        FIGURES.append(("cold visit: the whole game", f"{whole / MB:.2f} MB (+ {cjk / MB:.2f} MB full CJK font "
                                                       "when a text needs it)"))
        self.assertLessEqual(whole, 6 * MB)

        # Warm: the service worker has it all.
        sent = server.bytes_sent
        cold_requests = list(server.requests)
        warm = self.visit(b, url)
        FIGURES.append(("warm visit on Slow 4G: to the selection", f"{warm:.2f} s"))
        FIGURES.append(("warm visit: bytes", f"{(server.bytes_sent - sent) / 1000:.1f} KB"))
        # Nothing comes over the link but the check for a new build (the worker's script).
        self.assertLessEqual(server.bytes_sent - sent, 10 * 1000)
        self.assertEqual([p for p in server.requests[len(cold_requests):] if p != "/sw.js"], [])

        self.assertNoConsoleErrors(b)

        # Offline: no server at all, and the browser offline too; the game plays to the home menu and the spa.
        stop_server(server)
        seen = len(b.console)
        b.emulate_network(offline=True)
        self.visit(b, url)
        b.pump(3.5)
        self.tap_at(b, 0.5, 0.82)  # start
        self.wait_for_scene(b, "HomeScene")
        b.pump(1.0)
        self.tap_at(b, 0.5, 0.3)  # the spa card
        self.wait_for_scene(b, "SPAScene")
        # Only the promotion server, which is not there, failed.
        errors = [c for c in b.console[seen:] if c[0] in ("error", "exception", "assert") and "/promo/" not in c[1]]
        self.assertEqual(errors, [])


class UpdateTest(PhoneCase):
    def test_a_new_build_replaces_the_kept_one_whole_at_the_next_visit(self):
        site = tempfile.mkdtemp(prefix="salon-site-")
        self.addCleanup(shutil.rmtree, site, True)
        shutil.copytree(BUILD, site, dirs_exist_ok=True, ignore=shutil.ignore_patterns("pack-cache", "CMakeFiles", "*.a"))
        server = self.own_server(site)
        url = page_of(server)
        b = self.phone()
        self.visit(b, url)
        self.assertTrue(b.wait_for(ON_THEIR_WAY + " === 'cjk\\n'", 60), b.eval(ON_THEIR_WAY))
        old = b.eval("salonBuildInfo.id")
        self.assertEqual(b.eval("caches.keys()"), ["salon-" + old])

        # A new build: another id, and the home menu's pictures in a pack of another name.
        new = old[::-1]
        def read(name):
            with open(os.path.join(site, name), encoding="utf-8") as f:
                return f.read()
        index = read("index.html")
        home = next(f for f in os.listdir(os.path.join(site, "packs")) if f.startswith("home-"))
        renamed = "home-" + home[5:17][::-1] + ".pack"
        os.rename(os.path.join(site, "packs", home), os.path.join(site, "packs", renamed))
        for name in ("index.html", "sw.js"):
            text = read(name).replace(old, new).replace(home, renamed)
            with open(os.path.join(site, name), "w", encoding="utf-8") as f:
                f.write(text)
        self.assertNotEqual(index, read("index.html"))
        del server.requests[:]

        self.visit(b, url)
        self.assertEqual(b.eval("salonBuildInfo.id"), new, "the page is the new build's")
        self.assertEqual(b.eval("caches.keys()"), ["salon-" + new], "the old build's cache is gone")
        worker = b.eval("new Promise(function (done) { navigator.serviceWorker.addEventListener('message', "
                        "function (e) { done(e.data.build); }); navigator.serviceWorker.controller.postMessage("
                        "'salon:build'); })")
        self.assertEqual(worker, new)
        self.assertTrue(b.wait_for(ON_THEIR_WAY + " === 'cjk\\n'", 60), b.eval(ON_THEIR_WAY))
        self.assertIn("/packs/" + renamed, server.requests)
        self.assertNotIn("/packs/" + home, server.requests)
        # The new build plays to the home menu on its own pictures.
        b.pump(3.5)
        self.tap_at(b, 0.5, 0.82)
        self.wait_for_scene(b, "HomeScene")
        self.assertNoConsoleErrors(b)


class PhonePageTest(PhoneCase):
    def test_the_page_never_zooms_scrolls_or_shows_a_menu_and_the_first_touch_starts_the_sound(self):
        server = self.own_server()
        b = self.phone(autoplay=False)
        self.visit(b, page_of(server))
        # The music comes with the home menu's pack, before any touch: the browser holds it back.
        self.assertTrue(b.wait_for("salonAudioContexts.length > 0", 30), "the music's sound never opened")
        self.assertEqual(b.eval("salonAudioContexts.map(function (c) { return c.state; })"), ["suspended"])
        b.pump(3.5)
        self.tap_at(b, 0.12, 0.82)  # next, with a finger
        self.assertTrue(b.wait_for("salonAudioContexts.every(function (c) { return c.state === 'running'; })", 5),
                        b.eval("salonAudioContexts.map(function (c) { return c.state; })"))
        self.assertEqual(b.eval("Module._salon_music_playing()"), 1)
        # Every sound of the game, packed as Ogg Vorbis where that is smaller, decodes in the page.
        self.assertTrue(b.wait_for(ON_THEIR_WAY + " === 'cjk\\n'", 60), b.eval(ON_THEIR_WAY))
        sounds = b.eval("[].concat.apply([], salonBuildInfo.packs.map(function (p) { return p.files; }))"
                        ".map(function (f) { return f[0]; }).filter(function (n) { return n.indexOf('music/') === 0; })")
        self.assertGreaterEqual(len(sounds), 9)
        for name in sounds:
            self.assertEqual(b.eval(f"Module.ccall('salon_sound_decodes', 'number', ['string'], ['{name}'])"), 1, name)

        # Fingers on the glass as the browser gets them (synthesised gestures skip its zoom and scroll).
        def touch(kind, points):
            b.call("Input.dispatchTouchEvent", type=kind,
                   touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

        def pinch():
            touch("touchStart", [(180, 400), (210, 440)])
            for k in range(1, 21):
                touch("touchMove", [(180 - 4 * k, 400 - 6 * k), (210 + 4 * k, 440 + 6 * k)])
                b.pump(0.02)
            touch("touchEnd", [])

        def double_tap():
            for _ in range(2):
                touch("touchStart", [(195, 300)])
                touch("touchEnd", [])
                b.pump(0.05)

        def swipe():
            touch("touchStart", [(200, 700)])
            for k in range(1, 21):
                touch("touchMove", [(200 + 3 * k, 700 - 20 * k)])
                b.pump(0.02)
            touch("touchEnd", [])

        # Every finger is a touch of its own, as in the game on a phone.
        b.eval("Module.salonMostFingers = 0")
        touch("touchStart", [(100, 300), (290, 300)])
        b.pump(0.2)
        self.assertEqual(b.eval("[Module.salonFingers, Module.salonMostFingers]"), [2, 2])
        touch("touchEnd", [])
        b.pump(0.2)
        self.assertEqual(b.eval("Module.salonFingers"), 0)

        for gesture in (pinch, double_tap, swipe):
            with self.subTest(gesture=gesture.__name__):
                gesture()
                b.pump(0.5)
                self.assertEqual(b.eval("visualViewport.scale"), 1)
                self.assertEqual(b.eval("[scrollX, scrollY, visualViewport.offsetLeft, visualViewport.offsetTop]"),
                                 [0, 0, 0, 0])
        self.assertFalse(b.eval("document.getElementById('canvas').dispatchEvent(new MouseEvent('contextmenu', "
                                "{bubbles: true, cancelable: true}))"), "no long-press menu")
        self.assertEqual(b.eval("getComputedStyle(document.getElementById('canvas')).webkitTapHighlightColor"),
                         "rgba(0, 0, 0, 0)")
        self.assertEqual(b.eval(SCENE), "ChooseScene")
        self.assertNoConsoleErrors(b)

    def test_a_rotation_and_an_address_bar_end_with_no_band(self):
        server = self.own_server()
        b = self.phone()
        self.visit(b, page_of(server))
        b.pump(3.5)
        shot = b.capture()
        self.assertEqual(Image.open(io.BytesIO(shot)).size, (390 * 3, 844 * 3))
        self.assertEqual(bands(shot), 0)

        # Sideways: the page asks for the phone upright, and the game waits behind it.
        self.assertFalse(b.eval("!!Module.salonPaused"))
        b.set_viewport(844, 390, 3)
        b.pump(0.5)
        self.assertEqual(b.eval("getComputedStyle(document.getElementById('turn')).display"), "flex")
        self.assertTrue(b.eval("!!Module.salonPaused"), "the game plays on behind the prompt")
        b.set_viewport(*PHONE)
        b.pump(0.5)
        self.assertEqual(b.eval("getComputedStyle(document.getElementById('turn')).display"), "none")
        self.assertFalse(b.eval("!!Module.salonPaused"), "the game did not come back upright")
        shot = b.capture()
        keep(shot, "phone-back-upright.png")
        self.assertEqual(bands(shot), 0)

        # The address bar shows: the selection letterboxes until the next scene...
        b.set_viewport(390, 780, 3)
        b.pump(0.5)
        shot = b.capture()
        keep(shot, "phone-address-bar-selection.png")
        self.assertEqual(Image.open(io.BytesIO(shot)).size, (390 * 3, 780 * 3))
        self.assertGreater(bands(shot), 0)
        # ...which fills the new frame.
        self.tap_at(b, 0.5, 0.82)  # start, drawn a little narrower now
        self.wait_for_scene(b, "HomeScene")
        b.pump(1.0)
        shot = b.capture()
        keep(shot, "phone-address-bar-home.png")
        self.assertEqual(bands(shot), 0)
        # And a page wide enough for the portrait game plays it, laid out for the page.
        b.set_viewport(1280, 800, 1)
        b.pump(0.5)
        self.assertEqual(b.eval("getComputedStyle(document.getElementById('turn')).display"), "none")
        self.assertFalse(b.eval("!!Module.salonPaused"))
        self.assertNoConsoleErrors(b)

    def test_the_full_cjk_font_comes_only_for_a_character_the_games_texts_lack(self):
        server = self.own_server()
        b = self.phone()
        self.visit(b, page_of(server))
        self.assertTrue(b.wait_for(ON_THEIR_WAY + " === 'cjk\\n'", 60), b.eval(ON_THEIR_WAY))
        # One copy of the CJK font: its second name is a link to the first.
        self.assertTrue(b.eval("Module.FS.isLink(Module.FS.lstat('/assets/fonts/cn_classic_round.ttf').mode)"))
        self.assertEqual(b.eval("Module.FS.readFile('/assets/fonts/cn_classic_round.ttf').length"),
                         b.eval("Module.FS.readFile('/assets/fonts/jianti.ttf').length"))
        label = "Module.ccall('salon_make_label', null, ['string'], [%s])"
        b.eval(label % "'\u4fdd\u5b58 Save'")  # the game's own "save": in the cut font
        b.pump(1.0)
        self.assertFalse([p for p in server.requests if p.startswith("/packs/cjk-")])
        b.eval(label % "'\u7eb8\u676f\u86cb\u7cd5'")  # a game's name from outside
        self.assertTrue(b.wait_for(ON_THEIR_WAY + " === ''", 30), b.eval(ON_THEIR_WAY))
        self.assertTrue(b.eval("Module.FS.analyzePath('/assets/fonts/jianti-full.ttf').exists"))
        b.eval(label % "'\u7eb8\u676f\u86cb\u7cd5'")
        b.pump(0.5)
        self.assertEqual(len([p for p in server.requests if p.startswith("/packs/cjk-")]), 1)
        self.assertNoConsoleErrors(b)

    def test_an_activity_entered_before_its_pictures_came_shows_the_loading_scene_until_they_do(self):
        server = self.own_server()
        server.hold = ["/packs/home-"]
        b = self.phone()
        self.visit(b, page_of(server))
        b.pump(3.5)
        self.tap_at(b, 0.5, 0.82)  # start
        self.wait_for_scene(b, "LoadingScene")
        b.pump(1.0)
        shot = b.capture()
        keep(shot, "phone-waiting-for-home.png")
        im = Image.open(io.BytesIO(shot)).convert("RGB")
        self.assertEqual(im.getpixel((5, 5)), (255, 255, 255))  # the loading scene's white
        self.assertEqual(im.getpixel((im.width - 5, im.height - 5)), (255, 255, 255))
        self.assertEqual(b.eval(SCENE), "LoadingScene")
        server.released.set()
        self.wait_for_scene(b, "HomeScene")
        self.assertNoConsoleErrors(b)


if __name__ == "__main__":
    if not browser.find_chromium():
        print("phone tests: no Chromium; skipped")
        sys.exit(0)
    program = unittest.main(argv=[sys.argv[0], "-v"], exit=False)
    for what, value in FIGURES:
        print(f"figure: {what}: {value}")
    sys.exit(0 if program.result.wasSuccessful() else 1)
