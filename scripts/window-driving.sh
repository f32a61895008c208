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

# list_and_open_first FOLDER SECONDS: types FOLDER into "Directory:" and leaves the field,
# which lists it, then opens the list's first entry by keyboard and waits up to SECONDS
# for the caption to name it. Sets caption and file (the caption's file name).
list_and_open_first() {
  step="typing the item folder into \"Directory:\""
  # "Directory:" has no accelerator. A click into the item list, which is empty until the
  # first listing and fills the middle of the window's lower half, gives the list the
  # focus; Shift+Tab then goes back through the browse button to the "Directory:" field.
  click_at 150 $((HEIGHT - 110))
  key shift+Tab shift+Tab ctrl+a
  xdotool type --delay 20 "$1"
  # Leaving the field lists the folder: Tab goes to the browse button, a second Tab to
  # the item list.
  key Tab
  sleep 1
  key Tab
  step="opening the first entry of the item list"
  # Down then Up ends on the first entry whether or not the list had a current entry.
  key Down Up
  key Return
  caption_names_item() { xdotool getwindowname "$wid" 2>/dev/null | grep -q '^Zantor | .* - '; }
  within "$2" caption_names_item ||
    fail "the caption did not change to the opened item's name: \"$(xdotool getwindowname "$wid")\""
  caption="$(xdotool getwindowname "$wid")"
  file="${caption:9:12}" # the caption: "Zantor | ", the path's last 12 characters, " - ", the name
}

# click_save ITEM SECONDS: presses "Save" and waits up to SECONDS for ITEM to be rewritten
# (a new file in its place).
click_save() {
  local before
  before="$(stat -c %i "$1")"
  # "Save" has no accelerator. It is the rightmost button of the bottom row, which has a
  # 4-pixel margin: a click 15 pixels in from the right and 12 up from the bottom hits it
  # whatever the fonts make of the buttons' widths. The click leaves the focus on it.
  click_at $((WIDTH - 15)) $((HEIGHT - 12))
  saved() { [ "$(stat -c %i "$1")" != "$before" ]; }
  within "$2" saved "$1" || fail "$1 was not rewritten within $2 seconds"
}
