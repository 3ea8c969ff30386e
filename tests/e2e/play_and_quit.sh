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
source "$(dirname "$0")/harness.sh"
start_program "$bin"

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
wait_for_exit "$quit"
echo "e2e: intro $(colour 01_intro 40x40+10+10), menu and play screens differ, pause is still, STOP and Escape quit cleanly"
