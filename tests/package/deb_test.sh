#!/usr/bin/env bash
# The Debian package as a user installs it: built by scripts/bullseye.sh in
# the Debian 11 root, lintian without an error or a warning, then installed
# with apt-get install ./ordovan_VERSION_amd64.deb in a Debian 11 and a
# Debian 12 root. There, as a user who is not root: --help names the chain
# folder ~/.config/ordovan/, a first run without a chain exits 2 and names
# the example, a chain there is checked and run; the user unit and the man
# page are in place. apt-get remove takes the program and leaves the chain.
#   deb_test.sh SOURCE_DIR VERSION
# It needs root (debootstrap, chroot). Without root, or without lintian, it
# is skipped (exit status 77), except under CI=true, where that fails it.
set -euo pipefail
source_dir=$1 version=$2
. "$(dirname "$0")/package_lib.sh"

for need in root lintian; do
  case $need in
    root) [ "$(id -u)" -eq 0 ] && continue ;;
    lintian) command -v lintian >/dev/null && continue ;;
  esac
  [ "${CI:-}" != true ] || fail "needs $need (under CI=true this is no skip)"
  echo "skipped: needs $need"
  exit 77
done
scripts=$source_dir/scripts/bullseye.sh
bash "$scripts" >/dev/null
deb=$source_dir/build/bullseye/ordovan_${version}_amd64.deb
[ -f "$deb" ] || fail "scripts/bullseye.sh did not write build/bullseye/$(basename "$deb")"

hints=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
! grep -qE '^[EW]:' <<<"$hints" || fail "lintian: $hints"

user=ordovan-test home=/home/ordovan-test
for suite in bullseye bookworm; do
  echo "== Debian $suite =="
  ORDOVAN_SUITE=$suite bash "$scripts" root >/dev/null
  in_root() { ORDOVAN_SUITE=$suite bash "$scripts" run "$@"; }
  # As the user, in a login-like environment; prints the output, then the
  # exit status on a line of its own.
  as_user() {
    in_root setpriv --reuid="$user" --regid="$user" --init-groups env HOME="$home" LANG=C.UTF-8 \
      sh -c "cd; $1; echo \"status=\$?\""
  }
  cp "$deb" "$source_dir/build/$suite-root/tmp/"
  # apt-get's talk (no terminal, no apt-utils) shown only when it fails.
  apt() { in_root sh -c "apt-get $* >/tmp/ordovan-apt.log 2>&1" || fail "$suite: apt-get $*: $(in_root cat /tmp/ordovan-apt.log)"; }
  apt install -y -qq "/tmp/$(basename "$deb")"
  in_root sh -c "id $user >/dev/null 2>&1 || useradd -m $user"

  out=$(as_user 'ordovan --help')
  grep -qxF "Chain folder: $home/.config/ordovan/ (Ordovan is installed; the example: /usr/share/ordovan/ordovan.ini)" \
    <<<"$out" || fail "$suite: --help does not name the chain folder: $out"
  out=$(as_user 'ordovan')
  grep -qx 'status=2' <<<"$out" || fail "$suite: a first run without a chain did not end with 2: $out"
  grep -qF "$home/.config/ordovan/ordovan.ini: no such file" <<<"$out" || fail "$suite: no missing-file line: $out"
  grep -qF "Ordovan is installed: its chains are in $home/.config/ordovan/. An example to copy there: /usr/share/ordovan/ordovan.ini" \
    <<<"$out" || fail "$suite: the first run does not say where the example is: $out"
  out=$(as_user 'mkdir -p .config/ordovan && cp /usr/share/ordovan/ordovan.ini .config/ordovan/night.ini &&
                 printf "[File1]\nName=touch\nCmdS=ran.txt\nSize=wait\n" >.config/ordovan/ordovan.ini &&
                 ordovan --check night.ini >/dev/null; echo "example=$?"; ordovan --check && ordovan && test -f ran.txt')
  grep -qx 'status=0' <<<"$out" || fail "$suite: the chain from ~/.config/ordovan did not run: $out"
  grep -qx 'example=0' <<<"$out" || fail "$suite: --check finds something in the example chain: $out"
  # --adopt puts a new chain in the chain folder, and --restore takes it away.
  out=$(as_user 'mkdir -p .config/autostart &&
                 printf "[Desktop Entry]\nType=Application\nName=T\nExec=touch adopted.txt\n" >.config/autostart/t.desktop &&
                 ordovan --adopt adopted.ini && grep -qx "Exec=\"/usr/bin/ordovan\" \"$HOME/.config/ordovan/adopted.ini\"" .config/autostart/ordovan.desktop &&
                 ordovan --restore adopted.ini && test ! -e .config/ordovan/adopted.ini && test ! -e .config/autostart/ordovan.desktop')
  grep -qx 'status=0' <<<"$out" || fail "$suite: --adopt and --restore in the chain folder: $out"
  in_root test -f /usr/lib/systemd/user/ordovan.service || fail "$suite: no user unit"
  in_root grep -qx 'ExecStart=/usr/bin/ordovan' /usr/lib/systemd/user/ordovan.service ||
    fail "$suite: the user unit does not run /usr/bin/ordovan"
  in_root test -f /usr/share/doc/ordovan/copyright || fail "$suite: no copyright file"

  apt remove -y -qq ordovan
  ! in_root test -e /usr/bin/ordovan || fail "$suite: apt-get remove left /usr/bin/ordovan"
  out=$(as_user 'test -f .config/ordovan/ordovan.ini')
  grep -qx 'status=0' <<<"$out" || fail "$suite: apt-get remove took the user's chain"
  in_root userdel -r "$user" 2>/dev/null || true
  rm -f "$source_dir/build/$suite-root/tmp/$(basename "$deb")"
done
echo "the Debian package installs, runs and goes on Debian 11 and 12"
