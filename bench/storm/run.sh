#!/usr/bin/env bash
# The logon storm: several programs that each do a burst of start-up work
# (a cold read of a data file, then processor work on one core) and then idle,
# started in three ways:
#   all at once       a script starts them all in the background, as an
#                     autostart folder does;
#   fixed Time        an Ordovan chain, Size=hide and Time=T for every entry,
#                     T the shortest whole second that keeps the bursts apart
#                     on this machine (the longest burst, run alone, plus 10 %);
#   Until=idle        the same chain with Until=idle:30:1 (30 % of the
#                     machine: on 2 cores one busy core is 50 %; one second
#                     of quiet) and Time=30 as the longest wait; the full form
#                     adds idle:20:1 and the default idle (20 %, 5 seconds).
# Every program notes the moment its burst is done (it is "ready"). The
# figures are the first, median and last ready moment, in seconds from the
# start of the strategy, and the processor time Ordovan itself used (its
# resource use as wait4 reports it, to the microsecond, by cputime.c), as a
# share of one core over its run, which is nearly all waiting. Each strategy
# runs several times; the table gives the medians, the picture (gnuplot) the
# timeline of the last run: one row a program, a bar from its start to its
# ready moment, one panel a strategy.
#
# The bursts are sized from a calibration of this machine: the programs burn
# from 1.5 to 2 seconds of processor time each (0.4 to 0.6 in the quick form;
# programs do not all start alike), so that together they overload the cores.
#   bench/storm/run.sh           6 programs, 3 runs: bench/storm/results.md
#                                and bench/storm/results.svg (a few minutes)
#   bench/storm/run.sh --quick   3 short programs, 1 run, written to a
#                                temporary folder: checks that every program
#                                becomes ready in every strategy, that the
#                                chains end with exit status 0 and that the
#                                table and picture are made; fails otherwise
# ORDOVAN=path picks the binary (build/native/ordovan, built when missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/tools.sh
ensure_tools bench
loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)

quick=false
[ "${1:-}" = --quick ] && quick=true

if $quick; then
  programs=3 burstSeconds=0.4 spread=0.2 megabytes=2 runs=1 alone=1 settle=1
  conditions=(idle:30:1)
else
  programs=6 burstSeconds=1.5 spread=0.5 megabytes=8 runs=3 alone=3 settle=3
  conditions=(idle:30:1 idle:20:1 idle)
fi
longest=30  # Time with Until=: the longest wait of an entry
linger=600  # seconds a ready program idles before it ends by itself

ordovan=${ORDOVAN:-$PWD/build/native/ordovan}
if [ -z "${ORDOVAN:-}" ] && [ ! -x "$ordovan" ]; then
  cmake --preset native >/dev/null
  cmake --build --preset native --target ordovan -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
fi
work=$(mktemp -d /tmp/ordovan-storm-XXXXXX)
if $quick; then out=$work; else out=bench/storm; fi

# Ends the programs of every run by their process ids, checking first that
# the id still belongs to the program (an id may be reused once it ended).
stop_programs() {
  local results pid
  for results in "$work"/*/results.txt; do
    [ -e "$results" ] || continue
    for pid in $(awk '$1 == "start" { print $3 }' "$results"); do
      if [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" | grep -qF "$work/burst "; then
        kill "$pid" 2>/dev/null || true
      fi
    done
  done
}
trap 'stop_programs; rm -rf "$work"' EXIT

cc -O2 -o "$work/burst" bench/storm/burst.c
cc -O2 -o "$work/cputime" bench/storm/cputime.c
burst=$work/burst
for i in $(seq "$programs"); do
  head -c "${megabytes}M" /dev/urandom >"$work/data$i"
done
sync

now() { date +%s.%N; }

# Steps of work for each program: from BURST to BURST + SPREAD seconds.
rate=$("$burst" calibrate)
declare -a steps
for i in $(seq "$programs"); do
  steps[i]=$(awk -v r="$rate" -v b="$burstSeconds" -v s="$spread" -v i="$i" -v n="$programs" \
    'BEGIN { printf "%.0f", r * (b + (n > 1 ? s * (i - 1) / (n - 1) : 0)) }')
done

# Arguments of program I whose results go to folder DIR.
arguments() { echo "p$1 $2/results.txt $work/data$1 ${steps[$1]} $linger"; }

# Waits until COUNT programs noted their ready moment in DIR, at most LIMIT
# seconds.
wait_ready() {
  local dir=$1 count=$2 deadline=$((SECONDS + $3)) ready
  while :; do
    ready=$(grep -c '^ready ' "$dir/results.txt" || true)
    [ "$ready" -ge "$count" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# The timeline of a run: "ROW START READY NAME" a program, in the order they
# started, seconds from the start of the strategy at T0.
timeline() {
  local dir=$1 t0=$2
  awk -v t0="$t0" '$1 == "start" { s[$2] = $4 } $1 == "ready" { r[$2] = $4 }
    END { for (n in s) if (n in r) printf "%.3f %.3f %s\n", s[n] - t0, r[n] - t0, n }' \
    "$dir/results.txt" | sort -n | awk '{ print NR, $0 }' >"$dir/timeline.txt"
}

# "FIRST MEDIAN LAST OVERLAPS" of a timeline: OVERLAPS counts the programs
# that started while an earlier burst was still going on.
figures() {
  local first median last overlaps
  overlaps=$(awk 'NR > 1 && $2 < done { n++ } $3 > done { done = $3 } END { print n + 0 }' "$1")
  read -r first median last < <(awk '{ print $3 }' "$1" | sort -n | middle)
  echo "$first $median $last $overlaps"
}

# "FIRST MEDIAN LAST" of the sorted numbers on the input, two decimals.
middle() {
  awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.2f %.2f %.2f\n", v[1], m, v[NR] }'
}

# Processor time the whole machine spent busy so far, in seconds: all but
# idle and I/O wait, as Ordovan counts it.
busy_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '/^cpu / { printf "%.2f\n", ($2 + $3 + $4 + $7 + $8 + $9) / hz }' /proc/stat
}

# What else kept the processors busy from T0 to now, BUSY0 the busy seconds at
# T0 and OURS the processor seconds of the programs and Ordovan: in cores,
# this script's own polling included.
other_load() {
  local t0=$1 busy0=$2 ours=$3 dir=$4
  awk -v t0="$t0" -v t1="$(now)" -v b0="$busy0" -v b1="$(busy_seconds)" -v o="$ours" \
    '$1 == "ready" { o += $5 } END { l = (b1 - b0 - o) / (t1 - t0); printf "%.2f", l < 0 ? 0 : l }' \
    "$dir/results.txt"
}

# One run of a strategy in folder DIR; adds a line to runs.txt:
# "STRATEGY RUN FIRST MEDIAN LAST OVERLAPS WALL CPU PERCENT NOTREADY OTHER
# STATUS", NOTREADY the Until= pauses that lasted their whole Time, OTHER the
# processor use of everything else in cores.
run_all_at_once() {
  local dir=$1 run=$2 i t0 busy0
  mkdir -p "$dir" && : >"$dir/results.txt"
  {
    echo '# Starts every program at once, in the background.'
    for i in $(seq "$programs"); do echo "\"$burst\" $(arguments "$i" "$dir") </dev/null >/dev/null 2>&1 &"; done
  } >"$dir/autostart.sh"
  busy0=$(busy_seconds)
  t0=$(now)
  bash "$dir/autostart.sh"
  wait_ready "$dir" "$programs" 120 || { echo "all at once: not every program became ready" >&2; exit 1; }
  local other
  other=$(other_load "$t0" "$busy0" 0 "$dir")
  timeline "$dir" "$t0"
  echo "all $run $(figures "$dir/timeline.txt") - - - - $other 0" >>"$work/runs.txt"
}

run_chain() {
  local name=$1 dir=$2 run=$3 time=$4 until=$5 i t0 busy0 status=0 wall user system
  mkdir -p "$dir" && : >"$dir/results.txt"
  for i in $(seq "$programs"); do
    printf '[File%d]\nName=%s\nCmdS=%s\nSize=hide\nTime=%s\n' "$i" "$burst" "$(arguments "$i" "$dir")" "$time"
    [ -z "$until" ] || echo "Until=$until"
  done >"$dir/chain.ini"
  busy0=$(busy_seconds)
  t0=$(now)
  "$work/cputime" "$dir/time.txt" "$ordovan" "$dir/chain.ini" >"$dir/ordovan.log" 2>&1 || status=$?
  read -r wall user system <"$dir/time.txt"
  local cpu other notReady
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.4f", u + s }')
  wait_ready "$dir" "$programs" 60 || { echo "$name: not every program became ready" >&2; exit 1; }
  other=$(other_load "$t0" "$busy0" "$cpu" "$dir")
  notReady=$(grep -c 'Not ready: ' "$dir/ordovan.log" || true)
  [ -n "$until" ] || notReady=-
  timeline "$dir" "$t0"
  echo "$name $run $(figures "$dir/timeline.txt") $(awk -v c="$cpu" -v w="$wall" \
    'BEGIN { printf "%.2f %.4f %.4f", w, c, c / w * 100 }') $notReady $other $status" >>"$work/runs.txt"
}

# The longest burst alone decides the fixed Time.
: >"$work/alone.txt"
for run in $(seq "$alone"); do
  dir=$work/alone$run
  mkdir -p "$dir" && : >"$dir/results.txt"
  # shellcheck disable=SC2046 # the arguments are words, none with blanks
  "$burst" $(arguments "$programs" "$dir") </dev/null >/dev/null 2>&1 &
  wait_ready "$dir" 1 60 || { echo "a burst alone did not end" >&2; exit 1; }
  awk '$1 == "start" { s = $4 } $1 == "ready" { printf "%.3f\n", $4 - s }' "$dir/results.txt" >>"$work/alone.txt"
  stop_programs
  sleep "$settle"
done
longestBurst=$(sort -n "$work/alone.txt" | tail -1)
fixed=$(awk -v b="$longestBurst" 'BEGIN { t = b * 1.1; printf "%d", t == int(t) ? t : int(t) + 1 }')

strategies=(all fixed)
for condition in "${conditions[@]}"; do strategies+=("until:$condition"); done
: >"$work/runs.txt"
for run in $(seq "$runs"); do
  for strategy in "${strategies[@]}"; do
    case $strategy in
      all) run_all_at_once "$work/run$run-$strategy" "$run" ;;
      fixed) run_chain fixed "$work/run$run-$strategy" "$run" "$fixed" "" ;;
      until:*) run_chain "$strategy" "$work/run$run-$strategy" "$run" "$longest" "${strategy#until:}" ;;
    esac
    stop_programs
    sleep "$settle"
  done
done

# Checks: every chain started every program and ended with exit status 0;
# in the full form, status 5 (an Until= condition that did not hold before its
# Time was up) is a result, counted in the table. The quick form fails on it.
while read -r strategy run _ _ _ _ _ _ _ _ _ status; do
  case $status in
    0) ;;
    5) $quick && { echo "$strategy, run $run: a condition did not hold in time" >&2; exit 1; } ;;
    *) echo "$strategy, run $run: ordovan ended with status $status" >&2; exit 1 ;;
  esac
done <"$work/runs.txt"
for log in "$work"/*/ordovan.log; do
  [ "$(grep -c ' Run: ' "$log")" -eq "$programs" ] || { echo "$log: not every entry started" >&2; exit 1; }
done

label() {
  case $1 in
    all) echo "all at once" ;;
    fixed) echo "Ordovan, Time=$fixed" ;;
    until:*) echo "Ordovan, Until=${1#until:}, Time=$longest" ;;
  esac
}
# The median of column COLUMN over the runs of STRATEGY ("-" where none).
median() {
  local values
  values=$(awk -v s="$1" -v c="$2" '$1 == s { print $c }' "$work/runs.txt" | sort -n)
  # With as many decimals as the figures have.
  case $values in -*) echo - ;; *) awk '{ v[NR] = $1 } END {
    d = index(v[1], ".") ? length(v[1]) - index(v[1], ".") : 0
    printf "%.*f\n", d, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' <<<"$values" ;; esac
}
table() {
  echo "| Strategy | first ready (s) | median ready (s) | last ready (s) | bursts overlapping | Ordovan wall (s) | Ordovan CPU (s) | Ordovan CPU, % of one core | pauses not ready | other load (cores) |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  local strategy column row
  for strategy in "${strategies[@]}"; do
    row="| $(label "$strategy") |"
    for column in 3 4 5 6 7 8 9 10 11; do row+=" $(median "$strategy" "$column") |"; done
    echo "$row"
  done
}
summary=$(table)
[ "$(grep -c '^| [A-Za-z]' <<<"$summary")" -eq $((${#strategies[@]} + 1)) ] ||
  { echo "the table lacks rows" >&2; exit 1; }

# The goal: with the first Until=idle condition, the first program is ready at
# least twice as soon as all at once, and the last no later than fixed Time.
idle=until:${conditions[0]}
verdict=$(awk -v a="$(median all 3)" -v i="$(median "$idle" 3)" -v f="$(median fixed 5)" -v l="$(median "$idle" 5)" \
  'BEGIN {
    printf "- first ready: %.2f s with %s, %.2f s all at once: %.2fx as soon (goal: at least 2x) - %s\n",
      i, "'"${conditions[0]}"'", a, a / i, (a / i >= 2 ? "met" : "not met")
    printf "- last ready: %.2f s with %s, %.2f s with fixed Time (goal: no later) - %s\n",
      l, "'"${conditions[0]}"'", f, (l <= f ? "met" : "not met")
  }')

$quick && verdict="(quick run: the goals are for the full form)"

# The picture: the last run of every strategy, one panel each.
xmax=$(for strategy in "${strategies[@]}"; do cat "$work/run$runs-$strategy/timeline.txt"; done | awk '$3 > m { m = $3 } END { printf "%d", m + 1 }')
colours=('#8e44ad' '#009e73' '#0072b2' '#e69f00' '#d55e00' '#56b4e9')
{
  echo "set terminal svg size 900,$((150 * ${#strategies[@]} + 80)) dynamic font 'sans,11' background '#ffffff'"
  echo "set output '$work/results.svg'"
  echo "set multiplot layout ${#strategies[@]},1 title 'Logon storm: $programs programs on $(nproc) cores; a bar from the start of a program to its ready moment'"
  echo "set xrange [0:$xmax]; set yrange [$programs.6:0.4]; set ytics 1; set grid xtics"
  echo "set ylabel 'program, in order of start'; set style fill solid 0.8 noborder"
  panel=0
  for strategy in "${strategies[@]}"; do
    read -r first middle last _ < <(figures "$work/run$runs-$strategy/timeline.txt")
    [ $((panel + 1)) -eq ${#strategies[@]} ] && echo "set xlabel 'seconds from the start of the strategy'"
    echo "set title \"$(label "$strategy"): first ready $first s, median $middle s, last $last s\""
    echo "plot '$work/run$runs-$strategy/timeline.txt' using ((\$2+\$3)/2):1:((\$3-\$2)/2):(0.3) with boxxyerror lc rgb '${colours[panel % ${#colours[@]}]}' notitle, \\"
    echo "  '' using 3:1 with points pt 7 ps 0.5 lc rgb 'black' notitle"
    panel=$((panel + 1))
  done
  echo "unset multiplot"
} >"$work/timeline.gp"
gnuplot "$work/timeline.gp"
grep -q '</svg>' "$work/results.svg" || { echo "no picture was made" >&2; exit 1; }
$quick || cp "$work/results.svg" "$out/results.svg"

{
  echo "# Logon storm"
  echo
  echo "Made by \`bench/storm/run.sh\` on $(date -u +%Y-%m-%d); machine: $(nproc) cores,"
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(uname -sr);"
  echo "load average before the run: $loadBefore."
  echo
  echo "$programs programs, each a cold read of ${megabytes} MB and then $burstSeconds to"
  echo "$(awk -v b="$burstSeconds" -v s="$spread" 'BEGIN { print b + s }') seconds of processor work on one core (program 1 the least,"
  echo "program $programs the most), then idle. A burst alone took"
  echo "$(sort -n "$work/alone.txt" | paste -sd' ' | sed 's/ /, /g') s (program $programs, $alone runs): fixed Time=$fixed, the"
  echo "shortest whole second above the longest plus 10 %. Until=idle:30:1: on"
  echo "$(nproc) cores one program busy on one core is $((100 / $(nproc))) % of the machine; 30 % sees it"
  echo "and leaves room for the noise of an idle desktop; one second of quiet, as"
  echo "the default five would add four seconds to every entry (the last row)."
  echo
  echo "Times in seconds from the start of the strategy, the median of $runs runs"
  echo "each; the picture (results.svg) shows the last run. Ordovan CPU is the"
  echo "processor time of the ordovan process over its whole run, which is nearly"
  echo "all waiting; \"pauses not ready\" counts Until= pauses that lasted their"
  echo "whole Time; \"other load\" is what else kept the processors busy, in cores."
  echo
  echo "$summary"
  echo
  echo "$verdict"
  echo
  echo "A fixed Time is whole seconds and must fit the longest burst: every entry"
  echo "loses the rest of its second, and more for the shorter programs."
  echo "Until=idle:30:1 loses the second of quiet and up to one sample (half a"
  echo "second) after every burst. Which of the two has the last program ready"
  echo "sooner depends on how much the bursts differ and how close the longest one"
  echo "comes to a whole second."
  echo
  echo "Every run:"
  echo
  echo '```'
  echo "strategy run first median last overlaps wall cpu percent notready other status"
  cat "$work/runs.txt"
  echo '```'
} >"$work/results.md"
$quick || cp "$work/results.md" "$out/results.md"

echo "$summary"
echo
echo "$verdict"
$quick && echo "(quick run: nothing written to bench/storm)" || echo "written to $out/results.md and $out/results.svg"
