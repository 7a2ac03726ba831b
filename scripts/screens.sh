#!/usr/bin/env bash
# Writes a picture of every screen of the game, and of a run in every colour
# theme, into OUT (PNG files), by playing the real window under a virtual X
# server (scripts/window-e2e.sh). Look at them after a change to how anything
# is drawn.
#
#   bash scripts/screens.sh OUT [BREVANTO]
#
# BREVANTO defaults to build/release/brevanto. Needs Xvfb, xdotool,
# ImageMagick and the sqlite3 shell (to start a run on a chosen level).
set -uo pipefail

out=${1:?usage: screens.sh OUT [BREVANTO]}
here=$(cd "$(dirname "$0")" && pwd)
bin=${2:-$here/../build/release/brevanto}
[ -x "$bin" ] || { echo "screens: no game at $bin (build the release preset)" >&2; exit 4; }
command -v sqlite3 >/dev/null || { echo "screens: sqlite3 is missing" >&2; exit 4; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
e2e=$here/window-e2e.sh

# A saved-data folder as the game would leave it: level L, C coins, and any
# further "key value" pairs.
seed_store() {
  local dir=$1 level=$2 coins=$3
  shift 3
  mkdir -p "$dir/data"
  {
    echo "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL CHECK (typeof(value) = 'text' OR (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT ROWID;"
    echo "PRAGMA user_version = 1;"
    echo "INSERT INTO prefs VALUES ('_init_game_manager', 1), ('_level', $level), ('coins_data', $coins), ('unlocked_data', ',0'), ('player_data', 0);"
    while [ $# -gt 1 ]; do
      echo "INSERT INTO prefs VALUES ('$1', $2);"
      shift 2
    done
  } | sqlite3 "$dir/data/brevanto.db"
}

# Runs one session and copies its pictures to OUT with a prefix.
session() {
  local name=$1
  shift
  if ! "$e2e" "$bin" "$work/$name" "$@" >"$work/$name.txt" 2>&1; then
    echo "screens: session $name failed:" >&2
    cat "$work/$name.txt" >&2
  fi
  for f in "$work/$name"/*.png; do
    [ -e "$f" ] && cp "$f" "$out/$name-$(basename "$f")"
  done
  # The picture a share wrote, as it is shared.
  if [ -e "$work/$name/data/screenshot.png" ]; then
    cp "$work/$name/data/screenshot.png" "$out/$name-shared-picture.png"
  fi
}

ready=(wait-log 'UI manager initialized' sleep 1.2)

# The menu and every screen it opens (positions in 1080 x 1920 reference
# pixels), on a fresh install: the first run shows the tap hint.
session menu "${ready[@]}" shot 01-menu \
  click 165 1480 sleep 0.8 shot 02-settings key Escape sleep 0.8 \
  click 415 1480 sleep 0.8 shot 03-shop click 870 1400 sleep 0.8 shot 04-alert \
  key Escape sleep 0.8 key Escape sleep 0.8 \
  click 665 1480 sleep 0.8 shot 05-feedback key Escape sleep 0.8 \
  click 915 1480 sleep 2.5 shot 06-share click 540 1585 sleep 0.8 \
  click 540 990 sleep 0.2 shot 07-menu-leaving sleep 1.2 shot 08-run-hint \
  click 540 1500 sleep 0.8 shot 09-run

# Pause (its box popping over the dim, then in place) over a run the
# automatic player keeps alive, opened by the HUD's pause button, and the
# settings over it.
seed_store "$work/pause" 1 0 _tap_hint_seen 1
E2E_GAME_ARGS=--autoplay session pause "${ready[@]}" click 540 990 sleep 3 \
  click 990 90 sleep 0.1 shot 01-pause-popping sleep 0.6 shot 02-pause \
  click 540 1040 sleep 0.6 shot 03-settings-over-pause

# An untouched vehicle drifts into the first obstacle about 2 s after Play:
# the crash, the continue offer (or game over) after it.
seed_store "$work/crash" 1 0 _tap_hint_seen 1
session crash "${ready[@]}" click 540 990 sleep 1.9 shot 01-crash sleep 0.15 shot 02-crash \
  sleep 0.15 shot 03-crash sleep 0.3 shot 04-crash sleep 1.5 shot 05-offer

# A shop with coins to spend, and the purchase of the first vehicle.
seed_store "$work/shop" 3 5000
session shop "${ready[@]}" click 415 1480 sleep 0.8 shot 01-shop \
  click 540 620 sleep 0.15 shot 02-bought sleep 0.8 shot 03-chosen

# The automatic player to the finish line: confetti, then the level-complete
# panel (level 1 takes about 21 s of play).
seed_store "$work/finish" 1 0 _tap_hint_seen 1
# How long a window takes to the line depends on the machine: a picture a
# second from 17 s on catches the crossing, the confetti and the panel.
finish=(click 540 990 sleep 17)
for n in 1 2 3 4 5 6 7 8; do
  finish+=(shot "0$n-finish" sleep 1)
done
E2E_GAME_ARGS=--autoplay session finish "${ready[@]}" "${finish[@]}"

# The developer console at 1080 x 1920.
seed_store "$work/console" 1 0
E2E_FULL_SIZE=1 session console "${ready[@]}" key F1 sleep 1 shot 01-console

# A run in every theme, on the first level that uses it, a few seconds in
# (the automatic player steers, so the picture is of play, not a crash).
declare -A first
for level in $(seq 1 60); do
  theme=$("$bin" level "$level" --json | sed -n 's/.*"theme":\([0-9]*\).*/\1/p')
  [ -n "$theme" ] && [ -z "${first[$theme]:-}" ] && first[$theme]=$level
done
for theme in $(printf '%s\n' "${!first[@]}" | sort -n); do
  level=${first[$theme]}
  seed_store "$work/theme$theme" "$level" 0 _tap_hint_seen 1
  E2E_GAME_ARGS=--autoplay session "theme$theme" "${ready[@]}" click 540 990 sleep 4 \
    shot "level$level" sleep 3 shot "level$level-later" &
  # Two at a time: the machine is shared.
  [ $((theme % 2)) -eq 1 ] && wait
done
wait
ls "$out"
