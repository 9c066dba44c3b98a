#!/usr/bin/env bash
# Builds the portable package of a build tree with CPack, unpacks it into a
# fresh folder, checks what it holds and runs its example chain from there, as
# a user who downloaded it would. Also checks that `cmake --install --strip`
# gives the same layout.
#   package_test.sh BUILD_DIR ARCHIVE_NAME PROGRAM [RUNNER...]
set -euo pipefail
build=$1 archive=$2 program=$3
shift 3
runner=("$@")
. "$(dirname "$0")/package_lib.sh"

work=$(mktemp -d /tmp/ordovan-package-XXXXXX)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null
[ -f "$work/out/$archive" ] || fail "cpack did not write $archive"
mkdir "$work/unpacked"
unpacked=$(unpack_as_user "$work/out/$archive" "$work/unpacked")
[ -f "$unpacked/$program" ] ||
  fail "no $program right inside ${unpacked#"$work/unpacked/"}/: $(cd "$work/unpacked" && find . | sort | tr '\n' ' ')"
check_layout "$unpacked" "$program"

# The same layout from cmake --install, stripped.
cmake --install "$build" --prefix "$work/installed" --strip >/dev/null
[ "$(files_under "$work/installed")" = "$(files_under "$unpacked")" ] ||
  fail "cmake --install gives: $(files_under "$work/installed" | tr '\n' ' ')"

if [ "${program%.exe}" = "$program" ]; then
  ! ldd "$unpacked/$program" | grep -E 'libstdc\+\+|libgcc_s' || fail "links libstdc++ or libgcc dynamically"
  [ -z "$(nm "$unpacked/$program" 2>/dev/null)" ] || fail "the program is not stripped"
else
  # Notepad's text files: every line of the chain and the README ends with
  # CR LF, and the README names this version.
  for text in ordovan.ini README.txt; do
    lines=$(wc -l <"$unpacked/$text")
    crlf=$(grep -c $'\r$' "$unpacked/$text" || true)
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] ||
      fail "$text: $crlf of its $lines lines end with CR LF"
  done
  version=$(sed -n 's/^Ordovan \([^ ]*\) for Windows\r$/\1/p' "$unpacked/README.txt")
  [ "$version" = "$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")" ] ||
    fail "README.txt is for version \"$version\", not this build's"
  size=$(stat -c %s "$unpacked/$program")
  [ "$size" -le 358400 ] || fail "$program is $size bytes, more than 350 KiB"
fi

# Run the example chain from the unpacked folder, from another directory.
run() {
  status=0
  (cd "$work" && "${runner[@]}" "$unpacked/$program" >"$work/output" 2>&1) || status=$?
}
run
if [ ! -s "$work/output" ] && [ ${#runner[@]} -gt 0 ]; then
  # Not a byte, not even the banner or a message of Wine's: Wine did not get
  # the program going (seen once, not reproduced). Say so and try once more.
  echo "warning: $program under Wine ended with status $status and wrote nothing; once more" >&2
  run
fi
check_example_run "$work/output" "$status"
echo "package $archive: unpacked, checked and run"
