#!/usr/bin/env python3
"""An attack on every outside input of the real binary; prints a table.

Run through bench/attack.sh, which builds what it needs. Each section runs
the program many times on hostile input and checks what the contracts
promise: the exit status (0 done, 1 failed while running, 2 usage error), no
death by a signal, no sanitizer report, no raw control byte echoed, saved
progress either kept or moved aside with a warning (never reset or changed
without a word), no acknowledged level lost and none paid twice after kill -9,
and the feedback form's outcome matching what the server answered.

Every fault found is printed with the input that shows it; the table at the
end counts them per section.
"""

import argparse
import concurrent.futures as cf
import hashlib
import http.server
import json
import os
import random
import re
import shutil
import signal
import socket
import socketserver
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SANITIZER = re.compile(rb"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|"
                       rb"SUMMARY: UndefinedBehaviorSanitizer")
# Bytes a message must never carry raw: they steer a terminal.
RAW_CONTROL = re.compile(rb"[\x00-\x08\x0b-\x1f\x7f]")


class Section:
    def __init__(self, name):
        self.name = name
        self.tried = 0
        self.crashes = 0
        self.sanitizer = 0
        self.wrong_exit = 0
        self.raw_output = 0
        self.silent_loss = 0
        self.double_pay = 0
        self.other = 0
        self.notes = []
        self.lock = threading.Lock()

    def fault(self, kind, what):
        with self.lock:
            setattr(self, kind, getattr(self, kind) + 1)
            if len(self.notes) < 12:
                self.notes.append(f"{kind}: {what}")


class Runner:
    def __init__(self, release, asan, work):
        self.release = release
        self.asan = asan
        self.work = work
        self.env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                        ASAN_OPTIONS="detect_leaks=1:abort_on_error=0",
                        UBSAN_OPTIONS="print_stacktrace=1")
        self.env.pop("DISPLAY", None)

    def run(self, args, timeout=60, asan=False, stdin=subprocess.DEVNULL):
        binary = self.asan if asan and self.asan else self.release
        try:
            p = subprocess.run([binary] + args, stdin=stdin, capture_output=True,
                               timeout=timeout, env=self.env, cwd=self.work)
            return p.returncode, p.stdout, p.stderr
        except subprocess.TimeoutExpired as e:
            return "timeout", e.stdout or b"", e.stderr or b""

    def check(self, sec, label, result, expected):
        """The checks every run gets: signal, sanitizer, exit status, raw bytes."""
        rc, out, err = result
        sec.tried += 1
        if rc == "timeout":
            sec.fault("other", f"{label}: did not finish")
            return False
        ok = True
        if rc < 0:
            sec.fault("crashes", f"{label}: killed by signal {-rc}")
            ok = False
        if SANITIZER.search(err) or SANITIZER.search(out):
            line = SANITIZER.search(err or out)
            sec.fault("sanitizer", f"{label}: {err[:300]!r}")
            ok = False
        if expected is not None and rc >= 0 and rc not in expected:
            sec.fault("wrong_exit", f"{label}: exit {rc}, expected {sorted(expected)}; "
                      f"stderr {err[:160]!r}")
            ok = False
        # stdout may carry a PNG (a screenshot written to /dev/stdout): only
        # the text channel for messages is checked then.
        channels = [err] if out.startswith(b"\x89PNG") else [err, out]
        for channel in channels:
            text = channel.replace(b"\t", b"").replace(b"\n", b"")
            if RAW_CONTROL.search(text):
                sec.fault("raw_output", f"{label}: raw control byte in {channel[:160]!r}")
                ok = False
                break
            try:
                channel.decode("utf-8")
            except UnicodeDecodeError:
                sec.fault("raw_output", f"{label}: invalid UTF-8 in {channel[:160]!r}")
                ok = False
                break
        return ok


def parallel(fn, items, workers):
    with cf.ThreadPoolExecutor(max_workers=workers) as pool:
        list(pool.map(fn, items))


def dumps_of(out):
    """The JSON objects of the `T dump JSON` lines; None for one that does not parse."""
    found = []
    for line in out.split(b"\n"):
        parts = line.split(b" ", 2)
        if len(parts) == 3 and parts[1] == b"dump":
            try:
                found.append(json.loads(parts[2].decode("utf-8")))
            except (UnicodeDecodeError, ValueError):
                found.append(None)
    return found


# ---------------------------------------------------------------- command lines

def command_lines(r, tmp, sec, workers):
    data = os.path.join(tmp, "cl-data")
    os.makedirs(data, exist_ok=True)
    script = os.path.join(tmp, "cl-script.txt")
    with open(script, "w") as f:
        f.write("wait 1\n")
    fifo = os.path.join(tmp, "cl-fifo")
    os.mkfifo(fifo)
    afile = os.path.join(tmp, "cl-file")
    open(afile, "w").close()
    shot_dir = os.path.join(tmp, "cl-shots")
    os.makedirs(shot_dir)
    H = ["--headless", "--script", script, "--data-dir", data]
    W = ["--frames", "2", "--data-dir", data]
    U = {2}
    cases = [
        # mode, arguments, expected exits
        ([], {0}) if False else None,
        (["--help"], {0}), (["-h"], {0}), (["--version"], {0}), (["--version", "--bogus"], {0}),
        (["--bogus"], U), (["-"], U), (["--"], U), (["-x"], U), (["---help"], U),
        (["--HELP"], U), (["--help="], U), (["--size=540x960"], U), ([""], U),
        (["level"], U), (["level", "1"], {0}), (["level", "1", "--json"], {0}),
        (["level", "0"], {0, 1}), (["level", "-1"], {0, 1}), (["level", "-2147483648"], {0, 1}),
        (["level", "2147483647"], {0, 1}), (["level", "2147483648"], U),
        (["level", "99999999999999999999"], U), (["level", "1.5"], U), (["level", "1e3"], U),
        (["level", "0x10"], U), (["level", " 1"], U), (["level", "1 "], U), (["level", "+1"], {0}),
        (["level", "abc"], U), (["level", ""], U), (["level", "1", "2"], U),
        (["level", "1", "--size", "540x960"], U), (["level", "1", "--levels", "1-2"], U),
        (["level", "1", "--frames", "3"], U), (["level", "1", "--quiet"], U),
        (["level", "1", "--autoplay"], U), (["level", "1", "--fullscreen"], U),
        (["level", "1", "--script", script], U), (["level", "1", "--headless"], U),
        (["level", "1", "--feedback-url", "https://x.example/"], U),
        (["level", "1", "--screenshot-after", "1", "/tmp/x.png"], U),
        (["level", "1", "--seed", "5"], {0}), (["level", "1", "--seed", "-5"], U),
        (["level", "1", "--seed", "18446744073709551615"], {0}),
        (["level", "1", "--seed", "18446744073709551616"], U), (["level", "1", "--seed", ""], U),
        (["level", "1", "--seed"], U), (["level", "1", "--seed", "1x"], U),
        (["level", "1", "--data-dir"], U), (["level", "1", "--data-dir", ""], U),
        (["level", "1", "--json", "--json"], {0}), (["levels", "1"], U), (["Level", "1"], U),
        (["autoplay"], U), (["autoplay", "--levels"], U), (["autoplay", "--levels", ""], U),
        (["autoplay", "--levels", "2-1"], U), (["autoplay", "--levels", "1-"], U),
        (["autoplay", "--levels", "-1"], {0, 1}), (["autoplay", "--levels", "a-b"], U),
        (["autoplay", "--levels", "1--2"], U), (["autoplay", "--levels", "1-2-3"], U),
        (["autoplay", "--levels", "1-99999999999"], U),
        (["autoplay", "--levels", "1-1", "--data-dir", data], {0}),
        (["autoplay", "--levels", "1-1", "--json"], U), (["autoplay", "--levels", "1-1", "--size", "1x1"], U),
        (["autoplay", "--levels", "1-1", "--autoplay"], U),
        (["autoplay", "--levels", "1-1", "--screenshot-after", "1", afile], U),
        (["autoplay", "--levels", "1-1", "--feedback-url", "https://x.example/"], U),
        (["autoplay", "--levels", "1-1", "--headless", "--script", script], U),
        (["autoplay", "--levels", "1-1", "extra"], U), (["autoplay", "level", "1"], U),
        (["--headless"], U), (["--script", script], U), (["--headless", "--script"], U),
        (H, {0}), (H + ["--seed", "3"], {0}), (H + ["--size", "540x960"], U),
        (H + ["--frames", "1"], U), (H + ["--quiet"], U), (H + ["--autoplay"], U),
        (H + ["--fullscreen"], U), (H + ["--no-frame-cap"], U), (H + ["--json"], U),
        (H + ["--levels", "1-2"], U), (H + ["--screenshot-after", "1", afile], U),
        (H + ["level", "1"], U), (H + ["--feedback-url", "https://x.example/f"], {0}),
        (H + ["--feedback-url", "http://127.0.0.1:1/f"], {0}),
        (H + ["--feedback-url", "http://[::1]:1/f"], {0}),
        (H + ["--feedback-url", "http://localhost:1/f"], {0, 2}),
        (H + ["--feedback-url", "http://example.com/f"], U),
        (H + ["--feedback-url", "http://127.0.0.1.example.com/f"], U),
        (H + ["--feedback-url", "http://127.0.0.1@example.com/f"], U),
        (H + ["--feedback-url", "ftp://example.com/f"], U),
        (H + ["--feedback-url", "file:///etc/passwd"], U),
        (H + ["--feedback-url", "gopher://127.0.0.1/"], U),
        (H + ["--feedback-url", ""], U), (H + ["--feedback-url", "https://"], U),
        (H + ["--feedback-url", "https://x.example/\r\nX-Injected: 1"], U),
        (H + ["--feedback-url", "https://x.example/\nfoo"], U),
        (H + ["--feedback-url", "https://x.example/\x1b[31mred"], U),
        (H + ["--feedback-url", "https://x.example/%00"], {0, 2}),
        (H + ["--feedback-url", "https://x.example/\x7f"], U),
        (H + ["--feedback-url", "https://ex\u00e4mple.example/"], {0, 2}),
        (H + ["--feedback-url", "https://" + "a" * 70000 + ".example/"], U | {0}),
        (H + ["--feedback-url", "HTTPS://X.EXAMPLE/"], {0, 2}),
        (H + ["--feedback-url", "http://127.0.0.1:99999/"], U),
        (H + ["--feedback-url", "https://user:pw@x.example/"], {0, 2}),
        (H + ["--feedback-url"], U),
        (["--headless", "--script", os.path.join(tmp, "missing.txt"), "--data-dir", data], {1}),
        (["--headless", "--script", tmp, "--data-dir", data], {1}),
        (["--headless", "--script", "/dev/null", "--data-dir", data], {0}),
        (["--headless", "--script", "/dev/zero", "--data-dir", data], {1}),
        (["--headless", "--script", "/dev/urandom", "--data-dir", data], {1}),
        (["--headless", "--script", "/etc/shadow-nope", "--data-dir", data], {1}),
        (["--headless", "--script", "", "--data-dir", data], {1, 2}),
        # a data folder that cannot be one: the game plays on in memory and says so
        (["--headless", "--script", script, "--data-dir", afile], {0, 1}),
        (["--headless", "--script", script, "--data-dir", "/dev/null"], {0, 1}),
        (["--headless", "--script", script, "--data-dir", "/proc/self"], {0, 1}),
        (["--headless", "--script", script, "--data-dir", os.path.join(data, "new", "deep")], {0}),
        (["--headless", "--script", script, "--data-dir", os.path.join(tmp, "\u00fcn\u00efc\u00f8de \U0001F600")], {0}),
        (["--headless", "--script", script, "--data-dir", os.path.join(tmp, "ctl\x1b[2J\x07")], {0}),
        (["--headless", "--script", script, "--data-dir", os.path.join(tmp, "nl\nx\rx")], {0}),
        (["--headless", "--script", script, "--data-dir", os.path.join(tmp, "bad\xff\xfe")], {0}),
        (["--headless", "--script", script, "--data-dir", os.path.join(tmp, "x" * 300)], {0, 1}),
        (["--headless", "--script", script, "--data-dir", "/"], {0, 1}),
        (["--bogus\x1b[31m"], U), (["--\x00x" if False else "--\x01x"], U),
        (["level", "\x1b]0;title\x07"], U), (["level", "\u00bd"], U), (["level", "\U0001F600"], U),
        (["unknown\r\ncommand"], U), (["\xff\xfe"], U), (["--seed", "\x1b[2J"], U),
        (["--seed", "1", "--seed", "2", "level", "1"], {0}),
        (["--data-dir", data, "--data-dir", data, "level", "1"], {0}),
        # window mode (offscreen driver)
        (W, {0}), (W + ["--size", "1x1"], {0}), (W + ["--size", "0x0"], U),
        (W + ["--size", "-1x100"], U), (W + ["--size", "100x-1"], U), (W + ["--size", "100"], U),
        (W + ["--size", "x"], U), (W + ["--size", "100x"], U), (W + ["--size", "x100"], U),
        (W + ["--size", "100X100"], U), (W + ["--size", "1e3x1e3"], U), (W + ["--size", " 100x100"], U),
        (W + ["--size", "100x100x100"], U), (W + ["--size", "16384x16384"], U),
        (W + ["--size", "8193x10"], U), (W + ["--size", "8000x10"], {0}), (W + ["--size", "2147483647x1"], U),
        (W + ["--size", "4294967297x1"], U), (W + ["--size", "7680x4320"], {0, 1, 2}),
        (W + ["--size", "+5x+5"], {0}), (W + ["--size", "\u0665x\u0665"], U),
        (W + ["--frames", "-1"], U), (W + ["--frames", "abc"], U), (W + ["--frames", "1.5"], U),
        (W + ["--frames", "99999999999"], U), (W + ["--frames", "0"], {0}),
        (W + ["--json"], U), (W + ["--levels", "1-2"], U), (W + ["--headless"], U),
        (W + ["--quiet", "--no-frame-cap"], {0}), (W + ["--fullscreen"], {0}),
        (W + ["--screenshot-after", "-1", afile], U), (W + ["--screenshot-after", "nan", afile], U),
        (W + ["--screenshot-after", "inf", afile], U), (W + ["--screenshot-after", "1e400", afile], U),
        (W + ["--screenshot-after", "0x1p3", afile], {0, 2}), (W + ["--screenshot-after", "0"], U),
        (W + ["--screenshot-after", "0", os.path.join(shot_dir, "a.png")], {0}),
        (W + ["--screenshot-after", "0", shot_dir], {1}),
        (W + ["--screenshot-after", "0", os.path.join(tmp, "nodir", "a.png")], {1}),
        (W + ["--screenshot-after", "0", "/dev/null"], {0, 1}),
        (W + ["--screenshot-after", "0", "/dev/full"], {1}),
        (W + ["--screenshot-after", "0", "/proc/version"], {1}),
        (W + ["--screenshot-after", "0", ""], {1, 2}),
        (W + ["--screenshot-after", "0", os.path.join(shot_dir, "\x1b[31m.png")], {0}),
        (W + ["--feedback-url", "http://example.com/"], U),
        (W + ["--feedback-url", "https://x.example/\r\n"], U),
        (["--data-dir", afile, "--frames", "1"], {0, 1}),
    ]
    cases = [c for c in cases if c is not None]

    def one(case):
        args, expected = case
        asan = "--frames" not in args  # the window under ASan is slow; the rest runs there
        label = "brevanto " + " ".join(repr(a) if not a.isprintable() or " " in a or not a else a
                                       for a in args)[:200]
        result = r.run(args, timeout=120, asan=asan)
        r.check(sec, label, result, expected)

    parallel(one, cases, workers)
    # The FIFO as a script: a writer feeds it two lines, then closes.
    def feed():
        with open(fifo, "w") as f:
            f.write("wait 1\ndump\n")
    t = threading.Thread(target=feed)
    t.start()
    result = r.run(["--headless", "--script", fifo, "--data-dir", data], timeout=60, asan=True)
    t.join(timeout=5)
    if r.check(sec, "script from a FIFO", result, {0}) and len(dumps_of(result[1])) != 1:
        sec.fault("other", "script from a FIFO: no dump")
    # A FIFO as the screenshot: a reader gets the PNG, the FIFO stays one.
    got = {}
    def read():
        with open(fifo, "rb") as f:
            got["png"] = f.read()
    t = threading.Thread(target=read)
    t.start()
    result = r.run(W + ["--screenshot-after", "0", fifo], timeout=60)
    t.join(timeout=10)
    if r.check(sec, "screenshot into a FIFO", result, {0, 1}):
        import stat
        if not stat.S_ISFIFO(os.stat(fifo).st_mode):
            sec.fault("other", "screenshot into a FIFO: the FIFO was replaced")
    if not stat_is_char("/dev/null"):
        sec.fault("other", "/dev/null is no longer a device")


def stat_is_char(path):
    import stat
    return stat.S_ISCHR(os.stat(path).st_mode)


# ---------------------------------------------------------------- scripts

CONTROLS = ["Play", "Settings", "Inventory", "Feedback", "Share", "Jump", "Resume", "Home",
            "Continue", "NoThanks", "OK", "Restart", "Next", "Slot0", "Slot3", "Slot8",
            "FreeCoins", "Close", "SfxToggle", "MusicToggle", "Name", "Score", "Idea", "Submit",
            "Copy"]


def hostile_scripts(r, tmp, sec, workers):
    big = os.path.join(tmp, "sc-big.txt")
    with open(big, "w") as f:
        f.write("wait 0\n" * 200000)  # 1.4 MB: over the size limit
    ok_big = os.path.join(tmp, "sc-okbig.txt")
    with open(ok_big, "w") as f:
        f.write("# comment line\n" * 30000 + "wait 1\n")
    rnd = random.Random(14)
    cases = [
        # text, expected exit, and a substring stderr must carry (line number)
        ("", {0}, None), ("\n\n\n", {0}, None), ("# only a comment\n", {0}, None),
        ("wait 1", {0}, None), ("wait 1\r\ndump\r\n", {0}, None), ("wait 1\rdump\r", {1}, None),
        ("\ufeffwait 1\n", {1}, "line 1"), ("wait 1\n\x00\n", {1}, "line 2"),
        ("wait 1\ndump\x00\n", {1}, "line 2"), ("w" * 20000 + "\n", {1}, "line 1"),
        ("wait 1\n" + "#" * 20000 + "\n", {1}, "line 2"), ("wait 1\n" + " " * 17000 + "\n", {1}, "line 2"),
        ("  wait 1  \n\tdump\t\n", {0}, None), ("WAIT 1\n", {1}, "line 1"),
        ("wait\n", {1}, "line 1"), ("wait -1\n", {1}, "line 1"), ("wait abc\n", {1}, "line 1"),
        ("wait nan\n", {1}, "line 1"), ("wait inf\n", {1}, "line 1"), ("wait 1e400\n", {1}, "line 1"),
        ("wait 86401\n", {1}, "line 1"), ("wait 1 2\n", {1}, "line 1"), ("wait 0x10\n", {0, 1}, None),
        ("wait 0\n", {0}, None), ("wait 1e-300\n", {0}, None), ("wait -0\n", {0, 1}, None),
        ("wait " + "9" * 40 + "\n", {1}, "line 1"), ("tap tap\n", {1}, "line 1"), ("tap\n", {0}, None),
        ("click\n", {1}, "line 1"), ("click Nope\n", {1}, "line 1"), ("click Play\n", {1}, "line 1"),
        ("wait 1\nclick play\n", {1}, "line 2"), ("wait 1\nclick Play Play\n", {1}, "line 2"),
        ("wait 1\nclick Resume\n", {1}, "line 2"), ("wait 1\nclick Next\n", {1}, "line 2"),
        ("wait 1\nclick OK\n", {1}, "line 2"), ("wait 1\nclick Slot0\n", {1}, "line 2"),
        ("wait 1\nclick Submit\n", {1}, "line 2"), ("wait 1\nclick Jump\n", {1}, "line 2"),
        ("wait 1\nclick \x1b[31mPlay\n", {1}, "line 2"), ("wait 1\nclick Pl\u00e4y\n", {1}, "line 2"),
        ("wait 1\nclick Settings\nclick Play\n", {1}, "line 3"),
        ("wait 1\nclick Inventory\nclick Slot9\n", {1}, "line 3"),
        ("wait 1\nclick Inventory\nclick Slot-1\n", {1}, "line 3"),
        ("wait 1\nclick Inventory\nclick Slot8\nwait 1\ndump\n", {0, 1}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Name\n", {0}, None),  # an empty text
        ("wait 1\nclick Feedback\nwait 1\ntype\n", {1}, "line 4"),
        ("wait 1\nclick Feedback\nwait 1\ntype Nope hello\n", {1}, "line 4"),
        ("wait 1\ntype Name hello\n", {1}, "line 2"),
        ("wait 1\nclick Feedback\nwait 1\ntype Submit hello\n", {1}, "line 4"),
        ("wait 1\nclick Feedback\nwait 1\ntype Name \x1b[31mred\x07\ndump\n", {0, 1}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Name \xff\xfe\xfd\ndump\n", {0, 1}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Idea " + "\U0001F600" * 500 + "\ndump\n", {0}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Idea " + "x" * 16000 + "\ndump\n", {0}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Score -99999999999999999999\ndump\n", {0}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Score 1e9\ndump\n", {0}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Name   spaced  \t\ndump\n", {0}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Name \"quote\\\"\ndump\n", {0}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Name a&b=c%00\ndump\n", {0}, None),
        ("wait 1\nclick Feedback\nwait 1\ntype Name \ud800\n".encode("utf-8", "surrogatepass").decode("latin-1"), {0, 1}, None),
        ("key\n", {1}, "line 1"), ("key enter\n", {1}, "line 1"), ("key back back\n", {1}, "line 1"),
        ("wait 1\nkey back\nkey back\nkey back\ndump\n", {0}, None), ("key space\n", {0}, None),
        ("key zero\n", {0}, None), ("key BACK\n", {1}, "line 1"),
        ("online\n", {1}, "line 1"), ("online maybe\n", {1}, "line 1"), ("online on off\n", {1}, "line 1"),
        ("online off\nonline on\n", {0}, None), ("ads\n", {1}, "line 1"), ("ads fill\n", {1}, "line 1"),
        ("ads fill maybe\n", {1}, "line 1"), ("ads latency\n", {1}, "line 1"),
        ("ads latency -1\n", {1}, "line 1"), ("ads latency nan\n", {1}, "line 1"),
        ("ads latency 1e9\n", {0, 1}, None), ("ads latency 0\n", {0}, None),
        ("ads other 1\n", {1}, "line 1"), ("ad\n", {1}, "line 1"), ("ad watch\n", {1}, "line 1"),
        ("ad close\n", {1}, "line 1"), ("ad skip\n", {1}, "line 1"), ("wait 1\nad watch\n", {1}, "line 2"),
        ("dump dump\n", {1}, "line 1"), ("dump\n", {0}, None), ("dump\n" * 500, {0}, None),
        ("tap\n" * 5000, {0}, None), ("wait 1\nclick Play\n" + "tap\nwait 0.05\n" * 300 + "dump\n", {0}, None),
        ("wait 1\nclick Play\nwait 0.5\nkey back\nclick Home\nclick Play\nwait 1\ndump\n", {0, 1}, None),
        ("wait 1\nclick Play\nwait 0.5\nkey back\nkey back\nkey back\nkey back\ndump\n", {0}, None),
        ("wait 1\nclick Play\nwait 30\nclick Continue\nwait 5\nad watch\nwait 40\ndump\n", {0, 1}, None),
        ("wait 1\nclick Play\nwait 30\nclick NoThanks\nwait 2\nclick Restart\nwait 3\ndump\n", {0, 1}, None),
        ("wait 1\nclick Play\nwait 30\nads fill off\nclick Continue\nwait 5\ndump\n", {0, 1}, None),
        ("wait 1\nonline off\nclick Play\nwait 30\ndump\n", {0}, None),
        ("wait 1\nclick Share\nwait 2\nclick Copy\nclick Close\ndump\n", {0, 1}, None),
        ("wait 1\nclick Inventory\nclick FreeCoins\nwait 1\nad close\ndump\n", {0, 1}, None),
        ("wait 1\nclick Inventory\nclick FreeCoins\nwait 3\nad watch\nwait 40\ndump\n", {0, 1}, None),
        ("wait 1\nclick Settings\nwait 1\nclick SfxToggle\nclick MusicToggle\nclick Close\ndump\n", {0}, None),
        ("wait 1\nclick Settings\nwait 1\n" + "click SfxToggle\n" * 200 + "click Close\ndump\n", {0}, None),
        ("wait 1\nclick Feedback\nwait 1\nonline off\nclick Submit\nwait 1\ndump\n", {0, 1}, None),
        ("wait 1\n" + "click Settings\nwait 1\nclick Close\nwait 1\n" * 100 + "dump\n", {0}, None),
        ("wait 1\n" + "click Inventory\nwait 1\nclick Close\nwait 1\n" * 100 + "dump\n", {0}, None),
        ("wait 1\n" + "click Feedback\nwait 1\nclick Close\nwait 1\n" * 100 + "dump\n", {0}, None),
        ("wait 1\nclick Play\nwait 0.2\nclick Play\n", {1}, "line 4"),
        ("#" + "\x1b[31m" * 10 + "\nwait 1\n", {0}, None), ("wait 1 # trailing\n", {1}, "line 1"),
        ("wait\t1\n", {0}, None), ("wait\v1\n", {0, 1}, None), ("wait 1\f\n", {0, 1}, None),
        ("wait \u00a01\n", {1}, "line 1"), ("w\u0430it 1\n", {1}, "line 1"),
        ("wait 1\n" * 3 + "bogus \x1b]0;pwned\x07\n", {1}, "line 4"),
        ("wait 1\nclick " + "A" * 10000 + "\n", {1}, "line 2"),
        ("wait 1\ntype " + "N" * 10000 + " x\n", {1}, "line 2"),
    ]
    binary_cases = [
        (bytes(rnd.randrange(256) for _ in range(rnd.choice([10, 200, 5000]))), {0, 1}, None)
        for _ in range(12)
    ]
    files = []
    for i, (text, exp, needle) in enumerate(cases):
        path = os.path.join(tmp, f"sc-{i}.txt")
        with open(path, "wb") as f:
            f.write(text.encode("utf-8", "surrogatepass") if isinstance(text, str) else text)
        files.append((path, exp, needle, text[:60] if isinstance(text, str) else "binary"))
    for i, (blob, exp, needle) in enumerate(binary_cases):
        path = os.path.join(tmp, f"sc-bin-{i}.txt")
        with open(path, "wb") as f:
            f.write(blob)
        files.append((path, exp, needle, f"{len(blob)} random bytes"))
    files.append((big, {1}, "longer than", "1.4 MB script"))
    files.append((ok_big, {0}, None, "30,000 comment lines"))
    files.append(("/dev/zero", {1}, "line 1", "/dev/zero"))
    files.append(("/dev/urandom", {1}, None, "/dev/urandom"))
    files.append((tmp, {1}, None, "a folder"))

    def one(item):
        path, exp, needle, label = item
        data = tempfile.mkdtemp(dir=tmp, prefix="scd-")
        result = r.run(["--headless", "--script", path, "--data-dir", data], timeout=240, asan=True)
        if not r.check(sec, f"script {label!r}", result, exp):
            return
        rc, out, err = result
        if rc == 1 and (needle is not None and needle.encode() not in err or not err.strip()):
            sec.fault("other", f"script {label!r}: stderr {err[:160]!r} lacks {needle!r}")
        for d in dumps_of(out):
            if d is None:
                sec.fault("raw_output", f"script {label!r}: a dump that is not JSON")
                break

    parallel(one, files, workers)


def random_ui(r, tmp, sec, workers, steps_total):
    """Random valid scripts on the live game. A run grows in batches of random
    steps, each followed by a dump that must be the contract's JSON; a click
    the game refuses (the control is not up) is replaced by a click on one the
    message names as reachable, so the runs go deep into the screens."""
    commands = (["tap"] * 6 + ["key back", "key space", "key zero", "online off", "online on",
                               "ads fill off", "ads fill on", "ads latency 0", "ads latency 2",
                               "ad watch", "ad close", "type Name Ann", "type Idea more \u00fc",
                               "type Score 12"] + [f"click {c}" for c in CONTROLS])
    per_run = 50
    states = {"NotLoaded", "Rendering", "Hidden"}
    done = {"steps": 0}
    refused = re.compile(rb"script line (\d+): (.*)")
    reachable = re.compile(rb"reachable: ([^)]*)\)")

    def one(i):
        rnd = random.Random(1000 + i)
        steps = ["wait 1"]
        data = tempfile.mkdtemp(dir=tmp, prefix="uid-")
        path = os.path.join(tmp, f"ui-{i}.txt")
        attempts = 0
        while len(steps) < per_run and attempts < 60:
            attempts += 1
            for _ in range(8):
                steps.append(rnd.choice(commands) if rnd.random() < 0.75 else
                             f"wait {rnd.choice([0.05, 0.3, 1, 3, 8])}")
            with open(path, "w") as f:
                f.write("".join(s + "\ndump\n" for s in steps))
            shutil.rmtree(data, ignore_errors=True)
            result = r.run(["--headless", "--script", path, "--data-dir", data, "--seed", str(i)],
                           timeout=240, asan=(i % 2 == 0))
            rc, out, err = result
            if rc not in (0, 1) or SANITIZER.search(err):
                r.check(sec, f"random UI run {i}: {steps!r}", result, {0, 1})
                return
            for d in dumps_of(out):
                if (d is None or "panels" not in d or "store" not in d or
                        any(p.get("state") not in states for p in d["panels"])):
                    sec.fault("raw_output", f"random UI run {i}: a dump that is not the contract's JSON")
                    return
            if rc == 1:
                m = refused.search(err)
                if not m:
                    sec.fault("other", f"random UI run {i}: exit 1 without a line number: {err[:160]!r}")
                    return
                line = int(m.group(1))  # each step is two lines: the command and its dump
                bad = (line - 1) // 2
                steps = steps[:bad]
                names = reachable.search(err)
                names = [n.strip() for n in names.group(1).decode().split(",")] if names else []
                names = [n for n in names if n and n != "none"]
                steps.append(f"click {rnd.choice(names)}" if names else "wait 0.5")
        # the final run of the grown script is the one that counts
        with open(path, "w") as f:
            f.write("".join(s + "\ndump\n" for s in steps))
        shutil.rmtree(data, ignore_errors=True)
        result = r.run(["--headless", "--script", path, "--data-dir", data, "--seed", str(i)],
                       timeout=240, asan=(i % 2 == 0))
        if r.check(sec, f"random UI run {i}", result, {0, 1}):
            with sec.lock:
                done["steps"] += len(dumps_of(result[1]))

    parallel(one, range(max(1, steps_total // per_run)), workers)
    return done["steps"]


# ---------------------------------------------------------------- saved data

GOOD_SCRIPT = os.path.join(ROOT, "tests", "scripts", "finished_level.txt")


def make_good_store(r, tmp):
    """A store with progress: level 1 played to the end, banked, sound switched off."""
    folder = os.path.join(tmp, "good")
    os.makedirs(folder)
    with open(GOOD_SCRIPT) as f:
        text = f.read()
    text += "click Settings\nwait 1\nclick SfxToggle\nclick Close\nwait 1\ndump\n"
    path = os.path.join(tmp, "good.txt")
    with open(path, "w") as f:
        f.write(text)
    rc, out, err = r.run(["--headless", "--script", path, "--data-dir", folder, "--seed", "1"])
    if rc != 0:
        sys.exit(f"could not make the good store: {err[:300]!r}")
    store = dumps_of(out)[-1]["store"]
    return folder, store


def read_store(folder):
    rc, out, err = RUNNER.run(["--headless", "--script", PROBE, "--data-dir", folder], timeout=120)
    dumps = dumps_of(out)
    return rc, out, err, (dumps[-1]["store"] if dumps and dumps[-1] else None)


def classify(sec, label, folder, good, mutated_bytes, result):
    """kept / moved aside with a warning / refused with a message / silently changed."""
    rc, out, err = result
    dumps = dumps_of(out)
    store = dumps[-1]["store"] if dumps and dumps[-1] else None
    aside = [n for n in os.listdir(folder) if ".damaged-" in n and not n.endswith(("-wal", "-shm", "-journal"))]
    warned = b"warning Saved data" in out or b"error Saved data" in out
    progress_keys = ["_level", "coins_data", "player_data", "unlocked_data", "_sfx", "_music"]
    if aside:
        kept_bytes = open(os.path.join(folder, aside[0]), "rb").read()
        if mutated_bytes is not None and kept_bytes != mutated_bytes:
            sec.fault("silent_loss", f"{label}: the file moved aside is not the damaged file")
        if not warned:
            sec.fault("silent_loss", f"{label}: moved aside without a warning")
        return "moved aside"
    if rc != 0:
        if rc == 1 and err.strip():
            return "refused"
        return "exit"
    if store is None:
        sec.fault("other", f"{label}: no dump")
        return "no dump"
    if mutated_bytes == b"":
        # An empty file is what SQLite leaves when the first start is killed
        # before its first write: a fresh store by design, nothing to keep.
        return "empty file: fresh start"
    if all(store.get(k) == good.get(k) for k in progress_keys):
        if warned:
            return "kept (warned)"
        return "kept"
    if warned:
        return "changed (warned)"
    diff = {k: (good.get(k), store.get(k)) for k in progress_keys if store.get(k) != good.get(k)}
    sec.fault("silent_loss", f"{label}: progress changed without a word: {diff}")
    return "silently changed"


def saved_data(r, tmp, sec, workers, mutants):
    folder, good = make_good_store(r, tmp)
    db = os.path.join(folder, "brevanto.db")
    good_bytes = open(db, "rb").read()
    rnd = random.Random(9)
    cases = []  # (label, setup(folder) -> bytes or None)

    def write_bytes(blob):
        def setup(f):
            with open(os.path.join(f, "brevanto.db"), "wb") as out:
                out.write(blob)
            return blob
        return setup

    for i in range(mutants):
        blob = bytearray(good_bytes)
        n = rnd.choice([1, 1, 1, 2, 4, 16])
        for _ in range(n):
            at = rnd.randrange(len(blob))
            if rnd.random() < 0.5:
                blob[at] = rnd.randrange(256)
            else:
                blob[at] ^= 1 << rnd.randrange(8)
        cases.append((f"mutant {i} ({n} bytes)", write_bytes(bytes(blob))))
    for cut in [0, 1, 15, 16, 99, 100, 101, 512, 1024, 2048, 4095, 4096, 4097,
                len(good_bytes) // 2, len(good_bytes) - 1]:
        cases.append((f"truncated at {cut}", write_bytes(good_bytes[:cut])))
    cases.append(("zeros", write_bytes(bytes(len(good_bytes)))))
    cases.append(("text file", write_bytes(b"coins_data=9999\n")))
    cases.append(("random bytes", write_bytes(bytes(rnd.randrange(256) for _ in range(8192)))))

    def sql(statements):
        def setup(f):
            path = os.path.join(f, "brevanto.db")
            with open(path, "wb") as out:
                out.write(good_bytes)
            con = sqlite3.connect(path)
            # the table refuses wrong kinds itself; damage does not ask
            con.execute("pragma ignore_check_constraints = 1")
            for s in statements:
                con.execute(s)
            con.commit()
            con.close()
            return open(path, "rb").read()
        return setup

    tname = "prefs"
    cols = [c[1] for c in sqlite3.connect(db).execute(f"pragma table_info({tname})")]
    kcol, vcol = cols[0], cols[1]
    edits = {
        "coins_data as text '9999'": [f"update {tname} set {vcol}='9999' where {kcol}='coins_data'"],
        "coins_data as real": [f"update {tname} set {vcol}=4.5 where {kcol}='coins_data'"],
        "coins_data as blob": [f"update {tname} set {vcol}=x'04' where {kcol}='coins_data'"],
        "coins_data huge": [f"update {tname} set {vcol}=99999999999 where {kcol}='coins_data'"],
        "coins_data negative": [f"update {tname} set {vcol}=-5 where {kcol}='coins_data'"],
        "coins_data renamed": [f"update {tname} set {kcol}='coins_dbta' where {kcol}='coins_data'"],
        "coins_data edited to 5": [f"update {tname} set {vcol}=5 where {kcol}='coins_data'"],
        "_level edited to 50": [f"update {tname} set {vcol}=50 where {kcol}='_level'"],
        "_level as text": [f"update {tname} set {vcol}='2' where {kcol}='_level'"],
        "_level zero": [f"update {tname} set {vcol}=0 where {kcol}='_level'"],
        "unlocked_data as int": [f"update {tname} set {vcol}=7 where {kcol}='unlocked_data'"],
        "unlocked_data junk": [f"update {tname} set {vcol}='x,y,,-1' where {kcol}='unlocked_data'"],
        "unlocked_data 10 MB": [f"update {tname} set {vcol}=printf('%.*c', 10000000, ',') where {kcol}='unlocked_data'"],
        "player_data as text": [f"update {tname} set {vcol}='a' where {kcol}='player_data'"],
        "_sfx 7": [f"update {tname} set {vcol}=7 where {kcol}='_sfx'"],
        "no first-start flag": [f"delete from {tname} where {kcol}='_init_game_manager'"],
        "first-start flag 0": [f"update {tname} set {vcol}=0 where {kcol}='_init_game_manager'"],
        "no audio flag": [f"delete from {tname} where {kcol}='_init_audio'"],
        "no _level": [f"delete from {tname} where {kcol}='_level'"],
        "no coins_data": [f"delete from {tname} where {kcol}='coins_data'"],
        "only coins_data": [f"delete from {tname} where {kcol}<>'coins_data'"],
        "empty table": [f"delete from {tname}"],
        "unknown key kept": [f"insert into {tname}({kcol},{vcol}) values('future_key','x')"],
        "table dropped": [f"drop table {tname}"],
        "extra table": ["create table other(a)"],
    }
    for label, statements in edits.items():
        cases.append((label, sql(statements)))

    def folder_case(kind):
        def setup(f):
            path = os.path.join(f, "brevanto.db")
            if kind == "dir":
                os.mkdir(path)
            elif kind == "fifo":
                os.mkfifo(path)
            elif kind == "symlink-null":
                os.symlink("/dev/null", path)
            elif kind == "dangling":
                os.symlink(os.path.join(f, "nowhere"), path)
            elif kind == "fifo journal":
                with open(path, "wb") as out:
                    out.write(good_bytes)
                os.mkfifo(path + "-journal")
                return good_bytes
            elif kind == "journal":
                with open(path, "wb") as out:
                    out.write(good_bytes)
                with open(path + "-journal", "wb") as out:
                    out.write(b"\xd9\xd5\x05\xf9\x20\xa1\x63\xd7" + bytes(rnd.randrange(256) for _ in range(600)))
                return good_bytes
            elif kind == "wal":
                with open(path, "wb") as out:
                    out.write(good_bytes)
                with open(path + "-wal", "wb") as out:
                    out.write(bytes(rnd.randrange(256) for _ in range(4000)))
                return good_bytes
            return None
        return setup

    for kind in ["dir", "fifo", "symlink-null", "dangling", "fifo journal", "journal", "wal"]:
        cases.append((f"brevanto.db is a {kind}", folder_case(kind)))
    counts = {}

    def one(item):
        i, (label, setup) = item
        f = tempfile.mkdtemp(dir=tmp, prefix="sd-")
        blob = setup(f)
        result = r.run(["--headless", "--script", PROBE, "--data-dir", f], timeout=120,
                       asan=i % 10 == 0)
        if not r.check(sec, label, result, {0, 1}):
            return
        if label.startswith("brevanto.db is a"):
            outcome = "refused" if result[0] == 1 else "handled"
            if result[0] == 0 and os.path.lexists(os.path.join(f, "brevanto.db")) is False:
                outcome = "handled"
        else:
            outcome = classify(sec, label, f, good, blob, result)
        if label.startswith("unknown key") and result[0] == 0:
            store = dumps_of(result[1])[-1]["store"]
            if store.get("future_key") != "x":
                sec.fault("silent_loss", f"{label}: an unknown key was dropped")
        with sec.lock:
            counts[outcome] = counts.get(outcome, 0) + 1
        shutil.rmtree(f, ignore_errors=True)

    parallel(one, list(enumerate(cases)), workers)
    return counts


# ---------------------------------------------------------------- interruptions

def reference_autoplay(r, tmp, levels):
    folder = tempfile.mkdtemp(dir=tmp, prefix="ref-")
    rc, out, err = r.run(["autoplay", "--levels", levels, "--data-dir", folder, "--seed", "1"],
                         timeout=300)
    lines = [json.loads(l) for l in out.decode().splitlines() if l.startswith("{")]
    rc2, o2, e2, store = read_store(folder)
    return lines, store


def store_values(folder):
    path = os.path.join(folder, "brevanto.db")
    if not os.path.exists(path):
        return {}
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        return dict(con.execute("select key, value from prefs").fetchall())
    finally:
        con.close()


def interruptions(r, tmp, sec, workers, kills):
    levels = "1-5"
    ref, ref_store = reference_autoplay(r, tmp, levels)
    start_coins = 0
    # Coins in the store after level N was banked: the reference run's sum.
    banked = {}
    coins = 0
    for line in ref:
        if line["cleared"]:
            coins += line["score"]
        banked[line["level"]] = coins
    full_time = {"t": 0}
    t0 = time.time()
    r.run(["autoplay", "--levels", levels, "--data-dir", tempfile.mkdtemp(dir=tmp), "--seed", "1"],
          timeout=300)
    full = time.time() - t0
    rnd = random.Random(91)
    seen = {}

    def autoplay_kill(i):
        folder = tempfile.mkdtemp(dir=tmp, prefix="kill-")
        delay = rnd.uniform(0.02, full)
        p = subprocess.Popen([r.release, "autoplay", "--levels", levels, "--data-dir", folder,
                              "--seed", "1"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=r.env)
        time.sleep(delay)
        p.send_signal(signal.SIGKILL)
        out, err = p.communicate()
        sec.tried += 1
        printed = [json.loads(l) for l in out.decode(errors="replace").splitlines()
                   if l.startswith("{") and l.endswith("}")]
        # What the reference says must be in the store after these lines.
        rc, o, e, store = read_store(folder)
        if rc != 0 or store is None:
            sec.fault("other", f"kill {i} at {delay:.2f}s: the store does not open: {e[:160]!r}")
            return
        if b"damaged" in o:
            sec.fault("silent_loss", f"kill {i} at {delay:.2f}s: store reported damaged")
        level = store.get("_level", 1)
        got = store.get("coins_data", 0)
        with sec.lock:
            key = f"autoplay level {level}"
            seen[key] = seen.get(key, 0) + 1
        last = printed[-1]["level"] if printed else 0
        if printed and level <= last:
            sec.fault("silent_loss", f"kill {i}: level {last} reported but store at level {level}")
            return
        expected = banked.get(level - 1, start_coins) if level - 1 >= 1 else start_coins
        if got > expected:
            sec.fault("double_pay", f"kill {i} at {delay:.2f}s: level {level}, coins {got}, expected {expected}")
        elif got < expected:
            sec.fault("silent_loss", f"kill {i} at {delay:.2f}s: level {level}, coins {got}, expected {expected}")
        # Starting again on the killed store must play on cleanly.
        rc2, out2, err2 = r.run(["autoplay", "--levels", "1-1", "--data-dir", folder, "--seed", "1"],
                                timeout=120)
        if rc2 != 0:
            sec.fault("other", f"kill {i}: the next run exits {rc2}: {err2[:160]!r}")
        shutil.rmtree(folder, ignore_errors=True)

    # Scripted runs: level 1 banked, then a purchase in the inventory.
    with open(GOOD_SCRIPT) as f:
        text = f.read()
    # Level 1 banked (4 coins), three adverts watched for free coins, then
    # the Roadster (250) bought: every step that saves is followed by a dump.
    buy = text + "click Inventory\nwait 1\n"
    for _ in range(3):
        buy += "click FreeCoins\nwait 3\nad watch\nwait 35\ndump\n"
    buy += "click Slot1\nwait 1\ndump\nclick Close\nwait 1\ndump\n"
    buy_path = os.path.join(tmp, "kill-buy.txt")
    with open(buy_path, "w") as f:
        f.write(buy)
    folder = tempfile.mkdtemp(dir=tmp, prefix="ref-script-")
    t0 = time.time()
    rc, out, err = r.run(["--headless", "--script", buy_path, "--data-dir", folder, "--seed", "1"])
    script_time = time.time() - t0
    dumps = [d for d in dumps_of(out) if d]
    states = [{k: d["store"].get(k) for k in ("_level", "coins_data", "unlocked_data", "player_data")}
              for d in dumps]
    first = {"_level": 1, "coins_data": None, "unlocked_data": ",0", "player_data": 0}
    allowed = [first] + states

    def script_kill(i):
        folder = tempfile.mkdtemp(dir=tmp, prefix="skill-")
        delay = rnd.uniform(0.02, script_time)
        p = subprocess.Popen([r.release, "--headless", "--script", buy_path, "--data-dir", folder,
                              "--seed", "1"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=r.env)
        time.sleep(delay)
        p.send_signal(signal.SIGKILL)
        p.communicate()
        sec.tried += 1
        rc, o, e, store = read_store(folder)
        if rc != 0 or store is None:
            sec.fault("other", f"script kill {i}: the store does not open: {e[:160]!r}")
            return
        if b"damaged" in o:
            sec.fault("silent_loss", f"script kill {i} at {delay:.2f}s: store reported damaged")
        now = {k: store.get(k) for k in ("_level", "coins_data", "unlocked_data", "player_data")}
        with sec.lock:
            key = f"script state {allowed.index(now) if now in allowed else 'other'}"
            seen[key] = seen.get(key, 0) + 1
        if now not in allowed:
            kind = ("double_pay" if (now.get("coins_data") or 0) > max((s.get("coins_data") or 0) for s in allowed)
                    or (now["_level"] == 1 and (now.get("coins_data") or 0) > 0) else "silent_loss")
            sec.fault(kind, f"script kill {i} at {delay:.2f}s: store {now} is none of {allowed}")
        shutil.rmtree(folder, ignore_errors=True)

    n_auto = kills * 2 // 3
    parallel(autoplay_kill, range(n_auto), workers)
    parallel(script_kill, range(kills - n_auto), workers)
    return {"reference": [(l["level"], l["cleared"], l["score"]) for l in ref],
            "script states": states, "stores found": dict(sorted(seen.items()))}


# ---------------------------------------------------------------- hostile servers

class Hostile(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def do_POST(self):
        mode = self.path.strip("/").split("?")[0]
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        w = self.wfile
        if mode == "ok":
            self.send_response(200)
            self.send_header("Content-Length", "2")
            self.end_headers()
            w.write(b"ok")
        elif mode == "created":
            self.send_response(201)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "nocontent":
            self.send_response(204)
            self.end_headers()
        elif mode == "huge-body":
            self.send_response(200)
            self.send_header("Content-Length", str(50 * 1024 * 1024))
            self.end_headers()
            try:
                for _ in range(800):
                    w.write(b"x" * 65536)
            except OSError:
                pass
        elif mode == "short-body":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            w.write(b"only a little")
            w.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        elif mode == "bad-length":
            w.write(b"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello")
        elif mode == "huge-header":
            self.send_response(200)
            self.send_header("X-Big", "y" * 200000)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "many-headers":
            self.send_response(200)
            for i in range(5000):
                self.send_header(f"X-H{i}", "v" * 50)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "binary-body":
            self.send_response(200)
            self.send_header("Content-Length", "256")
            self.end_headers()
            w.write(bytes(range(256)))
        elif mode == "chunked-bad":
            w.write(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nxx\r\n")
        elif mode.startswith("status-"):
            code = int(mode.split("-")[1])
            self.send_response(code)
            if 300 <= code < 400:
                self.send_header("Location", "http://127.0.0.1:%d/ok" % self.server.server_port)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "redirect-away":
            self.send_response(302)
            self.send_header("Location", "http://example.com/")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "reset":
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            self.connection.close()
        elif mode == "close":
            self.connection.close()
        elif mode == "slow":
            time.sleep(3)
            self.send_response(200)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "trickle":
            w.write(b"HTTP/1.1 200 OK\r\n")
            w.flush()
            for _ in range(30):
                time.sleep(0.5)
                try:
                    w.write(b"X: y\r\n")
                    w.flush()
                except OSError:
                    return
        elif mode == "never":
            time.sleep(20)
        elif mode == "garbage":
            w.write(b"\x00\x01garbage\r\n\r\n")
        elif mode == "http09":
            w.write(b"ok")
        elif mode == "escape-in-reason":
            w.write(b"HTTP/1.1 200 \x1b[31mOK\r\nContent-Length: 0\r\n\r\n")
        elif mode == "weird-code":
            w.write(b"HTTP/1.1 299 Whatever\r\nContent-Length: 0\r\n\r\n")
        elif mode == "code-999":
            w.write(b"HTTP/1.1 999 Nope\r\nContent-Length: 0\r\n\r\n")
        elif mode == "http10":
            w.write(b"HTTP/1.0 200 OK\r\n\r\nbody until close")
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # the client hanging up on a hostile answer is the point


def hostile_servers(r, tmp, sec, workers):
    server = Server(("127.0.0.1", 0), Hostile)
    port = server.server_port
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # mode -> whether the form must report it sent
    modes = {
        "ok": True, "created": True, "nocontent": True, "huge-body": True, "short-body": True,
        "huge-header": True, "many-headers": True, "binary-body": True, "slow": True,
        "weird-code": True, "escape-in-reason": True, "http10": True,
        "status-301": False, "status-302": False, "status-307": False, "redirect-away": False,
        "status-400": False, "status-404": False, "status-429": False, "status-500": False,
        "status-503": False, "reset": False, "close": False, "never": False,
        "garbage": False, "http09": False, "code-999": False, "trickle": None,
        "bad-length": None, "chunked-bad": True, "status-100": None, "status-199": None,
    }
    closed = socket.socket()
    closed.bind(("127.0.0.1", 0))
    closed_port = closed.getsockname()[1]
    closed.close()
    urls = [(f"http://127.0.0.1:{port}/{m}", m, want) for m, want in modes.items()]
    urls.append((f"http://127.0.0.1:{closed_port}/", "connection refused", False))
    urls.append((f"http://[::1]:{port}/ok", "ipv6 loopback (server on v4 only)", False))
    urls += [(f"http://127.0.0.1:{port}/ok?q=\u00fc", "query with unicode", True),
             (f"http://127.0.0.1:{port}/ok", "twice in a row", True)]
    urls += [(f"http://127.0.0.1:{port}/{m}", m + " (offline)", "offline")
             for m in ["ok", "status-500"]]
    urls += [(f"http://127.0.0.1:{port}/{m}", m + " (back key while sending)", "back")
             for m in ["slow", "never"]]
    urls += [(f"http://127.0.0.1:{port}/ok", "sent then next form", True)] * 2

    def one(item):
        url, label, want = item
        lines = ["wait 1", "click Feedback", "wait 1", "type Name A\u00f1a", "type Score 7",
                 "type Idea \x1b[31m& more=yes", ]
        if want == "offline":
            lines.append("online off")
        lines += ["click Submit"]
        if want == "back":
            lines += ["wait 0.5", "key back"]
        lines += ["wait 16", "dump"]
        path = tempfile.mktemp(dir=tmp, suffix=".txt")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        data = tempfile.mkdtemp(dir=tmp, prefix="hs-")
        result = r.run(["--headless", "--script", path, "--data-dir", data, "--feedback-url", url],
                       timeout=120, asan=True)
        if not r.check(sec, f"server {label}", result, {0}):
            return
        out = result[1]
        sent = b"Feedback response code 2" in out and b"Feedback not sent" not in out
        if want is True and not sent:
            sec.fault("other", f"server {label}: accepted but shown as not sent: "
                      f"{[l for l in out.splitlines() if b'eedback' in l][:3]}")
        if want is False and sent:
            sec.fault("other", f"server {label}: refused but shown as sent")
        if want == "offline" and b"Feedback response code" in out:
            sec.fault("other", f"server {label}: a request went out while offline")
        d = dumps_of(out)
        if not d or d[-1] is None:
            sec.fault("other", f"server {label}: no dump at the end")

    parallel(one, urls, workers)
    server.shutdown()
    return len(urls)


# ---------------------------------------------------------------- main

PROBE = None
RUNNER = None


def main():
    global PROBE, RUNNER
    ap = argparse.ArgumentParser()
    ap.add_argument("--release", default=os.path.join(ROOT, "build/release/brevanto"))
    ap.add_argument("--asan", default=os.path.join(ROOT, "build/asan/brevanto"))
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--mutants", type=int, default=900)
    ap.add_argument("--ui-steps", type=int, default=2000)
    ap.add_argument("--kills", type=int, default=90)
    ap.add_argument("--only", default="")
    a = ap.parse_args()
    asan = a.asan if os.path.exists(a.asan) else None
    tmp = tempfile.mkdtemp(prefix="brevanto-attack-")
    RUNNER = r = Runner(a.release, asan, tmp)
    PROBE = os.path.join(tmp, "probe.txt")
    with open(PROBE, "w") as f:
        f.write("wait 1\ndump\n")
    print(f"release {a.release}; sanitizers {asan or 'not built: crash checks on release only'}")
    sections = []
    only = set(a.only.split(",")) if a.only else None

    def want(name):
        return only is None or name in only

    extra = {}
    if want("cmdline"):
        s = Section("command lines"); sections.append(s)
        command_lines(r, tmp, s, a.jobs)
    if want("scripts"):
        s = Section("hostile scripts"); sections.append(s)
        hostile_scripts(r, tmp, s, a.jobs)
        s = Section("random UI runs"); sections.append(s)
        extra["ui steps"] = random_ui(r, tmp, s, a.jobs, a.ui_steps)
    if want("store"):
        s = Section("saved data"); sections.append(s)
        extra["saved-data outcomes"] = saved_data(r, tmp, s, a.jobs, a.mutants)
    if want("kills"):
        s = Section("kill -9"); sections.append(s)
        extra["kill -9"] = interruptions(r, tmp, s, a.jobs, a.kills)
    if want("servers"):
        s = Section("hostile servers"); sections.append(s)
        hostile_servers(r, tmp, s, a.jobs)

    print()
    head = ("section", "inputs", "crashes", "sanitizer", "wrong exit", "raw output",
            "silent loss", "double pay", "other")
    print("%-16s %7s %8s %10s %11s %11s %12s %11s %6s" % head)
    total = [0] * 8
    for s in sections:
        row = [s.tried, s.crashes, s.sanitizer, s.wrong_exit, s.raw_output, s.silent_loss,
               s.double_pay, s.other]
        total = [x + y for x, y in zip(total, row)]
        print("%-16s %7d %8d %10d %11d %11d %12d %11d %6d" % ((s.name,) + tuple(row)))
    print("%-16s %7d %8d %10d %11d %11d %12d %11d %6d" % (("total",) + tuple(total)))
    for k, v in extra.items():
        print(f"{k}: {v}")
    for s in sections:
        for n in s.notes:
            print(f"  [{s.name}] {n}")
    shutil.rmtree(tmp, ignore_errors=True)
    return 1 if any(total[1:]) else 0


if __name__ == "__main__":
    sys.exit(main())
