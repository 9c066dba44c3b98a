#!/usr/bin/env bash
# The XDG autostart file, installed into the autostart folder of a home
# folder whose path has a blank, with Exec= pointing at the program in a
# folder whose path has a blank, and run at "logon" by dex (what window
# managers without a session manager of their own use): as shipped, then with
# each Exec= line that its comment shows (a chain file name with a blank; the
# output kept in a log file beside the program). Then a chain file name with
# every character that the comment says to escape, written as it says, run by
# GLib's launcher (gio launch), which follows the quoting rules of desktop files
# in full; dex does not undo those escapes. Each variant also passes
# desktop-file-validate.
# Skipped without a tool, except under CI=true.
#   autostart_test.sh PROGRAM DESKTOP
set -euo pipefail
program=$(realpath "$1") desktop=$(realpath "$2")
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in dex gio desktop-file-validate; do
  if ! command -v $tool >/dev/null; then
    [ "${CI:-}" = true ] && fail "no $tool"
    echo "skipped: no $tool" >&2
    exit 77
  fi
done

work=$(mktemp -d /tmp/ordovan-autostart-XXXXXX)
trap 'rm -rf "$work"' EXIT
home="$work/My Home"
autostart=$home/.config/autostart
folder="$work/My Programs/ordovan"
mkdir -p "$autostart" "$folder"
cp "$program" "$folder/ordovan"
# Each chain has one entry, waited for, that records the chain's name (and
# the process id of the Ordovan that started it, which waits for it).
cat >"$folder/record" <<'EOF'
#!/bin/sh
echo $PPID >"$(dirname "$0")/ordovan.pid"
echo "$*" >>"$(dirname "$0")/ran.txt"
EOF
chmod +x "$folder/record"
chain() {
  printf '[File1]\nName=%s\nCmdS=%s\nSize=wait\nTime=0\n' "$folder/record" "$2" >"$folder/$1"
}
chain ordovan.ini default
chain 'night shift.ini' "'night shift'"

# install_entry EXEC: the shipped file in the autostart folder, its Exec= line
# made EXEC (the one line that a user edits), checked by
# desktop-file-validate.
install_entry() {
  grep -qx 'Exec="/home/me/ordovan/ordovan"' "$desktop" || fail "the shipped Exec= line changed"
  EXEC=$1 awk '/^Exec=/ { print "Exec=" ENVIRON["EXEC"]; next } { print }' "$desktop" \
    >"$autostart/ordovan.desktop"
  out=$(desktop-file-validate "$autostart/ordovan.desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  rm -f "$folder/ran.txt" "$folder/ordovan.pid" "$folder/ordovan.log"
}
# The Exec= value of a line of the comment, "#   Exec=...", with its example
# folder made the test's.
example() {
  local line
  line=$(grep -m1 "^#   Exec=$1" "$desktop") || fail "the comment shows no Exec=$1 line"
  line=${line#\#   Exec=}
  line=${line//\/home\/me\/My Programs\/ordovan\//$folder/}
  line=${line//\/home\/me\/ordovan\//$folder/}
  [[ $line != */home/me/* ]] || fail "an example path that the test does not know: $line"
  echo "$line"
}
# Neither dex (in autostart mode) nor gio waits for the program it starts:
# this waits for the chain's entry, then for Ordovan's end.
wait_chain() {
  local pid _
  for _ in $(seq 200); do
    [ -s "$folder/ordovan.pid" ] && [ -s "$folder/ran.txt" ] && break
    sleep 0.05
  done
  pid=$(cat "$folder/ordovan.pid" 2>/dev/null) || return 0
  # Ended, or a zombie that the process that adopted it has yet to reap.
  for _ in $(seq 200); do
    [[ $(cat "/proc/$pid/stat" 2>/dev/null) =~ ^[0-9]+\ \(.*\)\ [^Z] ]] || return 0
    sleep 0.05
  done
  fail "Ordovan ($pid) did not end"
}
# What dex starts at logon from the autostart folder, and nothing from the
# host's.
logon() {
  HOME=$home dex --autostart --search-paths "$autostart" >"$work/out" 2>&1 ||
    fail "dex: $(cat "$work/out")"
  wait_chain
}
ran() {
  [ "$(cat "$folder/ran.txt" 2>/dev/null)" = "$1" ] ||
    fail "$2: the chain's entry recorded '$(cat "$folder/ran.txt" 2>/dev/null)', not '$1'; the launcher wrote: $(cat "$work/out")"
}

# As shipped, the example path replaced by the real one.
install_entry "\"$folder/ordovan\""
logon
ran default "as shipped"
grep -q "Run: $folder/record" "$work/out" || fail "dex's output lacks Ordovan's lines: $(cat "$work/out")"
grep -q 'Done\.$' "$work/out" || fail "Ordovan did not end its chain: $(cat "$work/out")"

# The comment's example with a chain file name.
install_entry "$(example '"/home/me/My Programs/')"
logon
ran 'night shift' "a chain file name with a blank"

# The comment's example that keeps a log file beside the program.
install_entry "$(example sh)"
logon
ran default "the log example"
grep -q "Run: $folder/record" "$folder/ordovan.log" || fail "no Run: line in the log: $(cat "$work/out")"
grep -q 'Done\.$' "$folder/ordovan.log" || fail "no closing line in the log"
! grep -q 'Run:' "$work/out" || fail "the log example still writes to the session's output"

# Every character that the comment says to escape, in a chain file name,
# written as it says: in double quotes, \\" for ", \\$ for $, \\` for `,
# \\\\ for \, and %% for %.
for rule in 'inside them \\" stands for ", \\$ for $, \\` for `' '# and \\\\ for \. Everywhere, %% stands for %.'; do
  grep -qF "$rule" "$desktop" || fail "the comment no longer says: $rule"
done
chain 'odd "quoted" $HOME `tick` back\slash 100% it'"'"'s ~;&|<>*?#().ini' odd
exec='"FOLDER/ordovan" "odd \\"quoted\\" \\$HOME \\`tick\\` back\\\\slash 100%% it'"'"'s ~;&|<>*?#().ini"'
install_entry "${exec//FOLDER/$folder}"
HOME=$home gio launch "$autostart/ordovan.desktop" >"$work/out" 2>&1 || fail "gio launch: $(cat "$work/out")"
wait_chain
ran odd "a chain file name with every reserved character"
grep -q 'Done\.$' "$work/out" || fail "Ordovan started by gio did not end its chain: $(cat "$work/out")"

echo "autostart file: run by dex and gio from a folder with a blank"
