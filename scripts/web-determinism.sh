#!/usr/bin/env bash
# The game's output is the same on every build: levels 1-60 as JSON, the
# automatic player's record of levels 1-60 and the replay of every golden run
# record (tests/app/replays/golden.txt), byte for byte between the native
# program and the WebAssembly one run by node. Both with --seed 7: a level's
# coin columns drop by a draw from the shared random source, which otherwise
# differs from one run to the next on any build.
#
#   bash scripts/web-determinism.sh [NATIVE_BUILD] [WEB_BUILD]
#
# Defaults: build/release and build/web. Exits 1 and shows the first
# difference when any output differs.
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build/release}/brevanto
web=${2:-build/web}/brevanto-cli.js
node_run=(node --no-experimental-fetch "$web")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

compare() {
  local name=$1
  shift
  "$native" "$@" >"$out/$name.native"
  "${node_run[@]}" "$@" >"$out/$name.web"
  if ! cmp -s "$out/$name.native" "$out/$name.web"; then
    echo "web-determinism: '$*' differs between $native and $web:" >&2
    diff "$out/$name.native" "$out/$name.web" | head -n 20 >&2
    return 1
  fi
}

failed=0
for n in $(seq 1 60); do
  compare "level$n" level "$n" --json --seed 7 || failed=1
done
compare autoplay autoplay --levels 1-60 --seed 7 || failed=1
# Every golden run record replays to the same line: outcome, position and
# state hash.
while read -r name text _; do
  case $name in '' | '#'*) continue ;; esac
  printf '%s\n' "$text" >"$out/$name.run"
  compare "replay-$name" replay "$out/$name.run" || failed=1
done <tests/app/replays/golden.txt
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "web-determinism: level 1-60 --json --seed 7, autoplay --levels 1-60 --seed 7 and the replays of tests/app/replays/golden.txt are byte-identical"
