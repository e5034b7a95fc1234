#!/usr/bin/env bash
# Ctrl+C ends a PostgreSQL import within a second even while the server does
# not answer (its backend stopped in the middle of the COPY): the import
# says the table is as it was, and once the server goes on it has abandoned
# the transaction, so no table is left. A few rounds, each bounded in time.
#
#   import_interrupt.sh LOOKUP_SIM   (under with-server)
set -uo pipefail
sim=$1
if [ -z "${PGHOST:-}" ]; then
    echo "SKIP: runs under tests/pg/with-server"
    exit 77
fi
work=$(mktemp -d)
import=""
backend=""
cleanup() {
    [ -n "$backend" ] && kill -CONT "$backend" 2>/dev/null
    [ -n "$import" ] && kill -KILL "$import" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "import_interrupt: $*" >&2; [ -f "$work/err" ] && cat "$work/err" >&2; exit 1; }
sql() { psql -X -Atq -c "$1" 2>/dev/null; }

seq 1 1000000 | awk 'BEGIN { print "name,code" } { printf "name%07d,%d\n", $1, $1 }' >"$work/big.csv"

for round in 1 2 3; do
    "$sim" import "$work/big.csv" "dbname=$PGDATABASE" "stopped$round" --key name 2>"$work/err" &
    import=$!
    # The backend serving the import, once it is in the COPY (20 s at most).
    backend=""
    for _ in $(seq 1 400); do
        backend=$(sql "SELECT pid FROM pg_stat_activity WHERE application_name = 'lookup-sim' AND query LIKE 'COPY%'")
        [ -n "$backend" ] && break
        kill -0 "$import" 2>/dev/null || fail "round $round: the import ended before its COPY was seen"
        sleep 0.05
    done
    [ -n "$backend" ] || fail "round $round: no COPY seen"
    kill -STOP "$backend"
    sleep 0.5
    kill -INT "$import"
    started=$(date +%s%N)
    ended=""
    for _ in $(seq 1 100); do  # 5 s at most
        if ! kill -0 "$import" 2>/dev/null; then ended=yes; break; fi
        sleep 0.05
    done
    [ -n "$ended" ] || fail "round $round: still running 5 s after Ctrl+C while the server does not answer"
    took=$(( ($(date +%s%N) - started) / 1000000 ))
    wait "$import"
    status=$?
    import=""
    [ "$status" -eq 2 ] || fail "round $round: exit $status, wanted 2"
    grep -qF "interrupted; the table is as it was" "$work/err" || fail "round $round: no word of the interrupt"
    echo "round $round: ended ${took} ms after Ctrl+C"
    kill -CONT "$backend"
    backend=""
    # The server, going on, finds the connection gone and rolls back.
    for _ in $(seq 1 100); do
        [ "$(sql "SELECT to_regclass('stopped$round') IS NULL")" = "t" ] && continue 2
        sleep 0.05
    done
    fail "round $round: table stopped$round is there after the interrupted import"
done
echo "import_interrupt: 3 rounds, each ended at Ctrl+C with the table as it was"
