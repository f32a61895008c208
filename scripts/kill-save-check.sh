#!/usr/bin/env bash
# Kills writers with SIGKILL at random moments, a few hundred times, and checks that the
# next command to open the folder leaves it whole: "zantor-cli set" of one item and its
# name (KILL_ROUNDS, 300 by default) and "zantor-cli import" of every item of a folder
# of 40 with their names (KILL_IMPORT_ROUNDS, 100 by default), saving state A and state B
# in turn. After every kill, "zantor-cli list" of the folder (any verb that opens it
# would do) must leave every file of the folder in the old state or every file in the
# new one, the items with their old mode or the saved one (read-only), and neither a
# temporary nor a journal behind. Ends by itself.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-$here/build/release/src/cli/zantor-cli}"
rounds="${KILL_ROUNDS:-300}"
import_rounds="${KILL_IMPORT_ROUNDS:-100}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "kill-save-check: $1" >&2
  exit 1
}
leftovers() { find "$1" -maxdepth 1 \( -name '.zt-*' -o -name '.zantor.journal' \) | wc -l; }
# The hashes of every file of FOLDER, a line "HASH  NAME" each. One process for the
# whole folder: the state is taken after each of hundreds of kills.
hashes() { (cd "$1" && sha256sum -- *); }
# The state (A or B) every file of FOLDER is in, or "mixed"/"torn".
state_of() {
  hashes "$1" | awk '
    FILENAME == ARGV[1] { a[$2] = $1; next }
    FILENAME == ARGV[2] { b[$2] = $1; next }
    { live[$2] = $1 }
    END {
      for (f in a) {
        if (!(f in live)) { print "torn:" f; exit }
        if (live[f] == a[f] && live[f] == b[f]) continue
        else if (live[f] == a[f]) s = "A"
        else if (live[f] == b[f]) s = "B"
        else { print "torn:" f; exit }
        if (state == "") state = s
        else if (state != s) { print "mixed"; exit }
      }
      print (state == "" ? "same" : state)
    }' "$work/A.hashes" "$work/B.hashes" -
}

# ROUNDS LABEL: kills the save "$cmd" built by args(), checks, and reports.
kill_rounds() {
  local rounds=$1 label=$2 killed=0 finished=0 i new old start took_us pid state writable
  save() { args "$1"; "$cli" "${cmd[@]}" >/dev/null; }
  save B
  cp -a "$work/live" "$work/B"
  hashes "$work/B" >"$work/B.hashes"
  start=$(date +%s%N)
  save A
  # Starting "sleep" takes time too: the kills are aimed at the first half.
  took_us=$((($(date +%s%N) - start) / 2000 + 1))
  cp -a "$work/live" "$work/A"
  hashes "$work/A" >"$work/A.hashes"
  for ((i = 1; i <= rounds; i++)); do
    if ((i % 2)); then new=B old=A; else new=A old=B; fi
    # The program itself in the background, not a shell around it, so that the kill hits it.
    args "$new"
    "$cli" "${cmd[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '0.%06d' $(((RANDOM * 32768 + RANDOM) % took_us)))"
    if kill -9 "$pid" 2>/dev/null; then killed=$((killed + 1)); fi
    wait "$pid" 2>/dev/null || true
    if [ -f "$work/live/.zantor.journal" ]; then finished=$((finished + 1)); fi

    "$cli" list "$work/live" >/dev/null 2>&1 || fail "$label round $i: list after the kill failed"
    state="$(state_of "$work/live")"
    case "$state" in
      "$new" | "$old") ;;
      *) fail "$label round $i: the folder is $state after the kill and the next verb" ;;
    esac
    [ "$(leftovers "$work/live")" -eq 0 ] || fail "$label round $i: temporaries or a journal left"
    writable="$(stat -c '%a %n' "$work/live"/*.pro | awk '$1 != 444 { print $2; exit }')"
    [ -z "$writable" ] || fail "$label round $i: ${writable##*/} is left writable"
    # Whatever the kill left, the folder stays usable.
    if [ "$state" != "$new" ]; then
      save "$new" || fail "$label round $i: the save after the kill failed"
      [ "$(state_of "$work/live")" = "$new" ] || fail "$label round $i: a repeated save differs"
    fi
  done
  echo "kill-save-check: $label: $rounds rounds, $killed killed ($finished cut off between" \
    "renames and finished by the next verb), every folder whole after the next verb"
  rm -rf "$work/A" "$work/B" "$work/live" "$work/A.hashes" "$work/B.hashes"
}

# One item and its name.
mkdir -p "$work/live"
item_name="$(cd "$here/sample/items" && ls | grep -i '\.pro$' | head -n 1)"
cp "$here/sample/items/$item_name" "$work/live/item.pro"
cp "$here/sample/files/pro_item.msg" "$work/live/pro_item.msg"
args() {
  if [ "$1" = A ]; then
    cmd=(set "$work/live/item.pro" --msg-dir "$work/live" nameField="State A" descField=$'Saved\nas A' priceField=111)
  else
    cmd=(set "$work/live/item.pro" --msg-dir "$work/live" nameField="State B" descField="Saved as B" priceField=222)
  fi
}
kill_rounds "$rounds" set

# Every item of a folder and its name, from one CSV.
mkdir -p "$work/live"
cp "$here/sample/items/"*.pro "$work/live/"
cp "$here/sample/files/pro_item.msg" "$work/live/pro_item.msg"
for s in A B; do
  {
    echo "file,nameField,priceField"
    n=0
    for f in "$work/live/"*.pro; do
      n=$((n + 1))
      if [ "$s" = A ]; then echo "${f##*/},Item $n of A,$((1000 + n))"; else echo "${f##*/},B $n,$((2000 + n))"; fi
    done
  } >"$work/$s.csv"
done
args() { cmd=(import "$work/$1.csv" --dir "$work/live" --msg-dir "$work/live"); }
kill_rounds "$import_rounds" import
