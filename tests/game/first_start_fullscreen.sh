#!/usr/bin/env bash
# A first start: Z7Lines from a fresh tree (no options file, so full screen)
# on its own X server of the given size, with no window manager. The window
# must cover the screen with the 640 x 480 picture scaled as far as it goes
# (aspect kept, black bars) and the 512 x 420 game area centred in it on an
# even ground; the control bar's full-screen toggle, clicked on the screen,
# must switch to a 512 x 420 window and back; Escape must quit with exit code 0
# and full screen kept in the options file. Screenshots stay in the artefact
# folder given as the second argument.
set -euo pipefail
bin="$1"
art="$2"
size="${3:-1280x1024}"
fail() { echo "first start: FAIL ($size): $*" >&2; exit 1; }
sw="${size%x*}"
sh="${size#*x}"
rm -rf "$art"; mkdir -p "$art"
run="$art/tree"
mkdir -p "$run"
cp -r "$bin/Z7Lines" "$bin/QMRenderDirectX.so" "$bin/QMResources" "$run/"
rm -f "$run/QMResources/ini/options.ini" "$run/QMResources/highscore/highscore.dat"

# Our own X server, without a window manager; it writes its display number
# to fd 3 once it takes connections.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$art/display.txt" 2>/dev/null &
server=$!
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  kill "$server" 2>/dev/null || true
}
trap cleanup EXIT
number=""
for _ in $(seq 1 200); do
  number="$(head -1 "$art/display.txt" 2>/dev/null || true)"
  [ -n "$number" ] && break
  sleep 0.1
done
[ -n "$number" ] || fail "Xvfb did not start"
export DISPLAY=":$number"
xset r off 2>/dev/null || true

cd "$run"
SDL_AUDIODRIVER=dummy ./Z7Lines > "$art/stdout.txt" 2>&1 &
pid=$!

geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
position() { xdotool getwindowgeometry "$win" | sed -n 's/.*Position: \([0-9]*,[0-9]*\).*/\1/p'; }
wait_geometry() {
  for _ in $(seq 1 100); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
shot() { import -window root "$art/$1.png"; }
same() { [ "$(compare -metric AE "$art/$1.png" "$art/$2.png" null: 2>&1 || true)" = "0" ]; }
shot_until_differs() {
  for _ in $(seq 1 60); do
    shot "$2"
    same "$1" "$2" || return 0
    sleep 0.25
  done
  return 1
}
# The distinct colours of a region (WxH+X+Y) of a screenshot, one "r,g,b" a line.
colours() {
  convert "$art/$1.png" -crop "$2" +repage -unique-colors -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | sort -u
}

win=""
for _ in $(seq 1 600); do
  win="$(xdotool search --name '^Z7 Zuved$' 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared: $(cat "$art/stdout.txt")"
  sleep 0.1
done
[ -n "$win" ] || fail "no window titled Z7 Zuved"
wait_geometry "$size" || fail "the full-screen window is $(geometry), not $size"
[ "$(position)" = "0,0" ] || fail "the full-screen window is at $(position)"

# Past the intro to the menu, the pointer out of the way.
xdotool mousemove 1 1
sleep 1.5
shot 01_intro
xdotool key Return
shot_until_differs 01_intro 02_menu || fail "the intro did not end"
sleep 0.5
shot 02_menu

# Where things are: the 640 x 480 buffer at scale s (whole, as both sizes
# tested allow) centred, the 512 x 420 game area at (64, 30) in it.
s=$(( sw * 480 < sh * 640 ? sw / 640 : sh / 480 ))
bx=$(( (sw - 640 * s) / 2 )); by=$(( (sh - 480 * s) / 2 ))
px=$(( bx + 64 * s )); py=$(( by + 30 * s )); pw=$(( 512 * s )); ph=$(( 420 * s ))
ground="$(colours 02_menu "$(( 640 * s ))x$(( 30 * s ))+$bx+$by")"
[ "$(echo "$ground" | wc -l)" = 1 ] || fail "the ground above the game area is not one colour: $ground"
[ "$ground" != "0,0,0" ] || fail "the ground is black"
for ring in "$(( 640 * s ))x$(( 30 * s ))+$bx+$(( py + ph ))" "$(( 64 * s ))x${ph}+$bx+$py" \
            "$(( 64 * s ))x${ph}+$(( px + pw ))+$py"; do
  [ "$(colours 02_menu "$ring")" = "$ground" ] || fail "the ground at $ring is not $ground: $(colours 02_menu "$ring")"
done
# The game area's own edges are not the ground: it neither starts later nor ends sooner.
for edge in "${pw}x1+$px+$py" "${pw}x1+$px+$(( py + ph - 1 ))" "1x${ph}+$px+$py" "1x${ph}+$(( px + pw - 1 ))+$py"; do
  [ "$(colours 02_menu "$edge")" != "$ground" ] || fail "the game area's edge $edge is only ground"
done
[ "$(colours 02_menu "${pw}x${ph}+$px+$py" | wc -l)" -gt 16 ] || fail "the game area shows no picture"
if [ "$by" -gt 0 ]; then
  for bar in "${sw}x${by}+0+0" "${sw}x${by}+0+$(( by + 480 * s ))"; do
    [ "$(colours 02_menu "$bar")" = "0,0,0" ] || fail "the bar $bar is not black"
  done
fi

# The full-screen toggle (41, 197, 9 x 9 in the 256 x 210 game area, drawn at
# twice that in the buffer) clicked where the screen shows it.
tx=$(( px + (41 * 2 + 9) * s )); ty=$(( py + (197 * 2 + 9) * s ))
xdotool mousemove "$tx" "$ty" click 1 mousemove 1 1
wait_geometry 512x420 || fail "the toggle did not make a 512 x 420 window (it is $(geometry))"
shot_until_differs 02_menu 03_windowed || fail "nothing changed on the screen after leaving full screen"
sleep 0.5
import -window "$win" "$art/03_window.png"
[ "$(colours 03_window 512x420+0+0 | wc -l)" -gt 16 ] || fail "the window shows no picture"

# And back, clicking the toggle in the window.
xdotool mousemove --window "$win" $(( 41 * 2 + 9 )) $(( 197 * 2 + 9 )) click 1 mousemove 1 1
wait_geometry "$size" || fail "the toggle did not bring full screen back (the window is $(geometry))"
[ "$(position)" = "0,0" ] || fail "full screen again is at $(position)"
for _ in $(seq 1 60); do
  shot 04_full_again
  same 02_menu 04_full_again && break
  sleep 0.25
done
same 02_menu 04_full_again || fail "full screen again does not look as it did at first"

xdotool key Escape
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Escape did not end the program"
set +e; wait "$pid"; code=$?; set -e
pid=""
[ "$code" = "0" ] || fail "exit code $code"
grep -q '^Fullscreen = "1";$' QMResources/ini/options.ini || fail "options file: $(cat QMResources/ini/options.ini)"
echo "first start ($size): full screen covers the screen, game area ${pw}x${ph}+$px+$py on ground $ground, toggle and Escape work"
