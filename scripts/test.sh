#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test and check.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

bash scripts/check-format.sh
