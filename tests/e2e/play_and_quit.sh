#!/usr/bin/env bash
# Starts Z7Lines windowed from a copy of the runnable tree and plays through
# the intro, a game start, a brick moving, a pause with a still screen, a
# two-click STOP back to the menu, the help panel opened and closed, and a quit
# by Escape or by two clicks on EXIT, which must end with
# exit code 0 and the options file written exactly. Screenshots stay in the
# artefact folder given as the second argument.
set -euo pipefail
bin="$1"
art="$2"
quit="${3:-escape}"  # escape: Escape on the menu; exit: two clicks on EXIT
fail() { echo "e2e: FAIL: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display"
rm -rf "$art"; mkdir -p "$art"
run="$art/tree"
mkdir -p "$run"
cp -r "$bin/Z7Lines" "$bin/QMRenderDirectX.so" "$bin/QMResources" "$run/"
rm -f "$run/QMResources/ini/options.ini" "$run/QMResources/highscore/highscore.dat"
# Windowed at 512 x 420; the game must write exactly this back when it quits.
expected='Fullscreen = "0";
WindwosPosX = "0";
WindwosPosY = "0";
WindwosSizeX = "512";
WindwosSizeY = "420";
WindowMaximized = "0";
MusicVolume = "7";
SoundVolume = "10";'
printf '%s\n' "$expected" > "$run/QMResources/ini/options.ini"
xset r off 2>/dev/null || true

cd "$run"
SDL_AUDIODRIVER=dummy ./Z7Lines > "$art/stdout.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

win=""
# A loaded machine starts the program slowly: give it a minute.
for _ in $(seq 1 600); do
  win="$(xdotool search --name '^Z7 Zuved$' 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  kill -0 $pid 2>/dev/null || fail "the program ended before its window appeared: $(cat "$art/stdout.txt")"
  sleep 0.1
done
[ -n "$win" ] || fail "no window titled Z7 Zuved"
geometry="$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')"
[ "$geometry" = "512x420" ] || fail "window is $geometry, not 512x420"

shot() { import -window "$win" "$art/$1.png"; }
# Average colour of a window region, as "r,g,b" in 0..255.
colour() { convert "$art/$1.png" -crop "$2" -resize 1x1\! -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:; }
same() { [ "$(compare -metric AE "$art/$1.png" "$art/$2.png" null: 2>&1 || true)" = "0" ]; }
# Shoots $2 until it differs from $1 (or, with "same", equals it), for up to 15 s:
# frames come late on a loaded machine.
shot_until() {
  local want="$3"
  for _ in $(seq 1 60); do
    shot "$2"
    if [ "$want" = same ]; then same "$1" "$2" && return 0; else same "$1" "$2" || return 0; fi
    sleep 0.25
  done
  return 1
}

sleep 1.5
shot 01_intro
xdotool key Return          # ends the intro, nothing else
shot_until 01_intro 02_menu differ || fail "the intro did not end"
sleep 0.5
shot 02_menu
xdotool key Return          # starts a game
shot_until 02_menu 03_play_a differ || fail "Enter did not start a game"
xdotool key Left Left
shot_until 03_play_a 03_play_b differ || fail "the game screen did not change while playing"
xdotool key p
# Paused, the screen stands still (playing, the clock alone changes it).
still=""
for _ in $(seq 1 15); do
  shot 04_pause_a
  sleep 0.7
  shot 04_pause_b
  if same 04_pause_a 04_pause_b; then still=yes; break; fi
done
[ -n "$still" ] || fail "the screen kept changing after P"

# STOP sits at (48, 71) in the 256 x 210 screen, drawn at twice that size.
xdotool mousemove --window "$win" 110 150 click 1
sleep 0.3
xdotool mousemove --window "$win" 110 150 click 1
sleep 1
xdotool mousemove --window "$win" 300 300  # away from every button
shot_until 04_pause_b 05_menu_again differ || fail "STOP did not leave the game"
sleep 0.5
shot 05_menu_again

# HELP AND CREDITS at (35, 187): opens the panel; any key closes it again.
xdotool mousemove --window "$win" 79 383 click 1 mousemove --window "$win" 300 300
shot_until 05_menu_again 06_help differ || fail "the help panel did not open"
sleep 0.5
shot 06_help
xdotool key a
shot_until 05_menu_again 07_menu_after_help same || fail "closing the help panel did not bring the menu back"

if [ "$quit" = exit ]; then
  # EXIT at (53, 197): the first click arms it, the second quits.
  xdotool mousemove --window "$win" 115 401 click 1
  sleep 0.3
  xdotool click 1
else
  xdotool key Escape
fi
for _ in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "quitting by $quit did not end the program"
set +e; wait $pid; code=$?; set -e
trap - EXIT
[ "$code" = "0" ] || fail "exit code $code"

[ "$(cat QMResources/ini/options.ini)" = "$expected" ] || fail "options file: $(cat QMResources/ini/options.ini)"
echo "e2e: intro $(colour 01_intro 40x40+10+10), menu and play screens differ, pause is still, STOP and Escape quit cleanly"
