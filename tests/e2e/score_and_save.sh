#!/usr/bin/env bash
# Plays a game that scores through to the highscore table: with the C run-time
# generator preloaded to a fixed answer (the program has no switch for it), the
# bricks come in a known order; four of them clear the bottom row, the rest
# stack up until the game is over. After the game-over countdown the name
# entry takes a name holding '%' (typed with the key whose code is 37), Enter
# saves it, and the menu's table shows it. The saved file is read back by an
# independent reader (size, magic, seal, the entry), the program quits by
# Escape with exit code 0, and a second start shows the same table.
# Arguments: the runnable tree, the preload library, the artefact folder.
set -euo pipefail
bin="$1"
preload="$2"
art="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/harness.sh"
[ -f "$preload" ] || fail "no preload library $preload"
start_program "$bin" LD_PRELOAD="$preload"
file=QMResources/highscore/highscore.dat

# The highscore panel's three rows over the well, 120 pixels each.
row1=200x120+156+10
rows23=200x240+156+130
# The well's upper half holds the GAME OVER text; the name entry's panel covers the lower one too.
upper_well=200x200+156+10
lower_well=200x200+156+210
# Right of the well: next brick, level and lines, time and score, all empty on the menu.
counters=150x420+362+0

# Brightness of the upper half of the name being typed (the cursor sits under
# it): every character adds to it, whichever way the cursor blinks.
name_ink() { convert "$art/$1.png" -crop 154x8+200+36 -colorspace gray -format '%[fx:int(100000*mean)]' info:; }
# type_key KEY: one key to the name entry, confirmed on the picture. The name
# takes at most one key per frame, so the next waits for this one to show.
type_key() {
  local before
  shot 12_name_typed
  before="$(name_ink 12_name_typed)"
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
  for _ in $(seq 1 60); do
    kill -0 $pid 2>/dev/null || fail "the program ended when $1 was typed into the name"
    shot 12_name_typed
    [ "$(name_ink 12_name_typed)" -gt "$before" ] && return 0
    sleep 0.1
  done
  return 1
}

sleep 1
shot 01_intro
xdotool key Return
shot_until 01_intro 02_menu_before differ || fail "the intro did not end"
settle 02_menu_before || fail "the menu did not come to rest"
xdotool key Return
shot_until 02_menu_before 03_play differ || fail "Enter did not start a game"

result="$(python3 "$here/field_player.py" "$win" "$art")" || fail "the game did not go as planned"
echo "e2e: $result"
# No key now: any key would cut the game-over countdown short. Over the bare
# well the GAME OVER text blinks until the name entry comes.
blink=""
for _ in $(seq 1 40); do
  shot 10_game_over_text
  same 10_game_over 10_game_over_text "$lower_well" || break
  if ! same 10_game_over 10_game_over_text "$upper_well"; then blink=yes; break; fi
  sleep 0.1
done
[ -n "$blink" ] || fail "no GAME OVER text blinked before the name entry"
shot_until 10_game_over 11_name_entry differ "$lower_well" || fail "no name entry after the game-over countdown"
kill -0 $pid 2>/dev/null || fail "the program ended at the name entry"
[ ! -e "$file" ] || fail "a highscore file exists before the name is entered"

# Letters are stored in upper case; Left's key code is 37, the character '%'.
for key in a n n Left s Left s; do
  type_key "$key" || fail "typing $key did not show in the name"
done
kill -0 $pid 2>/dev/null || fail "the program ended while the name was typed"
xdotool key Return
for _ in $(seq 1 150); do [ -e "$file" ] && break; sleep 0.1; done
[ -e "$file" ] || fail "Enter wrote no $file"
shot_until 02_menu_before 13_menu_after same "$counters" || fail "saving did not return to the menu"
settle 13_menu_after || fail "the menu did not come to rest after saving"
kill -0 $pid 2>/dev/null || fail "the program ended after saving"

size="$(stat -c %s "$file")"
[ "$size" = 220 ] || fail "$file is $size bytes, not 220"
LC_ALL=C grep -qaF 'ANN%S%S' "$file" || fail "the name's bytes are not in $file"
table="$(python3 "$here/highscore_file.py" "$file")" || fail "the saved file does not read back"
IFS=$'\t' read -r rank score time lines name <<< "$(head -1 <<< "$table")"
[ "$rank $score $lines $name" = "1 40 1 ANN%S%S" ] || fail "first entry: $(head -1 <<< "$table")"
[ "$time" -gt 0 ] || fail "first entry has no play time"
[ "$(tail -n +2 <<< "$table" | cut -f2-)" = "$(printf '0\t0\t0\t\n%.0s' 1 2 3 4 5 6 7 8)" ] ||
  fail "entries 2 to 9 are not empty: $table"

# The table shows the new first row; the empty rows below stay as they were.
same 02_menu_before 13_menu_after "$row1" && fail "the menu's first highscore row did not change"
same 02_menu_before 13_menu_after "$rows23" || fail "the menu's empty highscore rows changed"

xdotool key Escape
wait_for_exit escape
cp "$file" "$art/saved.dat"

# Started again, the program loads the sealed file and shows the same table.
relaunch_program
sleep 1
shot 14_intro_again
xdotool key Return
shot_until 14_intro_again 15_menu_reloaded differ || fail "the intro did not end on the second start"
sleep 0.5
shot_until 13_menu_after 15_menu_reloaded same "$row1" || fail "the reloaded table differs from the saved one"
xdotool key Escape
wait_for_exit "Escape after the reload"
cmp -s "$file" "$art/saved.dat" || fail "the second run changed $file"
echo "e2e: saved $(head -1 <<< "$table" | tr '\t' ' '), shown on the menu and again after a restart"
