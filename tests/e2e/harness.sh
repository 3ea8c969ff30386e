# Shared by the end-to-end scripts (sourced, never run): starting Z7Lines
# windowed from a copy of the runnable tree, shooting its window, waiting on
# the picture, and the clean quit. The caller sets art, the artefact folder.

fail() { echo "e2e: FAIL: $*" >&2; exit 1; }

# Windowed at 512 x 420; the game must write exactly this back when it quits.
expected_options='Fullscreen = "0";
WindwosPosX = "0";
WindwosPosY = "0";
WindwosSizeX = "512";
WindwosSizeY = "420";
WindowMaximized = "0";
MusicVolume = "7";
SoundVolume = "10";'

# start_program BIN_DIR [NAME=VALUE...]: copies the runnable tree to
# $art/tree without options or highscores, starts the program there with the
# given environment, and sets pid and win. The shell stays in the tree.
start_program() {
  local bin="$1"
  shift
  [ -n "${DISPLAY:-}" ] || fail "no X display"
  rm -rf "$art"
  mkdir -p "$art/tree"
  art="$(cd "$art" && pwd)"
  cp -r "$bin/Z7Lines" "$bin/QMRenderDirectX.so" "$bin/QMResources" "$art/tree/"
  rm -f "$art/tree/QMResources/ini/options.ini" "$art/tree/QMResources/highscore/highscore.dat"
  printf '%s\n' "$expected_options" > "$art/tree/QMResources/ini/options.ini"
  xset r off 2>/dev/null || true
  cd "$art/tree"
  relaunch_program "$@"
}

# relaunch_program [NAME=VALUE...]: starts the program again in the same tree.
relaunch_program() {
  env SDL_AUDIODRIVER=dummy "$@" ./Z7Lines >> "$art/stdout.txt" 2>&1 &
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
  local geometry
  geometry="$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')"
  [ "$geometry" = "512x420" ] || fail "window is $geometry, not 512x420"
}

shot() { import -window "$win" "$art/$1.png"; }
# Average colour of a window region, as "r,g,b" in 0..255.
colour() { convert "$art/$1.png" -crop "$2" -resize 1x1\! -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:; }
# same A B [REGION]: the two shots are equal, whole or in the region (WxH+X+Y).
same() {
  local a="$art/$1.png" b="$art/$2.png"
  if [ -n "${3:-}" ]; then
    a="$a[$3]"
    b="$b[$3]"
  fi
  [ "$(compare -metric AE "$a" "$b" null: 2>&1 || true)" = "0" ]
}
# shot_until A B differ|same [REGION]: shoots B until it differs from A (or,
# with "same", equals it), whole or in the region, for up to 15 s: frames come
# late on a loaded machine.
shot_until() {
  local want="$3"
  for _ in $(seq 1 60); do
    shot "$2"
    if [ "$want" = same ]; then same "$1" "$2" "${4:-}" && return 0; else same "$1" "$2" "${4:-}" || return 0; fi
    sleep 0.25
  done
  return 1
}

# settle A: shoots A until two shots 0.3 s apart are equal, for up to 15 s:
# the screen has stopped changing (the intro's fades never do).
settle() {
  for _ in $(seq 1 40); do
    shot "$1"
    sleep 0.3
    shot "$1.again"
    if same "$1" "$1.again"; then
      rm -f "$art/$1.again.png"
      return 0
    fi
  done
  return 1
}

# wait_for_exit HOW: the program must end by itself within 30 s, with exit
# code 0 and the options file written back exactly.
wait_for_exit() {
  for _ in $(seq 1 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && fail "quitting by $1 did not end the program"
  local code
  set +e
  wait $pid
  code=$?
  set -e
  trap - EXIT
  [ "$code" = "0" ] || fail "exit code $code after quitting by $1"
  [ "$(cat QMResources/ini/options.ini)" = "$expected_options" ] || fail "options file: $(cat QMResources/ini/options.ini)"
}
