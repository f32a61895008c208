# Sourced by the real-window checks (scripts/window-check.sh on Linux and
# scripts/windows-window-check.sh under Wine): an X server of their own, and a user's
# keyboard and mouse. The sourcing script defines fail() and sets work (a scratch
# folder), and, before driving, app_pid (the program), wid with the window's WIDTH and
# HEIGHT, and listed (the item list's entries in the window's order, as zantor-cli lists
# them). `pause` is the time given to the program after each input.
pause="${pause:-0.3}"

# An X server of its own; -displayfd picks a free display number. Sets xvfb_pid, DISPLAY.
start_xvfb() {
  step="starting Xvfb"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

# Polls a command for up to $1 seconds; the program must stay alive meanwhile.
within() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended unexpectedly"
    sleep 0.1
  done
  return 1
}

ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# Clicks at a point given relative to the window's top left corner.
click_at() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep "$pause"; }
# Real key events (XTEST) to the window that has the focus.
key() { xdotool key --delay 60 "$@"; sleep "$pause"; }

# open_listed ENTRY SECONDS: opens the entry of the item list by keyboard (Home, then as
# many Down presses as its place in $listed, then Enter) and waits up to SECONDS for the
# caption to name its file.
open_listed() {
  local place=0
  while [ "$place" -lt "${#listed[@]}" ] && [ "${listed[$place]}" != "$1" ]; do place=$((place + 1)); done
  [ "$place" -lt "${#listed[@]}" ] || fail "\"$1\" is not among the listed entries"
  opened_file="${1##* - }"
  click_at 150 $((HEIGHT - 110)) # into the item list, which fills the lower half's middle
  key Home
  [ "$place" -gt 0 ] && xdotool key --delay 30 --repeat "$place" Down
  key Return
  opened() { xdotool getwindowname "$wid" 2>/dev/null | grep -qF -- "${opened_file: -12} - "; }
  within "$2" opened || fail "\"$1\" did not open: the caption reads \"$(xdotool getwindowname "$wid")\""
  sleep "$pause"
}

# close_with_escape SECONDS: Esc in the item list clicks "Close"; with nothing unsaved,
# nothing is asked, and the program ends with status 0 within SECONDS.
close_with_escape() {
  step="closing with Esc"
  key Escape
  for _ in $(seq $(($1 * 10))); do ended && break; sleep 0.1; done
  ended || fail "the program did not end within $1 seconds of Esc"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
