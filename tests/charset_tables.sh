#!/usr/bin/env bash
# Tables in UTF-8 and in Windows-1252 on a database store: made by
# `lookup-sim import --charset` and by a scenario's records, read by a form
# of their set and refused (with the fix) by a form of the other; CSV files
# in UTF-8, Windows-1252 and Latin-1 imported into both; rows other programs
# write through the database's own client kept in the UTF-8 key order.
#
#   charset_tables.sh LOOKUP_SIM sqlite             (a SQLite database of its own)
#   charset_tables.sh LOOKUP_SIM postgres           (under tests/pg/with-server)
set -uo pipefail
sim=$1
store=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

case $store in
    sqlite)
        location="$work/cities.db"
        sql() { sqlite3 -bail "$location" "$1"; }
        ;;
    postgres)
        if [ -z "${PGHOST:-}" ]; then
            echo "SKIP: runs under tests/pg/with-server"
            exit 77
        fi
        location="dbname=$PGDATABASE"
        sql() { psql -X -q -At -v ON_ERROR_STOP=1 -c "$1"; }
        ;;
    *)
        echo "usage: charset_tables.sh LOOKUP_SIM sqlite|postgres" >&2
        exit 2
        ;;
esac

# expect_run STATUS OUT ERR ARGS...: lookup-sim ARGS exits STATUS, prints
# OUT (exactly, when not "*") and prints ERR on its standard error
# (exactly; "" for nothing), but for the line an import ends with, the rows
# it made.
expect_run() {
    local status=$1 out=$2 err=$3
    shift 3
    "$sim" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    sed -i '/^lookup-sim import: table .* made, [0-9]* rows\{0,1\}$/d' "$work/err"
    if [ "$got" -ne "$status" ] || { [ "$out" != "*" ] && [ "$(cat "$work/out")" != "$out" ]; } ||
        [ "$(cat "$work/err")" != "$err" ]; then
        echo "lookup-sim $*: exit $got (wanted $status)"
        echo "--- out:"; cat "$work/out"; echo "--- wanted:"; printf '%s\n' "$out"
        echo "--- err:"; cat "$work/err"; echo "--- wanted:"; printf '%s\n' "$err"
        failed=1
    fi
}

# expect_sql_refused PATTERN STATEMENT: the database refuses it, saying PATTERN.
expect_sql_refused() {
    if sql "$2" >"$work/sql.out" 2>&1 || ! grep -qF -- "$1" "$work/sql.out"; then
        echo "$2: not refused with \"$1\":"
        cat "$work/sql.out"
        failed=1
    fi
}

mismatch() {  # TABLE MADE-IN FORM-SET: what the open of a table of the other set says
    local where=""
    [ "$store" = postgres ] && where=" on $location"
    echo "table $1$where was made in $2, the form reads $3: run the form in $2 (charset $2, --charset $2)" \
        "or import the table again in $3 (lookup-sim import --charset $3 ... --replace; a table lookup-sim adopt took over: lookup-sim adopt --remove, then lookup-sim adopt --charset $3 ...)"
}

# A UTF-8 CSV of names in several scripts, and the form that looks them up.
cat >"$work/cities.csv" <<'CSV'
name,code
Łomża,LM
Łódź,LD
Lublin,LU
İstanbul,IS
Isparta,IP
Straße,ST
Σπάρτη,SP
Москва,MO
北京,BJ
𐐀bc,DS
CSV

form() {  # CHARSET-LINE TABLE [WIDTH]: the form over the table, no actions
    cat <<EOS
$1
file cities $store "$location" $2
field name string ${3:-12}
field code string 2
key byname name nocase
var city string 12
var citycode string 2
lookupfield 1 city name code cities byname citycode - - -
init 0x20
focus 1
EOS
}

# --- A UTF-8 table made by the import -------------------------------------
expect_run 0 "charset utf-8
file cities $store \"$location\"
field name string 12
field code string 2
key by_name_nocase name nocase" "" import --charset utf-8 "$work/cities.csv" "$location" cities --key name:nocase
# describe gives the same lines, the charset line first.
expect_run 0 "charset utf-8
file cities $store \"$location\"
field name string 12
field code string 2
key by_name_nocase name nocase" "" describe "$location" cities

{
    form "charset utf-8" cities
    cat <<'EOS'
type "łó"
expect text 1 "Łódź"
expect var citycode "LD"
press Backspace
expect text 1 "Łomża"
screen 1 "" 1 0
type "σ"
expect text 1 "Σπάρτη"
screen 1 "" 1 0
type "м"
expect text 1 "Москва"
screen 1 "" 1 0
type "İs"
expect text 1 "İstanbul"
screen 1 "" 1 0
type "北"
expect text 1 "北京"
screen 1 "" 1 0
type "𐐀"
expect text 1 "𐐀bc"
EOS
} >"$work/utf8.scenario"
expect_run 0 "8 passed, 0 failed" "" run "$work/utf8.scenario"
# The same form in Windows-1252 is refused at the table, naming the fix;
# --charset utf-8 for a scenario without a charset line reads it.
sed 's/^charset utf-8$//' "$work/utf8.scenario" >"$work/cp1252.scenario"
expect_run 2 "" "$work/cp1252.scenario:2: $(mismatch cities utf-8 windows-1252)" run "$work/cp1252.scenario"
expect_run 0 "8 passed, 0 failed" "" run --charset utf-8 "$work/cp1252.scenario"

# Rows another program writes get their sort keys by the UTF-8 rule.
sql "INSERT INTO cities (_record, name, code) VALUES (11, 'łask', 'LA')"
sql "UPDATE cities SET name = 'żary' WHERE _record = 9"
{
    form "charset utf-8" cities
    cat <<'EOS'
type "ŁA"
expect text 1 "łask"
expect var citycode "LA"
screen 1 "" 1 0
type "Ż"
expect text 1 "żary"
EOS
} >"$work/written.scenario"
expect_run 0 "3 passed, 0 failed" "" run "$work/written.scenario"
if [ "$store" = sqlite ]; then
    # SQLite's SQL cannot cut a text at whole characters: a longer one is refused.
    expect_sql_refused "table cities, field name: in this UTF-8 table a text longer than the field's 12 bytes cannot be put in key order (rule _lookupfield_order_cities_insert)" \
        "INSERT INTO cities (_record, name, code) VALUES (12, 'Łask Wielkopolski', 'LW')"
else
    # PostgreSQL's cuts it as the runtime does: at 12 bytes ż would split.
    sql "INSERT INTO cities (_record, name, code) VALUES (12, 'Łask Wielkża', 'LW')"
    {
        form "charset utf-8" cities
        cat <<'EOS'
type "łask w"
expect text 1 "Łask Wielk"
EOS
    } >"$work/cut.scenario"
    expect_run 0 "1 passed, 0 failed" "" run "$work/cut.scenario"
fi

if [ "$store" = postgres ]; then
    # A database that does not hold its texts as UTF-8 takes no UTF-8 table.
    sql "CREATE DATABASE bytes_only ENCODING 'SQL_ASCII' TEMPLATE template0" >/dev/null
    "$sim" import --charset utf-8 "$work/cities.csv" "dbname=bytes_only" cities --key name:nocase >"$work/out" 2>"$work/err"
    if [ $? -ne 2 ] || ! grep -qF "a UTF-8 table needs a database whose encoding is UTF8;" "$work/err" ||
        ! grep -qF " is SQL_ASCII" "$work/err"; then
        echo "a UTF-8 import into a SQL_ASCII database is not refused:"
        cat "$work/out" "$work/err"
        failed=1
    fi
fi

# --- A Windows-1252 table, as before ---------------------------------------
printf 'name,code\n\xc3\x81d\xc3\xa1m,AD\nBaker,BA\n' >"$work/people.csv"
expect_run 0 "*" "" import "$work/people.csv" "$location" people --key name:nocase
{
    form "" people 5
    printf 'type "\\xe1"\nexpect text 1 "\\xc1d\\xe1m"\n'
} >"$work/people.scenario"
expect_run 0 "1 passed, 0 failed" "" run "$work/people.scenario"
expect_run 2 "" "$work/people.scenario:2: $(mismatch people windows-1252 utf-8)" run --charset utf-8 "$work/people.scenario"
expect_run 0 "*" "" describe "$location" people
grep -q '^charset' "$work/out" && { echo "describe of a Windows-1252 table prints a charset line"; failed=1; }

# A table made before tables recorded their set is Windows-1252.
sql "DELETE FROM _lookupfield_charsets WHERE table_name = 'people'"
expect_run 0 "1 passed, 0 failed" "" run "$work/people.scenario"
expect_run 2 "" "$work/people.scenario:2: $(mismatch people windows-1252 utf-8)" run --charset utf-8 "$work/people.scenario"

# --- Tables a scenario's records make: in the form's set -------------------
for charset in utf-8 windows-1252; do
    other=$([ $charset = utf-8 ] && echo windows-1252 || echo utf-8)
    {
        form "charset $charset" own
        printf 'record "Zoe" "ZO"\nrecord "Abe" "AB"\ntype "a"\nexpect text 1 "Abe"\n'
    } >"$work/own.scenario"
    expect_run 0 "1 passed, 0 failed" "" run "$work/own.scenario"
    { form "charset $other" own; printf 'type "z"\nexpect text 1 "Zoe"\n'; } >"$work/reader.scenario"
    expect_run 2 "" "$work/reader.scenario:2: $(mismatch own $charset $other)" run "$work/reader.scenario"
    { form "charset $charset" own; printf 'type "z"\nexpect text 1 "Zoe"\n'; } >"$work/reader.scenario"
    expect_run 0 "1 passed, 0 failed" "" run "$work/reader.scenario"
done

# --- CSV files in other encodings ------------------------------------------
# Latin-1 and Windows-1252 bytes: Á, á, and in Windows-1252 Š (0x8A) and €
# (0x80), which Latin-1 has as C1 controls.
printf 'name,code\n\xc1d\xe1m,AD\n\x8aimon,SI\n\x80uro,EU\n' >"$work/bytes.csv"
# Into a UTF-8 table nothing is lost.
expect_run 0 "*" "" import --charset utf-8 --encoding windows-1252 "$work/bytes.csv" "$location" bytes --key name:nocase
{
    form "charset utf-8" bytes 6
    printf 'type "á"\nexpect text 1 "Ádám"\nscreen 1 "" 1 0\ntype "š"\nexpect text 1 "Šimon"\nscreen 1 "" 1 0\ntype "€"\nexpect text 1 "€uro"\n'
} >"$work/bytes.scenario"
expect_run 0 "3 passed, 0 failed" "" run "$work/bytes.scenario"
expect_run 0 "*" "" import --charset utf-8 --encoding latin1 "$work/bytes.csv" "$location" bytes --key name:nocase --replace
{
    form "charset utf-8" bytes 6
    printf 'type "á"\nexpect text 1 "Ádám"\n'
} >"$work/latin1.scenario"
expect_run 0 "1 passed, 0 failed" "" run "$work/latin1.scenario"
# Into a Windows-1252 table each character is its byte.
expect_run 0 "*" "" import --encoding windows-1252 "$work/bytes.csv" "$location" bytes --key name:nocase --replace
{
    form "" bytes 5
    printf 'type "\\x9a"\nexpect text 1 "\\x8aimon"\nscreen 1 "" 1 0\ntype "\\xe1"\nexpect text 1 "\\xc1d\\xe1m"\n'
} >"$work/bytes1252.scenario"
expect_run 0 "2 passed, 0 failed" "" run "$work/bytes1252.scenario"
# A Latin-1 file into a Windows-1252 table: its C1 controls have no byte
# there (lost, and said so), its letters are the same bytes.
"$sim" import --encoding latin1 "$work/bytes.csv" "$location" bytes --key name:nocase --replace >"$work/out" 2>"$work/err"
if [ $? -ne 0 ] || ! grep -qF 'data row 2, column 1 (name): "' "$work/err" || ! grep -qF "is stored as \"?imon\"" "$work/err"; then
    echo "a Latin-1 file's C1 control is not a warned-about ? in a Windows-1252 table:"
    cat "$work/out" "$work/err"
    failed=1
fi
{
    form "" bytes 5
    printf 'type "\xe1"\nexpect text 1 "\xc1d\xe1m"\nscreen 1 "" 1 0\ntype "?"\nexpect text 1 "?imon"\n'
} >"$work/latin1252.scenario"
expect_run 0 "2 passed, 0 failed" "" run "$work/latin1252.scenario"
# Without --encoding the file is UTF-8, which these bytes are not.
expect_run 2 "" "$work/bytes.csv:2: invalid UTF-8 in data row 1, column 1 (name); a CSV file must be UTF-8" \
    import --charset utf-8 "$work/bytes.csv" "$location" bytes --key name:nocase --replace

# --- Widths are bytes; a cut keeps whole characters ------------------------
printf 'name,code\nŁódź Wielka,LW\nŁask,LA\n' >"$work/long.csv"
expect_run 0 "charset utf-8
file long $store \"$location\"
field name string 14
field code string 2
key by_name_nocase name nocase" "" import --charset utf-8 "$work/long.csv" "$location" long --key name:nocase
expect_run 0 "*" "$work/long.csv:2: warning: data row 1, column 1 (name): \"Łódź Wielka\" is stored as \"Łód\" (cut to the field's 6 bytes)" \
    import --charset utf-8 --type name:string:6 --lossy "$work/long.csv" "$location" long --key name:nocase --replace
{
    form "charset utf-8" long 6
    printf 'type "łó"\nexpect text 1 "Łód"\n'
} >"$work/long.scenario"
expect_run 0 "1 passed, 0 failed" "" run "$work/long.scenario"

[ "$failed" -eq 0 ] && echo "UTF-8 and Windows-1252 tables on $store: all as expected"
exit "$failed"
