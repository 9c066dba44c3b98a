#!/usr/bin/env bash
# The shell examples of the man page, as a reader copies them: the page is
# rendered as man shows it, every example block is taken from the rendered
# text, and each shell block is run as it stands, in a scratch home folder
# (with a blank in its path) where the package is unpacked as ~/ordovan. Then
# what it was meant to do is checked: the chains ran, the systemd unit is in
# place and the manager was told, the autostart entry starts the program.
# No user manager runs here: systemctl is a stub on PATH that records its
# arguments. Each block runs under sh, and under bash and zsh when they are
# there.
#   man_examples_test.sh MAN_PAGE PROGRAM EXAMPLES_DIR
# Without groff it is skipped (exit status 77), except under CI=true, where
# that fails it.
set -euo pipefail
page=$1 program=$2 examples=$3

fail() { echo "FAILED: $*" >&2; exit 1; }

if ! command -v groff >/dev/null; then
  [ "${CI:-}" != true ] || fail "groff is needed to render the man page (under CI=true this is no skip)"
  echo "skipped: groff is needed to render the man page"
  exit 77
fi

work=$(mktemp -d /tmp/ordovan-man-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The page as man shows it on a UTF-8 terminal of 80 columns, without bold
# or underline, with a marker line at the start and the end of every
# example block (the roff of a block lies between .nf and .fi).
awk '$0 == ".fi" { print "@@END@@" } { print } $0 == ".nf" { print "@@START@@" }' "$page" |
  LC_ALL=C.UTF-8 groff -man -Tutf8 -rLL=80n -P-cbou >"$work/page.txt" 2>"$work/groff.err" ||
  fail "groff cannot render $page: $(cat "$work/groff.err")"

# Each block into a file of its own, with the page's indentation taken off.
awk -v dir="$work" '
  /^ *@@START@@ *$/ { n++; inside = 1; file = sprintf("%s/block%02d.raw", dir, n); printf "" >file; next }
  /^ *@@END@@ *$/ { inside = 0; close(file); next }
  inside { print >file }
' "$work/page.txt"
blocks=("$work"/block*.raw)
[ -e "${blocks[0]}" ] || fail "no example block found in the rendered page"

shell_blocks=()
for raw in "${blocks[@]}"; do
  # Blank lines at either end are the page's spacing, not the example's.
  indent=$(awk 'NF { match($0, /^ */); if (min == "" || RLENGTH < min) min = RLENGTH } END { print min + 0 }' "$raw")
  block=${raw%.raw}.txt
  awk -v n="$indent" 'NF { started = 1 } started { print substr($0, n + 1) }' "$raw" |
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' >"$block"
  # A chain file is not a shell example.
  first=$(head -n 1 "$block")
  if [[ $first == \[*\] ]]; then continue; fi
  shell_blocks+=("$block")
  # What a terminal shows is what is pasted: plain ASCII, every line within
  # the 80 columns.
  if LC_ALL=C grep -n '[^ -~]' "$block" >"$work/odd"; then
    fail "an example renders with characters a shell does not take as typed:"$'\n'"$(cat "$work/odd")"
  fi
  awk -v n="$indent" 'length($0) + n > 80 { print; bad = 1 } END { exit bad }' "$block" >"$work/long" ||
    fail "an example line is wider than 80 columns on the rendered page:"$'\n'"$(cat "$work/long")"
done
[ ${#shell_blocks[@]} -ge 3 ] ||
  fail "found ${#shell_blocks[@]} shell examples in the rendered page, expected at least 3 (a run, systemd, autostart)"

shells=(sh)
for shell in bash zsh; do
  if command -v "$shell" >/dev/null; then shells+=("$shell"); fi
done

# A fresh home folder with the package unpacked as ~/ordovan: the program,
# the logon examples, and chains that leave a trace of their run.
make_home() {
  home="$work/run/my home"
  rm -rf "$work/run"
  mkdir -p "$home/ordovan/examples/autostart" "$home/ordovan/examples/systemd" \
    "$home/ordovan/chains" "$work/run/bin" "$work/run/elsewhere"
  cp "$program" "$home/ordovan/ordovan"
  cp "$examples/autostart/ordovan.desktop" "$home/ordovan/examples/autostart/"
  cp "$examples/systemd/ordovan.service" "$home/ordovan/examples/systemd/"
  for chain in ordovan.ini chains/night.ini; do
    printf '%s\n' '[File1]' 'Name=sh' "CmdS=-c 'echo $chain >>\"\$HOME/chains-run\"'" 'Size=wait' \
      >"$home/ordovan/$chain"
  done
  # systemctl as a stub: each call's arguments, and whether the unit had
  # already been copied into place by then.
  cat >"$work/run/bin/systemctl" <<EOF
#!/bin/sh
if [ -f "\$HOME/.config/systemd/user/ordovan.service" ]; then unit=copied; else unit=missing; fi
echo "\$* [unit \$unit]" >>"$work/run/systemctl.log"
EOF
  chmod +x "$work/run/bin/systemctl"
  : >"$work/run/systemctl.log"
}

# Runs BLOCK under SHELL in the fresh home, from a directory that is not
# the home folder, stopping at the first command that fails, with nothing of
# this test's environment but PATH.
run_block() {
  local shell=$1 block=$2 status=0
  make_home
  (cd "$work/run/elsewhere" && env -i HOME="$home" PATH="$work/run/bin:$PATH" TERM=dumb LANG=C.UTF-8 \
    "$shell" -e "$block" </dev/null >"$work/run/output" 2>&1) || status=$?
  [ "$status" -eq 0 ] ||
    fail "under $shell, the example"$'\n'"$(cat "$block")"$'\n'"ended with status $status:"$'\n'"$(cat "$work/run/output")"
}

# The path that a desktop's launcher runs for the Exec= line of FILE, whose
# program must be one double-quoted word or one plain word.
exec_path() {
  local file=$1 line
  [ "$(grep -c '^Exec=' "$file")" -eq 1 ] || fail "$file has not exactly one Exec= line"
  line=$(sed -n 's/^Exec=//p' "$file")
  case $line in
    \"*\") line=${line#\"} line=${line%\"} ;;
  esac
  case $line in
    *[\"\\\`\$]*) fail "$file: Exec=$line needs escapes a launcher would read otherwise" ;;
  esac
  printf '%s\n' "$line"
}

checked_run=0 checked_systemd=0 checked_autostart=0
for block in "${shell_blocks[@]}"; do
  for shell in "${shells[@]}"; do
    run_block "$shell" "$block"
    what=$(cat "$block")
    if grep -q 'systemctl --user enable' <<<"$what"; then
      unit="$home/.config/systemd/user/ordovan.service"
      cmp -s "$unit" "$examples/systemd/ordovan.service" ||
        fail "under $shell, the systemd example did not copy the unit to ~/.config/systemd/user"
      expected=$'--user daemon-reload [unit copied]\n--user enable ordovan.service [unit copied]'
      [ "$(cat "$work/run/systemctl.log")" = "$expected" ] ||
        fail "under $shell, the systemd example called systemctl so:"$'\n'"$(cat "$work/run/systemctl.log")"
      start=$(sed -n 's/^ExecStart=//p' "$unit")
      start=${start//'%h'/$home}
      cmp -s "$start" "$program" || fail "the unit's ExecStart= does not name ~/ordovan/ordovan: $start"
      checked_systemd=1
    elif grep -q '\.config/autostart' <<<"$what"; then
      entry="$home/.config/autostart/ordovan.desktop"
      [ -f "$entry" ] || fail "under $shell, the autostart example made no ~/.config/autostart/ordovan.desktop"
      path=$(exec_path "$entry")
      [ "$path" = "$home/ordovan/ordovan" ] ||
        fail "under $shell, the autostart entry's Exec= names \"$path\", not \"$home/ordovan/ordovan\""
      cmp -s "$path" "$program" || fail "the autostart entry's Exec= is not the program"
      if command -v desktop-file-validate >/dev/null; then
        out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
      fi
      checked_autostart=1
    elif grep -q '^~/ordovan/ordovan' <<<"$what"; then
      # Each command line of the example runs the chain it names.
      expected=$(sed -n 's|^~/ordovan/ordovan *||p' <<<"$what" | sed 's|^$|ordovan.ini|')
      [ "$(cat "$home/chains-run" 2>/dev/null)" = "$expected" ] ||
        fail "under $shell, the example ran the chains \"$(cat "$home/chains-run" 2>/dev/null)\", expected \"$expected\""
      grep -q 'Done\.' "$work/run/output" || fail "under $shell, the example printed no Done. line"
      checked_run=1
    else
      fail "no check for this example; it needs one:"$'\n'"$what"
    fi
  done
done
[ $checked_run$checked_systemd$checked_autostart = 111 ] ||
  fail "not every kind of example was found: a run $checked_run, systemd $checked_systemd, autostart $checked_autostart"
echo "${#shell_blocks[@]} shell examples of the man page run under ${shells[*]} and checked"
