#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go
# to the game (try --help). `play.sh --web [--lan] [--port N]` builds the web
# build instead and serves it to a browser (scripts/web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  shift
  exec bash scripts/web.sh "$@"
fi
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target brevanto
exec ./build/release/brevanto "$@"
