#!/usr/bin/env bash
# One command to play the web build: installs what is missing, builds the
# native tool that draws the page's icons, builds the web preset, and serves
# the page on this machine.
#
#   bash scripts/web.sh                 # http://127.0.0.1:8080/brevanto.html
#   bash scripts/web.sh --lan           # also reachable from a phone on this network
#   bash scripts/web.sh --port 9000     # another port
#   bash scripts/web.sh --build-only    # build, do not serve
set -euo pipefail
cd "$(dirname "$0")/.."

host=127.0.0.1
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) host=0.0.0.0 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    --build-only) serve=0 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup.sh
jobs=$(nproc)
# The icons are drawn by the game's own sprite code, which runs natively at
# build time: the web build expects the release build's tool.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target brevanto_web_assets
cmake --preset web >/dev/null
# The page and what it needs, not the web build's tests.
if ! cmake --build --preset web -j "$jobs" --target brevanto_page; then
  [ -f src/app/web/CMakeLists.txt ] || echo "web.sh: this tree has no browser page (src/app/web/CMakeLists.txt)" >&2
  exit 1
fi

page_dir=build/web
[ "$serve" = 1 ] || exit 0
echo "web.sh: Ctrl+C stops the server"
exec python3 scripts/serve-web.py "$page_dir" --host "$host" --port "$port" --page brevanto.html
