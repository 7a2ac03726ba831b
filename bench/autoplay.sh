#!/usr/bin/env bash
# Times the automatic player through levels 1 to 100 on one core, as the
# program runs it (release build). The goal is 10 s or less. The game runs on
# one thread; the CPU time is the figure to compare, as the wall time also
# counts whatever else the core was doing.
#   bash bench/autoplay.sh [FIRST-LAST] [CORE]
set -euo pipefail
cd "$(dirname "$0")/.."
levels="${1:-1-100}"
core="${2:-$(($(nproc) - 1))}"
cmake --preset release >/dev/null
cmake --build --preset release --target brevanto >/dev/null
/usr/bin/time -f "autoplay --levels $levels on core $core: %U s user + %S s system CPU, %e s wall" \
    taskset -c "$core" ./build/release/brevanto autoplay --levels "$levels" --seed 1 | tail -n 1
