#!/usr/bin/env bash
# lookup-sim over PostgreSQL when things are not as they should be, on the
# server of with-server: a table that is not there or does not fit, no
# server, a password in a scenario; and the import: made in one piece,
# refused over an existing table, a failed one leaving the table as it was.
#
#   scenario_faults.sh LOOKUP_SIM   (under with-server)
set -uo pipefail
sim=$1
if [ -z "${PGHOST:-}" ]; then
    echo "SKIP: runs under tests/pg/with-server"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect_run STATUS PATTERN ARGS...: lookup-sim ARGS exits STATUS and its
# standard error holds PATTERN (a fixed text) and never the password.
expect_run() {
    local status=$1 pattern=$2
    shift 2
    "$sim" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" -ne "$status" ] || { [ -n "$pattern" ] && ! grep -qF -- "$pattern" "$work/err"; } ||
        grep -q hunter2 "$work/out" "$work/err"; then
        echo "lookup-sim $*: exit $got (wanted $status with \"$pattern\"):"
        cat "$work/out" "$work/err"
        failed=1
    fi
}

cat >"$work/people.csv" <<'CSV'
name,town
Adams,Derby
Baker,Bath
Évora,Lisbon
CSV
printf 'name,town\nZeta,Zug\n"unclosed,Nowhere\n' >"$work/broken.csv"

# A scenario over table TABLE of the server's database, with NAME's width.
scenario() {
    cat >"$work/$1.scenario" <<EOS
file people postgres "dbname=$PGDATABASE" $2
field name string $3
field town string 6
key byname name nocase
var n string 8
var t string 6
lookupfield 1 n name town people byname t - - -
focus 1
type "\xe9v"
expect text 1 "\xc9vora"
expect var t "Lisbon"
screen 1 "" 1 0
type "b"
expect text 1 "Baker"
EOS
}

expect_run 0 "" import "$work/people.csv" "dbname=$PGDATABASE" people --key name:nocase
expect_run 2 "already exists" import "$work/people.csv" "dbname=$PGDATABASE" people --key name:nocase
expect_run 2 "broken.csv:3" import "$work/broken.csv" "dbname=$PGDATABASE" people --key name:nocase --replace
# Every field typed: the load finds the bad last row, inside the
# transaction, and the table stands as it was (the scenario below reads it).
expect_run 2 "broken.csv:3: unterminated quoted value" import "$work/broken.csv" "dbname=$PGDATABASE" people \
    --key name:nocase --replace --type name:string:8 --type town:string:6
expect_run 2 "holds a password" import "$work/people.csv" "dbname=$PGDATABASE password=hunter2" people --key name

scenario fits people 5
if ! "$sim" run "$work/fits.scenario" >"$work/out" 2>&1 || ! grep -q "3 passed, 0 failed" "$work/out"; then
    echo "a scenario over the imported table:"
    cat "$work/out"
    failed=1
fi
scenario missing nobody 5
expect_run 2 "missing.scenario:1: table nobody does not exist" run "$work/missing.scenario"
scenario wide people 7
expect_run 2 "wide.scenario:2: column name of table people holds string 5, field name is string 7" run "$work/wide.scenario"
sed 's/dbname=[a-z]*/host=\/nonexistent-lookup-folder/' "$work/fits.scenario" >"$work/noserver.scenario"
expect_run 2 "noserver.scenario:1: cannot connect to host=/nonexistent-lookup-folder" run "$work/noserver.scenario"
sed 's/dbname=[a-z]*/dbname=postgres password=hunter2/' "$work/fits.scenario" >"$work/secret.scenario"
expect_run 2 "secret.scenario:1: CONNINFO holds a password" run "$work/secret.scenario"
expect_run 2 "cannot connect to host=/nonexistent-lookup-folder" run --store "postgres=host=/nonexistent-lookup-folder" "$work/fits.scenario"
expect_run 2 "holds a password" run --store "postgres=password=hunter2" "$work/fits.scenario"
PGPASSWORD=hunter2 expect_run 2 "cannot connect" run --store "postgres=host=/nonexistent-lookup-folder" "$work/fits.scenario"

# A name longer than PostgreSQL's names: said at its line, not cut.
long=ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff
printf 'file x\nfield %s string 4\nkey k %s\nrecord "a"\n' "$long" "$long" >"$work/long.scenario"
expect_run 2 "long.scenario:2: field name $long is longer than the 55 bytes" run --store "postgres=dbname=$PGDATABASE" "$work/long.scenario"

# The import prints the lines a scenario declares its table with, and
# describe prints the same for the table as it is on the server.
"$sim" import "$work/people.csv" "dbname=$PGDATABASE" described --key name:nocase --key town --type town:string:9 \
    >"$work/imported" 2>"$work/err"
"$sim" describe "dbname=$PGDATABASE" described >"$work/described" 2>>"$work/err"
printf '%s\n' "file described postgres \"dbname=$PGDATABASE\"" "field name string 5" "field town string 9" \
    "key by_name_nocase name nocase" "key by_town town" >"$work/declared"
if ! cmp -s "$work/imported" "$work/declared" || ! cmp -s "$work/described" "$work/declared"; then
    echo "import and describe print the table's declaration:"
    cat "$work/imported" "$work/described" "$work/err"
    failed=1
fi
(cat "$work/described"; printf 'show file described\n') >"$work/described.scenario"
"$sim" run "$work/described.scenario" >"$work/out" 2>&1
grep -qx "file described open current=0" "$work/out" || { echo "the described lines do not run:"; cat "$work/out"; failed=1; }
expect_run 2 "table nobody does not exist" describe "dbname=$PGDATABASE" nobody
expect_run 2 "holds a password" describe "dbname=$PGDATABASE password=hunter2" described

[ "$failed" -eq 0 ] && echo "every fault is a clear message and exit 2"
exit "$failed"
