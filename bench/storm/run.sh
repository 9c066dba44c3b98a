#!/usr/bin/env bash
# The logon storm: several programs that each do a burst of start-up work
# (a cold read of a data file, then processor work on one core) and then idle,
# started in four ways:
#   all at once       a script starts them all in the background, as an
#                     autostart folder does;
#   fixed Time        an Ordovan chain, Size=hide and Time=T for every entry,
#                     T the best fixed Time for the bursts: the shortest whole
#                     second that keeps them apart on this machine (the
#                     longest burst, run alone, rounded up);
#   Until=idle:30:1   the same chain with Until=idle:30:1 (30 % of the
#                     machine: on 2 cores one busy core is 50 %; one second
#                     of quiet) and Time=10 as the longest wait;
#   Until=settled     the same chain with Until=settled (the program started
#                     has used at most 5 % of one core over the last 150 ms)
#                     and Time=10 as the longest wait.
# Size=hide starts a program in the shell's way: Ordovan does not wait for it
# to end, and the programs linger (asleep) after their burst.
#
# The bursts come in four sizes, one table each: 0.6-0.9, 1.5-1.8, 1.5-2 and
# 3-3.5 seconds of processor work, sized from a calibration of this machine
# (program 1 the least, program 6 the most: programs do not all start alike).
# Every table is run twice: on a quiet machine, and with one more process that
# keeps one core busy the whole time (the other load of a real logon: it
# starts before the strategy and is ended after it).
#
# Every program notes the moment its burst is done (it is "ready"). The
# figures are the first, median and last ready moment, in seconds from the
# start of the strategy; the wait after a burst (the median time from a
# program's ready moment to the start of the next one: what a strategy loses
# per entry); and the processor time Ordovan itself used (its resource use as
# wait4 reports it, to the microsecond, by cputime.c), as a share of one core
# over its run, which is nearly all waiting and sampling. Each strategy runs
# several times; the table gives the medians, the picture (gnuplot) the
# timeline of the last run of one table: one row a program, a bar from its
# start to its ready moment, one panel a strategy, quiet on the left and with
# the busy core on the right.
#   bench/storm/run.sh           6 programs, 4 tables, 3 runs:
#                                bench/storm/results.md and results.svg
#                                (about 40 minutes)
#   bench/storm/run.sh --quick   3 programs, the 0.6-0.9 s table, 1 run, written
#                                to a temporary folder: checks that every
#                                program becomes ready in every strategy, that
#                                the chains end with exit status 0 and that the
#                                table and picture are made; fails otherwise.
#                                It leaves out Until=idle:30:1, which holds
#                                only on a quiet machine. It times nothing.
# ORDOVAN=path picks the binary (build/native/ordovan, built when missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/tools.sh
ensure_tools bench
loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
started=$SECONDS

quick=false
[ "${1:-}" = --quick ] && quick=true

# A table is LEAST:MOST seconds of processor work per burst.
if $quick; then
  programs=3 megabytes=2 runs=1 alone=1 settle=1
  tables=(0.6:0.9)
else
  programs=6 megabytes=8 runs=3 alone=3 settle=2
  tables=(0.6:0.9 1.5:1.8 1.5:2 3:3.5)
fi
pictured=${tables[-1]}
$quick || pictured=1.5:2
loads=(none busy)
strategies=(all fixed idle settled)
idleCondition=idle:30:1
settledCondition=settled
longest=10  # Time with Until=: the longest wait of an entry
linger=600  # seconds a ready program idles before it ends by itself

ordovan=${ORDOVAN:-$PWD/build/native/ordovan}
if [ -z "${ORDOVAN:-}" ] && [ ! -x "$ordovan" ]; then
  cmake --preset native >/dev/null
  cmake --build --preset native --target ordovan -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
fi
work=$(mktemp -d /tmp/ordovan-storm-XXXXXX)
if $quick; then out=$work; else out=bench/storm; fi

# Ends a process by its id if the id still belongs to the program from
# $work/burst (an id may be reused once its process ended).
stop_burst() {
  if [ -r "/proc/$1/cmdline" ] && tr '\0' ' ' <"/proc/$1/cmdline" | grep -qF "$work/burst "; then
    kill "$1" 2>/dev/null || true
  fi
}
# Ends the programs of the runs in the folders given (every run without one).
stop_programs() {
  local results pid
  for results in "${@/%//results.txt}"; do
    [ -e "$results" ] || continue
    while read -r pid; do stop_burst "$pid"; done < <(awk '$1 == "start" { print $3 }' "$results")
  done
}
spinner=
stop_spinner() {
  [ -n "$spinner" ] || return 0
  stop_burst "$spinner"
  wait "$spinner" 2>/dev/null || true
  spinner=
}
trap 'stop_spinner; stop_programs "$work"/*/; rm -rf "$work"' EXIT

cc -O2 -o "$work/burst" bench/storm/burst.c
cc -O2 -o "$work/cputime" bench/storm/cputime.c
burst=$work/burst
for i in $(seq "$programs"); do
  head -c "${megabytes}M" /dev/urandom >"$work/data$i"
done
sync

now() { date +%s.%N; }
rate=$("$burst" calibrate)

# Table names as they are printed: "0.6–0.9", and as they name folders.
shown() { echo "${1/:/–}"; }
key() { echo "${1/:/-}"; }

# Steps of work for each program of table TABLE, from LEAST to MOST seconds:
# "STEPS1 STEPS2 ...".
steps_of() {
  awk -v r="$rate" -v t="$1" -v n="$programs" 'BEGIN { split(t, b, ":")
    for (i = 1; i <= n; i++) printf "%.0f ", r * (b[1] + (n > 1 ? (b[2] - b[1]) * (i - 1) / (n - 1) : 0))
    print "" }'
}

# Arguments of program I of the current table whose results go to folder DIR.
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

# "FIRST MEDIAN LAST OVERLAPS GAP" of a timeline: OVERLAPS counts the
# programs that started while an earlier burst was still going on, GAP is the
# median time from a program's ready moment to the start of the next one
# (WAITS no: "-", the programs were not started one after another).
figures() {
  local first median last overlaps gap=-
  overlaps=$(awk 'NR > 1 && $2 < done { n++ } $3 > done { done = $3 } END { print n + 0 }' "$1")
  read -r first median last < <(awk '{ print $3 }' "$1" | sort -n | middle)
  if [ "$2" = yes ]; then
    read -r _ gap _ < <(awk 'NR > 1 { print $2 - ready } { ready = $3 }' "$1" | sort -g | middle)
  fi
  echo "$first $median $last $overlaps $gap"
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
# T0 and OURS the processor seconds of Ordovan (the programs' own come from
# DIR): in cores, the busy process and this script's own polling included.
other_load() {
  local t0=$1 busy0=$2 ours=$3 dir=$4
  awk -v t0="$t0" -v t1="$(now)" -v b0="$busy0" -v b1="$(busy_seconds)" -v o="$ours" \
    '$1 == "ready" { o += $5 } END { l = (b1 - b0 - o) / (t1 - t0); printf "%.2f", l < 0 ? 0 : l }' \
    "$dir/results.txt"
}

# One run of a strategy of the current table and load in folder DIR; adds a
# line to runs.txt: "TABLE LOAD STRATEGY RUN FIRST MEDIAN LAST OVERLAPS GAP
# WALL CPU PERCENT NOTREADY OTHER STATUS", NOTREADY the Until= pauses that
# lasted their whole Time, OTHER the processor use of everything else in cores.
run_all_at_once() {
  local dir=$1 run=$2 i t0 busy0 other
  mkdir -p "$dir" && : >"$dir/results.txt"
  {
    echo '# Starts every program at once, in the background.'
    for i in $(seq "$programs"); do echo "\"$burst\" $(arguments "$i" "$dir") </dev/null >/dev/null 2>&1 &"; done
  } >"$dir/autostart.sh"
  busy0=$(busy_seconds)
  t0=$(now)
  bash "$dir/autostart.sh"
  wait_ready "$dir" "$programs" 120 || { echo "$table, $load, all at once: not every program became ready" >&2; exit 1; }
  other=$(other_load "$t0" "$busy0" 0 "$dir")
  timeline "$dir" "$t0"
  echo "$(key "$table") $load all $run $(figures "$dir/timeline.txt" no) - - - - $other 0" >>"$work/runs.txt"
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
  wait_ready "$dir" "$programs" 60 || { echo "$table, $load, $name: not every program became ready" >&2; exit 1; }
  other=$(other_load "$t0" "$busy0" "$cpu" "$dir")
  notReady=$(grep -c 'Not ready: ' "$dir/ordovan.log" || true)
  [ -n "$until" ] || notReady=-
  timeline "$dir" "$t0"
  echo "$(key "$table") $load $name $run $(figures "$dir/timeline.txt" yes) $(awk -v c="$cpu" -v w="$wall" \
    'BEGIN { printf "%.2f %.4f %.4f", w, c, c / w * 100 }') $notReady $other $status" >>"$work/runs.txt"
}

# Whether STRATEGY runs under LOAD. The quick form leaves out the idle
# condition: whether it holds in time depends on what else the machine does
# (beside the busy core it never does, and a build running beside the check
# keeps it from holding too), and the quick form checks nothing that depends
# on the machine being quiet.
runs_under() { ! { $quick && [ "$1" = idle ]; }; }

# The longest burst alone decides the fixed Time of each table.
declare -A fixed alones
: >"$work/runs.txt"
for table in "${tables[@]}"; do
  read -ra steps < <(steps_of "$table")
  steps=("" "${steps[@]}")  # program I's steps at index I
  : >"$work/alone.txt"
  for run in $(seq "$alone"); do
    dir=$work/$(key "$table")-alone$run
    mkdir -p "$dir" && : >"$dir/results.txt"
    # shellcheck disable=SC2046 # the arguments are words, none with blanks
    "$burst" $(arguments "$programs" "$dir") </dev/null >/dev/null 2>&1 &
    wait_ready "$dir" 1 60 || { echo "$table: a burst alone did not end" >&2; exit 1; }
    awk '$1 == "start" { s = $4 } $1 == "ready" { printf "%.3f\n", $4 - s }' "$dir/results.txt" >>"$work/alone.txt"
    stop_programs "$dir"
    sleep "$settle"
  done
  alones[$table]=$(sort -n "$work/alone.txt" | paste -sd' ' | sed 's/ /, /g')
  fixed[$table]=$(sort -n "$work/alone.txt" | tail -1 | awk '{ t = $1; printf "%d", t == int(t) ? t : int(t) + 1 }')

  for run in $(seq "$runs"); do
    for load in "${loads[@]}"; do
      for strategy in "${strategies[@]}"; do
        runs_under "$strategy" "$load" || continue
        dir=$work/$(key "$table")-$load-$run-$strategy
        if [ "$load" = busy ]; then
          "$burst" spin </dev/null >/dev/null 2>&1 &
          spinner=$!
          sleep 0.5
        fi
        case $strategy in
          all) run_all_at_once "$dir" "$run" ;;
          fixed) run_chain fixed "$dir" "$run" "${fixed[$table]}" "" ;;
          idle) run_chain idle "$dir" "$run" "$longest" "$idleCondition" ;;
          settled) run_chain settled "$dir" "$run" "$longest" "$settledCondition" ;;
        esac
        stop_spinner
        stop_programs "$dir"
        sleep "$settle"
      done
    done
  done
done

# Checks: every chain started every program and ended with exit status 0;
# in the full form, status 5 (an Until= condition that did not hold before its
# Time was up) is a result, counted in the table. The quick form fails on it.
while read -r table load strategy run _ _ _ _ _ _ _ _ _ _ status; do
  case $status in
    0) ;;
    5) $quick && {
      echo "$table, $load, $strategy, run $run: a condition did not hold in time" >&2
      cat "$work/$table-$load-$run-$strategy/ordovan.log" >&2
      exit 1
    } ;;
    *) echo "$table, $load, $strategy, run $run: ordovan ended with status $status" >&2; exit 1 ;;
  esac
done <"$work/runs.txt"
for log in "$work"/*/ordovan.log; do
  [ "$(grep -c ' Run: ' "$log")" -eq "$programs" ] || { echo "$log: not every entry started" >&2; exit 1; }
done

label() {
  case $1 in
    all) echo "all at once" ;;
    fixed) echo "Ordovan, Time=${fixed[$2]}" ;;
    idle) echo "Ordovan, Until=$idleCondition, Time=$longest" ;;
    settled) echo "Ordovan, Until=$settledCondition, Time=$longest" ;;
  esac
}
loaded() { [ "$1" = busy ] && echo "one core busy" || echo "–"; }
# The median of column COLUMN over the runs of TABLE, LOAD and STRATEGY ("-"
# where none), with as many decimals as the figures have.
median() {
  local values
  values=$(awk -v t="$(key "$1")" -v l="$2" -v s="$3" -v c="$4" '$1 == t && $2 == l && $3 == s { print $c }' "$work/runs.txt" | sort -g)
  if [ -z "$values" ] || grep -qx -- - <<<"$values"; then
    echo -
  else
    awk '{ v[NR] = $1 } END {
      d = index(v[1], ".") ? length(v[1]) - index(v[1], ".") : 0
      printf "%.*f\n", d, NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' <<<"$values"
  fi
}
# "FIRST / LAST" of a strategy, as the summary shows it.
first_last() {
  local first
  first=$(median "$1" "$2" "$3" 5)
  [ "$first" = - ] && { echo "not run"; return; }
  echo "$first / $(median "$1" "$2" "$3" 7)"
}

# The summary: first and last ready of every strategy, one row a table.
summary() {
  echo "| Bursts | other load | all at once | best fixed Time | Until=$idleCondition | Until=$settledCondition | Ordovan's processor use with settled |"
  echo "|---|---|---|---|---|---|---|"
  local table load
  for table in "${tables[@]}"; do
    for load in "${loads[@]}"; do
      echo "| $(shown "$table") s | $(loaded "$load") | $(first_last "$table" "$load" all) |" \
        "Time=${fixed[$table]}: $(first_last "$table" "$load" fixed) |" \
        "$(first_last "$table" "$load" idle)$(notready "$table" "$load" idle) |" \
        "$(first_last "$table" "$load" settled)$(notready "$table" "$load" settled) |" \
        "$(median "$table" "$load" settled 12) % of one core |"
    done
  done
}
# ", N pauses not ready" where Until= pauses lasted their whole Time.
notready() {
  local n
  n=$(median "$1" "$2" "$3" 13)
  case $n in - | 0) ;; *) echo " ($n of $programs pauses not ready)" ;; esac
}

# Every median, one row a strategy.
details() {
  echo "| Bursts | other load | Strategy | first ready (s) | median ready (s) | last ready (s) | bursts overlapping | wait after a burst (s) | Ordovan wall (s) | Ordovan CPU (s) | Ordovan CPU, % of one core | pauses not ready | other load (cores) |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  local table load strategy column row
  for table in "${tables[@]}"; do
    for load in "${loads[@]}"; do
      for strategy in "${strategies[@]}"; do
        runs_under "$strategy" "$load" || continue
        row="| $(shown "$table") s | $(loaded "$load") | $(label "$strategy" "$table") |"
        for column in 5 6 7 8 9 10 11 12 13 14; do row+=" $(median "$table" "$load" "$strategy" "$column") |"; done
        echo "$row"
      done
    done
  done
}
summaryTable=$(summary)
detailTable=$(details)
[ "$(grep -c '^| [0-9]' <<<"$summaryTable")" -eq $((${#tables[@]} * ${#loads[@]})) ] ||
  { echo "the summary lacks rows" >&2; exit 1; }

# The goals, reported, never asserted: with settled, the last program ready
# no later than with the best fixed Time; the first at least twice as soon as
# all at once; beside the busy core, settled within 10 % of its figures on a
# quiet machine; Ordovan's processor use while it samples under 1 % of one
# core.
goals() {
  local table
  for table in "${tables[@]}"; do
    awk -v t="$(shown "$table") s" -v T="${fixed[$table]}" \
      -v sl="$(median "$table" none settled 7)" -v fl="$(median "$table" none fixed 7)" \
      -v slb="$(median "$table" busy settled 7)" -v flb="$(median "$table" busy fixed 7)" \
      -v sf="$(median "$table" none settled 5)" -v af="$(median "$table" none all 5)" \
      -v sfb="$(median "$table" busy settled 5)" -v afb="$(median "$table" busy all 5)" \
      -v pc="$(median "$table" none settled 12)" -v pcb="$(median "$table" busy settled 12)" '
      function verdict(ok) { return ok ? "met" : "not met" }
      BEGIN {
        printf "- %s, last ready: settled %.2f s, Time=%d %.2f s (%+.2f s); with the busy core %.2f s against %.2f s (goal: no later) - %s\n",
          t, sl, T, fl, sl - fl, slb, flb, verdict(sl <= fl && slb <= flb)
        printf "- %s, first ready: settled %.2f s, all at once %.2f s: %.2fx as soon; with the busy core %.2f s against %.2f s: %.2fx (goal: at least 2x) - %s\n",
          t, sf, af, af / sf, sfb, afb, afb / sfb, verdict(af / sf >= 2 && afb / sfb >= 2)
        printf "- %s, settled beside the busy core: first ready %.2f s against %.2f s (%+.1f %%), last %.2f s against %.2f s (%+.1f %%) (goal: within 10 %%) - %s\n",
          t, sfb, sf, (sfb / sf - 1) * 100, slb, sl, (slb / sl - 1) * 100,
          verdict(sfb <= sf * 1.1 && sfb >= sf * 0.9 && slb <= sl * 1.1 && slb >= sl * 0.9)
        printf "- %s, Ordovan sampling: %.4f %% of one core, %.4f %% with the busy core (goal: under 1 %%) - %s\n",
          t, pc, pcb, verdict(pc < 1 && pcb < 1)
      }'
  done
}
verdict=$(goals)
$quick && verdict="(quick run: the goals are for the full form; this run's figures)
$verdict"

# The picture: the last run of every strategy of one table, quiet on the left,
# beside the busy core on the right. A chain whose pauses ran out (the idle
# condition beside the busy core) may run past the right edge: its title says
# where it ended.
picture() {
  local table=$1 dir xmax panel=0 load strategy first middle last
  local -a panels=()
  local -A colour=([all]='#8e44ad' [fixed]='#009e73' [idle]='#0072b2' [settled]='#e69f00')
  for strategy in "${strategies[@]}"; do runs_under "$strategy" none && panels+=("$strategy"); done
  xmax=$(for load in "${loads[@]}"; do for strategy in "${panels[@]}"; do
    dir=$work/$(key "$table")-$load-$runs-$strategy
    [ -e "$dir/timeline.txt" ] || continue
    if [ -e "$dir/ordovan.log" ] && grep -q 'Not ready: ' "$dir/ordovan.log"; then continue; fi
    cat "$dir/timeline.txt"
  done; done | awk '$3 > m { m = $3 } END { printf "%d", m + 1 }')
  echo "set terminal svg size 1300,$((150 * ${#panels[@]} + 80)) dynamic font 'sans,10' background '#ffffff'"
  echo "set output '$work/results.svg'"
  printf 'set multiplot layout %d,2 rowsfirst title "%s\\n%s"\n' "${#panels[@]}" \
    "Logon storm: $programs programs, bursts of $(shown "$table") s, on $(nproc) cores, quiet (left) and with one core busy (right)" \
    "a bar from the start of a program to its ready moment"
  echo "set xrange [0:$xmax]; set yrange [$programs.6:0.4]; set ytics 1; set grid xtics"
  echo "set style fill solid 0.8 noborder"
  for strategy in "${panels[@]}"; do
    for load in "${loads[@]}"; do
      dir=$work/$(key "$table")-$load-$runs-$strategy
      [ "$panel" -ge $((2 * ${#panels[@]} - 2)) ] && echo "set xlabel 'seconds from the start of the strategy'"
      if [ "$load" = none ]; then echo "set ylabel 'program'"; else echo "unset ylabel"; fi
      read -r first middle last _ < <(figures "$dir/timeline.txt" no)
      echo "set title \"$(label "$strategy" "$table"): first ready $first s, median $middle s, last $last s\""
      echo "plot '$dir/timeline.txt' using ((\$2+\$3)/2):1:((\$3-\$2)/2):(0.3) with boxxyerror lc rgb '${colour[$strategy]}' notitle, \\"
      echo "  '' using 3:1 with points pt 7 ps 0.5 lc rgb 'black' notitle"
      panel=$((panel + 1))
    done
  done
  echo "unset multiplot"
}
picture "$pictured" >"$work/timeline.gp"
gnuplot "$work/timeline.gp"
grep -q '</svg>' "$work/results.svg" || { echo "no picture was made" >&2; exit 1; }
$quick || cp "$work/results.svg" "$out/results.svg"

{
  echo "# Logon storm"
  echo
  echo "Made by \`bench/storm/run.sh\` on $(date -u +%Y-%m-%d) in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s; machine: $(nproc) cores,"
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(uname -sr);"
  echo "load average before the run: $loadBefore, after: $(cut -d' ' -f1-3 /proc/loadavg)."
  echo
  echo "$programs programs, each a cold read of ${megabytes} MB and then a burst of processor"
  echo "work on one core (program 1 the least, program $programs the most), then idle. The"
  echo "best fixed Time is the longest burst alone (program $programs, run alone $alone"
  echo "times before the table's runs) rounded up to a whole second:"
  echo
  for table in "${tables[@]}"; do
    echo "- bursts of $(shown "$table") s: alone ${alones[$table]} s, Time=${fixed[$table]}"
  done
  echo
  echo "Until=$idleCondition: on $(nproc) cores one program busy on one core is $((100 / $(nproc))) % of"
  echo "the machine; 30 % sees it; one second of quiet. Until=$settledCondition: the program"
  echo "the entry started, with every process it started in turn, has used at most"
  echo "5 % of one core over the last 150 ms (sampled every 100 ms). Both with"
  echo "Time=$longest as the longest wait. \"One core busy\": one more process"
  echo "computes on one core from before the strategy starts until it ends."
  echo
  echo "Times in seconds from the start of the strategy, the median of $runs"
  echo "run(s) each. First / last ready:"
  echo
  echo "$summaryTable"
  echo
  echo "Goals:"
  echo
  echo "$verdict"
  echo
  echo "A fixed Time is whole seconds and must fit the longest burst: every entry"
  echo "loses the rest of its second (the wait after a burst below). Until=settled"
  echo "loses the 150 ms it watches a program for after its burst, and up to one"
  echo "sample (100 ms) more, whatever the burst: it has the last program ready"
  echo "sooner where the bursts leave more than that of their whole second, and"
  echo "later where they nearly fill it. It watches only its own program, so the"
  echo "busy core does not hold it up, as it holds up Until=idle; a burst that has"
  echo "to share a core takes longer all the same. Other load well above 0 cores"
  echo "on a quiet machine, or above 1 beside the busy core, means that something"
  echo "outside the benchmark ran too."
  echo
  echo "Every median. \"Wait after a burst\" is the median time from a program's"
  echo "ready moment to the start of the next one, what a strategy loses per"
  echo "entry; Ordovan CPU is the processor time of the ordovan process over its"
  echo "whole run, which is nearly all waiting; \"pauses not ready\" counts Until="
  echo "pauses that lasted their whole Time; \"other load\" is what else kept the"
  echo "processors busy, in cores (the busy process included). The picture"
  echo "(results.svg) shows the last run of the $(shown "$pictured") s table."
  echo
  echo "$detailTable"
  echo
  echo "Every run:"
  echo
  echo '```'
  echo "table load strategy run first median last overlaps gap wall cpu percent notready other status"
  cat "$work/runs.txt"
  echo '```'
} >"$work/results.md"
$quick || cp "$work/results.md" "$out/results.md"

echo "$summaryTable"
echo
echo "$verdict"
echo
echo "$((SECONDS - started)) s"
$quick && echo "(quick run: nothing written to bench/storm)" || echo "written to $out/results.md and $out/results.svg"
