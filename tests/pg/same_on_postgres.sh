#!/usr/bin/env bash
# Runs each scenario in memory and with `--store postgres=...` on the server
# of with-server, and fails unless every in-memory run passes and the two
# runs print the same, byte for byte, with the same exit status; then
# checks that no run left a schema behind.
#
#   same_on_postgres.sh LOOKUP_SIM SCENARIO...   (under with-server)
#
# The store's connection string is LOOKUP_PG_STORE_CONNINFO when set (what
# with-pooler sets, to run the suite through a pooler), else the server's
# database.
set -uo pipefail
sim=$1
shift
if [ -z "${PGHOST:-}" ]; then
    echo "SKIP: runs under tests/pg/with-server"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for scenario in "$@"; do
    "$sim" run "$scenario" >"$work/memory.out" 2>"$work/memory.err"
    memory=$?
    "$sim" run --store "postgres=${LOOKUP_PG_STORE_CONNINFO:-dbname=$PGDATABASE}" "$scenario" >"$work/pg.out" 2>"$work/pg.err"
    pg=$?
    if [ "$memory" -ne 0 ]; then
        echo "in memory, $scenario exits $memory:"
        cat "$work/memory.out" "$work/memory.err"
        failed=1
    elif [ "$pg" -ne "$memory" ] || ! cmp -s "$work/memory.out" "$work/pg.out" ||
        ! cmp -s "$work/memory.err" "$work/pg.err"; then
        echo "on PostgreSQL, $scenario exits $pg and prints otherwise:"
        diff "$work/memory.out" "$work/pg.out"
        diff "$work/memory.err" "$work/pg.err"
        failed=1
    fi
done
left=$(psql -Atc "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'lookup_sim_%'")
if [ "$left" != "0" ]; then
    echo "$left scratch schemas were left behind"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "$# scenarios print the same on PostgreSQL${LOOKUP_PG_POOLED:+ through the pooler} as in memory"
exit "$failed"
