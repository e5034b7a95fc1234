#!/usr/bin/env bash
# The demo over a PostgreSQL table whose server goes away and comes back, on
# the throwaway server of with-server, driven through tmux: while the
# server is down a step says on the status line that the lookup file cannot
# be read, with the store's reason and never a password; once the server is
# back, the next step reads again and the status line says no more.
#
#   demo_store_failure.sh LOOKUP_SIM   (under tests/pg/with-server)
set -uo pipefail

sim=$1
if [ -z "${PGHOST:-}" ] || [ -z "${LOOKUP_PG_CTL:-}" ]; then
    echo "SKIP: runs under tests/pg/with-server"
    exit 77
fi
socket="lookup-demo-pg-test-$$"
# A server stopped or started under the demo can take a while to answer.
wait_seconds=20
# shellcheck source=tmux_screen.sh
source "$(dirname "$0")/tmux_screen.sh"
tmux_start

printf 'name,town\nAdams,Derby\nBaker,Bath\nCooper,Leeds\n' >"$work/people.csv"
if ! "$sim" import "$work/people.csv" "dbname=$PGDATABASE" people --key name:nocase >"$work/import.out" 2>&1; then
    fail "the import failed:"
    cat "$work/import.out"
    exit 1
fi
cat >"$work/people.scenario" <<EOS
file people postgres "dbname=$PGDATABASE"
field name string 6
field town string 5
key byname name nocase
var n string 6
var t string 5
var request long
var response long
lookupfield 1 n name town people byname t - - 2
lookupbutton 2 name n people request response 1
entry 3 t
caption 1 "Person"
caption 2 "People..."
caption 3 "Town"
hidebutton 1 2 1
init 0x04
focus 1
EOS

s=pg
tmux_ new-session -d -s $s -x 100 -y 24 \
    "env LANG=C.UTF-8 LC_ALL=C.UTF-8 PGHOST='$PGHOST' PGPORT='${PGPORT:-}' PGUSER='${PGUSER:-}' LOOKUP_SIM_DEMO_PROBE=1 '$sim' demo '$work/people.scenario'; echo \"demo exited \$?\"; sleep 60"
wait_for $s "Person" "focus 1 | text 1 \"\""
tmux_ send-keys -t $s -l "b"
wait_for $s "[Baker" "[Bath" "text 1 \"Baker\""

"$LOOKUP_PG_CTL" stop >/dev/null 2>&1 || fail "the server did not stop"
tmux_ send-keys -t $s Down
wait_for $s "The lookup file people cannot be read: " "text 1 \"\""
shown=$(screen $s)
[[ "$shown" != *password* ]] || fail "the status line shows a password: $shown"
echo "while the server is down: $(grep -m1 "cannot be read" <<<"$shown")"

# The pick list over the file says it cannot be read, not that it is empty,
# and that its count is unknown, not 0.
tmux_ send-keys -t $s M-Down
wait_for $s "Choose from people" "(the file cannot be read)" "record count unknown" \
    "The lookup file people cannot be read: "
[[ "$(screen $s)" != *"0 records"* ]] || fail "the list of a file that cannot be read counts 0 records"
tmux_ send-keys -t $s Escape
wait_for $s "focus 1 | text 1"

"$LOOKUP_PG_CTL" start >/dev/null 2>&1 || fail "the server did not start again"
tmux_ send-keys -t $s Down
wait_gone $s "cannot be read"
wait_for $s "text 1 \"Adams\""

tmux_ send-keys -t $s F10
wait_for $s "demo exited 0"
[ "$failures" -eq 0 ] || exit 1
echo "demo over a failing store: ok"
