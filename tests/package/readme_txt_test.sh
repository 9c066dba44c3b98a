#!/usr/bin/env bash
# The Windows README.txt against the program's own --help, which sends the
# reader to it: every option, chain key, Until condition, mode word and exit
# status that --help names is in README.txt, each key, condition, mode word
# and status on a line of its own list; and README.txt tells of every line
# a run prints.
#   readme_txt_test.sh README_TXT COMMAND...   (COMMAND runs ordovan.exe)
set -euo pipefail
readme=$1
shift
. "$(dirname "$0")/package_lib.sh"

help=$("$@" --help | tr -d '\r') || fail "$* --help failed"
text=$(tr -d '\r' <"$readme")

# An entry of one of README.txt's lists: a line that begins with two blanks
# and WORD, then at least one blank.
listed() { grep -qE "^  $(sed 's/[][\.*^$?+(){}|/]/\\&/g' <<<"$1") +[^ ]" <<<"$text"; }
missing=()

options=$(sed -n '/^Usage:/,/^$/p' <<<"$help" | grep -oE -- '(--[a-z]+|-[A-Za-z]|/\?)' | sort -u)
keys=$(sed -nE 's/^  ([A-Za-z]+)=.*/\1/p' <<<"$help")
# The conditions: the Until key's text after the colon, with its
# continuation lines; idle[:PERCENT:SECONDS] names idle and
# idle:PERCENT:SECONDS.
conditions=$(awk '/^  Until=/ { on = 1 } on && /^  [A-Za-z]+=/ && !/^  Until=/ { on = 0 }
                  on && /^[A-Za-z]/ { on = 0 } on' <<<"$help" |
  tr '\n' ' ' | sed 's/^[^:]*: //' | tr ',' '\n' | sed 's/^ *//; s/ *$//' | grep . |
  sed -E 's/^([a-z]+)\[(.*)\]$/\1\n\1\2/')
modes=$(sed -n '/^Mode words:/,/^$/p' <<<"$help" | sed -nE 's/^  ([a-z]+)[ ,].*/\1/p' | grep -vx other)
statuses=$(sed -n '/^Exit status:/,/^$/p' <<<"$help" | tr '\n' ' ' | grep -oE '(: |; | )[0-9]+ ' |
  grep -oE '[0-9]+' | sort -un)

for what in options keys conditions modes statuses; do
  [ -n "${!what}" ] || fail "found no $what in --help:"$'\n'"$help"
done
[ "$(wc -l <<<"$statuses")" -ge 6 ] || fail "--help names the exit statuses $(tr '\n' ' ' <<<"$statuses")"

for option in $options; do
  grep -qF -- "$option" <<<"$text" || missing+=("option $option")
done
for item in $keys $conditions $modes $statuses; do
  listed "$item" || missing+=("$item")
done
# What a run prints, and the reason line after a failure.
for line in 'Run: ' 'done!' 'failed!' 'Skip: ' '(already running)' 'Wait: ' 'Sleep:  ' \
            'Ready: ' 'Not ready: ' 'Done.' 'no such folder (Dir)' 'CR LF' '0xFE'; do
  grep -qF -- "$line" <<<"$text" || missing+=("\"$line\"")
done
[ ${#missing[@]} -eq 0 ] || fail "README.txt lacks: ${missing[*]}"
echo "README.txt covers --help: $(wc -w <<<"$keys") keys, $(wc -w <<<"$conditions") conditions, exit statuses $(tr '\n' ' ' <<<"$statuses")"
