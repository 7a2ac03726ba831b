#!/usr/bin/env bash
# Plays the real window under a virtual X server and drives it the way a
# person does, with the mouse and the keyboard (xdotool), for end-to-end checks.
#
#   scripts/window-e2e.sh BREVANTO OUT_DIR STEP...
#
# Steps, run in order (positions are in the game's 1080 x 1920 reference
# pixels; the window is 540 x 960, so they are halved, unless E2E_FULL_SIZE=1
# opens it at 1080 x 1920).
#   wait-log TEXT    wait (at most 15 s) until a log line contains TEXT
#   wait-logs N TEXT wait (at most 15 s) until N log lines contain TEXT
#   click X Y        left click at the reference point (X, Y)
#   key NAME         press a key in the window (Escape, space, 0, F11, ...)
#   type TEXT        type TEXT in the window, key by key (ASCII and Latin-1)
#   focus-away       give the keyboard focus to another window
#   focus-back       give it back to the game
#   sleep S          let S seconds pass
#   shot NAME        write the window's picture to OUT_DIR/NAME.png
#   pixel NAME X Y   print "pixel NAME X Y R G B" for window point (X, Y) of NAME.png
# E2E_GAME_ARGS, when set, is added to the game's command line (split at
# spaces), e.g. "--feedback-url http://127.0.0.1:8080/survey.php".
# The game's log goes to OUT_DIR/log.txt. At the end the game is asked to quit
# (SIGTERM, which SDL turns into a quit event); the script exits with the
# game's exit status, or 3 when a step fails.
set -uo pipefail

bin=$1
out=$2
shift 2
mkdir -p "$out"
scale_num=1
scale_den=2
size=540x960
screen=1280x1024x24
if [ "${E2E_FULL_SIZE:-0}" = 1 ]; then
  scale_den=1
  size=1080x1920
  screen=1280x2048x24
fi

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "window-e2e: $tool is missing" >&2; exit 4; }
done

cleanup() {
  [ -n "${game:-}" ] && kill -0 "$game" 2>/dev/null && kill -KILL "$game" 2>/dev/null
  [ -n "${other:-}" ] && kill "$other" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

fail() {
  echo "window-e2e: $*" >&2
  exit 3
}

# A display number nobody uses: Xvfb picks it and writes it to fd 3.
exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp >"$out/xvfb.txt" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 50); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
[ -s "$out/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$out/display")"

# Another window to give the focus to, made up front so that focusing away
# takes no longer than a focus change.
display -geometry 64x64+700+0 -title brevanto-e2e-other xc:gray >/dev/null 2>&1 &
other=$!
owid=$(timeout 15 xdotool search --sync --onlyvisible --name '^brevanto-e2e-other$' 2>/dev/null | head -n1)
[ -n "$owid" ] || fail "no other window to focus"

# shellcheck disable=SC2086 # split on purpose: one word per option
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" --size "$size" --data-dir "$out/data" ${E2E_GAME_ARGS:-} \
  >"$out/log.txt" 2>"$out/stderr.txt" &
game=$!

wid=$(timeout 15 xdotool search --sync --onlyvisible --name '^Brevanto$' 2>/dev/null | head -n1)
[ -n "$wid" ] || fail "the window never appeared"
xdotool windowfocus --sync "$wid" 2>/dev/null || true

while [ $# -gt 0 ]; do
  step=$1
  shift
  case "$step" in
    wait-log | wait-logs)
      count=1
      if [ "$step" = wait-logs ]; then
        count=$1
        shift
      fi
      text=$1
      shift
      found=0
      for _ in $(seq 150); do
        if [ "$(grep -cF -- "$text" "$out/log.txt")" -ge "$count" ]; then found=1; break; fi
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
      done
      [ $found -eq 1 ] || fail "fewer than $count log lines with '$text'"
      ;;
    click)
      x=$(( $1 * scale_num / scale_den ))
      y=$(( $2 * scale_num / scale_den ))
      shift 2
      xdotool mousemove --window "$wid" "$x" "$y" click 1 || fail "click at $x $y"
      ;;
    key)
      xdotool key --window "$wid" "$1" || fail "key $1"
      shift
      ;;
    type)
      # A pause between keys, as a fast typist: each key is its own event.
      # Characters outside the keyboard map (CJK, emoji) are typed by
      # remapping a key for a moment, which races with the reader: keep to
      # ASCII and Latin-1.
      xdotool type --window "$wid" --delay 40 -- "$1" || fail "type $1"
      shift
      ;;
    focus-away)
      xdotool windowfocus --sync "$owid" || fail "focus away"
      ;;
    focus-back)
      xdotool windowfocus --sync "$wid" || fail "focus back"
      ;;
    sleep)
      sleep "$1"
      shift
      ;;
    shot)
      import -window "$wid" "$out/$1.png" 2>/dev/null || fail "screenshot $1"
      shift
      ;;
    pixel)
      rgb=$(convert "$out/$1.png" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]' info:) ||
        fail "pixel of $1"
      echo "pixel $1 $2 $3 $rgb"
      shift 3
      ;;
    *)
      fail "unknown step '$step'"
      ;;
  esac
  kill -0 "$game" 2>/dev/null || fail "the game ended during '$step'"
done

kill -TERM "$game"
wait "$game"
status=$?
game=
exit $status
