#!/bin/sh
# The import at 10^8 rows beside the stock sqlite3 shell's, on one CSV file:
#
#   bench/import_1e8.sh LOOKUP_SIM CSV_1E7 FOLDER
#
# CSV_1E7 is the 10^7-row file store_bench keeps (STORE_BENCH_KEEP=DIR
# build-bench/bin/store_bench 10000000 leaves DIR/10000000/names.csv); its
# rows ten times over, each copy's codes its own, make FOLDER/names.csv
# (2.5 GB). Then `lookup-sim import` and the shell's `.import` with
# `CREATE INDEX ... COLLATE NOCASE` (journal and sync off), each timed with
# its largest resident memory. Some 6 minutes and 16 GB of disk; run it
# under `flock /tmp/bench.lock`. FOLDER is left as it is, to be removed.
set -eu
sim=$1 source=$2 folder=$3
mkdir -p "$folder"
cd "$folder"
{ head -1 "$source"; for k in 0 1 2 3 4 5 6 7 8 9; do tail -n +2 "$source" | sed "s/,\([0-9]*\)\$/,$k\1/"; done; } >names.csv
rm -f m.db m.db-* plain.db plain.db-*
/usr/bin/time -f "lookup-sim import: %e s, at most %M KiB" \
    "$sim" import names.csv m.db names --key name:nocase --type name:string:64 --type code:string:8 >/dev/null
/usr/bin/time -f "sqlite3 .import + index: %e s, at most %M KiB" sh -c \
    'printf "PRAGMA journal_mode = OFF;\nPRAGMA synchronous = OFF;\nCREATE TABLE names (name TEXT, code TEXT);\n.import --csv --skip 1 names.csv names\nCREATE INDEX names_name ON names (name COLLATE NOCASE);\n" | sqlite3 -batch plain.db >/dev/null'
ls -l m.db plain.db
