#!/usr/bin/env bash
# The systemd user unit under a real `systemd --user` manager and a real
# journald, run by an ordinary user as after a login. The unit is installed as
# its own comment says, into a home folder whose path has a blank; then a
# graphical session is emulated the way a desktop's session manager starts
# one (DISPLAY and WAYLAND_DISPLAY imported, a target started that binds
# graphical-session.target). It shows that
#   - logging in runs the chain, with the session's environment;
#   - `start` returns while the chain is still in its first pause;
#   - `restart`, `stop` and logging out end Ordovan only: a program that the
#     chain started without waiting keeps running; logging in again runs the
#     chain again;
#   - after the chain's end the unit stays active, `status` lists the programs
#     it started, and `kill` ends them;
#   - `journalctl --user -t ordovan`, run by the user, shows every line that
#     Ordovan wrote, as text, in order, even when journald reads them only
#     after Ordovan has ended; `journalctl --user -u ordovan` shows them too
#     while Ordovan runs;
#   - with the autostart file installed as well, logging in runs the chain
#     twice (through systemd's XDG autostart generator, as on GNOME and KDE
#     Plasma), each run's lines whole in the journal.
#
# Needs root, to set up what a login would: everything runs in a mount
# namespace of its own, where /run, /var/log/journal, /etc/passwd and
# /etc/group are private copies (the host's are left alone): the user exists
# only there; /run/systemd/system exists there, without which the manager
# refuses to start ("Trying to run as user instance, but the system has not
# been booted with systemd.") on a host whose PID 1 is not systemd; the
# journal is kept on "disk", where journald keeps a journal file per user
# that `journalctl --user` reads. Everything also runs in a control group of
# its own, named like a login's (SLICE/user@UID.service, so that journald
# tells the user's units apart) and handed to the user as a login's is; it is
# killed at the end, whatever happened. Skipped without root or a tool,
# except under CI=true.
#   systemd_user_test.sh PROGRAM UNIT DESKTOP
set -euo pipefail

fail() {
  echo "FAILED: $*" >&2
  # Inside the namespace, once the manager runs: what it and the journal knew.
  if declare -F sc >/dev/null && [ -S "$runtime/systemd/private" ]; then
    sc status --no-pager --all ordovan.service 'app-ordovan@autostart.service' >&2 || true
    journalctl --no-pager -o short-monotonic _UID="$uid" >&2 || true
  fi
  exit 1
}
skip_or_fail() {
  [ "${CI:-}" = true ] && fail "$*"
  echo "skipped: $*" >&2
  exit 77
}

# Kills every process in the control group $1 and the groups below it.
kill_group() {
  if [ -e "$1/cgroup.kill" ]; then
    echo 1 >"$1/cgroup.kill"
  else
    find "$1" -name cgroup.procs -exec cat {} + | while read -r pid; do
      kill -KILL "$pid" 2>/dev/null || true
    done
  fi
}

first_file() {
  local file
  for file in "$@"; do
    [ -x "$file" ] && { echo "$file"; return 0; }
  done
  return 1
}
systemd=$(first_file /usr/lib/systemd/systemd /lib/systemd/systemd) || systemd=
journald=$(first_file /usr/lib/systemd/systemd-journald /lib/systemd/systemd-journald) || journald=

if [ "${ORDOVAN_LOGON_INNER:-}" != 1 ]; then
  [ $# -eq 3 ] || { echo "usage: $0 PROGRAM UNIT DESKTOP" >&2; exit 2; }
  [ "$(id -u)" -eq 0 ] || skip_or_fail "needs root (a mount namespace, a control group and a user of its own)"
  for tool in unshare mount setpriv systemctl journalctl python3; do
    command -v "$tool" >/dev/null || skip_or_fail "no $tool"
  done
  [ -n "$systemd" ] || skip_or_fail "no systemd"
  [ -n "$journald" ] || skip_or_fail "no systemd-journald"
  # The manager keeps its units in the cgroup2 hierarchy: all of /sys/fs/cgroup,
  # or its unified part on a host that mounts both versions.
  cgroot=
  for dir in /sys/fs/cgroup /sys/fs/cgroup/unified; do
    if [ "$(stat -f -c %T "$dir" 2>/dev/null)" = cgroup2fs ]; then
      cgroot=$dir
      break
    fi
  done
  [ -n "$cgroot" ] || skip_or_fail "no cgroup2 hierarchy under /sys/fs/cgroup"

  # What a run that was killed outright left behind (its own watchdog, below,
  # ended its processes): its control group, empty by now, and its folder,
  # whose test has gone.
  for stale in "$cgroot"/ordovan-logon-*.slice; do
    [ -d "$stale" ] && grep -q '^populated 0' "$stale/cgroup.events" || continue
    folder=/tmp/${stale##*/}
    folder=${folder%.slice}
    ! kill -0 "$(cat "$folder/test.pid" 2>/dev/null)" 2>/dev/null || continue
    find "$stale" -depth -type d -exec rmdir {} + 2>/dev/null || true
    rm -rf "$folder"
  done

  work=$(mktemp -d /tmp/ordovan-logon-XXXXXX)
  chmod 755 "$work"
  echo $$ >"$work/test.pid"
  cgroup=$cgroot/${work##*/}.slice
  # Ends every process that the test started (all are in its control group,
  # the chain's detached programs too) and removes the groups.
  cleanup() {
    local tries=0
    if [ -d "$cgroup" ]; then
      while grep -q '^populated 1' "$cgroup/cgroup.events" && [ $tries -lt 50 ]; do
        kill_group "$cgroup"
        sleep 0.1
        tries=$((tries + 1))
      done
      find "$cgroup" -depth -type d -exec rmdir {} + 2>/dev/null || true
      [ ! -d "$cgroup" ] || echo "warning: could not remove $cgroup" >&2
    fi
    rm -rf "$work"
  }
  trap cleanup EXIT
  mkdir "$cgroup"
  status=0
  ORDOVAN_LOGON_INNER=1 ORDOVAN_LOGON_WORK=$work ORDOVAN_LOGON_CGROUP=$cgroup \
    unshare --mount --propagation private "$BASH" "$0" "$(realpath "$1")" "$(realpath "$2")" \
    "$(realpath "$3")" </dev/null || status=$?
  exit $status
fi

# From here on, inside the mount namespace.
program=$1 unit=$2 desktop=$3
work=$ORDOVAN_LOGON_WORK cgroup=$ORDOVAN_LOGON_CGROUP
echo $$ >"$cgroup/cgroup.procs"
# The watchdog: should the test be killed before its clean-up, nothing it
# started outlives this.
(
  sleep 150
  kill_group "$cgroup"
) >/dev/null 2>&1 &

clock_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local until=$(($(clock_ms) + seconds * 1000))
  until "$@" >/dev/null 2>&1; do
    [ "$(clock_ms)" -lt $until ] || fail "$what: not within $seconds s"
    sleep 0.05
  done
}

mount -t tmpfs -o mode=755 tmpfs /run
mkdir -p /run/systemd/system
mkdir -p /var/log/journal
mount -t tmpfs -o mode=2755 tmpfs /var/log/journal

# A user of the test's own, with a uid that the host does not use.
uid=4242
while getent passwd $uid >/dev/null || getent group $uid >/dev/null; do
  uid=$((uid + 1))
done
home="$work/My Home"
runtime=/run/user/$uid
cp /etc/passwd /run/passwd
cp /etc/group /run/group
echo "ordovantest:x:$uid:$uid:Ordovan test:$home:/bin/sh" >>/run/passwd
echo "ordovantest:x:$uid:" >>/run/group
mount --bind /run/passwd /etc/passwd
mount --bind /run/group /etc/group

"$journald" >"$work/journald.log" 2>&1 &
journald_pid=$!
wait_for 10 "journald's stream socket" test -S /run/systemd/journal/stdout
# Onto "disk", where each user gets a journal file of their own.
journalctl --flush

# The home folder, with the package as unpacked into ~/ordovan, and a chain of
# three entries: one waited for that records the environment and the unit it
# runs in and Ordovan's process id, one started without waiting that stays
# (it records its process id), then a pause of 5 s, then a last one. None of
# them writes to the output, which would be the journal's too.
folder=$home/ordovan
mkdir -p "$folder/examples/systemd" "$folder/examples/autostart"
cp "$program" "$folder/ordovan"
cp "$unit" "$folder/examples/systemd/ordovan.service"
cp "$desktop" "$folder/examples/autostart/ordovan.desktop"
cat >"$folder/record" <<'EOF'
#!/bin/sh
unit=$(sed -n 's|^0::.*/||p' /proc/self/cgroup)
echo "DISPLAY=$DISPLAY WAYLAND_DISPLAY=$WAYLAND_DISPLAY unit=$unit ordovan=$PPID" >>"$(dirname "$0")/record.txt"
EOF
cat >"$folder/linger" <<'EOF'
#!/bin/sh
echo $$ >>"$(dirname "$0")/linger.txt"
exec sleep 120
EOF
chmod +x "$folder/record" "$folder/linger"
write_chain() {
  cat >"$folder/ordovan.ini" <<EOF
[File1]
Name=$folder/record
Size=wait
Time=0

[File2]
Name=$folder/linger
Size=normal
Time=$1

[File3]
Name=true
CmdS=last entry
Size=wait
Time=0
EOF
}
write_chain 5
touch "$folder/record.txt" "$folder/linger.txt"
chown -R "$uid:$uid" "$home"
records() { wc -l <"$folder/record.txt"; }
# record_of N FIELD: what the Nth run's first entry recorded.
record_of() { sed -n "$1s/.* $2=\([^ ]*\).*/\1/p" "$folder/record.txt"; }
lingers() { wc -l <"$folder/linger.txt"; }
linger_pids() { cat "$folder/linger.txt"; }

# The login's part: the user's own control group, handed to the user, its
# runtime folder, and the manager with a login's environment.
mkdir "$cgroup/user@$uid.service"
chown -R "$uid:$uid" "$cgroup/user@$uid.service"
mkdir -p /run/user
mkdir -m 700 "$runtime"
chown "$uid:$uid" "$runtime"
(
  echo $BASHPID >"$cgroup/user@$uid.service/cgroup.procs"
  exec setpriv --reuid="$uid" --regid="$uid" --init-groups \
    env -i HOME="$home" USER=ordovantest LOGNAME=ordovantest SHELL=/bin/sh \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" \
    "$systemd" --user
) >"$work/manager.log" 2>&1 &
manager=$!

as_user() {
  setpriv --reuid="$uid" --regid="$uid" --init-groups \
    env HOME="$home" USER=ordovantest LOGNAME=ordovantest XDG_RUNTIME_DIR="$runtime" "$@"
}
sc() { as_user systemctl --user "$@"; }
manager_up() {
  kill -0 $manager || { cat "$work/manager.log" >&2; fail "systemd --user ended"; }
  [[ $(sc is-system-running 2>/dev/null) =~ ^(running|degraded)$ ]]
}
wait_for 20 "systemd --user running" manager_up

# A session manager's part: the display's variables handed to the manager,
# then a target that binds graphical-session.target (which refuses a start of
# its own) and pulls in the XDG autostart entries.
as_user mkdir -p "$runtime/systemd/user"
as_user tee "$runtime/systemd/user/ordovan-test-session.target" >/dev/null <<'EOF'
[Unit]
Description=An emulated graphical session
BindsTo=graphical-session.target
Wants=xdg-desktop-autostart.target
EOF
DISPLAY=:42 WAYLAND_DISPLAY=wayland-42 sc import-environment DISPLAY WAYLAND_DISPLAY

# The steps in the unit's comment, by the user.
as_user sh -ec '
  mkdir -p ~/.config/systemd/user
  cp ~/ordovan/examples/systemd/ordovan.service ~/.config/systemd/user/
  systemctl --user daemon-reload
  systemctl --user enable ordovan.service
' >"$work/install.log" 2>&1 || fail "installing: $(cat "$work/install.log")"
[ "$(sc is-enabled ordovan.service)" = enabled ] || fail "not enabled"

state() { sc show -P "$2" "$1"; }
is_state() { [ "$(state "$1" "$2")" = "$3" ]; }
count_is() { [ "$("$1")" -eq "$2" ]; }
alive() { kill -0 "$1" 2>/dev/null; }
all_alive() {
  local pid
  for pid in $(linger_pids); do
    alive "$pid" || fail "$1: the program that the chain started ($pid) was ended"
  done
}
# Ordovan's lines in the user's journal, as `journalctl --user -t ordovan`
# shows them to the user; with a process id, those of that Ordovan only.
# Found by the name that the manager gives the output stream, not by unit:
# journald finds a line's unit from the process that wrote it, and of a
# process that has already ended, it knows none.
ordovan_lines() {
  as_user journalctl --user -t ordovan -o json --no-pager | python3 -c '
import json, sys
pid = sys.argv[1]
for line in sys.stdin:
    entry = json.loads(line)
    if pid and entry.get("_PID") != pid:
        continue
    message = entry.get("MESSAGE")
    if not isinstance(message, str):
        sys.exit("a message that the journal does not keep as text: %r" % (message,))
    print(message)
' "${1:-}"
}
sleep_lines() { ordovan_lines | grep -c 'Sleep:' || true; }

echo "== log in"
sc start ordovan-test-session.target
wait_for 10 "the chain's first entry at logon" count_is records 1
[[ $(sed -n 1p "$folder/record.txt") == "DISPLAY=:42 WAYLAND_DISPLAY=wayland-42 unit=ordovan.service "* ]] ||
  fail "the first entry ran with: $(sed -n 1p "$folder/record.txt")"
wait_for 10 "the detached program" count_is lingers 1
wait_for 10 "the first pause" count_is sleep_lines 1
first=$(state ordovan.service MainPID)
[ "$first" -gt 0 ] && alive "$first" || fail "Ordovan is not running in its pause"

echo "== restart in the middle of the chain"
sc restart ordovan
! alive "$first" || fail "restart left the first Ordovan running"
all_alive "restart"
wait_for 10 "the chain again after restart" count_is records 2
wait_for 10 "the second detached program" count_is lingers 2
wait_for 15 "the chain's end" is_state ordovan.service SubState exited
[ "$(sc is-active ordovan)" = active ] || fail "inactive after the chain's end"
status=$(sc status ordovan --no-pager 2>&1 || true)
for pid in $(linger_pids); do
  grep -qw "$pid" <<<"$status" || fail "status does not list $pid: $status"
done

echo "== stop"
sc stop ordovan
[ "$(sc is-active ordovan || true)" = inactive ] || fail "still active after stop"
all_alive "stop"

echo "== start returns while the chain pauses"
before=$(clock_ms)
sc start ordovan
took=$(($(clock_ms) - before))
main=$(state ordovan.service MainPID)
[ "$main" -gt 0 ] && alive "$main" || fail "Ordovan is not running after start"
[ $took -lt 3000 ] || fail "start took $took ms; the chain's pause is 5 s"
echo "start returned after $took ms"
wait_for 10 "the third detached program" count_is lingers 3
wait_for 10 "the third run's pause" count_is sleep_lines 3
alive "$main" || fail "Ordovan ended before its 5 s pause was over"

echo "== log out"
sc stop ordovan-test-session.target
wait_for 10 "ordovan stopped with the session" is_state ordovan.service ActiveState inactive
! alive "$main" || fail "Ordovan still runs after logout"
all_alive "logout"

echo "== log in again: the chain runs again; kill ends what it started"
# A chain without pauses, which ends before journald gets to its lines:
# journald is held up until then.
write_chain 0
kill -STOP $journald_pid
sc start ordovan-test-session.target
wait_for 10 "the chain at the second logon" count_is records 4
wait_for 10 "the fourth detached program" count_is lingers 4
wait_for 10 "the chain's end" is_state ordovan.service SubState exited
kill -CONT $journald_pid
all_alive "a new run"
sc kill ordovan
for pid in $(linger_pids); do
  wait_for 10 "kill ending $pid" eval "! kill -0 $pid"
done

echo "== the journal"
short=$(as_user journalctl --user -t ordovan --no-pager)
! grep -q 'blob data' <<<"$short" || fail "the journal shows binary data: $short"
unit_view=$(as_user journalctl --user -u ordovan --no-pager)
grep -q 'Run: ' <<<"$unit_view" || fail "journalctl --user -u ordovan shows no Run: line: $unit_view"
# Every line, in order: the first run ended by restart in its pause, the
# second to its end, the third ended by logout in its pause, the fourth
# without pauses; each run's lines with its Ordovan's process id. The time
# in the Run: lines is the locale's.
: >"$work/empty.ini"
banner=$("$program" "$work/empty.ini" | sed -n 1,2p)
run() {
  printf '%s\n' "$banner"
  printf '■ TIME Run: %s\n' "$folder/record"
  printf '■ <"%s" > done!\n' "$folder/record"
  printf '■ TIME Run: %s\n' "$folder/linger"
  [ "$1" = quick ] || printf '■ Sleep:  5\n'
  [ "$1" = cut ] && return
  printf '■ TIME Run: true\n■ <"true" last entry> done!\n■ Done.\n'
}
lines_of() { ordovan_lines "$@" | sed -E 's/^■ .* Run: /■ TIME Run: /'; }
expected=$(run cut; run full; run cut; run quick)
actual=$(lines_of)
[ "$actual" = "$expected" ] ||
  fail "the journal holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
kinds=(cut full cut quick)
for n in 1 2 3 4; do
  actual=$(lines_of "$(record_of $n ordovan)")
  [ "$actual" = "$(run ${kinds[n - 1]})" ] || fail "run $n's lines in the journal: $actual"
done

echo "== both the unit and the autostart file: the chain runs twice"
sc stop ordovan-test-session.target
wait_for 10 "ordovan stopped with the session" is_state ordovan.service ActiveState inactive
as_user sh -ec '
  mkdir -p ~/.config/autostart
  cp ~/ordovan/examples/autostart/ordovan.desktop ~/.config/autostart/
  sed -i "s|^Exec=\"/home/me/ordovan/ordovan\"\$|Exec=\"$HOME/ordovan/ordovan\"|" ~/.config/autostart/ordovan.desktop
  grep -qxF "Exec=\"$HOME/ordovan/ordovan\"" ~/.config/autostart/ordovan.desktop
  systemctl --user daemon-reload
' >"$work/install.log" 2>&1 || fail "installing the autostart file: $(cat "$work/install.log")"
[ "$(state app-ordovan@autostart.service LoadState)" = loaded ] ||
  fail "systemd's XDG autostart generator made no unit of the autostart file"
sc start ordovan-test-session.target
wait_for 10 "two runs at logon" count_is records 6
ran=$( (record_of 5 unit; record_of 6 unit) | sort | tr '\n' ' ')
[ "$ran" = "app-ordovan@autostart.service ordovan.service " ] || fail "the last two runs were in: $ran"
for n in 5 6; do
  pid=$(record_of $n ordovan)
  ended() { [ "$(lines_of "$pid" | tail -n 1)" = "■ Done." ]; }
  wait_for 10 "run $n's end in the journal" ended
  actual=$(lines_of "$pid")
  [ "$actual" = "$(run quick)" ] || fail "run $n's lines in the journal ($(record_of $n unit)): $actual"
done

echo "systemd user unit: installed, run at logon, restarted, stopped, logged out and in"
