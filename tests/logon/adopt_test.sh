#!/usr/bin/env bash
# ordovan --adopt and --restore in a scratch home whose folders have blanks:
# a table of XDG autostart files in the user's folder and in a system folder
# (plain, quoted paths with blanks, field codes, Path=, Hidden=false,
# Hidden=true, X-GNOME-Autostart-enabled=false, OnlyShowIn=, Terminal=true,
# a shell command line, another Ordovan chain, more than the free slots).
# After --adopt, dex (in dry-run mode) no longer starts the adopted ones, and
# the chain starts each once, with its arguments and folder; --check finds
# nothing, and counts an original switched on again as a double start;
# --adopt again adds nothing. After --restore every file and folder is byte
# for byte what it was.
# Skipped without dex or desktop-file-validate, except under CI=true.
#   adopt_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in dex desktop-file-validate; do
  if ! command -v $tool >/dev/null; then
    [ "${CI:-}" = true ] && fail "no $tool"
    echo "skipped: no $tool" >&2
    exit 77
  fi
done

work=$(mktemp -d /tmp/ordovan-adopt-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME="$work/My Home" XDG_CONFIG_HOME= XDG_CONFIG_DIRS="$work/system xdg" XDG_CURRENT_DESKTOP=GNOME
user=$HOME/.config/autostart system=$XDG_CONFIG_DIRS/autostart
bin="$work/My Programs" rundir="$work/run here"
mkdir -p "$user" "$system" "$bin" "$rundir"
cp "$program" "$bin/ordovan"
export RECORD=$work/started.txt
# A stand-in program for each entry: it notes its name, arguments and folder.
standin() {
  printf '#!/bin/sh\nprintf "%%s|%%s|%%s\\n" "$(basename "$0")" "$*" "$PWD" >>"$RECORD"\n' >"$bin/$1"
  chmod +x "$bin/$1"
}
entry() {  # entry FOLDER NAME LINES...: an autostart file
  local folder=$1 name=$2
  shift 2
  { echo '[Desktop Entry]'; echo 'Type=Application'; echo "Name=$name"; printf '%s\n' "$@"; } >"$folder/$name.desktop"
}
for name in mine field hidden path plain quoted sys zz01 zz02 zz03 zz04 zz05 zz06 only shell; do standin "$name"; done
entry "$user" plain "Exec=\"$bin/plain\" --tray"
entry "$user" quoted "Exec=\"$bin/quoted\" \"a b\" --name=x"
entry "$user" field "Exec=\"$bin/field\" %U --new-window %f"
entry "$user" path "Exec=\"$bin/path\"" "Path=$rundir"
entry "$user" hidden "Exec=\"$bin/hidden\"" "Hidden=false" "X-GNOME-Autostart-enabled=true"
entry "$user" off "Exec=\"$bin/off\"" "Hidden=true"
entry "$user" disabled "Exec=\"$bin/disabled\"" "X-GNOME-Autostart-enabled=false"
entry "$user" only "Exec=\"$bin/only\"" "OnlyShowIn=GNOME;"
entry "$user" shell "Exec=sh -c \"sleep 1; '$bin/shell'\""
entry "$user" other "Exec=\"$bin/ordovan\" other.ini"
entry "$system" sys "Exec=\"$bin/sys\" --system"
entry "$system" kde "Exec=\"$bin/sys\" --kde" "OnlyShowIn=KDE;"
entry "$system" term "Exec=htop" "Terminal=true"
for n in 01 02 03 04 05 06; do entry "$system" "zz$n" "Exec=\"$bin/zz$n\""; done
printf '; my chain\n[File1]\nName=%s\nSize=wait\nTime=0' "$bin/mine" >"$bin/chain.ini"

# Every file and folder under the home and the system folder, with its bytes.
snapshot() { (cd "$work" && find "My Home" "system xdg" "My Programs/chain.ini" -print0 | sort -z |
                xargs -0 -I{} sh -c 'if [ -f "$1" ]; then printf "%s " "$1"; md5sum <"$1"; else echo "$1/"; fi' _ {}); }
before=$(snapshot)
dex_before=$(dex --autostart --environment GNOME --dry-run 2>&1 || true)
for name in plain quoted field path hidden sys; do
  grep -q "$bin/$name" <<<"$dex_before" || fail "dex does not start $name before --adopt: $dex_before"
done

out=$("$bin/ordovan" --adopt chain.ini) || fail "--adopt ended with $?: $out"
echo "$out"
for line in \
  "■ Slot 2: $bin/field, from $user/field.desktop" \
  "■ Slot 6: $bin/quoted, from $user/quoted.desktop" \
  "■ Slot 7: $bin/sys, from $system/sys.desktop" \
  "■ Slot 11: $bin/zz04, from $system/zz04.desktop" \
  "■ Left alone: $user/only.desktop: OnlyShowIn= or NotShowIn=: the desktop starts it on some desktops only, the chain would on every one" \
  "■ Left alone: $user/shell.desktop: Exec= is a command line for sh to interpret; the chain starts one program with its arguments" \
  "■ Left alone: $system/term.desktop: Terminal=true: it runs in a terminal window, which the chain does not open" \
  "■ Left alone: $system/zz05.desktop: no free slot: File1 to File11 are all in the file" \
  "■ Logon start: $user/ordovan.desktop runs this chain (added)" \
  "■ 10 adopted, 5 left alone"; do
  grep -qxF "$line" <<<"$out" || fail "--adopt did not print: $line"
done

# What --adopt wrote is valid as desktop files go (the file that hides a
# system one holds only [Desktop Entry] and Hidden=true: it stands for no
# entry at all, as the autostart rules mean it).
for file in ordovan plain hidden; do
  valid=$(desktop-file-validate "$user/$file.desktop" 2>&1) || fail "$file.desktop: $valid"
done

# The desktop starts none of the adopted ones and the chain instead.
dex_after=$(dex --autostart --environment GNOME --dry-run 2>&1 || true)
for name in plain quoted field path hidden sys zz01 zz04; do
  ! grep -q "$bin/$name\b" <<<"$dex_after" || fail "dex still starts $name after --adopt: $dex_after"
done
grep -qF "$bin/ordovan $bin/chain.ini" <<<"$dex_after" || fail "dex does not start the chain: $dex_after"
grep -q "$bin/zz05" <<<"$dex_after" || fail "dex no longer starts zz05, which was left alone"

check=$("$bin/ordovan" --check chain.ini) || fail "--check found something after --adopt: $check"

# The chain starts each once, as the desktop would have (without the wait
# for an idle machine, which only makes this slow).
sed -e '/^Until=/d' -e 's/^Time=30$/Time=0/' "$bin/chain.ini" >"$bin/quick.ini"
run=$("$bin/ordovan" quick.ini) || fail "the chain ended with $?: $run"
# The shell modes do not wait: give the stand-ins up to ten seconds.
for _ in $(seq 100); do [ "$(wc -l <"$RECORD" 2>/dev/null || echo 0)" -ge 11 ] && break; sleep 0.1; done
sleep 0.2
sort "$RECORD" >"$work/sorted.txt"
cat >"$work/expected.txt" <<EOF
mine||$PWD
field|--new-window|$PWD
hidden||$PWD
path||$rundir
plain|--tray|$PWD
quoted|a b --name=x|$PWD
sys|--system|$PWD
zz01||$PWD
zz02||$PWD
zz03||$PWD
zz04||$PWD
EOF
expected=$(sort "$work/expected.txt")
[ "$(cat "$work/sorted.txt")" = "$expected" ] ||
  fail "the chain started: $(cat "$work/sorted.txt") instead of: $expected"

# Switched on again by hand: a double start for --check.
sed -i 's/^Hidden=true$/Hidden=false/' "$user/plain.desktop"
check=$("$bin/ordovan" --check chain.ini) && fail "--check found no double start: $check"
grep -q "From \"$user/plain.desktop\": switched on again there, so it runs twice" <<<"$check" ||
  fail "--check does not name the double start: $check"
sed -i 's/^Hidden=false$/Hidden=true/' "$user/plain.desktop"

adopted=$(md5sum <"$bin/chain.ini")
again=$("$bin/ordovan" --adopt chain.ini) || fail "--adopt again ended with $?: $again"
grep -qx "■ 0 adopted, 5 left alone" <<<"$again" || fail "--adopt again adopted something: $again"
[ "$(md5sum <"$bin/chain.ini")" = "$adopted" ] || fail "--adopt again changed the chain"

out=$("$bin/ordovan" --restore chain.ini) || fail "--restore ended with $?: $out"
grep -qx "■ 10 put back" <<<"$out" || fail "--restore did not put back ten: $out"
after=$(snapshot)
[ "$after" = "$before" ] || fail "--restore left changes: $(diff <(echo "$before") <(echo "$after"))"
[ "$(dex --autostart --environment GNOME --dry-run 2>&1 || true)" = "$dex_before" ] || fail "dex starts something else after --restore"
echo "adopt and restore: every byte back"
