#!/usr/bin/env bash
# An attack on every outside input of the real binary: hostile command lines,
# scripts, random UI runs, damaged saved data, kill -9 mid-save and odd
# feedback servers on 127.0.0.1. Prints one row per section (inputs tried and
# the faults found) and each fault with the input that shows it; exits 1 when
# it found any. Not part of the test suite: it takes several minutes.
#
#   bash bench/attack.sh [--jobs N] [--mutants N] [--ui-steps N] [--kills N]
#                        [--only cmdline,scripts,store,kills,servers]
#
# Builds the release preset and the sanitizer preset's `brevanto` (the crash
# checks run there where it is not too slow); BREVANTO_ATTACK_NO_BUILD=1 uses
# the builds as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${BREVANTO_ATTACK_NO_BUILD:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target brevanto >/dev/null
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target brevanto >/dev/null
fi
exec python3 bench/attack.py "$@"
