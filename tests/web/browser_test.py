#!/usr/bin/env python3
"""The web build in a real browser: headless Chromium on its software GPU,
as a phone (360 x 640 CSS pixels at 3 device pixels each, touch), driven
with real touch events over the DevTools protocol.

    browser_test.py BUILD_DIR [--shots DIR] [--page brevanto.html] [--timeout S]
    browser_test.py BUILD_DIR --bench     # the figures alone, at DPR 1 and 3

A player's session: the page loads and draws; Play starts a run that moves;
the vehicle crashes and the continue offer comes; the rewarded advert covers
the game, is watched to its end, and the run continues; hiding the page
pauses the run; Sound switched off stays off after a reload; Web Audio runs
after the first touch; the manifest makes the page installable; the shop
opens and closes; the feedback form is typed into through the page's input
(the phone's keyboard) and sent to a local endpoint; an address
with a shared run (#run=) opens its level with the run's ghost to race; a
second visit with the network gone still starts (the service worker). No console
error anywhere. Screenshots of every step go to --shots.

It prints the figures: load to first frame (cold and reload), the download
of a first visit (gzip) and the frame intervals (p50/p95/p99) in the run.
Exit 0 when every check passed, 1 when one failed, 2 for usage errors.
Everything it starts (a static server, Chromium and its temporary profile)
is gone when it returns, whatever happened.
"""
import argparse
import base64
import gzip
import importlib.util
import json
import os
import re
import signal
import statistics
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, CdpError, Timeout  # noqa: E402
from png import Png  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def load_server_module():
    spec = importlib.util.spec_from_file_location(
        "serve_web", os.path.join(ROOT, "scripts", "serve-web.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# The phone: CSS pixels and device pixels per CSS pixel.
VIEW_W, VIEW_H, DPR = 360, 640, 3

# Where the game's controls are, in the game's reference pixels (its UI is
# laid out on 1080 x 1920; a 9:16 page shows exactly that, scaled): used only
# when the page does not list its controls (window.brevanto.controls()).
REFERENCE = (1080, 1920)
CONTROLS = {
    "Play": (540, 990),
    "Settings": (165, 1480),
    "Continue": (540, 980),
    "AdClose": (902, 108),
    "SfxToggle": (790, 870),
    "Close": (540, 1260),
}
# A point on the main menu's Play button beside its caption (blue), and the
# colour of the advert's card, which no screen of the game uses.
PLAY_BUTTON_SPOT = (280, 940)
ADVERT_CARD = (9, 10, 15)

# Run in the page before its own scripts: records every AudioContext the page
# makes, the time of every animation frame, and the moment the game's first
# frame (the page's own record of it when it keeps one) and its main menu
# were up.
#
# Headless Chromium lets any page play sound at once, so the probe applies a
# phone browser's rule itself: a context starts suspended and resumes only
# while the page has a user activation, which a touch gives on touchend, not
# on touchstart. A game that unlocks its sound on the wrong event stays silent
# here as on a phone.
PAGE_PROBE = r"""
(() => {
  const probe = window.__probe = {contexts: [], frames: [], firstFrame: null, menu: null,
                                  refusedResumes: 0};
  const allowed = () => navigator.userActivation && navigator.userActivation.isActive;
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = class extends Original {
      constructor(...args) {
        super(...args);
        probe.contexts.push(this);
        if (!allowed()) super.suspend();
      }
      resume() {
        if (allowed()) return super.resume();
        probe.refusedResumes++;
        return Promise.resolve();
      }
    };
  }
  const tick = (now) => {
    probe.frames.push(now);
    if (probe.frames.length > 20000) probe.frames.splice(0, 10000);
    const game = window.brevanto;
    if (game && typeof game.dump === 'function' && probe.menu === null) {
      try {
        const state = JSON.parse(game.dump());
        if (Array.isArray(state.panels)) {
          if (probe.firstFrame === null) {
            probe.firstFrame = typeof game.firstFrameMs === 'number' ? game.firstFrameMs : now;
          }
          if (state.panels.some((p) => p.id === 'MainMenu' && p.state === 'Rendering')) {
            probe.menu = now;
          }
        }
      } catch (e) { /* not up yet */ }
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})();
"""


class Failure(AssertionError):
    pass


class Session:
    """The browser, the page and the server of one test run, and its record."""

    def __init__(self, browser, server, page_name, shots, timeout_scale, dpr=DPR):
        self.browser = browser
        self.server = server
        self.page_name = page_name
        self.shots = shots
        self.scale = timeout_scale
        self.dpr = dpr
        self.page = browser.new_page()
        self.console = []   # (kind, text) of every console message
        self.errors = []    # what counts as a console error
        self.checks = []    # (name, passed, detail)
        self.shot_count = 0
        self.page.on_event(self._on_event)

    # --- set-up -------------------------------------------------------------

    def open(self, query="seed=4"):
        p = self.page
        for domain in ("Page", "Runtime", "Log", "Network"):
            p.call(f"{domain}.enable")
        p.call("Emulation.setDeviceMetricsOverride", width=VIEW_W, height=VIEW_H,
               deviceScaleFactor=self.dpr, mobile=True, screenOrientation={
                   "type": "portraitPrimary", "angle": 0})
        p.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        p.call("Page.addScriptToEvaluateOnNewDocument", source=PAGE_PROBE)
        self.url = f"{self.server.url}{self.page_name}" + (f"?{query}" if query else "")
        p.call("Page.navigate", url=self.url)

    def _on_event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["type"], text))
            if params["type"] in ("error", "assert") or re.match(r"^\d+\.\d{3} error ", text):
                self.errors.append(f"console.{params['type']}: {text}")
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append("exception: " + (details.get("exception", {}).get("description")
                                                or details.get("text", "")))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            entry = params["entry"]
            self.errors.append(f"browser: {entry.get('text')} {entry.get('url', '')}".strip())

    # --- reading the game ---------------------------------------------------

    def dump(self):
        """The game's state, or None before the game runs."""
        text = self.page.evaluate("window.brevanto && window.brevanto.dump()")
        state = json.loads(text) if text else None
        return state if state and "panels" in state else None

    def panel(self, state, name):
        return any(p["id"] == name and p["state"] == "Rendering" for p in state["panels"])

    def wait_state(self, what, predicate, timeout):
        def check():
            state = self.dump()
            return state if state and predicate(state) else None
        return self.page.wait_for(what, check, timeout * self.scale)

    def logged(self, text):
        return sum(1 for _, line in self.console if re.match(r"^\d+\.\d{3} \w+ " + re.escape(text) + "$", line))

    def wait_log(self, text, count=1, timeout=30):
        return self.page.wait_for(f"the log line '{text}'", lambda: self.logged(text) >= count,
                                  timeout * self.scale)

    def control(self, name):
        """The centre (CSS pixels) of the topmost reachable control `name`, or None."""
        listed = self.page.evaluate(
            "window.brevanto && typeof window.brevanto.controls === 'function' ? "
            "window.brevanto.controls() : null")
        if listed is None:  # a page that does not list them: the known layout
            x, y = CONTROLS[name]
            return x * VIEW_W / REFERENCE[0], y * VIEW_H / REFERENCE[1]
        found = [c for c in json.loads(listed) if c["name"] == name]
        return (found[-1]["x"], found[-1]["y"]) if found else None

    def touch(self, name, timeout=10):
        """A real touch on a control once it is reachable and stands still: a
        panel sliding or scaling in lists its controls where they are in that
        frame, which on a slow machine is not where they are a frame later."""
        last = [None]

        def settled():
            at = self.control(name)
            still = at is not None and last[0] is not None and \
                abs(at[0] - last[0][0]) < 0.5 and abs(at[1] - last[0][1]) < 0.5
            last[0] = at
            return at if still else None
        x, y = self.page.wait_for(f"{name} to be reachable and still", settled,
                                  timeout * self.scale, poll=0.25)
        self.page.touch(x, y)

    def touch_until(self, name, what, done, tries=3, each=5):
        """Touches `name` until done() holds, as a player taps again when a
        tap seems lost: on a slow machine a touch can land in the frame a
        panel is still coming in, which rightly takes no taps. Only for
        controls where a second tap does no harm once the first one worked."""
        for attempt in range(tries):
            self.touch(name)
            try:
                return self.page.wait_for(what, done, each * self.scale)
            except Timeout:
                if attempt == tries - 1:
                    raise

    def touch_anywhere(self):
        self.page.touch(VIEW_W / 2, VIEW_H * 0.75)

    def pixel(self, reference_point):
        """The colour drawn at a point given in reference pixels."""
        x = reference_point[0] * VIEW_W / REFERENCE[0]
        y = reference_point[1] * VIEW_H / REFERENCE[1]
        data = self.page.call("Page.captureScreenshot", format="png", clip={
            "x": x, "y": y, "width": 1, "height": 1, "scale": 1})["data"]
        return Png(base64.b64decode(data)).pixel(0, 0)

    def shot(self, name):
        self.shot_count += 1
        path = os.path.join(self.shots, f"{self.shot_count:02d}-{name}.png")
        self.page.screenshot(path)
        return path

    # --- the record ---------------------------------------------------------

    def check(self, name, passed, detail=""):
        self.checks.append((name, bool(passed), detail))
        print(f"{'ok  ' if passed else 'FAIL'} {name}" + (f": {detail}" if detail else ""),
              flush=True)
        if not passed:
            raise Failure(f"{name}: {detail}")

    def probe(self, expression):
        return self.page.evaluate(f"(() => {{ const p = window.__probe; return {expression}; }})()")


def near(rgb, want, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))


def percentiles(intervals):
    if len(intervals) < 10:
        return None
    ordered = sorted(intervals)
    at = lambda q: ordered[min(len(ordered) - 1, int(q * len(ordered)))]  # noqa: E731
    return {"p50": at(0.50), "p95": at(0.95), "p99": at(0.99), "frames": len(ordered)}


def frame_intervals(session, since):
    frames = session.probe(f"p.frames.filter((t) => t >= {since})")
    return [b - a for a, b in zip(frames, frames[1:])]


def gzip_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 9))


def first_visit_download(build_dir, requested):
    files = sorted({p.lstrip("/") or "index.html" for p in requested})
    sizes = {}
    for name in files:
        path = os.path.join(build_dir, name)
        if os.path.isfile(path):
            sizes[name] = (os.path.getsize(path), gzip_size(path))
    return sizes


# --- the session ----------------------------------------------------------

class FeedbackServer:
    """A feedback endpoint on 127.0.0.1 that keeps every form posted to it and
    answers 200, with the CORS header a page on another port needs to read
    the answer."""

    def __init__(self):
        self.bodies = []
        owner = self

        class Handler(BaseHTTPRequestHandler):
            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                owner.bodies.append(self.rfile.read(length).decode("utf-8", "replace"))
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", "2")
                self.end_headers()
                self.wfile.write(b"ok")

            def log_message(self, *args):
                pass

        self._httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self._httpd.server_address[1]}/feedback"
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def stop(self):
        self._httpd.shutdown()
        self._httpd.server_close()


def golden_record(name):
    """The text form of the golden run record `name` (tests/app/replays)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "replays",
                        "golden.txt")
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields and not line.startswith("#") and fields[0] == name:
                return name, fields[1]
    raise Failure(f"no golden record {name} in {path}")


def load(s, label):
    """Waits for the game's first frame and its main menu; returns ms to each.
    A page that stopped (an exception, or the page saying it failed) fails at
    once instead of waiting out the time."""
    def up(what):
        def check():
            stopped = [e for e in s.errors if e.startswith("exception:")]
            if stopped or s.page.evaluate("document.body && document.body.dataset.state") == "failed":
                raise Failure(f"the game stopped while loading: {(stopped or ['the page failed'])[0]}")
            return s.probe(what)
        return check
    s.page.wait_for("the game's first frame", up("p.firstFrame"), 180 * s.scale)
    s.page.wait_for("the main menu", up("p.menu"), 60 * s.scale)
    first, menu = s.probe("p.firstFrame"), s.probe("p.menu")
    print(f"     {label}: first frame {first:.0f} ms, main menu {menu:.0f} ms after navigation")
    return first, menu


def player_session(s, figures):
    s.open()
    figures["first_frame_cold_ms"], figures["menu_cold_ms"] = load(s, "cold load")
    figures["download"] = first_visit_download(s.build_dir, s.server.requested)
    state = s.dump()
    s.check("the main menu is up", s.panel(state, "MainMenu"), s.shot("menu"))
    s.check("the menu is drawn (Play's blue)", s.pixel(PLAY_BUTTON_SPOT)[2] > 200,
            str(s.pixel(PLAY_BUTTON_SPOT)))

    manifest = s.page.call("Page.getAppManifest")
    s.check("the manifest parses", manifest.get("url") and not manifest.get("errors"),
            json.dumps(manifest.get("errors")))
    installability = s.page.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    s.check("the page is installable", not installability, json.dumps(installability))

    # Sound waits for the player: a browser lets a page play only after a
    # touch, and the first touch must then unlock it.
    s.check("no sound before the first touch", s.probe(
        "p.contexts.every((c) => c.state !== 'running')"), str(s.probe(
            "p.contexts.map((c) => c.state)")))

    # Play: a real touch; the camera glides, then the vehicle runs and climbs.
    s.touch("Play")
    state = s.wait_state("the run to start", lambda st: st["vehicle"]["playing"], 10)
    run_start = s.probe("performance.now()")
    y0 = state["vehicle"]["y"]
    s.wait_state("the vehicle to climb", lambda st: st["vehicle"]["y"] > y0 + 1, 10)
    s.check("the run moves", True, f"{s.shot('run')}")
    s.page.wait_for("Web Audio running after the first touch", lambda: s.probe(
        "p.contexts.length > 0 && p.contexts.every((c) => c.state === 'running') && "
        "(typeof brevanto.audioState !== 'function' || brevanto.audioState() === 'running')"),
        10 * s.scale)
    s.check("Web Audio runs after the first touch", True,
            str(s.probe("p.contexts.map((c) => c.state)")))

    # No taps: the vehicle drifts into an obstacle; the continue offer follows.
    state = s.wait_state("the crash", lambda st: not st["vehicle"]["playing"], 40)
    run_intervals = frame_intervals(s, run_start)
    s.wait_state("the continue offer", lambda st: s.panel(st, "ContinuePanel"), 10)
    s.wait_log("Rewarded ad loaded", timeout=10)
    s.check("the continue offer comes after the crash", True, s.shot("continue-offer"))

    s.touch_until("Continue", "the log line 'Showing rewarded ad'",
                  lambda: s.logged("Showing rewarded ad") >= 1)
    shown_at = s.dump()["t"]
    time.sleep(0.3)
    card = s.pixel(PLAY_BUTTON_SPOT)
    s.check("the advert covers the game", near(card, ADVERT_CARD), f"{card} {s.shot('advert')}")
    # Its countdown is five seconds of the game's time; a close before it ends
    # gives no reward, so wait for the game's clock, not the wall's.
    s.wait_state("the advert's countdown", lambda st: st["t"] > shown_at + 5.4, 30)
    s.touch("AdClose")
    s.wait_log("Watched", timeout=10)
    s.check("the advert is watched to its end", s.logged("Canceled") == 0)
    state = s.wait_state("the run to continue", lambda st: st["vehicle"]["playing"], 10)
    continued_at = s.probe("performance.now()")
    y1 = state["vehicle"]["y"]
    s.wait_state("the vehicle to climb again", lambda st: st["vehicle"]["y"] > y1 + 0.5, 10)
    s.check("the run continues after the advert", True, s.shot("continued"))
    # The frames of the run: up to the crash, and the continued run so far
    # (on a slow machine either alone can be too short to say much).
    figures["run_frames"] = percentiles(run_intervals + frame_intervals(s, continued_at))

    # Hidden (another app in front): the run pauses, and stays paused when
    # the page shows again.
    window = s.browser.call("Browser.getWindowForTarget", targetId=s.page.target)["windowId"]
    s.browser.call("Browser.setWindowBounds", windowId=window, bounds={"windowState": "minimized"})
    s.page.wait_for("the page to be hidden",
                    lambda: s.page.evaluate("document.visibilityState") == "hidden", 5)
    time.sleep(0.3)
    s.browser.call("Browser.setWindowBounds", windowId=window, bounds={"windowState": "normal"})
    state = s.wait_state("the pause panel", lambda st: s.panel(st, "PausePanel"), 10)
    time.sleep(0.5)
    later = s.dump()
    s.check("hiding the page pauses the run",
            later["timeScale"] == 0 and later["vehicle"]["y"] == state["vehicle"]["y"],
            f"timeScale {later['timeScale']}, y {state['vehicle']['y']} -> "
            f"{later['vehicle']['y']} {s.shot('paused')}")

    # Sound off, from the pause panel's settings; then a reload keeps it off.
    s.touch("Settings")
    s.wait_state("the settings panel", lambda st: s.panel(st, "Settings"), 5)
    sfx_before = s.dump()["store"].get("_sfx")
    s.touch("SfxToggle")
    state = s.wait_state("sound switched off", lambda st: st["store"].get("_sfx") == 0, 5)
    s.check("the Sound switch turns sound off", sfx_before != 0,
            f"_sfx {sfx_before} -> 0 {s.shot('sound-off')}")

    s.server.requested.clear()
    s.page.call("Page.reload")
    figures["first_frame_reload_ms"], figures["menu_reload_ms"] = load(s, "reload")
    s.check("sound is still off after a reload", s.dump()["store"].get("_sfx") == 0,
            json.dumps(s.dump()["store"]))
    s.shot("reloaded")

    # The feedback form on a phone: a touch on a field puts the page's real
    # input over it with the keyboard's focus; what is typed there is what
    # the form posts.
    feedback = FeedbackServer()
    try:
        target = urllib.parse.quote(feedback.url, safe="")
        s.page.call("Page.navigate", url=f"{s.server.url}{s.page_name}?seed=4&feedback-url={target}")
        load(s, "feedback")
        # The shop first: it opens from the menu and closes back to it.
        s.touch("Inventory")
        s.wait_state("the shop", lambda st: s.panel(st, "Inventory"), 5)
        s.check("the shop opens from the menu", True, s.shot("shop"))
        s.touch("Close")
        s.wait_state("the menu again", lambda st: s.panel(st, "MainMenu") and
                     not s.panel(st, "Inventory"), 5)
        s.touch("Feedback")
        s.wait_state("the feedback form", lambda st: s.panel(st, "Feedback"), 5)
        typed = {"Name": "Ana", "Idea": "More levels, please"}
        for field, text in typed.items():
            s.touch(field)
            s.page.wait_for(f"the keyboard's input over {field}", lambda: s.page.evaluate(
                "document.activeElement && document.activeElement.id === 'text-input'"),
                5 * s.scale)
            s.page.call("Input.insertText", text=text)
            s.page.wait_for(f"{field} to take the text", lambda: s.page.evaluate(
                "document.getElementById('text-input').value") == text, 5 * s.scale)
        s.shot("feedback-typed")
        s.touch("Submit")
        s.page.wait_for("the form to reach the endpoint", lambda: feedback.bodies, 10 * s.scale)
        s.wait_log("Feedback response code 200", timeout=15)
        posted = urllib.parse.parse_qs(feedback.bodies[-1]) if feedback.bodies else {}
        s.check("the feedback form is typed into with the keyboard and sent",
                len(feedback.bodies) == 1 and
                all(text in " ".join(sum(posted.values(), [])) for text in typed.values()),
                f"{feedback.bodies} {s.shot('feedback-sent')}")
    finally:
        feedback.stop()

    # A shared run: an address with a #run= fragment opens the run's level,
    # with the run drawn as a ghost to race beside the player's vehicle.
    name, record = golden_record("level-7")
    s.page.call("Page.navigate", url=f"{s.server.url}{s.page_name}?seed=5#run={record}")
    load(s, "shared run")
    s.wait_log("Race against a run of level 7", timeout=20)
    s.check("the shared run is read from the address", s.logged("Race against a run of level 7") == 1)
    s.touch("Play")
    state = s.wait_state("the race to start", lambda st: st["vehicle"]["playing"], 10)
    y0 = state["vehicle"]["y"]
    state = s.wait_state("the vehicle to climb in the race", lambda st: st["vehicle"]["y"] > y0 + 1, 10)
    # (The dump's level is the player's own; the race lays out the record's.)
    s.check("a shared address races its run's level", True, f"{name} {s.shot('race')}")

    # Offline: the service worker has the whole build; with the server gone
    # and the network off, a visit still starts the game.
    s.page.wait_for("the service worker to control the page", lambda: s.page.evaluate(
        "navigator.serviceWorker && navigator.serviceWorker.controller !== null"), 30 * s.scale)
    s.server.stop()
    s.page.call("Network.emulateNetworkConditions", offline=True, latency=0,
                downloadThroughput=-1, uploadThroughput=-1)
    s.page.call("Page.navigate", url=s.url)
    load(s, "offline visit")
    s.check("a visit with no network starts the game", s.panel(s.dump(), "MainMenu"),
            s.shot("offline"))

    s.check("no console error", not s.errors, "; ".join(s.errors[:5]))


def print_figures(figures):
    print("figures:")
    download = figures.get("download", {})
    if download:
        raw = sum(r for r, _ in download.values())
        packed = sum(g for _, g in download.values())
        print(f"  first visit download: {packed / 1024:.0f} KB gzipped ({raw / 1024:.0f} KB raw)")
        for name, (r, g) in sorted(download.items(), key=lambda kv: -kv[1][1]):
            print(f"    {name:28s} {r / 1024:8.1f} KB  {g / 1024:8.1f} KB gzipped")
    for key, label in (("first_frame_cold_ms", "load to first frame, cold"),
                       ("menu_cold_ms", "load to main menu, cold"),
                       ("first_frame_reload_ms", "load to first frame, reload"),
                       ("menu_reload_ms", "load to main menu, reload")):
        if key in figures:
            print(f"  {label}: {figures[key]:.0f} ms")
    frames = figures.get("run_frames")
    if frames:
        print(f"  frame interval in the run at {VIEW_W}x{VIEW_H} DPR {DPR}: "
              f"p50 {frames['p50']:.1f} ms, p95 {frames['p95']:.1f} ms, "
              f"p99 {frames['p99']:.1f} ms ({frames['frames']} frames)")


def settle_render_scale(s, first=5.0, steady=3.0, longest=30.0):
    """Waits until the page's render scale has stood still for `steady` seconds
    after its first `first` (it only ever steps down, and judges nothing in the
    start-up's first three seconds); returns it."""
    read = lambda: s.page.evaluate("window.brevanto ? window.brevanto.renderScale : 1")  # noqa: E731
    started = time.time()
    time.sleep(first)
    scale, since = read(), time.time()
    while time.time() - started < longest * s.scale:
        time.sleep(0.25)
        now = read()
        if now != scale:
            scale, since = now, time.time()
        elif time.time() - since >= steady:
            break
    return scale


def play_past_interstitial(s, longest=60):
    """From the menu, a new run: an interstitial advert may come up over the
    menu a moment after it shows, and is closed once it can be."""
    deadline = time.time() + longest * s.scale
    while time.time() < deadline:
        state = s.dump()
        if state and state["vehicle"]["playing"]:
            return
        if s.control("AdClose"):
            s.touch("AdClose")
        elif s.control("Play"):
            try:
                s.touch("Play", timeout=2)
                s.wait_state("the run to start", lambda st: st["vehicle"]["playing"], 3)
                return
            except Timeout:
                pass  # covered by an advert meanwhile, or the tap came too early
        time.sleep(0.25)
    raise Timeout("no run started from the menu")


def bench_session(s):
    """The figures alone at one device pixel ratio: cold load, reload, and the
    frame intervals on the main menu (4 s) and in a run up to its crash, taken
    at the render scale the page settles on."""
    row = {}
    s.open()
    row["cold"] = load(s, "cold load")
    s.page.call("Page.reload")
    row["reload"] = load(s, "reload")
    row["scale"] = settle_render_scale(s)
    since = s.probe("performance.now()")
    time.sleep(4)
    row["menu"] = percentiles(frame_intervals(s, since))
    # Three runs, each to its crash (no taps: a second or two each), for
    # enough frames to read a p95 from.
    intervals = []
    for run in range(3):
        if run == 0:
            s.touch("Play")
        else:
            ended = lambda st: s.panel(st, "ContinuePanel") or s.panel(st, "GameOverPanel")  # noqa: E731
            if s.panel(s.wait_state("the run's end panel", ended, 10), "ContinuePanel"):
                s.touch("NoThanks")
                s.wait_state("the game-over panel", lambda st: s.panel(st, "GameOverPanel"), 10)
            s.touch("Restart")
            # Restart starts the next run from the menu, or lands on it.
            back = s.wait_state("the next run or the menu", lambda st: st["vehicle"]["playing"] or
                                s.panel(st, "MainMenu"), 10)
            if not back["vehicle"]["playing"]:
                play_past_interstitial(s)
        s.wait_state("the run to start", lambda st: st["vehicle"]["playing"], 10)
        since = s.probe("performance.now()")
        s.wait_state("the crash", lambda st: not st["vehicle"]["playing"], 40)
        intervals += frame_intervals(s, since)
    row["run"] = percentiles(intervals)
    row["scale_after"] = s.page.evaluate("window.brevanto.renderScale")
    row["download"] = first_visit_download(s.build_dir, s.server.requested)
    return row


def bench(args, serve):
    rows = {}
    for dpr in (1, DPR):
        with serve.Server(os.path.abspath(args.build_dir)) as server, \
                Browser(args.chromium) as browser:
            session = Session(browser, server, args.page, tempfile.gettempdir(), args.slow, dpr)
            session.build_dir = os.path.abspath(args.build_dir)
            rows[dpr] = bench_session(session)
    download = rows[1]["download"]
    print(f"first visit download: {sum(g for _, g in download.values()) / 1024:.1f} KB gzipped "
          f"({sum(r for r, _ in download.values()) / 1024:.0f} KB raw, {len(download)} files)")
    print("| device pixel ratio (backing store at the scale the page settled on) | load to first "
          "frame / menu, cold | reload | menu frame p50/p95/p99 | run frame p50/p95/p99 |")
    print("| --- | --- | --- | --- | --- |")
    fmt = lambda f: (f"{f['p50']:.1f} / {f['p95']:.1f} / {f['p99']:.1f} ms"  # noqa: E731
                     if f else "too few frames")
    for dpr, row in rows.items():
        side = lambda n: round(n * dpr * row["scale"])  # noqa: E731
        print(f"| DPR {dpr} ({side(VIEW_W)} x {side(VIEW_H)}, scale {row['scale']:.3f}) | "
              f"{row['cold'][0]:.0f} / "
              f"{row['cold'][1]:.0f} ms | {row['reload'][0]:.0f} / {row['reload'][1]:.0f} ms | "
              f"{fmt(row['menu'])} | {fmt(row['run'])} |")
    if args.bench_json:
        with open(args.bench_json, "w") as f:
            json.dump({"download_gzip_bytes": sum(g for _, g in download.values()),
                       "rows": {str(dpr): {k: v for k, v in row.items() if k != "download"}
                                for dpr, row in rows.items()}}, f)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir")
    parser.add_argument("--shots", help="folder for the screenshots (default: a temporary one)")
    parser.add_argument("--page", default="brevanto.html")
    parser.add_argument("--timeout", type=float, default=600, help="the whole run, seconds")
    parser.add_argument("--slow", type=float, default=1.0,
                        help="scale every wait by this (a slow machine)")
    parser.add_argument("--chromium", default="chromium")
    parser.add_argument("--bench-json", help="with --bench: the figures as JSON in this file")
    parser.add_argument("--bench", action="store_true",
                        help="only the figures, at 1 and 3 device pixels per CSS pixel")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.build_dir, args.page)):
        print(f"browser_test: no {args.page} in {args.build_dir}", file=sys.stderr)
        return 2
    shots = args.shots or tempfile.mkdtemp(prefix="brevanto-shots-")
    os.makedirs(shots, exist_ok=True)

    def overrun(signum, frame):
        raise Timeout(f"the whole run took more than {args.timeout:.0f} s")
    signal.signal(signal.SIGALRM, overrun)
    signal.alarm(int(args.timeout))

    serve = load_server_module()
    if args.bench:
        try:
            return bench(args, serve)
        finally:
            signal.alarm(0)
    figures = {}
    status = 0
    try:
        with serve.Server(os.path.abspath(args.build_dir)) as server, \
                Browser(args.chromium) as browser:
            session = Session(browser, server, args.page, shots, args.slow)
            session.build_dir = os.path.abspath(args.build_dir)
            try:
                player_session(session, figures)
            except (Failure, Timeout, CdpError) as e:
                status = 1
                print(f"FAIL {e}", flush=True)
                try:
                    print(f"     last screen: {session.shot('failure')}")
                    print(f"     last state: {json.dumps(session.dump())}")
                except Exception:
                    pass
                for kind, text in session.console[-15:]:
                    print(f"     console.{kind}: {text}")
                for error in session.errors[:10]:
                    print(f"     error: {error}")
    finally:
        signal.alarm(0)
    print_figures(figures)
    print(f"screenshots: {shots}")
    return status


if __name__ == "__main__":
    sys.exit(main())
