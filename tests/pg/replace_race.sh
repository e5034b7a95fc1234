#!/usr/bin/env bash
# Forms that start while `lookup-sim import --replace` replaces their table,
# with the real programs, on the server of with-server: each form is a
# `lookup-sim run` of a scenario over the table (its open, then keystrokes
# that read). Counts the forms that fail.
#
#   replace_race.sh LOOKUP_SIM [SECONDS [ROWS [BIG_ROWS]]]   (under with-server)
#
# First five forms started at set moments (DELAYS, seconds) into one import
# of BIG_ROWS rows (10^6: some 2 s), one form to an import; then for SECONDS
# (20) imports of ROWS rows (10^5) back to back while forms start four at a
# time. Prints "timed: F of N failed" and "back-to-back: F of N forms
# failed", each failure's message once with its count, and the server's
# errors; exits 1 when a form failed. Under with-pooler too (the forms
# through the pooler).
set -uo pipefail
sim=$1 seconds=${2:-20} rows=${3:-100000} big_rows=${4:-1000000}
if [ -z "${PGHOST:-}" ]; then
    echo "SKIP: runs under tests/pg/with-server"
    exit 77
fi
# Under with-pooler the forms go through the pooler, as it says they do.
form_conninfo=${LOOKUP_PG_STORE_CONNINFO:-dbname=$PGDATABASE}
work=$(mktemp -d)
replacing=""
trap '[ -n "$replacing" ] && kill "$replacing" 2>/dev/null; wait; rm -rf "$work"' EXIT

csv() { seq 0 $(($1 - 1)) | awk 'BEGIN { print "name,town" } { printf "N%07d,T%04d\n", $1, $1 % 1000 }'; }
csv "$rows" >"$work/rows.csv"
csv "$big_rows" >"$work/big.csv"
cat >"$work/form.scenario" <<EOS
file people postgres "$form_conninfo" cust
field name string 8
field town string 5
key byname name nocase
var n string 8
var t string 5
lookupfield 1 n name town people byname t - - -
focus 1
type "n"
press Down Down Down
type "0"
press Backspace Backspace
type "N00"
press Up Down End Home
show text 1
EOS
import() {
    "$sim" import "$1" "dbname=$PGDATABASE" cust --key name:nocase --type name:string:8 --type town:string:5 "${@:2}"
}
import "$work/rows.csv" >/dev/null 2>"$work/import.err" || { cat "$work/import.err"; exit 2; }

timed=0 timed_failed=0
for delay in ${DELAYS:-0.3 0.6 0.9 1.2 1.5}; do
    import "$work/big.csv" --replace >/dev/null 2>"$work/import.err" &
    started=$!
    sleep "$delay"
    if ! "$sim" run "$work/form.scenario" >"$work/form.out" 2>&1; then
        timed_failed=$((timed_failed + 1))
        echo "started ${delay} s into the import: $(head -1 "$work/form.out")"
    fi
    wait "$started" || { echo "the import failed: $(cat "$work/import.err")"; exit 2; }
    timed=$((timed + 1))
done
echo "timed: $timed_failed of $timed failed"

(while :; do import "$work/rows.csv" --replace >/dev/null 2>&1 && echo >>"$work/imports"; done) &
replacing=$!
forms=0 failed=0
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
    pids=()
    for j in 1 2 3 4; do
        "$sim" run "$work/form.scenario" >"$work/form$j.out" 2>&1 &
        pids+=($!)
    done
    for j in 1 2 3 4; do
        forms=$((forms + 1))
        if ! wait "${pids[$((j - 1))]}"; then
            failed=$((failed + 1))
            head -1 "$work/form$j.out" >>"$work/failures"
        fi
    done
done
kill "$replacing" 2>/dev/null
wait "$replacing" 2>/dev/null
replacing=""
echo "back-to-back: $failed of $forms forms failed, beside $(wc -l <"$work/imports" 2>/dev/null || echo 0) imports"
if [ -s "$work/failures" ]; then
    sed 's/OID [0-9]*/OID N/g; s|^[^:]*/form.scenario|form.scenario|' "$work/failures" | sort | uniq -c | sort -rn
fi
echo "the server's errors:"
grep -A1 ' ERROR: ' "$LOOKUP_PG_DIR/server.log" | sed 's/^.*\] //; s/OID [0-9]*/OID N/g' | sort | uniq -c | sort -rn
[ $((timed_failed + failed)) -eq 0 ]
