#!/usr/bin/env bash
# No message of any program shows a password or a URI's user-info, whatever
# the text holding it was taken for (a file's path, a host list, a scenario's
# word, a store's name): each mistyped or well-typed connection string below
# goes to every command that takes a database, and nothing any of them
# prints holds the secret.
#
#   no_secrets_test.sh LOOKUP_SIM [LOOKUP_GUI]
set -uo pipefail
sim=$1
gui=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
printf 'name\nAlpha\nBeta\n' >cust.csv
# No server answers here: the connection strings fail to connect, quickly.
export PGCONNECT_TIMEOUT=2
forms=(
    'postgresq://u:hunter2@localhost/shop'
    'POSTGRESQL://u:hunter2@localhost/shop'
    'postgresql:/u:hunter2@localhost/shop'
    'pgsql://u:hunter2@localhost/shop'
    'postgresql://u:hunter2@localhost/shop'
    'postgres://u:hunter2@127.0.0.1:1/shop'
    'host=localhost,dbname=shop,password=hunter2'
    'host=127.0.0.1 port=1 dbname=shop password=hunter2'
    "host=127.0.0.1 port=1 password = 'hunter2'"
    'u:hunter2@localhost/shop'
    'postgresql://u%3Ahunter2@localhost/shop'
    'host=localhost user=u:hunter2 dbname=shop'
    'host=localhost dbname=shop passwd=hunter2'
    'password:hunter2 host=localhost'
)
failed=0
check() {  # what it was, the file holding all it printed
    if grep -q 'hunter2' "$2"; then
        echo "shows the password: $1" >&2
        sed 's/^/    /' "$2" >&2
        failed=1
    fi
}
quoted() { printf '"%s"' "${1//\"/\\\"}"; }
for db in "${forms[@]}"; do
    for target in "$db" "postgres:$db" "sqlite:$db"; do
        timeout 20 "$sim" import cust.csv "$target" cust --key name >out 2>&1 </dev/null
        check "import $target" out
        timeout 20 "$sim" import cust.csv "$target" cust --key name --replace >out 2>&1 </dev/null
        check "import --replace $target" out
        timeout 20 "$sim" describe "$target" cust >out 2>&1 </dev/null
        check "describe $target" out
        timeout 20 "$sim" adopt "$target" cust --key name >out 2>&1 </dev/null
        check "adopt $target" out
        timeout 20 "$sim" adopt "$target" cust --remove >out 2>&1 </dev/null
        check "adopt --remove $target" out
    done
    for store in "$db" "postgres=$db" "sqlite=$db"; do
        printf 'file cust\nfield name string 8\nkey byName name nocase\nrecord "Alpha"\n' >plain.scenario
        timeout 20 "$sim" run --store "$store" plain.scenario >out 2>&1 </dev/null
        check "run --store $store" out
    done
    for kind in sqlite postgres; do
        printf 'file cust %s %s cust\nfield name string 8\nkey byName name nocase\n' "$kind" "$(quoted "$db")" \
            >declared.scenario
        timeout 20 "$sim" run declared.scenario >out 2>&1 </dev/null
        check "run: file cust $kind $db" out
        timeout 20 "$sim" demo declared.scenario >out 2>&1 </dev/null
        check "demo: file cust $kind $db" out
        if [ -n "$gui" ] && [ -x "$gui" ]; then
            QT_QPA_PLATFORM=offscreen timeout 20 "$gui" --screenshot shot.png declared.scenario >out 2>&1 </dev/null
            check "lookup-gui: file cust $kind $db" out
        fi
        # Unquoted, as the word a scenario's parser complains about.
        printf 'file cust %s %s cust\n' "$kind" "$db" >unquoted.scenario
        timeout 20 "$sim" run unquoted.scenario >out 2>&1 </dev/null
        check "run: unquoted $kind $db" out
    done
done
[ "$failed" -eq 0 ] && echo "no_secrets: ${#forms[@]} connection strings through every command, no password shown"
exit "$failed"
