"""Headless Chromium on a private profile, driven over the DevTools protocol.

    with Browser() as browser:
        page = browser.new_page()
        page.call("Page.navigate", url=...)

Chromium runs in a process group of its own with a temporary profile; leaving
the `with` block (normally, on an exception, or on SIGTERM/SIGINT, which are
turned into exceptions) kills the whole group and removes the profile, so a
failed or timed-out run leaves no process or folder behind.
"""
import base64
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import websocket  # Debian's python3-websocket

CHROMIUM_FLAGS = [
    "--headless=new",
    "--no-sandbox",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--remote-debugging-port=0",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--password-store=basic",
    # As on a phone: sound starts only after the player touches the page (a
    # desktop headless browser would otherwise let it play at once).
    "--autoplay-policy=user-gesture-required",
]


class CdpError(RuntimeError):
    pass


class Timeout(AssertionError):
    pass


def _terminate(signum, frame):
    raise KeyboardInterrupt(f"signal {signum}")


class Browser:
    def __init__(self, executable="chromium", extra_flags=(), start_timeout=30):
        self._executable = executable
        self._flags = list(CHROMIUM_FLAGS) + list(extra_flags)
        self._start_timeout = start_timeout
        self._process = None
        self._profile = None
        self._ws = None
        self._reader = None
        self._next_id = 0
        self._lock = threading.Condition()
        self._results = {}
        self._sessions = {}
        self._closed = False
        self._old_handlers = {}

    # --- life ---------------------------------------------------------------

    def __enter__(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            self._old_handlers[sig] = signal.signal(sig, _terminate)
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        self._profile = tempfile.mkdtemp(prefix="brevanto-chromium-")
        self._log = open(os.path.join(self._profile, "chromium.log"), "wb")
        self._process = subprocess.Popen(
            [self._executable, f"--user-data-dir={self._profile}"] + self._flags + ["about:blank"],
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log,
            start_new_session=True)
        port_file = os.path.join(self._profile, "DevToolsActivePort")
        deadline = time.monotonic() + self._start_timeout
        while True:
            if self._process.poll() is not None:
                raise CdpError("chromium exited at start: " + self.log_tail())
            try:
                with open(port_file) as f:
                    lines = f.read().split()
                if len(lines) >= 2:
                    break
            except FileNotFoundError:
                pass
            if time.monotonic() > deadline:
                raise Timeout("chromium did not open its DevTools port: " + self.log_tail())
            time.sleep(0.05)
        self._ws = websocket.create_connection(
            f"ws://127.0.0.1:{lines[0]}{lines[1]}", timeout=None, suppress_origin=True,
            enable_multithread=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def log_tail(self, lines=20):
        try:
            with open(os.path.join(self._profile, "chromium.log"), "rb") as f:
                return b"\n".join(f.read().splitlines()[-lines:]).decode(errors="replace")
        except OSError:
            return ""

    def close(self):
        with self._lock:
            self._closed = True
            self._lock.notify_all()
        if self._ws is not None:
            try:
                self._ws.close()
            except Exception:
                pass
        if self._process is not None and self._process.poll() is None:
            for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
                try:
                    os.killpg(self._process.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    self._process.wait(wait)
                    break
                except subprocess.TimeoutExpired:
                    continue
        if self._process is not None:
            # The renderer and GPU processes are in the same group: make sure
            # none outlives the browser process.
            try:
                os.killpg(self._process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        if self._profile:
            self._log.close()
            shutil.rmtree(self._profile, ignore_errors=True)
            self._profile = None
        for sig, handler in self._old_handlers.items():
            signal.signal(sig, handler)
        self._old_handlers = {}

    # --- protocol -----------------------------------------------------------

    def _read(self):
        while True:
            try:
                message = json.loads(self._ws.recv())
            except Exception:
                break
            if "id" in message:
                with self._lock:
                    self._results[message["id"]] = message
                    self._lock.notify_all()
            else:
                page = self._sessions.get(message.get("sessionId"))
                if page is not None:
                    page._event(message)
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def call(self, method, session=None, timeout=60, **params):
        with self._lock:
            self._next_id += 1
            call_id = self._next_id
        message = {"id": call_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        with self._lock:
            while call_id not in self._results:
                if self._closed:
                    raise CdpError(f"{method}: the browser went away")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Timeout(f"{method}: no answer in {timeout} s")
                self._lock.wait(left)
            reply = self._results.pop(call_id)
        if "error" in reply:
            raise CdpError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def new_page(self):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        page = Page(self, target, session)
        self._sessions[session] = page
        return page


class Page:
    """One tab: protocol calls in its session, and the events it raised."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.events = []
        self._listeners = []

    def _event(self, message):
        self.events.append(message)
        for listener in list(self._listeners):
            listener(message)

    def on_event(self, listener):
        self._listeners.append(listener)

    def call(self, method, timeout=60, **params):
        return self.browser.call(method, session=self.session, timeout=timeout, **params)

    def evaluate(self, expression, timeout=60):
        """The expression's value (awaited if a promise), or CdpError if it threw."""
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise CdpError(f"{expression[:60]}: {text}")
        return result["result"].get("value")

    def wait_for(self, what, check, timeout, poll=0.05):
        """Polls check() until it returns something true, and returns that."""
        deadline = time.monotonic() + timeout
        last_error = None
        while time.monotonic() < deadline:
            try:
                value = check()
                if value:
                    return value
            except CdpError as e:
                last_error = e
            time.sleep(poll)
        raise Timeout(f"waited {timeout} s for {what}" + (f" ({last_error})" if last_error else ""))

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def touch(self, x, y):
        """A finger down and up at (x, y) CSS pixels, as the page's real touch events."""
        point = {"x": x, "y": y, "id": 1, "radiusX": 2, "radiusY": 2, "force": 1}
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[point])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
