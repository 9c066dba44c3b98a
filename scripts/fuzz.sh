#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every fuzz target for SECONDS each
# (default 60), starting from its seed corpus in fuzz/corpus/<target>/.
# Any crash, sanitizer report or broken property fails the run and prints
# the path of the input that shows it.
#   scripts/fuzz.sh [SECONDS]
#   scripts/fuzz.sh [SECONDS] TARGET...      only these targets
# The targets and their libFuzzer options (dictionaries, input length) are
# listed in fuzz/targets.txt, which the build reads too.
# New inputs that the fuzzers find go to build/fuzz/corpus/<target>/ (kept
# between runs, never into the repository); reproducers to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/tools.sh
ensure_tools native fuzz

seconds=${1:-60}
shift || true
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake --workflow --preset fuzz >/dev/null

# Every target with its options, in the order of fuzz/targets.txt.
known=()
declare -A targetOptions=()
while read -r name rest; do
  [[ -z $name || $name == \#* ]] && continue
  known+=("$name")
  targetOptions[$name]=$rest
done <fuzz/targets.txt

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${known[@]}")
for target in "${targets[@]}"; do
  if [ -z "${targetOptions[$target]+set}" ]; then
    echo "unknown fuzz target $target; the targets are: ${known[*]}" >&2
    exit 2
  fi
done

findings=build/fuzz/findings
mkdir -p "$findings"
failed=0
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048
           -artifact_prefix="$findings/$target-")
  read -ra extra <<<"${targetOptions[$target]}"
  options+=("${extra[@]}")
  log=$findings/$target.log
  status=0
  build/fuzz/fuzz/"$target" "${options[@]}" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "$target: FAILED (status $status), log $log"
    grep -E 'property broken|ERROR: |runtime error' "$log" | head -5 || true
    grep -E 'Test unit written to' "$log" | sed 's/^.*written to /reproducer: /' || true
  else
    echo "$target: ${runs:-?} runs in ${seconds} s, no finding"
  fi
done
exit $failed
