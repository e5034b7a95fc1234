#!/usr/bin/env bash
# lookup-sim's bash completion, as bash calls it: the words typed so far in
# COMP_WORDS, the completions expected in COMPREPLY.
#
#   completion_test.sh COMPLETION_FILE "STORES"   (the stores --store offers)
set -uo pipefail
# shellcheck disable=SC1090
source "$1"
read -r -a stores <<<"$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p forms/deeper
touch a.scenario b.scenario notes.txt people.csv forms/c.scenario
printf 'name,city,"id"\r\nAnn,Oslo,1\n' >people.csv
failures=0

# completes WORDS... -- EXPECTED...: the last word is the one being typed.
completes() {
    local -a words=() expected=()
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    expected=("$@")
    COMP_WORDS=(lookup-sim "${words[@]}")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _lookup_sim
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    local want
    want=$(printf '%s\n' "${expected[@]}" | sort | tr '\n' ' ')
    if [[ $got != "$want" ]]; then
        echo "FAIL: lookup-sim ${words[*]}<TAB>: got [$got], want [$want]"
        failures=$((failures + 1))
    fi
}

# The commands, then each command's own options.
completes "" -- run demo import describe --help --version
completes d -- demo describe
completes run --s -- --store
completes import - -- --help --version --key --type --charset --encoding --replace --strict
completes import --encoding "" -- utf-8 windows-1252 latin1
completes import x.csv --charset u -- utf-8
completes demo - -- --help --version
# The stores this build has, after --store and after --store=.
completes run --store "" -- "${stores[@]}"
completes run --store = "" -- "${stores[@]}"
completes run --store m -- memory
# Scenario files and folders for run and demo; demo takes one.
completes run "" -- a.scenario b.scenario forms/
completes run --store memory a.scenario "" -- a.scenario b.scenario forms/
completes run forms/ -- forms/c.scenario forms/deeper/
completes demo a -- a.scenario
completes demo a.scenario "" --
# import: a CSV file, then a database, then the table (nothing to offer).
completes import "" -- people.csv forms/
completes import people.csv "" -- a.scenario b.scenario notes.txt people.csv forms/
completes import people.csv p.db "" --
# The CSV file's fields for --key and --type, wherever the options stand.
completes import people.csv --key "" -- name name:nocase city city:nocase id id:nocase
completes import --key n -- 
completes import people.csv p.db t --type c -- city:long city:real city:string:
completes import people.csv --key name --type id: -- id:long id:real id:string:

[ $failures -eq 0 ] && echo "completion: all cases passed"
exit $((failures > 0))
