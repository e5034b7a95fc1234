#!/usr/bin/env bash
# A store's failure is said whole on the demo's status line: a reason that
# runs past the screen's width (here SQLite's, naming a long path) is
# wrapped over the rows below the form, at 80 columns and at 50, never cut.
#
#   demo_long_message.sh LOOKUP_SIM
set -uo pipefail

sim=$1
socket="lookup-demo-message-test-$$"
# shellcheck source=tmux_screen.sh
source "$(dirname "$0")/tmux_screen.sh"
tmux_start

printf 'language,code\nBasque,eus\nBreton,bre\n' >"$work/languages.csv"
"$sim" import "$work/languages.csv" "$work/languages.db" languages --key language:nocase >/dev/null ||
    { fail "the import failed"; exit 1; }
missing="a_folder_that_is_not_there/with_a_database_whose_name_runs_long/past_the_end_of_the_line.db"
cat >"$work/form.scenario" <<EOS
file languages sqlite "$work/languages.db"
field language string 6
field code string 3
key bylanguage language nocase
var n string 6
lookupfield 1 n language - languages bylanguage - "$missing" - -
caption 1 "Language"
focus 1
EOS

for columns in 80 50; do
    s=c$columns
    tmux_ new-session -d -s $s -x $columns -y 24 "env LANG=C.UTF-8 LC_ALL=C.UTF-8 '$sim' demo '$work/form.scenario'; sleep 60"
    wait_for $s "Language"
    tmux_ send-keys -t $s -l "b"
    wait_for $s "The lookup file languages cannot be read: "
    shown=$(screen $s)
    # The lines between the form and the hint line, joined: the whole
    # message, the path's every byte and SQLite's reason after it.
    said=$(sed -n '/The lookup file languages/,$p' <<<"$shown" | sed '$d' | sed 's/^ //' | tr -d '\n ')
    want=$(tr -d ' ' <<<"The lookup file languages cannot be read: cannot open database $work/$missing:")
    [[ $said == "$want"* ]] || fail "at $columns columns the message is not whole: $said"
    [[ $said == *unabletoopendatabasefile ]] || fail "at $columns columns the reason is cut: $said"
    while IFS= read -r line; do
        [ ${#line} -le "$columns" ] || fail "a line wider than $columns columns: $line"
    done <<<"$shown"
    tmux_ send-keys -t $s F10
done
[ "$failures" -eq 0 ] || exit 1
echo "a long store message on the demo's status line: ok"
