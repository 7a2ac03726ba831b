#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and quick when all of
# them are already there; runs `apt-get update` only when something is missing
# (or when it has just added the source-package entry).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libbox2d-dev libsqlite3-dev libcurl4-openssl-dev libstb-dev libimgui-dev
  libgles-dev libegl1-mesa-dev libgl1-mesa-dri fonts-dejavu-core
  python3 xvfb xdotool imagemagick sqlite3
  # The web build: the compiler, node to run its tests, tcl and dpkg-dev for
  # making SQLite's amalgamation from Debian's source package, headless
  # Chromium and its DevTools client, fonttools for the page's font.
  emscripten nodejs node-acorn tcl dpkg-dev chromium python3-websocket python3-fonttools
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# scripts/web-deps.sh builds Box2D and SQLite for WebAssembly from Debian's
# source packages, which `apt-get source` finds only through a deb-src entry:
# one for the release and mirror the binary packages come from.
src_list=/etc/apt/sources.list.d/brevanto-src.sources
need_update=0
if ! grep -rqs '^\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  bin_list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$bin_list" ]; then
    # The same stanzas with their Types turned to deb-src (snapshot comments kept).
    sed 's/^Types:.*/Types: deb-src/' "$bin_list" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  else
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$codename" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
  fi
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  if [ "$need_update" -eq 1 ]; then "${sudo_cmd[@]}" apt-get update -qq; fi
  exit 0
fi

echo "setup: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
