#!/usr/bin/env bash
# The performance table: every speed and memory figure the game has a goal
# for, measured side by side in one run on this machine, printed as a
# Markdown table (figure | goal | measured | met?). About two minutes.
#
#   bash bench/perf-table.sh [BUILD_DIR]    (default build/release)
#
# Build first: cmake --preset release && cmake --build --preset release -j
# In-process figures come from the Google Benchmark binary (its allocation
# counters included); whole-process figures are timed here over repeated runs
# (median quoted), peak memory from the kernel's accounting of each run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
for program in brevanto brevanto_bench brevanto_bare brevanto_floor; do
    if [[ ! -x "$build/$program" ]]; then
        echo "perf-table: $build/$program is missing; build the release preset first" >&2
        exit 2
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export PERF_BUILD="$build" PERF_WORK="$work" PERF_ROOT="$root"
exec python3 - <<'PY'
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

build = os.environ["PERF_BUILD"]
work = os.environ["PERF_WORK"]
game = os.path.join(build, "brevanto")
bench = os.path.join(build, "brevanto_bench")
root = os.environ["PERF_ROOT"]


def log(text):
    print(text, file=sys.stderr, flush=True)


def run_timed(argv, stdout_path=None):
    """Runs argv once; returns (wall s, cpu s, peak RSS kB, exit status, output)."""
    out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    started = time.perf_counter()
    child = subprocess.Popen(argv, stdout=out, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - started
    child.returncode = os.waitstatus_to_exitcode(status)
    if stdout_path:
        out.close()
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, child.returncode


def median_run(argv, runs, warmup=2):
    for _ in range(warmup):
        run_timed(argv)
    walls, rss = [], []
    for _ in range(runs):
        wall, _, peak, code = run_timed(argv)
        if code != 0:
            raise SystemExit(f"perf-table: {' '.join(argv)} exited {code}")
        walls.append(wall)
        rss.append(peak)
    return statistics.median(walls), statistics.median(rss)


# One pinned processor for the single-core goals: the last one we may use.
cpus = sorted(os.sched_getaffinity(0))
one_core = ["taskset", "-c", str(cpus[-1])]

# --- in-process benchmarks --------------------------------------------------
wanted = [
    "BM_RaiseToSubscribers/10",
    "BM_EngineFrame/objects:500/tweens:200/routines:0",
    "BM_EngineFrame/objects:500/tweens:200/routines:50",
    "BM_GenerateLevel45/manual_time",
    "BM_WorldStepLevel45",
    "BM_PhysicsStep400Sensors/swept:1",
    "BM_CloseCallReward",
    "BM_MixTenMillisecondsEightVoices",
    "BM_UiFrameTenPanels/tap:0",
    "BM_PanelFrame/shown:2",
    "BM_StoreSetIntOnFile/real_time",
]
pattern = "^(" + "|".join(re.escape(name) for name in wanted) + ")$"
bench_json = os.path.join(work, "bench.json")
log("perf-table: benchmarks ...")
subprocess.run(
    [bench, f"--benchmark_filter={pattern}", "--benchmark_min_time=0.3",
     "--benchmark_repetitions=3", "--benchmark_display_aggregates_only=true",
     f"--benchmark_out={bench_json}", "--benchmark_out_format=json"],
    check=True, stdout=subprocess.DEVNULL, cwd=work)
results = {}
totals = {}  # name: [allocations, iterations] over every repetition
with open(bench_json) as f:
    for b in json.load(f)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            results[b["run_name"]] = b
        elif b.get("run_type") == "iteration":
            t = totals.setdefault(b["run_name"], [0.0, 0])
            t[0] += b.get("allocs", 0.0) * b["iterations"]
            t[1] += b["iterations"]
missing = [name for name in wanted if name not in results]
if missing:
    raise SystemExit(f"perf-table: benchmarks did not run: {missing}")

SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def nanos(name):
    b = results[name]
    wall = name.endswith("/real_time") or name.endswith("/manual_time")
    return b["real_time" if wall else "cpu_time"] * SCALE[b["time_unit"]]


def allocs(name):
    return results[name].get("allocs", float("nan"))


def fmt_time(ns):
    if ns < 1e3:
        return f"{ns:.0f} ns"
    if ns < 1e6:
        return f"{ns / 1e3:.1f} µs"
    return f"{ns / 1e6:.1f} ms"


def fmt_allocs(a):
    return f"{a:.3g}" if a == a else "n/a"


rows = []


def row(figure, goal, measured, met):
    rows.append((figure, goal, measured, {True: "yes", False: "**no**", None: "—"}[met]))


def time_row(figure, name, goal_ns=None):
    ns = nanos(name)
    goal = f"≤ {fmt_time(goal_ns)}" if goal_ns else "report"
    row(figure, goal, fmt_time(ns), ns <= goal_ns if goal_ns else None)


def zero_alloc_row(figure, name):
    a = allocs(name)
    measured = fmt_allocs(a)
    if 0 < a < 0.01:
        # A handful over the whole run: say how many, so a one-time growth
        # is told apart from an allocation every frame.
        total, iterations = totals[name]
        measured += f" ({total:.0f} in {iterations} iterations)"
    row(figure, "0", measured, a == 0)


time_row("Event publish to 10 subscribers", "BM_RaiseToSubscribers/10", 100)
time_row("Engine frame overhead (500 objects, 200 tweens)",
         "BM_EngineFrame/objects:500/tweens:200/routines:0", 20e3)
time_row("Engine frame overhead (500 objects, 200 tweens, 50 routines)",
         "BM_EngineFrame/objects:500/tweens:200/routines:50", 20e3)
zero_alloc_row("Allocations per steady engine frame",
               "BM_EngineFrame/objects:500/tweens:200/routines:50")
time_row("Level 45 generation", "BM_GenerateLevel45/manual_time", 50e3)
zero_alloc_row("Allocations per level 45 generation", "BM_GenerateLevel45/manual_time")
time_row("Physics step, level 45 in place, vehicle at top speed", "BM_WorldStepLevel45", 30e3)
zero_alloc_row("Allocations per physics step after the first second", "BM_WorldStepLevel45")
time_row("Physics step, 400 sensors (swept)", "BM_PhysicsStep400Sensors/swept:1")
zero_alloc_row("Allocations per close call (text, sound, 4 coin icons)", "BM_CloseCallReward")
time_row("Mixing 10 ms of audio, 8 voices", "BM_MixTenMillisecondsEightVoices")
zero_alloc_row("Allocations per 10 ms mixed", "BM_MixTenMillisecondsEightVoices")
ui = "BM_UiFrameTenPanels/tap:0"
row("UI model frame, all panels created", "report",
    f"{fmt_time(nanos(ui))}, {fmt_allocs(allocs(ui))} allocs", None)
time_row("Panel frame, all ten shown", "BM_PanelFrame/shown:2")
zero_alloc_row("Allocations per panel frame, all ten shown", "BM_PanelFrame/shown:2")
time_row("Store write (SQLite, synchronous=FULL)", "BM_StoreSetIntOnFile/real_time")

# --- whole processes ---------------------------------------------------------
log("perf-table: cold starts ...")
data = os.path.join(work, "data")
os.makedirs(data, exist_ok=True)
wall, _ = median_run(one_core + [game, "level", "45", "--json", "--data-dir", data], runs=20)
version_wall, _ = median_run(one_core + [game, "--version"], runs=20)
row("Cold start + level 45: `brevanto level 45 --json` (one core, median of 20)",
    "≤ 30 ms", f"{wall * 1e3:.1f} ms; `brevanto --version` {version_wall * 1e3:.1f} ms "
    f"({wall / version_wall:.1f}×)", wall <= 0.030)
script = os.path.join(work, "wait0.txt")
with open(script, "w") as f:
    f.write("wait 0\n")
wall, _ = median_run(
    one_core + [game, "--headless", "--script", script, "--data-dir", data], runs=20)
row("Cold start to the first menu frame, headless (script `wait 0`, median of 20)",
    "report", f"{wall * 1e3:.1f} ms", None)

# --- the window, against the bare program (same window and GL context, only
# clear, swap and glFinish), 1080 x 1920 on SDL's offscreen driver (Mesa
# llvmpipe, no X server) -------------------------------------------------------
window_wanted = [
    "BM_WindowFrame_Bare/min_time:2.000",
    "BM_WindowFrame_GameMenu/bloom:0/min_time:2.000",
    "BM_WindowFrame_GameMenu/bloom:1/min_time:2.000",
    "BM_WindowFrame_Autoplay/level:1/frames:300/iterations:1/manual_time",
    "BM_FirstFrame_Bare/iterations:10/real_time",
    "BM_FirstFrame_Game/iterations:10/real_time",
    "BM_StartToMenu_Game/iterations:5/real_time",
    "BM_PeakMemory_Bare/iterations:2/real_time",
    "BM_PeakMemory_GameLevel45/iterations:1/real_time",
]
window_json = os.path.join(work, "window.json")
log("perf-table: window benchmarks ...")
env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
subprocess.run(
    [bench, "--benchmark_filter=^BM_(WindowFrame_(Bare|GameMenu|Autoplay/level:1/frames:300)|FirstFrame|"
     "StartToMenu|PeakMemory_(Bare|GameLevel45))",
     f"--benchmark_out={window_json}", "--benchmark_out_format=json"],
    check=True, stdout=subprocess.DEVNULL, cwd=work, env=env)
window = {}
with open(window_json) as f:
    for b in json.load(f)["benchmarks"]:
        if not b.get("error_occurred"):
            window[b["name"]] = b
missing = [name for name in window_wanted if name not in window]
if missing:
    why = "not measured: the window benchmarks did not run (no GL?): " + ", ".join(missing)
    row("Cold start to the main menu, windowed", "≤ 2× bare program", why, None)
    row("Frame cost bare / full / with bloom, windowed", "full+bloom ≤ 3× bare", why, None)
    row("Peak RSS playing level 45, windowed", "≤ 1.3× bare program", why, None)
else:
    def ms(name):
        b = window[name]
        return b["real_time"] * SCALE[b["time_unit"]] / 1e6
    bare_start = ms("BM_FirstFrame_Bare/iterations:10/real_time")
    first = ms("BM_FirstFrame_Game/iterations:10/real_time")
    menu = ms("BM_StartToMenu_Game/iterations:5/real_time")
    # The loading scene waits half a second by design before it loads the game.
    menu_work = menu - 500
    row("Sanity: cold start to the main menu, windowed (exec to the menu, frames uncapped; "
        "bare: exec to exit after one frame)", "report",
        f"{menu:.0f} ms, {menu_work:.0f} ms without the loading scene's 0.5 s wait; "
        f"first frame {first:.0f} ms; bare {bare_start:.0f} ms "
        f"({menu_work / bare_start:.1f}× / first frame {first / bare_start:.1f}×)", None)
    bare = ms("BM_WindowFrame_Bare/min_time:2.000")
    full = ms("BM_WindowFrame_GameMenu/bloom:0/min_time:2.000")
    bloom = ms("BM_WindowFrame_GameMenu/bloom:1/min_time:2.000")
    play = ms("BM_WindowFrame_Autoplay/level:1/frames:300/iterations:1/manual_time")
    cpu_bare = window["BM_WindowFrame_Bare/min_time:2.000"].get("cpuMs", 0)
    cpu_play = window["BM_WindowFrame_Autoplay/level:1/frames:300/iterations:1/manual_time"].get("cpuMs", 0)
    row("Sanity: frame cost bare / menu / menu with bloom / autoplayed run with bloom, "
        "windowed (ratio to bare)", "report",
        f"{bare:.2f} / {full:.2f} / {bloom:.2f} / {play:.2f} ms ({play / bare:.1f}×); "
        f"CPU of all threads {cpu_bare:.1f} / {cpu_play:.1f} ms", None)
    peak_bare = window["BM_PeakMemory_Bare/iterations:2/real_time"]["peakMB"]
    peak_45 = window["BM_PeakMemory_GameLevel45/iterations:1/real_time"]["peakMB"]
    row("Sanity: peak RSS playing level 45, windowed (autoplayed, 900 frames), to bare",
        "report", f"{peak_45:.0f} MB; bare {peak_bare:.0f} MB ({peak_45 / peak_bare:.2f}×)",
        None)


# --- the game against the fair floor: the same picture (a frame of level 1
# with the automatic player, and the main menu, glow on) drawn the cheapest way
# (bench/floor/FloorWindow.cpp), alternated with the game, medians ------------
floor_bin = os.path.join(build, "brevanto_floor")
GAME_BENCH = {
    "play": "BM_WindowFrame_Autoplay/level:1/frames:300/iterations:1/manual_time",
    "menu": "BM_WindowFrame_GameMenu/bloom:1/min_time:2.000",
}


def game_frame(scene, env, pin):
    name = GAME_BENCH[scene]
    out = os.path.join(work, f"game-{scene}.json")
    subprocess.run(pin + [bench, "--benchmark_filter=^" + re.escape(name) + "$",
                          f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   cwd=work, env=env)
    with open(out) as f:
        for b in json.load(f)["benchmarks"]:
            if b["name"] == name and not b.get("error_occurred"):
                return b["real_time"] * SCALE[b["time_unit"]] / 1e6, b.get("cpuMs", 0.0)
    raise SystemExit(f"perf-table: {name} did not run")


FLOOR_LINE = re.compile(r"wall ([\d.]+) ms cpu ([\d.]+) ms .* peak ([\d.]+) MB")


def floor_frame(scene, way, env, pin, frames):
    result = subprocess.run(
        pin + [floor_bin, "--scene", scene, "--way", way, "--frames", str(frames)],
        check=True, capture_output=True, text=True, env=env)
    m = FLOOR_LINE.search(result.stdout)
    if not m:
        raise SystemExit(f"perf-table: brevanto_floor printed {result.stdout!r}")
    return float(m.group(1)), float(m.group(2)), float(m.group(3))


log("perf-table: the game against the fair floor ...")
single = dict(env, LP_NUM_THREADS="1")
figures = {}  # (scene, threads, who): [(wall, cpu, peak)]
for rep in range(3):
    for scene in ("play", "menu"):
        for threads, e, pin, frames in (("default", env, [], 300), ("one", single, one_core, 100)):
            wall, cpu = game_frame(scene, e, pin)
            figures.setdefault((scene, threads, "game"), []).append((wall, cpu, 0.0))
            figures.setdefault((scene, threads, "floor"), []).append(
                floor_frame(scene, "floor", e, pin, frames))
            if scene == "play" and rep == 0:
                figures.setdefault((scene, threads, "calibration"), []).append(
                    floor_frame(scene, "game", e, pin, frames))


def med(key, i):
    return statistics.median(v[i] for v in figures[key])


for scene, label in (("play", "autoplayed level 1"), ("menu", "main menu with the glow")):
    for threads, what in (("default", f"wall ms a frame, {len(cpus)} processors, default "
                                      "rasteriser threads"),
                          ("one", "single-thread work ms a frame (LP_NUM_THREADS=1, pinned)")):
        g = med((scene, threads, "game"), 0)
        f = med((scene, threads, "floor"), 0)
        extra = ""
        if (scene, threads, "calibration") in figures:
            extra = (f"; the floor's picture drawn the game's way "
                     f"{med((scene, threads, 'calibration'), 0):.2f}")
        row(f"Game / fair floor, {label}: {what}", "≤ 1.25×",
            f"{g:.2f} / {f:.2f} ms ({g / f:.2f}×){extra}", g <= 1.25 * f)
g_cpu = med(("play", "default", "game"), 1)
f_cpu = med(("play", "default", "floor"), 1)
row("Game / fair floor, autoplayed level 1: CPU ms a frame, all threads", "≤ 1.25×",
    f"{g_cpu:.1f} / {f_cpu:.1f} ms ({g_cpu / f_cpu:.2f}×)", g_cpu <= 1.25 * f_cpu)
if "BM_PeakMemory_GameLevel45/iterations:1/real_time" in window:
    peak_45 = window["BM_PeakMemory_GameLevel45/iterations:1/real_time"]["peakMB"]
    f_peak = med(("play", "default", "floor"), 2)
    row("Game / fair floor: peak RSS (game: level 45 autoplayed, 900 frames; floor: its "
        "picture of level 1, 300 frames)", "≤ 1.15×",
        f"{peak_45:.1f} / {f_peak:.1f} MB ({peak_45 / f_peak:.2f}×)", peak_45 <= 1.15 * f_peak)

# A player's first launch finds Mesa's shader cache empty: the first frame
# again with the cache off, beside the warm figure above.
log("perf-table: first frame with a cold shader cache ...")
cold_json = os.path.join(work, "cold.json")
subprocess.run(
    [bench, "--benchmark_filter=^BM_FirstFrame_(Game|Bare)",
     f"--benchmark_out={cold_json}", "--benchmark_out_format=json"],
    check=True, stdout=subprocess.DEVNULL, cwd=work,
    env=dict(env, MESA_SHADER_CACHE_DISABLE="true"))
with open(cold_json) as f:
    cold = {b["name"]: b["real_time"] * SCALE[b["time_unit"]] / 1e6
            for b in json.load(f)["benchmarks"] if not b.get("error_occurred")}
if "BM_FirstFrame_Game/iterations:10/real_time" in cold and "first" in globals():
    row("First frame, exec to exit after one presented frame: warm / cold shader cache "
        "(MESA_SHADER_CACHE_DISABLE)", "report",
        f"{first:.0f} / {cold['BM_FirstFrame_Game/iterations:10/real_time']:.0f} ms; bare "
        f"{bare_start:.0f} / {cold.get('BM_FirstFrame_Bare/iterations:10/real_time', 0):.0f} ms",
        None)

# First frames as a player sees them: from exec to the first frame finished
# on screen (each program writes a line then, BREVANTO_FIRST_FRAME_MARK), the
# program's teardown left out. The game's first frame is its loading screen;
# its floor is the minimal program that shows a textured frame (a shader
# compiled, a texture of the game's size uploaded, one quad drawn).
def time_to_line(argv, env, needle, stream):
    started = time.perf_counter()
    child = subprocess.Popen(
        argv, env=env,
        stdout=subprocess.PIPE if stream == "out" else subprocess.DEVNULL,
        stderr=subprocess.PIPE if stream == "err" else subprocess.DEVNULL)
    pipe = child.stdout if stream == "out" else child.stderr
    seen = None
    for line in pipe:
        if needle in line:
            seen = time.perf_counter() - started
            break
    child.kill()
    child.wait()
    pipe.close()
    if seen is None:
        raise SystemExit(f"perf-table: {' '.join(argv)} never wrote {needle!r}")
    return seen * 1e3


def median_to_line(argv, env, needle, stream="err", runs=7):
    time_to_line(argv, env, needle, stream)  # the page cache warm
    return statistics.median(time_to_line(argv, env, needle, stream) for _ in range(runs))


log("perf-table: first frames presented ...")
mark_env = dict(env, BREVANTO_FIRST_FRAME_MARK="1")
fresh = os.path.join(work, "fresh")
game_first = [game, "--size", "1080x1920", "--quiet", "--data-dir", fresh]
minimal_first = [os.path.join(build, "brevanto_bare"), "--textured", "--size", "1080x1920",
                 "--frames", "2"]
presented = b"first frame presented"
for cache, e in (("warm", mark_env), ("cold", dict(mark_env, MESA_SHADER_CACHE_DISABLE="true"))):
    g = median_to_line(game_first, e, presented)
    m = median_to_line(minimal_first, e, presented)
    row(f"First frame presented, exec to the frame on screen, {cache} shader cache: game / "
        "minimal textured program (median of 7)", "≤ 1.3×",
        f"{g:.0f} / {m:.0f} ms ({g / m:.2f}×)", g <= 1.3 * m)
# The menu: the game logs "UI manager initialized" as its menu comes up; less
# the loading scene's fixed half second, against the floor's first full frame
# of the menu's picture (from exec: it boots the same game headless to take
# the picture, then draws it).
menu_line = median_to_line([game, "--size", "1080x1920", "--no-frame-cap", "--data-dir", fresh],
                           mark_env, b"UI manager initialized", "out", runs=5)
floor_first = median_to_line([floor_bin, "--scene", "menu", "--frames", "1"], mark_env, presented,
                             runs=5)
row("Main menu less the loading scene's fixed 0.5 s / the floor's first full frame of the "
    "menu, exec to on screen (median of 5)", "≤ 1.2×",
    f"{menu_line - 500:.0f} / {floor_first:.0f} ms ({(menu_line - 500) / floor_first:.2f}×)",
    menu_line - 500 <= 1.2 * floor_first)

log("perf-table: autoplay ...")
out = os.path.join(work, "autoplay-40-50.txt")
wall, _, peak, code = run_timed([game, "autoplay", "--levels", "40-50"], out)
if code != 0:
    raise SystemExit(f"perf-table: autoplay 40-50 exited {code}")
row("RSS in play, headless (peak of autoplay of levels 40–50)", "≤ 25 MB",
    f"{peak / 1024:.1f} MB", peak <= 25 * 1024)

out = os.path.join(work, "autoplay-1-100.txt")
wall, cpu, _, code = run_timed(one_core + [game, "autoplay", "--levels", "1-100"], out)
if code != 0:
    raise SystemExit(f"perf-table: autoplay 1-100 exited {code}")
with open(out) as f:
    summary = re.search(r"cleared (\d+) of (\d+)", f.read())
cleared = int(summary.group(1)) if summary else -1
row("Autoplay of levels 1–100, one core (wall)", "≤ 10 s", f"{wall:.2f} s (cpu {cpu:.2f} s)",
    wall <= 10)
row("Autoplay of levels 1–100, cleared", "≥ 99", f"{cleared} of 100", cleared >= 99)

# --- the WebAssembly build's logic, against the native build's ------------------
# The same autoplay (levels 11 to 40 with --seed 7, whose output is byte for
# byte the same on both builds) on one core: levels 1 to 40 less levels 1 to
# 10, so that start-up (node compiling the module) drops out. Frames are
# counted as 60 a second of the runs' own time (the panels between runs add a
# few per cent more, so the figures a frame are upper bounds).
web_cli = os.path.join(root, "build", "web", "brevanto-cli.js")
node = shutil.which("node")
if os.path.isfile(web_cli) and node:
    log("perf-table: the wasm build's logic against the native build's ...")
    node_env = dict(os.environ, NODE_PATH="/usr/share/nodejs")

    def autoplay_wall(program, levels):
        out = os.path.join(work, "wasm-" + levels + ".txt")
        walls = []
        for _ in range(3):
            started = time.perf_counter()
            with open(out, "wb") as f:
                subprocess.run(one_core + program + ["autoplay", "--levels", levels, "--seed", "7"],
                               stdout=f, stderr=subprocess.DEVNULL, check=True, env=node_env)
            walls.append(time.perf_counter() - started)
        with open(out) as f:
            seconds = sum(json.loads(line)["time"] for line in f if line.startswith("{"))
        return statistics.median(walls), seconds

    wasm = [node, "--no-experimental-fetch", web_cli]
    n_short, run_short = autoplay_wall([game], "1-10")
    n_long, run_long = autoplay_wall([game], "1-40")
    w_short, _ = autoplay_wall(wasm, "1-10")
    w_long, _ = autoplay_wall(wasm, "1-40")
    frames = (run_long - run_short) * 60
    native_us = (n_long - n_short) / frames * 1e6
    wasm_us = (w_long - w_short) / frames * 1e6
    row("Game logic a frame, headless autoplay of levels 11–40 on one core: WebAssembly "
        "under node / native", "report",
        f"{wasm_us:.1f} / {native_us:.1f} µs ({wasm_us / native_us:.1f}×, {frames:,.0f} frames)",
        None)
else:
    row("Game logic a frame, WebAssembly under node / native", "report",
        "not measured: no build/web/brevanto-cli.js or no node (bash scripts/web.sh "
        "--build-only builds it)", None)

# --- the page in headless Chromium (SwiftShader) as a 360 x 640 phone ------------
web_page = os.path.join(root, "build", "web", "brevanto.html")
chromium = shutil.which("chromium") or shutil.which("chromium-browser")
if os.path.isfile(web_page) and chromium:
    log("perf-table: the page in headless Chromium (about four minutes) ...")
    web_json = os.path.join(work, "web.json")
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    subprocess.run([python, os.path.join(root, "tests", "web", "browser_test.py"),
                    os.path.dirname(web_page), "--bench", "--bench-json", web_json],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(web_json) as f:
        web = json.load(f)
    for dpr, r in sorted(web["rows"].items()):
        side = lambda n: round(n * int(dpr) * r["scale"])  # noqa: E731
        run = r["run"]
        row(f"Page at 360 x 640 CSS pixels, DPR {dpr}: run frame interval p50 / p95 / p99 at the "
            f"render scale the page settles on ({side(360)} x {side(640)})", "p95 ≤ 17 ms",
            f"{run['p50']:.1f} / {run['p95']:.1f} / {run['p99']:.1f} ms ({run['frames']} frames)",
            run["p95"] <= 17)
        menu = r["menu"]
        row(f"Page at 360 x 640 CSS pixels, DPR {dpr}: main menu with the glow, frame interval "
            f"p50 / p95 / p99 (render scale {r['scale']:.2f} as it starts, "
            f"{r['scale_after']:.2f} after the runs)", "report",
            f"{menu['p50']:.1f} / {menu['p95']:.1f} / {menu['p99']:.1f} ms", None)
    packed = web["download_gzip_bytes"] / 1024
    row("Page: first visit download, gzip -9 of every file fetched", "≤ 600 KB",
        f"{packed:.1f} KB", packed <= 600)
else:
    row("Page at 360 x 640 CSS pixels: frame intervals, first download", "p95 ≤ 17 ms",
        "not measured: no build/web (bash scripts/web.sh --build-only) or no chromium", None)

# --- the table ---------------------------------------------------------------
print(f"Measured {time.strftime('%Y-%m-%d')} on {os.uname().machine}, "
      f"{len(cpus)} processors; single-core figures pinned to processor {cpus[-1]}.")
print()
print("| figure | goal | measured | met? |")
print("| --- | --- | --- | --- |")
for r in rows:
    print("| " + " | ".join(r) + " |")
missed = [r[0] for r in rows if r[3] == "**no**"]
if missed:
    print()
    print("Missed: " + "; ".join(missed))
PY
