"""A headless Chromium driven over its DevTools protocol (python3-websockets).

Browser() starts Chromium on a private profile with WebGL on SwiftShader and
connects to its first page; every console message and uncaught exception is
collected in `console`. Calls are synchronous: call(method, **params) sends a
command and returns its result, handing events to the collectors meanwhile.
"""
import asyncio
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websockets


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, width, height, scale=1.0, args=(), autoplay=True):
        """`args`: more command-line switches for Chromium; autoplay=False keeps the
        browser's rule that sound starts only after a gesture."""
        self.profile = tempfile.mkdtemp(prefix="salon-chromium-")
        self.console = []  # (level, text)
        self.loop = asyncio.new_event_loop()
        asyncio.set_event_loop(self.loop)
        args = [find_chromium(), "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--remote-debugging-port=0", "--no-first-run",
                "--no-default-browser-check", "--disable-gpu-sandbox", "--mute-audio",
                *(["--autoplay-policy=no-user-gesture-required"] if autoplay else []),
                "--disable-background-timer-throttling",
                "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows",
                f"--user-data-dir={self.profile}", f"--window-size={width},{height}", *args, "about:blank"]
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and port is None:
            line = self.proc.stderr.readline()
            if not line and self.proc.poll() is not None:
                raise RuntimeError("chromium exited before it listened")
            m = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", line)
            if m:
                port = int(m.group(1))
        if port is None:
            raise RuntimeError("chromium did not start its DevTools endpoint")
        # Drain the rest of stderr so the browser never blocks on it.
        self._stderr = []
        self._drain = threading.Thread(target=lambda: self._stderr.extend(self.proc.stderr), daemon=True)
        self._drain.start()
        self.port = port
        self.network = None  # conditions for every target, set by emulate_network
        self._browser_ws = None
        self._worker_sessions = []
        pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(p for p in pages if p.get("type") == "page")
        self.ws = self.loop.run_until_complete(websockets.connect(page["webSocketDebuggerUrl"], max_size=None))
        self.next_id = 0
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Log.enable")
        self.set_viewport(width, height, scale)

    def set_viewport(self, width, height, scale=1.0):
        self.width, self.height = width, height
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def emulate_network(self, offline=False, latency=0, download=-1, upload=-1):
        """Network conditions (ms, bytes a second; -1 none) for the page and for
        every service worker, also one that starts later (it is held at its start
        until the conditions are set): a worker's own fetches are its target's."""
        self.network = {"offline": offline, "latency": latency, "downloadThroughput": download,
                        "uploadThroughput": upload}
        self.call("Network.enable")
        self.call("Network.emulateNetworkConditions", **self.network)
        if self._browser_ws is None:
            version = json.load(urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/version"))
            self._browser_ws = self.loop.run_until_complete(
                websockets.connect(version["webSocketDebuggerUrl"], max_size=None))
            self._browser_task = self.loop.create_task(self._watch_workers())
            self.loop.run_until_complete(self._browser_ws.send(json.dumps(
                {"id": 1, "method": "Target.setAutoAttach",
                 "params": {"autoAttach": True, "waitForDebuggerOnStart": True, "flatten": True,
                            "filter": [{"type": "service_worker"}]}})))
        for session in self._worker_sessions:
            self.loop.run_until_complete(self._worker_send(session, "Network.emulateNetworkConditions", self.network))
        self.pump(0.05)

    def _worker_send(self, session, method, params=None):
        self._worker_id = getattr(self, "_worker_id", 100) + 1
        return self._browser_ws.send(json.dumps({"id": self._worker_id, "sessionId": session, "method": method,
                                                 "params": params or {}}))

    async def _watch_workers(self):
        try:
            async for raw in self._browser_ws:
                msg = json.loads(raw)
                if msg.get("method") != "Target.attachedToTarget":
                    continue
                session = msg["params"]["sessionId"]
                self._worker_sessions.append(session)
                await self._worker_send(session, "Network.enable")
                await self._worker_send(session, "Network.emulateNetworkConditions", self.network)
                await self._worker_send(session, "Runtime.runIfWaitingForDebugger")
        except Exception:
            pass

    def _on_event(self, msg):
        method = msg.get("method")
        params = msg.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append((params.get("type"), text))
        elif method == "Runtime.exceptionThrown":
            d = params.get("exceptionDetails", {})
            self.console.append(("exception", d.get("exception", {}).get("description", d.get("text", ""))))
        elif method == "Log.entryAdded":
            e = params.get("entry", {})
            self.console.append((e.get("level"), e.get("text", "") + " " + e.get("url", "")))

    async def _call(self, method, params, timeout):
        self.next_id += 1
        my_id = self.next_id
        await self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(await asyncio.wait_for(self.ws.recv(), timeout))
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._on_event(msg)

    def call(self, method, timeout=60, **params):
        return self.loop.run_until_complete(self._call(method, params, timeout))

    def pump(self, seconds):
        """Handles events for `seconds` of real time (the page runs meanwhile)."""
        async def run():
            end = time.monotonic() + seconds
            while True:
                left = end - time.monotonic()
                if left <= 0:
                    return
                try:
                    msg = json.loads(await asyncio.wait_for(self.ws.recv(), left))
                    self._on_event(msg)
                except asyncio.TimeoutError:
                    return
        self.loop.run_until_complete(run())

    def eval(self, expression, timeout=60):
        r = self.call("Runtime.evaluate", timeout=timeout, expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r.get("result", {}).get("value")

    def wait_for(self, expression, timeout=60, interval=0.05):
        """Polls `expression` until it is truthy; returns its value (None on timeout)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            v = self.eval(expression)
            if v:
                return v
            self.pump(interval)
        return None

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        self.call("Page.reload", ignoreCache=True)

    def tap(self, x, y, touch=True):
        """A tap at CSS pixel (x, y) from the top-left: a finger, or the mouse's left button."""
        if touch:
            point = [{"x": x, "y": y, "id": 1}]
            self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
            self.pump(0.1)
            self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        else:
            self.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button="left", clickCount=1)
            self.pump(0.1)
            self.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button="left", clickCount=1)

    def key(self, key, code, keycode):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=keycode)

    def capture(self, timeout=30):
        """PNG bytes of a frame of the game, read back inside the frame that drew it."""
        before = self.eval("Module.salonCaptures || 0")
        self.eval("Module._salon_capture()")
        if not self.wait_for(f"(Module.salonCaptures || 0) > {before}", timeout):
            raise RuntimeError("no frame was captured")
        b64 = self.eval("(function(){var b=Module.salonCapture,s='';for(var i=0;i<b.length;i+=32768)"
                        "s+=String.fromCharCode.apply(null,b.subarray(i,i+32768));return btoa(s);})()")
        return base64.b64decode(b64)

    def close(self):
        try:
            self.loop.run_until_complete(self.ws.close())
            if self._browser_ws is not None:
                self.loop.run_until_complete(self._browser_ws.close())
                self.loop.run_until_complete(asyncio.wait_for(self._browser_task, 5))
        except Exception:
            pass
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self._drain.join(5)
        self.proc.stderr.close()
        self.loop.close()
        shutil.rmtree(self.profile, ignore_errors=True)
