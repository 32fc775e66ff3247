#!/usr/bin/python3
"""The web build in a real browser: headless Chromium over its DevTools
protocol, against the page served on 127.0.0.1 with the headers its threads
need, and without them (the build without threads).

    /usr/bin/python3 tests/web/test_web.py [BUILD_DIR]     (default build-web)

SALON_WEB_SHOTS_DIR=<dir> keeps the frames read back (selection and home menu
at each size). The figures (time to the first selection frame, download sizes)
are printed at the end.
"""
import gzip
import io
import json
import os
import sys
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
FIGURES = []


def start_server(**options):
    server = serve.make_server(BUILD, 0, quiet=True, **options)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def page_of(server):
    return f"http://127.0.0.1:{server.server_address[1]}/index.html"


class GameCase(unittest.TestCase):
    """Opens the page in a browser of its own and waits for the selection."""

    def open_page(self, url, width, height, args=()):
        b = browser.Browser(width, height, args=args)
        self.addCleanup(b.close)
        b.navigate(url)
        self.assertTrue(b.wait_for(SCENE + " === 'ChooseScene'", 60),
                        f"the selection never came; console: {b.console}")
        return b

    def own_server(self, **options):
        """A server for this test alone (stopped at its end)."""
        server = start_server(**options)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server

    def play_to_the_home_menu(self, b, server, width, height, build):
        """From the selection, next then start; checks both screens' pixels and what the game asked for."""
        FIGURES.append((f"first selection frame at {width}x{height}" + (" without threads" if build else ""),
                        b.eval("Module.salonFirstSelection") / 1000.0))
        b.pump(3.5)  # the entrance walk
        choose = b.capture()
        keep(choose, f"selection{build}-{width}x{height}.png")
        self.assertEqual(Image.open(io.BytesIO(choose)).size, (width, height))
        r, g, bl = pixel(choose, 0.906, 0.9)  # the pink music button
        self.assertTrue(r > 200 and g < 180 and bl > 130, (r, g, bl))

        b.tap(0.12 * width, 0.82 * height)  # next, with a finger
        b.pump(1.0)
        self.assertEqual(b.eval(SCENE), "ChooseScene")
        b.tap(0.5 * width, 0.82 * height, touch=False)  # start, with the mouse
        self.assertTrue(b.wait_for(SCENE + " === 'HomeScene'", 30), b.eval(SCENE))
        b.pump(1.5)
        home = b.capture()
        keep(home, f"home{build}-{width}x{height}.png")
        self.assertTrue(all(c < 90 for c in pixel(home, 0.5, 0.97)), "the banner placeholder")
        r, g, bl = pixel(home, 0.5, 0.3)  # the spa card
        self.assertGreater(bl, r + 30, (r, g, bl))
        calls = b.eval("JSON.stringify(Module.salonToolkitCalls.map(c => c.method + ' ' + c.args))")
        self.assertIn("doEventByName actor_", calls)  # the chosen princess, as analytics
        self.assertIn("doRequestFullAd", calls)
        self.assertTrue(any("analytics: doEventByName" in c[1] for c in b.console))
        # The game asked its page's server for other games, through the browser's fetch.
        self.assertTrue(any(r.startswith("POST /promo/api/MyAdRequestEvent?sn=")
                            for r in server.promo_requests), server.promo_requests)
        self.assertNoConsoleErrors(b)

    def assertNoConsoleErrors(self, b):
        errors = [c for c in b.console if c[0] in ("error", "exception", "assert")]
        self.assertEqual(errors, [])


def pixel(png, fx, fy):
    """RGB at a fraction of the frame's width and height (from the top-left)."""
    im = Image.open(io.BytesIO(png)).convert("RGB")
    w, h = im.size
    return im.getpixel((min(w - 1, int(fx * w)), min(h - 1, int(fy * h))))


def keep(png, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        with open(os.path.join(SHOTS, name), "wb") as f:
            f.write(png)


class WebGameTest(GameCase):
    @classmethod
    def setUpClass(cls):
        cls.server = start_server()
        cls.url = page_of(cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def open(self, width, height):
        return self.open_page(self.url, width, height)

    def test_loading_hands_over_to_the_selection_and_next_then_start_reach_the_home_menu(self):
        for width, height in ((432, 768), (1080, 2340)):
            with self.subTest(size=f"{width}x{height}"):
                b = self.open(width, height)
                self.assertEqual(b.eval("Module.salonBuild"), "salon")
                self.play_to_the_home_menu(b, self.server, width, height, "")

    def test_a_resized_window_keeps_the_whole_game_shown_and_taps_where_they_land(self):
        b = self.open(432, 768)
        b.pump(3.5)
        b.set_viewport(900, 600)  # a landscape window: the portrait game shows whole, centred
        b.pump(0.5)
        frame = b.capture()
        self.assertEqual(Image.open(io.BytesIO(frame)).size, (900, 600))
        self.assertEqual(pixel(frame, 0.05, 0.5), (0, 0, 0))  # beside the game
        r, g, bl = pixel(frame, 0.5, 0.05)  # the pink curtain top
        self.assertTrue(r > 200 and g < 200, (r, g, bl))
        b.tap(450, 0.82 * 600)  # start, where it is drawn now
        self.assertTrue(b.wait_for(SCENE + " === 'HomeScene'", 30), b.eval(SCENE))
        self.assertNoConsoleErrors(b)

    def test_the_music_switch_survives_a_reload(self):
        b = self.open(432, 768)
        self.assertEqual(b.eval("Module._salon_music_on()"), 1)
        b.pump(3.5)
        before = pixel(b.capture(), 0.906, 0.9)
        saves = b.eval("Module.salonSaves || 0")
        b.tap(0.906 * 432, 0.9 * 768)
        self.assertTrue(b.wait_for("Module._salon_music_on() === 0", 10))
        self.assertTrue(b.wait_for(f"(Module.salonSaves || 0) > {saves}", 10), "stored to IndexedDB")
        b.reload()
        b.pump(0.2)
        self.assertTrue(b.wait_for(SCENE + " === 'ChooseScene'", 60))
        self.assertEqual(b.eval("Module._salon_music_on()"), 0)
        b.pump(3.5)
        after = pixel(b.capture(), 0.906, 0.9)
        self.assertNotEqual(before, after, "the switch shows off")
        self.assertNoConsoleErrors(b)

    def test_a_photo_is_a_png_download_and_store_pages_open_in_a_new_tab_only_for_web_addresses(self):
        b = self.open(432, 768)
        b.capture()  # leaves the frame's PNG at /tmp/salon-capture.png
        b.eval("""window.salonSeen = {downloads: [], opened: []};
                  HTMLAnchorElement.prototype.click = function () {
                    salonSeen.downloads.push([this.download, this.href.slice(0, 5)]); };
                  window.open = function (url, target) { salonSeen.opened.push([url, target]); return null; };""")
        def call(*args):
            return ("Module.ccall('salon_toolkit_call', 'number', ['string', 'string', 'string', 'string'], "
                    + json.dumps(list(args)) + ")")

        self.assertEqual(b.eval(call("copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z",
                                     "/tmp/salon-capture.png", "look")), 1)
        self.assertEqual(b.eval(call("copyToPhoto", "(Ljava/lang/String;Ljava/lang/String;)Z",
                                     "/tmp/no-such-picture.png", "none.png")), 0)
        self.assertEqual(b.eval("salonSeen.downloads"), [["look.png", "blob:"]])
        for address in ("https://store.example/app?id=1", "HTTP://store.example/x", "javascript:alert(1)",
                        "market://details?id=a.b", "https://a b", "file:///etc/passwd"):
            b.eval(call("doOpenStoreUrl", "(Ljava/lang/String;)V", address, None))
        self.assertEqual(b.eval("salonSeen.opened"),
                         [["https://store.example/app?id=1", "_blank"], ["HTTP://store.example/x", "_blank"]])
        self.assertNoConsoleErrors(b)

    def test_a_hidden_page_sends_the_game_to_the_background_and_a_shown_one_brings_it_back(self):
        b = self.open(432, 768)
        b.pump(0.5)
        show = ("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                "Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange'))")
        b.eval(show % ("true", "hidden"))
        b.pump(0.3)
        frozen = b.eval("Module._salon_frames()")
        b.pump(0.5)
        self.assertEqual(b.eval("Module._salon_frames()"), frozen, "no frames drawn in the background")
        b.eval(show % ("false", "visible"))
        self.assertTrue(b.wait_for(f"Module._salon_frames() > {frozen} + 5", 10), "drawing again")
        self.assertNoConsoleErrors(b)

    def test_escape_and_the_browser_back_button_are_the_back_key(self):
        b = self.open(432, 768)
        b.pump(3.5)
        b.tap(0.5 * 432, 0.82 * 768)
        self.assertTrue(b.wait_for(SCENE + " === 'HomeScene'", 30))
        b.pump(0.5)
        # The home menu ignores the back key: the page must stay, on the game.
        b.key("Escape", "Escape", 27)
        b.eval("history.back()")
        b.pump(1.0)
        self.assertEqual(b.eval("location.pathname"), "/index.html")
        self.assertEqual(b.eval("Module.salonBackKeys"), 2)
        self.assertEqual(b.eval(SCENE), "HomeScene")
        self.assertNoConsoleErrors(b)


class PlainServerTest(GameCase):
    """A static server that sends no isolation headers: the page adds them itself."""

    def test_the_page_isolates_itself_and_the_game_starts(self):
        b = self.open_page(page_of(self.own_server(isolated=False)), 432, 768)
        self.assertTrue(b.eval("self.crossOriginIsolated"))
        self.assertNoConsoleErrors(b)


class WithoutThreadsTest(GameCase):
    """A static server that sends no isolation headers, reached over plain http
    by a name other than localhost (mapped to 127.0.0.1 inside the browser), so
    no service worker can isolate the page: it loads the build without threads,
    which decodes the pictures on the page's own thread."""

    def test_the_build_without_threads_loads_the_same_game_to_the_home_menu(self):
        server = self.own_server(isolated=False)
        url = f"http://salon.test:{server.server_address[1]}/index.html"
        b = self.open_page(url, 432, 768, args=["--host-resolver-rules=MAP salon.test 127.0.0.1"])
        self.assertFalse(b.eval("window.isSecureContext"))
        self.assertFalse(b.eval("self.crossOriginIsolated"))
        self.assertEqual(b.eval("Module.salonBuild"), "salon-nothreads")
        self.assertEqual(b.eval("typeof SharedArrayBuffer"), "undefined")
        # One picture a frame: the loading scene's frames kept coming while they decoded
        # (the two sheets of the first pack and the selection's seven pictures).
        self.assertGreaterEqual(b.eval("Module.salonFirstSelectionFrame"), 9)
        self.play_to_the_home_menu(b, server, 432, 768, "-nothreads")


class PromotionTest(GameCase):
    def test_a_game_on_offer_has_its_icon_downloaded_into_the_icon_folder(self):
        # ?promo= on the page's address is no way to another promotion server: the page's own serves.
        elsewhere = "?promo=http%3A%2F%2F127.0.0.1%3A9%2Felsewhere"
        for query, build in ((elsewhere, "salon"), ("?threads=0", "salon-nothreads")):
            with self.subTest(build=build):
                server = self.own_server(promo_games=True)
                b = self.open_page(page_of(server) + query, 432, 768)
                self.assertEqual(b.eval("Module.salonBuild"), build)
                icon = "/data/promo-icons/cupcake.png"
                self.assertTrue(b.wait_for(f"Module.FS.analyzePath('{icon}').exists", 20), server.promo_requests)
                self.assertIn("GET /promo/icons/cupcake.png", server.promo_requests)
                self.assertEqual(b.eval(f"Module.FS.stat('{icon}').size"), len(serve.icon_png()))
                self.assertFalse(b.eval(f"Module.FS.analyzePath('{icon}.part').exists"))
                self.assertNoConsoleErrors(b)


def download_sizes():
    for name in ("salon.wasm", "salon.js", "salon.worker.js", "salon-nothreads.wasm", "salon-nothreads.js",
                 "index.html", "sw.js"):
        path = os.path.join(BUILD, name)
        if os.path.exists(path):
            data = open(path, "rb").read()
            FIGURES.append((f"{name} KB (gzipped)", f"{len(data) / 1024:.0f} ({len(gzip.compress(data, 9)) / 1024:.0f})"))


if __name__ == "__main__":
    if not browser.find_chromium():
        print("web tests: no Chromium; skipped")
        sys.exit(0)
    program = unittest.main(argv=[sys.argv[0], "-v"], exit=False)
    download_sizes()
    for what, value in FIGURES:
        print(f"figure: {what}: {value}")
    sys.exit(0 if program.result.wasSuccessful() else 1)
