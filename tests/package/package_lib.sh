# shellcheck shell=bash
# What the package tests share; sourced by the scripts beside it.

fail() { echo "FAILED: $*" >&2; exit 1; }

# The files of a package, sorted, one line each, for PROGRAM (ordovan or
# ordovan.exe).
expected_files() {
  local program=$1
  if [ "${program%.exe}" = "$program" ]; then
    printf '%s\n' LICENSE README.md ordovan.ini "$program" ordovan.1 \
      examples/autostart/ordovan.desktop examples/systemd/ordovan.service
  else
    printf '%s\n' LICENSE README.txt ordovan.ini "$program"
  fi | LC_ALL=C sort
}

# The files under DIR, as expected_files lists them.
files_under() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

# Unpacks ARCHIVE into the empty folder DEST as a user would, and prints the
# folder that holds the program:
# - a .tar.gz with `tar xzf`: it must hold the one folder ordovan/, the same
#   for every version, so that an upgrade unpacks over the last one;
# - a .zip as Windows "Extract all" does, into a folder named after the zip:
#   its files must be right inside that folder, not in another one below it.
unpack_as_user() {
  local archive=$1 dest=$2 name
  name=$(basename "$archive")
  case $name in
    *.tar.gz)
      (cd "$dest" && tar xzf "$archive") || fail "tar xzf $name failed"
      [ "$(ls -A "$dest")" = ordovan ] ||
        fail "$name unpacks to \"$(ls -A "$dest" | tr '\n' ' ')\", not the one folder ordovan/"
      echo "$dest/ordovan"
      ;;
    *.zip)
      mkdir "$dest/${name%.zip}"
      (cd "$dest/${name%.zip}" && cmake -E tar xf "$archive") || fail "unpacking $name failed"
      echo "$dest/${name%.zip}"
      ;;
    *) fail "unknown kind of archive: $name" ;;
  esac
}

# Checks that FOLDER holds exactly the files of a package for PROGRAM.
check_layout() {
  local folder=$1 program=$2 actual wanted
  actual=$(files_under "$folder")
  wanted=$(expected_files "$program")
  [ "$actual" = "$wanted" ] ||
    fail "package holds: $(tr '\n' ' ' <<<"$actual"); expected: $(tr '\n' ' ' <<<"$wanted")"
}

# Checks the output file of a run of the example chain that ended with STATUS.
check_example_run() {
  local output=$1 status=$2
  [ "$status" -eq 0 ] || { cat "$output"; fail "the example chain ended with status $status"; }
  tail -c 9 "$output" | grep -q 'Done\.' || { cat "$output"; fail "no closing line"; }
  grep -q 'Run: ' "$output" || { cat "$output"; fail "the example chain ran nothing"; }
}
