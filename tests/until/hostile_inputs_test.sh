#!/usr/bin/env bash
# Until, Skip and Expand on hostile but ordinary inputs, end to end, with the
# real program: peers that drop every packet, a name with eight such
# addresses, a resolver that never answers, thousands of processes, a running
# script, a program replaced while it runs, another user's program, and
# variables whose values hold blanks and quotation marks.
#
# The network cases run in a network and mount namespace of their own (root):
# loopback addresses only, with this test's own /etc/hosts and resolv.conf.
#   hostile_inputs_test.sh ORDOVAN RECORD_ARGS [BUILD_TYPE]   (Release unless given)
# Exit 77 (skipped) without root, unshare, ip or python3, except under CI=true.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ordovan=$1
record_args=$2
build_type=${3:-Release}

if [ "${ORDOVAN_INSIDE:-}" != 1 ]; then
  missing=""
  [ "$(id -u)" -eq 0 ] || missing="root"
  for tool in unshare ip python3 setpriv; do command -v "$tool" >/dev/null || missing="$missing $tool"; done
  if [ -n "$missing" ]; then
    echo "needs:$missing"
    [ "${CI:-}" = true ] && exit 1
    exit 77
  fi
  ORDOVAN_INSIDE=1 exec unshare --mount --net --propagation private bash "$0" "$@"
fi

work=$(mktemp -d /tmp/ordovan-hostile-XXXXXX)
chmod 755 "$work"
peers=()
cleanup() {
  for pid in "${peers[@]}"; do kill "$pid" 2>/dev/null || true; done
  pkill -f "$work/" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$ordovan" "$work/ordovan"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

ip link set lo up
printf '127.0.0.1 localhost\n' >"$work/hosts"
for n in 2 3 4 5 6 7 8 9; do printf '127.0.0.%s eightfold.test\n' "$n" >>"$work/hosts"; done
mount --bind "$work/hosts" /etc/hosts
printf 'nameserver 127.0.0.77\noptions timeout:5 attempts:3\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf

# Starts a peer in the background and waits until it is set up.
start_peer() {
  python3 "$here/slow_peers.py" "$@" >"$work/peer.out" 2>&1 &
  peers+=($!)
  for _ in $(seq 50); do grep -q ready "$work/peer.out" 2>/dev/null && return; sleep 0.1; done
  echo "peer $* did not start"; cat "$work/peer.out"; exit 1
}
start_peer tcp 127.0.0.1:81 127.0.0.2:81 127.0.0.3:81 127.0.0.4:81 127.0.0.5:81 127.0.0.6:81 \
  127.0.0.7:81 127.0.0.8:81 127.0.0.9:81
start_peer dns 127.0.0.77

# Runs a chain and sets seconds (wall clock), status and output.
run() {
  printf '%b' "$1" >"$work/chain.ini"
  local begin end
  begin=$(date +%s%N)
  set +e
  output=$(env "${@:2}" "$work/ordovan" chain.ini 2>&1)
  status=$?
  set -e
  end=$(date +%s%N)
  seconds=$(awk -v n=$((end - begin)) 'BEGIN { printf "%.2f", n / 1e9 }')
}
# within LOW HIGH: the last run lasted between LOW and HIGH seconds.
within() { awk -v s="$seconds" -v lo="$1" -v hi="$2" 'BEGIN { exit !(s >= lo && s <= hi) }'; }
expect_line() {
  grep -qF -- "$1" <<<"$output" || fail "$2: no line \"$1\" in:
$output"
}

# A pause never lasts longer than its Time.
for time in 10 3; do
  run "[File1]\nUntil=port:127.0.0.1:81\nTime=$time\n"
  within "$time" "$(awk -v t="$time" 'BEGIN { print t + 0.3 }')" || fail "dropping peer, Time=$time: ${seconds} s"
  expect_line "Not ready: port:127.0.0.1:81 ($time s)" "dropping peer"
  [ "$status" -eq 5 ] || fail "dropping peer: status $status"
done
run "[File1]\nUntil=port:eightfold.test:81\nTime=2\n"
within 2 2.3 || fail "eight dropping addresses, Time=2: ${seconds} s"
run "[File1]\nUntil=port:slow.example.com:80\nTime=1\n"
within 1 1.3 || fail "silent resolver, Time=1: ${seconds} s"
expect_line "Not ready: port:slow.example.com:80 (1 s)" "silent resolver"

# Thousands of processes: the pause keeps its Time, and looking at them
# costs little processor time.
for _ in $(seq 5000); do sleep 60 & done 2>/dev/null
printf '[File1]\nUntil=process:nosuch\nTime=5\n' >"$work/chain.ini"
usage=$( { /usr/bin/time -f '%e %U %S' "$work/ordovan" chain.ini >/dev/null || true; } 2>&1 | tail -n 1)
read -r wall user system <<<"$usage"
awk -v w="$wall" 'BEGIN { exit !(w <= 5.3) }' || fail "5,000 processes: ${wall} s"
# A sanitizer build makes every call several times dearer: its share is
# allowed three times as much.
share=0.05
[ "$build_type" = Release ] || share=0.15
awk -v u="$user" -v s="$system" -v w="$wall" -v share="$share" 'BEGIN { exit !((u + s) / w < share) }' ||
  fail "5,000 processes: ${user} s + ${system} s of processor time in ${wall} s"
pkill -x sleep 2>/dev/null || true

# A running script, and a program whose file was replaced while it runs.
printf '#!/bin/sh\nsleep 30\n' >"$work/myscript"
chmod 755 "$work/myscript"
(cd "$work" && ./myscript) &
cp "$(command -v sleep)" "$work/upgraded"
"$work/upgraded" 30 &
sleep 0.3
cp "$(command -v sleep)" "$work/upgraded.new"
mv "$work/upgraded.new" "$work/upgraded"
cp "$(command -v sleep)" "$work/otherprog"
chmod 755 "$work/otherprog"
setpriv --reuid=65534 --regid=65534 --clear-groups "$work/otherprog" 30 &
sleep 0.3
run "[File1]\nName=$work/myscript\nSize=hide\nSkip=running\nTime=9\n[File2]\nName=$work/upgraded\nCmdS=1\nSize=hide\nSkip=running\nTime=9\n[File3]\nUntil=process:myscript\nTime=3\n[File4]\nUntil=process:otherprog\nTime=1\n"
expect_line "Skip: $work/myscript (already running)" "running script"
expect_line "Skip: $work/upgraded (already running)" "replaced program"
expect_line "Ready: process:myscript (0 s)" "process: of a script"
expect_line "Not ready: process:otherprog (1 s)" "another user's program"

# Values never split arguments; ~ is the home folder in Until too.
touch "$work/flag"
run "[File1]\nName=$record_args\nCmdS=$work/args.txt 0 \$V\nSize=wait\nExpand=yes\n[File2]\nName=$record_args\nCmdS=$work/args.txt 0 one \"\${V}\" two\nSize=wait\nExpand=yes\n[File3]\nUntil=file:~/flag\nExpand=yes\nTime=2\n" \
  V='a b; "q' HOME="$work"
expected=$(printf 'start\narg:0\narg:a b; "q\nend\nstart\narg:0\narg:one\narg:a b; "q\narg:two\nend')
[ "$(cat "$work/args.txt")" = "$expected" ] || fail "expanded arguments: $(cat "$work/args.txt")"
expect_line "Ready: file:$work/flag (0 s)" "~ in Until"
[ "$status" -eq 0 ] || fail "expansion chain: status $status"

[ "$failures" -eq 0 ] || exit 1
echo "all hostile inputs handled"
