#!/usr/bin/env bash
# The Linux release package as users get it: built by scripts/bullseye.sh in
# the Debian 11 (bullseye) root, unpacked with tar, checked, and its example
# chain run inside that root, a real glibc 2.31 system, and on this one; and
# upgraded to from an older package by the README's commands. The program
# must need no glibc symbol version newer than 2.31.
#   bullseye_test.sh SOURCE_DIR ARCHIVE_NAME VERSION
# It needs root. Without root it is skipped (exit status 77), except under
# CI=true, where that fails it.
set -euo pipefail
source_dir=$1 archive=$2 version=$3
. "$(dirname "$0")/package_lib.sh"
newest_glibc=2.31

if [ "$(id -u)" -ne 0 ]; then
  [ "${CI:-}" != true ] || fail "needs root, for debootstrap and chroot (under CI=true this is no skip)"
  echo "skipped: needs root, for debootstrap and chroot"
  exit 77
fi
bullseye() { bash "$source_dir/scripts/bullseye.sh" "$@"; }

# The release's own name; "-host" marks a tarball that needs the glibc of
# the machine it was built on.
case $archive in
  *-host.tar.gz) fail "$archive is a host build's name, not the release's" ;;
  "ordovan-$version-linux-"*.tar.gz) ;;
  *) fail "$archive is not a release package's name" ;;
esac

bullseye package
package=$source_dir/build/bullseye/$archive
[ -f "$package" ] || fail "scripts/bullseye.sh did not write build/bullseye/$archive"

# The work folder is inside the root, so that it can be reached from there.
root=$source_dir/build/bullseye-root
work=$(mktemp -d "$root/tmp/ordovan-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
inside=${work#"$root"}
mkdir "$work/unpacked"
unpacked=$(unpack_as_user "$package" "$work/unpacked")
check_layout "$unpacked" ordovan
program=$unpacked/ordovan
# The README's upgrade commands, from an older package to this one.
"$(dirname "$0")/upgrade_test.sh" "$package" "$version"

# The man page comes from bullseye's older scdoc, which does not escape an
# apostrophe; at the start of a line roff would take it for a request. It
# must still render without a warning.
warnings=$(groff -man -ww -z "$unpacked/ordovan.1" 2>&1) && [ -z "$warnings" ] ||
  fail "the packaged ordovan.1 renders with warnings: $warnings"

# Every glibc symbol the program needs, with the version it needs; none may
# be newer than bullseye's, nor private to glibc.
symbols=$(objdump -T "$program") || fail "objdump -T $archive's ordovan failed"
grep -q 'GLIBC_2\.' <<<"$symbols" || fail "objdump -T lists no glibc symbol: $symbols"
too_new=$(awk -v newest="$newest_glibc" '
  # Whether version a (such as 2.2.5) is later than version b.
  function later(a, b,   x, y, i) {
    split(a, x, "."); split(b, y, ".")
    for (i = 1; i <= 4; i++)
      if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
    return 0
  }
  /GLIBC_PRIVATE/ { print $NF " (GLIBC_PRIVATE)"; next }
  match($0, /GLIBC_[0-9.]+/) {
    version = substr($0, RSTART + 6, RLENGTH - 6)
    if (later(version, newest)) print $NF " (GLIBC_" version ")"
  }' <<<"$symbols")
[ -z "$too_new" ] ||
  fail "ordovan needs more than GLIBC_$newest_glibc:"$'\n'"$too_new"

needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
! grep -E 'libstdc\+\+|libgcc_s' <<<"$needed" ||
  fail "links libstdc++ or libgcc dynamically: $(tr '\n' ' ' <<<"$needed")"
[ -z "$(nm "$program" 2>/dev/null)" ] || fail "the program is not stripped"

# The version, and the example chain from another directory: in the root,
# then here.
bullseye run "$inside/unpacked/ordovan/ordovan" --version >"$work/version" 2>&1 ||
  { cat "$work/version"; fail "ordovan --version failed in the bullseye root"; }
grep -qF "$version" "$work/version" ||
  { cat "$work/version"; fail "ordovan --version does not name version $version"; }

status=0
bullseye run sh -c 'cd /tmp && exec "$1" >"$2" 2>&1' sh \
  "$inside/unpacked/ordovan/ordovan" "$inside/output-bullseye" || status=$?
check_example_run "$work/output-bullseye" "$status"

status=0
(cd "$work" && "$program" >"$work/output-here" 2>&1) || status=$?
check_example_run "$work/output-here" "$status"

echo "package $archive from the bullseye root: unpacked, checked, run there and here;"
echo "the newest glibc version it needs: $(grep -o 'GLIBC_2\.[0-9.]*' <<<"$symbols" | sort -uV | tail -n 1)"
