#!/usr/bin/env bash
# Checks the systemd user unit: it keeps the keys that make it start with the
# graphical session without holding it up and never stop what the chain
# started, each set once; and `systemd-analyze --user verify` accepts it
# without a word when it is installed as its comment says (copied unchanged
# into ~/.config/systemd/user of a home folder whose path has a blank, the
# program at ~/ordovan/ordovan), rejects it when the program is not there
# (so the check does look where %h points), and accepts the quoted path with a
# blank that its comment tells of.
#   verify_unit.sh UNIT PROGRAM
set -euo pipefail
unit=$1 program=$2
work=$(mktemp -d /tmp/ordovan-unit-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

for line in Description='Ordovan: start the programs of the chain, one after another' \
            Documentation=https://ordovan.example.org \
            After=graphical-session.target PartOf=graphical-session.target \
            Type=exec RemainAfterExit=yes 'ExecStart=%h/ordovan/ordovan' KillMode=process \
            StandardOutput=journal SyslogIdentifier=ordovan WantedBy=graphical-session.target; do
  grep -qxF "$line" "$unit" || fail "$unit lacks the line $line"
  [ "$(grep -c "^${line%%=*}=" "$unit")" -eq 1 ] || fail "$unit sets ${line%%=*} more than once"
done
! grep -q '^[A-Za-z]*=.*man:' "$unit" || fail "$unit names a man page, which is not installed"

home="$work/My Home"
mkdir -p "$home/.config/systemd/user" "$home/ordovan" "$home/My Programs/ordovan"
mkdir -m 700 "$work/runtime"
cp "$unit" "$home/.config/systemd/user/ordovan.service"
verify() {
  HOME=$home XDG_RUNTIME_DIR=$work/runtime \
    systemd-analyze --user verify --man=no "$home/.config/systemd/user/ordovan.service" 2>&1
}

out=$(verify) && fail "systemd-analyze --user verify accepts the unit without ~/ordovan/ordovan: $out"
grep -qF "$home/ordovan/ordovan" <<<"$out" || fail "systemd-analyze --user verify, without the program: $out"

cp "$program" "$home/ordovan/ordovan"
out=$(verify) || fail "systemd-analyze --user verify: $out"
[ -z "$out" ] || fail "systemd-analyze --user verify: $out"

cp "$program" "$home/My Programs/ordovan/ordovan"
sed -i 's|^ExecStart=.*|ExecStart="%h/My Programs/ordovan/ordovan" "night shift.ini"|' \
  "$home/.config/systemd/user/ordovan.service"
out=$(verify) || fail "systemd-analyze --user verify, a path with a blank: $out"
[ -z "$out" ] || fail "systemd-analyze --user verify, a path with a blank: $out"
echo "unit verified"
