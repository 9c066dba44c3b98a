#!/usr/bin/env bash
# Builds the Linux release package in a Debian 11 (bullseye) root, with that
# system's own compiler and C library, so that the program needs nothing newer
# than glibc 2.31 and runs on Debian 11, Ubuntu 20.04, RHEL 9 and everything
# newer. libstdc++ and libgcc are linked in as in every release build.
#
#   scripts/bullseye.sh            build/bullseye/ordovan-<version>-linux-x86_64.tar.gz
#                                  and build/bullseye/ordovan_<version>_amd64.deb
#   scripts/bullseye.sh root       only make the root, when it is missing
#   scripts/bullseye.sh run CMD... run CMD inside the root (paths are the root's)
#
# ORDOVAN_SUITE=bookworm makes and runs in a plain Debian 12 root instead
# (build/bookworm-root, nothing installed beyond minbase), where the package
# tests install the .deb; it builds nothing.
#
# The root is made once with debootstrap (about a minute) and kept in
# build/bullseye-root; later calls find it and only build what changed. The
# build tree is build/bullseye; inside the root it is /build, and the source
# tree is /src, mounted read-only. Each call mounts what it needs in a mount
# namespace of its own, so nothing stays mounted when it ends, however it
# ends. Needs root (debootstrap, chroot, mounts); installs debootstrap when it
# is missing. DEBIAN_MIRROR names another Debian mirror for the root.
set -euo pipefail
cd "$(dirname "$0")/.."
# debootstrap and chroot live in sbin, which a plain user's PATH may lack.
export PATH=$PATH:/usr/sbin:/sbin
source=$PWD
suite=${ORDOVAN_SUITE:-bullseye}
root=$source/build/$suite-root
build=$source/build/bullseye
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
# What the build root holds beyond minbase: the compiler, CMake, make, scdoc
# for the man page, and dpkg-dev and file for the .deb's dependencies. Changing this
# list installs the difference.
packages="g++ cmake make scdoc dpkg-dev file"
[ "$suite" = bullseye ] || packages=""

if [ "$(id -u)" -ne 0 ]; then
  echo "error: $0 needs root: debootstrap, chroot and mounts" >&2
  exit 1
fi
. scripts/tools.sh
ensure_tools release

# One call at a time: two builds in the same root and tree would collide.
mkdir -p "$source/build"
exec 9>"$source/build/$suite.lock"
flock 9

# Runs a command inside ROOT with /proc and /dev, and the source and build
# trees when they are given, with a clean environment:
#   in_root ROOT SOURCE BUILD CMD...    (SOURCE or BUILD may be "")
in_root() {
  local dir=$1 src=$2 out=$3
  shift 3
  unshare --mount --propagation private -- /bin/sh -eu -c '
    dir=$1 src=$2 out=$3
    shift 3
    mount -t proc proc "$dir/proc"
    mount --bind /dev "$dir/dev"
    if [ -n "$src" ]; then
      mount --bind "$src" "$dir/src"
      mount -o remount,bind,ro "$dir/src"
    fi
    [ -z "$out" ] || mount --bind "$out" "$dir/build"
    exec chroot "$dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
  ' sh "$dir" "$src" "$out" "$@"
}

# Installs the packages of the list that ROOT does not have yet.
install_packages() {
  local dir=$1
  [ "$(cat "$dir/.ordovan-packages" 2>/dev/null)" = "$packages" ] && return 0
  [ -n "$packages" ] || return 0
  echo "Installing $packages in the $suite root"
  in_root "$dir" "" "" sh -c "apt-get update -qq &&
    apt-get install -y -qq --no-install-recommends $packages >/dev/null"
  echo "$packages" >"$dir/.ordovan-packages"
}

# Makes the root when it is missing: in a folder of its own first, renamed
# to its place only when complete, so that an interrupted run leaves no
# half-made root behind to be taken for a real one.
make_root() {
  if [ -d "$root" ]; then
    install_packages "$root"
    return 0
  fi
  local new=$root.new started=$SECONDS
  # Leftovers of an interrupted run; no mount outlives its namespace, so
  # there is nothing to unmount first.
  rm -rf --one-file-system "$new"
  echo "Making the Debian $suite root in $root"
  # In a mount namespace of its own too: debootstrap mounts /proc and /sys
  # in the new root while it works.
  if ! unshare --mount --propagation private -- \
      debootstrap --variant=minbase "$suite" "$new" "$mirror" >"$source/build/$suite-debootstrap.log" 2>&1; then
    tail -n 20 "$source/build/$suite-debootstrap.log" >&2
    echo "error: debootstrap failed; the whole log is build/$suite-debootstrap.log" >&2
    exit 1
  fi
  mkdir -p "$new/src" "$new/build"
  install_packages "$new"
  mv "$new" "$root"
  echo "The $suite root is ready ($((SECONDS - started)) s)"
}

# Configures (plain cmake: bullseye's CMake 3.18 has no presets), builds
# and packs the release in the root. ORDOVAN_RELEASE gives the tarball the
# release's name; any other build's ends in -host.
build_package() {
  mkdir -p "$build"
  in_root "$root" "$source" "$build" sh -c '
    cmake -S /src -B /build -DCMAKE_BUILD_TYPE=Release -DORDOVAN_TESTS=OFF \
      -DORDOVAN_WARNINGS_AS_ERRORS=ON -DORDOVAN_RELEASE=ON >/dev/null &&
    cmake --build /build -j "$(nproc)" &&
    cd /build && rm -f ./*.tar.gz ./*.deb && cpack -G TGZ >/dev/null &&
    cpack --config CPackDeb.cmake >/dev/null'
  local archive
  archive=$(cd "$build" && echo *.tar.gz)
  [ -f "$build/$archive" ] || { echo "error: cpack wrote no package" >&2; exit 1; }
  case $archive in
    *-host.tar.gz) echo "error: cpack wrote $archive, a host build's name, not the release's" >&2; exit 1 ;;
  esac
  echo "Release package: build/bullseye/$archive"
  local deb
  deb=$(cd "$build" && echo ./*.deb)
  [ -f "$build/$deb" ] || { echo "error: cpack wrote no .deb" >&2; exit 1; }
  echo "Debian package: build/bullseye/${deb#./}"
}

case ${1:-package} in
  package)
    [ "$suite" = bullseye ] || { echo "error: packages are built in the bullseye root" >&2; exit 2; }
    make_root
    build_package
    ;;
  root)
    make_root
    ;;
  run)
    shift
    [ $# -gt 0 ] || { echo "usage: $0 run CMD..." >&2; exit 2; }
    [ -d "$root" ] || { echo "error: no root at $root: run $0 first" >&2; exit 1; }
    in_root "$root" "" "" "$@"
    ;;
  *)
    echo "usage: $0 [package | root | run CMD...]" >&2
    exit 2
    ;;
esac
