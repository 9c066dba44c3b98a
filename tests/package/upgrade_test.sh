#!/usr/bin/env bash
# An upgrade on Linux exactly as the README's "Upgrading" section says: its
# commands, taken from the README.md in the tarball, are run in a scratch
# home folder where an older package was unpacked and used. Every file of the
# new package must then be the new one (the program, the man page, the
# README, the licence, examples/), and the user's chains (*.ini) must be
# untouched; a chain the new package brings that the folder lacks is added.
# The older package is this one with every file changed and one left out.
#   upgrade_test.sh ARCHIVE VERSION
set -euo pipefail
archive=$1 version=$2
. "$(dirname "$0")/package_lib.sh"

work=$(mktemp -d /tmp/ordovan-upgrade-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The new package's files, and its README's upgrade commands: the code lines
# of the Linux item of the section.
mkdir "$work/new"
new=$(unpack_as_user "$archive" "$work/new")
awk '
  /^## / { section = ($0 == "## Upgrading") }
  section && /^- / { linux = ($0 ~ /^- Linux:/) }
  section && linux && /^      [^ ]/ { sub(/^      /, ""); print }
' "$new/README.md" >"$work/commands"
grep -q 'tar ' "$work/commands" ||
  fail "found no tar command in the Linux item of README.md's \"Upgrading\" section: $(cat "$work/commands")"
sed -i "s/<version>/$version/g" "$work/commands"
# shellcheck disable=SC2088 # the ~ of the commands, as written
downloads=$(grep -o '~/Downloads/[^ ]*' "$work/commands" | sort -u)
[ "$(wc -l <<<"$downloads")" -eq 1 ] ||
  fail "the upgrade commands name more than one download: $(tr '\n' ' ' <<<"$downloads")"

# The older package: every file different, examples/systemd/ordovan.service
# not there yet, the program a script that says which version it is.
mkdir "$work/old"
cp -a "$new" "$work/old/ordovan"
old=$work/old/ordovan
while IFS= read -r file; do
  echo "# from the older version" >>"$old/$file"
done < <(files_under "$old")
printf '#!/bin/sh\necho "Ordovan 0.9.0"\n' >"$old/ordovan"
rm "$old/examples/systemd/ordovan.service"
tar czf "$work/old.tar.gz" -C "$work/old" ordovan

# Runs the upgrade commands in a home folder where the older package was
# unpacked as the README's "Install" says, after PREPARE (a command) made
# the user's chains there.
upgrade() {
  local prepare=$1 status=0
  home="$work/home $prepare/my home"
  mkdir -p "$home/Downloads" "$work/elsewhere"
  (cd "$home" && tar xzf "$work/old.tar.gz") || fail "unpacking the older package failed"
  "$prepare"
  cp "$archive" "$home/Downloads/${downloads#"~/Downloads/"}"
  (cd "$work/elsewhere" && env -i HOME="$home" PATH="$PATH" LANG=C.UTF-8 \
    bash -e "$work/commands" </dev/null >"$work/output" 2>&1) || status=$?
  [ "$status" -eq 0 ] ||
    fail "the README's upgrade commands ended with status $status:"$'\n'"$(cat "$work/commands")"$'\n'"$(cat "$work/output")"
}

# Every file of the new package that is no chain is the new one, and the
# folder holds nothing else but the chains.
check_upgraded() {
  local file
  while IFS= read -r file; do
    case $file in *.ini) continue ;; esac
    [ -e "$home/ordovan/$file" ] || fail "after the upgrade there is no ordovan/$file"
    cmp -s "$new/$file" "$home/ordovan/$file" || fail "after the upgrade ordovan/$file is still the old one"
    [ ! -x "$new/$file" ] || [ -x "$home/ordovan/$file" ] || fail "ordovan/$file is no longer executable"
  done < <(files_under "$new")
  out=$("$home/ordovan/ordovan" --version) || fail "the upgraded program's --version failed: $out"
  grep -qF "Ordovan $version" <<<"$out" || fail "the upgraded program does not say it is version $version: $out"
  [ "$(files_under "$home/ordovan" | grep -v '\.ini$')" = "$(files_under "$new" | grep -v '\.ini$')" ] ||
    fail "after the upgrade the folder holds: $(files_under "$home/ordovan" | tr '\n' ' ')"
}

# A user who made the example chain their own and added another one: both
# stay as they are.
own_chains() {
  printf '[File1]\nName=backup\nSize=wait\n' >"$home/ordovan/ordovan.ini"
  printf '[File1]\nName=night-job\n' >"$home/ordovan/night.ini"
  cp "$home/ordovan/ordovan.ini" "$home/ordovan/night.ini" "$work/"
}
upgrade own_chains
check_upgraded
cmp -s "$work/ordovan.ini" "$home/ordovan/ordovan.ini" || fail "the upgrade changed the user's ordovan.ini"
cmp -s "$work/night.ini" "$home/ordovan/night.ini" || fail "the upgrade changed the user's night.ini"

# A user who removed ordovan.ini and keeps only a chain of another name:
# the new example chain is added, theirs stays.
no_example() {
  rm "$home/ordovan/ordovan.ini"
  printf '[File1]\nName=night-job\n' >"$home/ordovan/night.ini"
  cp "$home/ordovan/night.ini" "$work/"
}
upgrade no_example
check_upgraded
cmp -s "$new/ordovan.ini" "$home/ordovan/ordovan.ini" || fail "the upgrade did not add the new ordovan.ini"
cmp -s "$work/night.ini" "$home/ordovan/night.ini" || fail "the upgrade changed the user's night.ini"

echo "upgrade from an older package by the README's commands: every file new, the chains kept"
