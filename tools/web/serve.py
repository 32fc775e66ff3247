#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 with the headers its threads need.

Usage: serve.py [-q] [--no-isolation] [DIR] [PORT]
  (default: build-web, 8080; -q: no request log; --no-isolation: without the headers)
Cross-origin isolation (COOP/COEP) is what lets the page share memory between
its threads; without it the browser has no SharedArrayBuffer, and the page
isolates itself through its service worker or runs the build without threads.

The page asks its own server for the maker's other games (/promo/api/...):
this one answers with no list (a reply the game reads as "nothing to show"
and does not ask again after).

Files are sent gzipped to a browser that takes it (as static hosts do), when
that makes them smaller; the server counts the bytes it sends (the browser
tests' figures).
"""
import gzip
import json
import os
import threading
import struct
import zlib
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream", ".pack": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def promo_reply(self):
        if not self.path.startswith("/promo/"):
            return False
        self.server.promo_requests.append(f"{self.command} {self.path}")
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        kind = "application/json"
        if self.server.promo_games and self.path.startswith("/promo/api/MyAdRequestEvent"):
            body = json.dumps({"Code": 200, "Data": [
                {"Name": "Cupcake Castle", "StoreUrl": "https://store.example/cupcake",
                 "ImgUrlSmall": "/icons/cupcake.png", "SN": "G1"}]}).encode()
        elif self.server.promo_games and self.path == "/promo/icons/cupcake.png":
            body, kind = icon_png(), "image/png"
        else:
            body = json.dumps({"Code": 404, "Data": []}).encode()
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        return True

    # Kinds of file worth compressing (pictures and sounds in the packs are compressed already,
    # but a pack also holds text, fonts and shaders).
    COMPRESSED = (".html", ".js", ".wasm", ".json", ".webmanifest", ".pack", ".txt", ".xml", ".plist")

    def setup(self):
        super().setup()
        self.wfile = CountingWriter(self.wfile, self.server, self)

    def do_GET(self):
        if self.promo_reply():
            return
        self.server.requests.append(self.path)
        # A test holds some files back (the pictures of a pack a player reaches early).
        if any(part in self.path for part in self.server.hold):
            self.server.released.wait(60)
        path = self.translate_path(self.path)
        if (os.path.isfile(path) and path.endswith(self.COMPRESSED)
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            body = self.server.gzipped(path)
            if body is not None:
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
        super().do_GET()

    def do_POST(self):
        if not self.promo_reply():
            self.send_error(405)

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
            self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    quiet = False
    isolated = True

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


class CountingWriter:
    """The socket's writer, counting what goes through it into the server's tally, by request path."""

    def __init__(self, raw, server, handler):
        self.raw, self.server, self.handler = raw, server, handler

    def write(self, data):
        with self.server.lock:
            self.server.bytes_sent += len(data)
            path = getattr(self.handler, "path", "")
            self.server.bytes_by_path[path] = self.server.bytes_by_path.get(path, 0) + len(data)
        return self.raw.write(data)

    def __getattr__(self, name):
        return getattr(self.raw, name)


# Files gzipped, by (path, mtime, size): shared by the servers of one process.
GZIPPED = {}
GZIPPED_LOCK = threading.Lock()


class SalonServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.lock = threading.Lock()
        self.bytes_sent = 0
        self.bytes_by_path = {}  # request path -> bytes sent for it (headers included)
        self.requests = []  # GET paths as they came
        self.hold = []  # GETs of paths containing one of these wait for `released`
        self.released = threading.Event()

    def gzipped(self, path):
        """The file gzipped, kept while it is unchanged; None when that is not smaller."""
        st = os.stat(path)
        key = (path, st.st_mtime_ns, st.st_size)
        with GZIPPED_LOCK:
            if key not in GZIPPED:
                with open(path, "rb") as f:
                    data = f.read()
                body = gzip.compress(data, 9)
                GZIPPED[key] = body if len(body) < 0.95 * len(data) else None
            return GZIPPED[key]


def icon_png(size=48):
    """A small opaque square PNG, the icon of the one game promo_games offers."""
    raw = b"".join(b"\x00" + bytes((250, 140, 190)) * size for _ in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def make_server(directory, port, quiet=False, isolated=True, promo_games=False):
    """isolated=False leaves the isolation headers out, as a plain static server would;
    promo_games=True offers one game (with its icon) instead of none."""
    handler = functools.partial(type("SalonHandler", (Handler,), {"quiet": quiet, "isolated": isolated}),
                                directory=directory)
    server = SalonServer(("127.0.0.1", port), handler)
    server.promo_requests = []  # "POST /promo/api/..." as they came
    server.promo_games = promo_games
    return server


def main():
    args = [a for a in sys.argv[1:] if a not in ("-q", "--no-isolation")]
    directory = args[0] if args else "build-web"
    port = int(args[1]) if len(args) > 1 else 8080
    server = make_server(directory, port, quiet="-q" in sys.argv, isolated="--no-isolation" not in sys.argv)
    print(f"serving {directory} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
