#!/usr/bin/env bash
# The game's window under a real window manager (openbox on a virtual display
# of its own): it opens inside the usable area, stays where the player left it
# from one start to the next, comes back from fullscreen at its windowed size
# with the picture following the window, carries its icon and the class the
# desktop entry names, and closing it or SIGTERM ends an autoplay run with its
# report. Without a display the game says so and fails. Skipped (77) where
# the tools are not installed.
set -uo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
game="$build/dead-mile"
for tool in xvfb-run openbox xdotool wmctrl xprop xwininfo sqlite3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
export ASAN_OPTIONS=detect_leaks=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Bounded waits for another process; none of them times the game. They are
# generous, as a loaded machine starts the window manager slowly.
wait_for() {  # tries, command...
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# "x y width height" of the window's own area on the screen.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}
# The window's geometry once it has stopped changing.
settled() {
  local last="" now
  for ((i = 0; i < 60; i++)); do
    now=$(geometry "$1")
    [ "$now" = "$last" ] && { echo "$now"; return; }
    last=$now
    sleep 0.2
  done
  echo "$now"
}
game_window() { xdotool search --sync --onlyvisible --name '^Dead Mile$' | head -1; }
# Starts the game with these arguments; `pid` and `w` name it and its window.
start_game() {
  "$game" "$@" >/dev/null 2>&1 &
  pid=$!
  w=$(game_window)
}
# Closes the window as the player would; the game's exit status is returned.
close_game() {
  wmctrl -i -c "$w"
  wait "$pid"
}
workarea() { xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}'; }
stored_place() {
  sqlite3 "$1" "SELECT group_concat(value, ' ') FROM (SELECT value FROM kv WHERE key IN
    ('options.windowX', 'options.windowY', 'options.windowWidth', 'options.windowHeight')
    ORDER BY CASE key WHEN 'options.windowX' THEN 0 WHEN 'options.windowY' THEN 1
    WHEN 'options.windowWidth' THEN 2 ELSE 3 END)"
}
inside() {  # "x y w h" inside "ax ay aw ah"
  local x y w h ax ay aw ah
  read -r x y w h <<<"$1"; read -r ax ay aw ah <<<"$2"
  [ "$x" -ge "$ax" ] && [ "$y" -ge "$ay" ] && [ $((x + w)) -le $((ax + aw)) ] && [ $((y + h)) -le $((ay + ah)) ]
}
# "width height" of a PNG: the big-endian words at bytes 16 and 20.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'
}
fullscreen_is() {  # window, yes|no
  if xprop -id "$1" _NET_WM_STATE | grep -q FULLSCREEN; then [ "$2" = yes ]; else [ "$2" = no ]; fi
}

# One scenario on a fresh display with the window manager running; it exits
# with the number of its failures.
on_desktop() {  # screen-size scenario
  local screen=$1 scenario=$2
  cat >"$work/rc.xml" <<'EOF'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>40</bottom><left>0</left><right>0</right></margins>
</openbox_config>
EOF
  echo "== $scenario on $screen"
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c "
    source '$work/functions.sh'
    openbox --config-file '$work/rc.xml' >/dev/null 2>&1 &
    wm=\$!
    wait_for 300 xprop -root _NET_SUPPORTING_WM_CHECK || fail 'openbox did not start'
    wait_for 300 bash -c 'xprop -root _NET_WORKAREA | grep -q =' || fail 'openbox set no work area'
    $scenario
    kill \$wm
    exit \$failures"
  failures=$((failures + $?))
}

stays_put() {
  local store="$work/stays.db" area first moved again
  area=$(workarea)
  start_game --store "$store" --seconds 120
  first=$(settled "$w")
  inside "$first" "$area" || fail "the first window $first is not inside the usable area $area"
  wmctrl -i -r "$w" -e 0,100,80,-1,-1
  moved=$(settled "$w")
  close_game || fail "closing the window did not end the game cleanly"
  [ "$(stored_place "$store")" = "$moved" ] || fail "stored $(stored_place "$store"), the window was at $moved"
  start_game --store "$store" --seconds 120
  again=$(settled "$w")
  [ "$again" = "$moved" ] || fail "left at $moved, opened again at $again"
  close_game
}

fullscreen_round_trip() {
  local store="$work/full.db" area before after picture
  area=$(workarea)
  start_game --store "$store" --seconds 120
  before=$(settled "$w")
  xdotool key --window "$w" F11
  wait_for 300 fullscreen_is "$w" yes || fail "F11 did not go fullscreen"
  settled "$w" >/dev/null
  xdotool key --window "$w" F11
  wait_for 300 fullscreen_is "$w" no || fail "F11 again did not leave fullscreen"
  after=$(settled "$w")
  [ "$after" = "$before" ] || fail "before fullscreen $before, after $after"
  inside "$after" "$area" || fail "after fullscreen $after is not inside the usable area $area"
  close_game
  [ "$(stored_place "$store")" = "$before" ] || fail "stored $(stored_place "$store") after fullscreen, not $before"
  # The picture is drawn at the window's size after the round trip.
  start_game --store :memory: --window-size 500x700 --seconds 120 --capture "$work/after.png"
  settled "$w" >/dev/null
  xdotool key --window "$w" F11
  wait_for 300 fullscreen_is "$w" yes
  settled "$w" >/dev/null
  xdotool key --window "$w" F11
  wait_for 300 fullscreen_is "$w" no
  after=$(settled "$w")
  close_game
  picture=$(png_size "$work/after.png")
  local ww wh
  read -r _ _ ww wh <<<"$after"
  [ "$picture" = "$ww $wh" ] || fail "the last picture is $picture for a window of $ww $wh"
}

identity() {
  start_game --store :memory: --seconds 120
  local class wanted
  class=$(xprop -id "$w" WM_CLASS | sed 's/.*, "//; s/"$//')
  wanted=$(sed -n 's/^StartupWMClass=//p' "$source_dir/packaging/com.deadmile.game.desktop")
  [ -n "$wanted" ] || fail "the desktop entry names no StartupWMClass"
  [ "$class" = "$wanted" ] || fail "the window's class is \"$class\", the desktop entry says \"$wanted\""
  # The game's own picture, not a default the window manager hands out.
  local size
  size=$(png_size "$source_dir/assets/icon.png" | sed 's/ / x /')
  # The icon comes once the game's data is read, a moment after the window shows.
  wait_for 100 bash -c "xprop -id '$w' _NET_WM_ICON | grep -q 'Icon ($size)'" ||
    fail "the window does not carry the game's $size icon"
  close_game
}

autoplay_ends_cleanly() {  # how: close|term
  local report="$work/report-$1.json"
  rm -f "$report"
  timeout 60 "$game" --autoplay --store :memory: --seconds 300 --report "$report" >/dev/null 2>&1 &
  local pid=$!
  local w; w=$(game_window)
  settled "$w" >/dev/null
  if [ "$1" = close ]; then wmctrl -i -c "$w"; else kill -TERM "$pid"; fi
  wait "$pid"; local status=$?
  [ "$status" -eq 0 ] || fail "autoplay after $1: exit status $status"
  [ -s "$report" ] || fail "autoplay after $1: no report"
}

{
  declare -f wait_for geometry settled game_window start_game close_game workarea stored_place inside png_size fullscreen_is fail
  declare -f stays_put fullscreen_round_trip identity autoplay_ends_cleanly
  echo "failures=0 work='$work' game='$game' source_dir='$source_dir'"
  echo "export ASAN_OPTIONS=detect_leaks=0"
} >"$work/functions.sh"

on_desktop 1366x768 stays_put
on_desktop 1080x1920 fullscreen_round_trip
on_desktop 800x600 identity
on_desktop 800x600 "autoplay_ends_cleanly close; autoplay_ends_cleanly term"

# Headless, SIGTERM once the run is under way: the report is still written.
report="$work/headless.json"
"$game" --headless --autoplay --store :memory: --report "$report" --record "$work/record.txt" >/dev/null 2>&1 &
pid=$!
wait_for 300 test -s "$work/record.txt" || fail "the headless run recorded nothing"
kill -TERM "$pid"
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "headless autoplay after SIGTERM: exit status $status"
[ -s "$report" ] || fail "headless autoplay after SIGTERM: no report"

# No display and no --headless: one line that says so, and a failure.
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --store :memory: --frames 3 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "without a display the game still ran (exit 0)"
[ "$(grep -c . <<<"$output")" -eq 1 ] || fail "without a display: not one line: ${output:0:300}"
grep -q "no display" <<<"$output" || fail "without a display: no word of it: ${output:0:300}"

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "window manager checks passed"
