#!/usr/bin/env bash
# The web build's figures in headless Chromium on its software GPU (SwiftShader),
# as a 360 x 640 phone: the download of a first visit (gzip), load to the first
# frame and to the main menu (cold, reload), and the frame intervals
# (p50/p95/p99) on the menu and in a run, with a backing store of 360 x 640
# (DPR 1) and of the phone's full 1080 x 1920 (DPR 3). Builds nothing: run
# `bash scripts/web.sh --build-only` first.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" tests/web/browser_test.py "${1:-build/web}" --bench
