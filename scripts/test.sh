#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test and check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
# The same tests again in random order, many to a process, so one that leaves
# global state behind breaks another.
bash scripts/test-shuffled.sh build/release "$jobs"

# The web build (WebAssembly, Debian's emscripten; its libraries are built
# once into build/web-deps): the game libraries, the headless program for
# node and the unit tests run by node, then the native and the wasm program
# compared on levels and the automatic player, byte for byte.
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"
bash scripts/web-determinism.sh build/release build/web

# The web page in a real browser (headless Chromium on its software GPU) as a
# touch phone: a player's session from the first load to a start with the
# network gone, its figures, and a screenshot of every step in build/web-shots.
# The page's icons come from the release build above; Debian's python3 has
# the DevTools client (python3-websocket).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" tests/web/browser_test.py build/web --shots build/web-shots

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (the first report stops the test that made it); the fuzz corpus replay is
# part of the suite, so both builds run it.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# Except the window tests (label `desktop`: a real GL context, SDL window or
# the window program under Xvfb): the Mesa and SDL video drivers they load
# (and unload) leak at exit, and LeakSanitizer cannot name the unloaded
# modules to suppress them. Those tests run in the release build above;
# everything of the game's own runs here.
ctest --preset asan -j "$jobs" -LE desktop


# The libFuzzer binaries, built with clang: keeps the game building with
# clang, and each replays its corpus (no fuzzing here; bench/fuzz.sh fuzzes).
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
for dir in fuzz/corpus/*/; do
  target=$(basename "$dir")
  if ! out=$("build/fuzz/fuzz/fuzz_$target" -runs=0 "$dir" 2>&1); then
    echo "$out" >&2
    exit 1
  fi
  echo "fuzz_$target: ${out##*$'\n'}"
done

bash scripts/check-format.sh
