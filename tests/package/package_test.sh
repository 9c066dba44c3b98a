#!/usr/bin/env bash
# Builds the portable package of a build tree with CPack, unpacks it into a
# fresh folder, checks what it holds and runs its example chain from there, as
# a user who downloaded it would. Also checks that `cmake --install --strip`
# gives the same layout. A Linux tarball is also upgraded to from an older
# one by the README's commands (upgrade_test.sh); the Windows zip's text
# files are checked for Notepad and its README.txt against --help.
#   package_test.sh BUILD_DIR ARCHIVE_NAME PROGRAM [RUNNER...]
set -euo pipefail
build=$1 archive=$2 program=$3
shift 3
runner=("$@")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/package_lib.sh"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"

# Only the release build (scripts/bullseye.sh, ORDOVAN_RELEASE=ON) gives a
# Linux tarball the release's name; any other needs the build machine's
# glibc, and says so with -host.
case $archive in
  *.tar.gz)
    if grep -q '^ORDOVAN_RELEASE:BOOL=ON$' "$build/CMakeCache.txt"; then
      [[ $archive == "ordovan-$version-"*.tar.gz && $archive != *-host.tar.gz ]] ||
        fail "a release build's tarball is named $archive"
    else
      [[ $archive == "ordovan-$version-"*-host.tar.gz ]] ||
        fail "a host build's tarball is named $archive, which could be taken for the release"
    fi
    ;;
esac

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
  "$here/upgrade_test.sh" "$work/out/$archive" "$version"
else
  # Notepad's text files, every file of the zip but the program: each line
  # ends with CR LF, none with a bare LF, the last one included.
  while IFS= read -r text; do
    [ "$text" != "$program" ] || continue
    lines=$(wc -l <"$unpacked/$text")
    crlf=$(grep -c $'\r$' "$unpacked/$text" || true)
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] ||
      fail "$text: $crlf of its $lines lines end with CR LF, the others with a bare LF"
    [ "$(tail -c 2 "$unpacked/$text" | od -An -c | tr -d ' ')" = '\r\n' ] ||
      fail "$text: its last line does not end with CR LF"
  done < <(files_under "$unpacked")
  # The licence is the source tree's, but for its line ends.
  tr -d '\r' <"$unpacked/LICENSE" | cmp -s - "$here/../../LICENSE" ||
    fail "LICENSE in the zip is not the source tree's LICENSE with CR LF line ends"
  # The README reads the same in Notepad under every code page: plain ASCII.
  ! LC_ALL=C grep -n '[^[:print:]'$'\r\t'']' "$unpacked/README.txt" ||
    fail "README.txt holds bytes other than printable ASCII"
  readme_version=$(sed -n 's/^Ordovan \([^ ]*\) for Windows\r$/\1/p' "$unpacked/README.txt")
  [ "$readme_version" = "$version" ] ||
    fail "README.txt is for version \"$readme_version\", not this build's"
  size=$(stat -c %s "$unpacked/$program")
  [ "$size" -le 491520 ] || fail "$program is $size bytes, more than 480 KiB"
  # --help sends the reader to README.txt: it covers every key, condition
  # and exit status that --help names.
  "$here/readme_txt_test.sh" "$unpacked/README.txt" "${runner[@]}" "$unpacked/$program"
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
