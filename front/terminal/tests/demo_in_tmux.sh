#!/usr/bin/env bash
# The demo as a person uses it: lookup-sim demo runs in a detached tmux
# session of a fixed size on the example form; keys go in with send-keys and
# each step waits (up to a timeout) for what a person would then see on the
# screen. Then one key sequence is replayed both in the demo and by
# `lookup-sim run`, and the entry's text and selection must agree.
#
#   demo_in_tmux.sh LOOKUP_SIM EXAMPLES_FOLDER
#
# Exits 77 (skipped) only when tmux cannot run at all.
set -uo pipefail

sim=$1
examples=$2
socket="lookup-demo-test-$$"
# shellcheck source=tmux_screen.sh
source "$(dirname "$0")/tmux_screen.sh"
tmux_start

# The demo shows wide characters in a UTF-8 locale and ASCII in any other.
if locale -a 2>/dev/null | grep -qix 'c\.utf-\?8'; then
    locale=C.UTF-8 marker="▶" times="×"
else
    locale=C marker=">" times="x"
fi

# Starts the demo in session $1 on scenario $2; the shell reports its exit.
start_demo() {
    tmux_ new-session -d -s "$1" -x 100 -y 30 \
        "env LANG=$locale LC_ALL=$locale LOOKUP_SIM_DEMO_PROBE=1 '$sim' demo '$2'; echo \"demo exited \$?\"; sleep 60"
}

# The screen with its attributes, as escape sequences.
screen_attributes() { tmux_ capture-pane -p -e -t "$1"; }

keys() { local s=$1; shift; tmux_ send-keys -t "$s" "$@"; }
typed() { tmux_ send-keys -t "$1" -l "$2"; }

# --- a person on the example form -------------------------------------------
s=form
start_demo $s "$examples/form.scenario"
wait_for $s "Country" "[ Countries... ]  Alt+Down" "lookupfield 4.1" "focus 1 | text 1 \"\" | sel 1 1 0"

# A prefix completes the name, the rest selected; the related code follows.
typed $s "ger"
wait_for $s "[Germany " "[DE]" "focus 1 | text 1 \"Germany\" | sel 1 4 7"

# Down steps to the next country of the key.
keys $s Down
wait_for $s "[Ghana " "[GH]" "text 1 \"Ghana\""

# Tab to the button and Shift+Tab back: the entry has the focus again. While
# the button has it, the entry keeps its selection but does not draw it.
keys $s Tab
wait_for $s "focus 2"
country_line=$(screen_attributes $s | grep -m1 "Country")
[[ "$country_line" != *$'\e[7m'* ]] || fail "an entry without focus draws its selection: $country_line"
keys $s BTab
wait_for $s "focus 1 | text 1 \"Ghana\""

# A choice from the pick list is shown wholly selected (reverse video), so
# that the next key starts a new search.
keys $s M-Down
wait_for $s "Choose from countries" "Enter chooses"
typed $s "cu"
wait_for $s "find: cu" "${marker}Cuba "
keys $s Enter
wait_gone $s "Choose from countries"
wait_for $s "[Cuba " "[CU]" "focus 1 | text 1 \"Cuba\" | sel 1 1 4"
country_line=$(screen_attributes $s | grep -m1 "Country")
esc=$'\e'
reversed_cuba="${esc}\\[7m(${esc}\\[[0-9;]*m)*Cuba${esc}\\["
[[ "$country_line" =~ $reversed_cuba ]] || fail "the chosen Cuba is not drawn wholly selected: $country_line"

# Tab to the button, then to the code field: the button goes away.
keys $s Tab
wait_for $s "focus 2"
keys $s Tab
wait_for $s "focus 3 | text 3 \"CU\""
wait_gone $s "Countries..."

# The language field gets its button and the hot key.
keys $s Tab
wait_for $s "focus 4" "[ Languages... ]  Alt+Down"

# Alt+Down opens the pick list; typing jumps; a key nothing begins with
# stays typed, and Backspace takes it back; Enter chooses.
keys $s M-Down
wait_for $s "Choose from languages" "Enter chooses"
typed $s "swx"
wait_for $s 'nothing begins with "swx"'
keys $s BSpace
wait_for $s "find: sw "
typed $s "e"
wait_for $s "find: swe" "${marker}Swedish "
keys $s Enter
wait_gone $s "Choose from languages"
wait_for $s "[Swedish " "focus 4 | text 4 \"Swedish\""

# A character the host's character set lacks is refused, nothing changes.
if [ "$locale" = C.UTF-8 ]; then
    typed $s "ж"
    wait_for $s "Refused: U+0436" "text 4 \"Swedish\""
fi

# A key nothing begins with: the alert, and the list opens on the miss.
keys $s End
typed $s "q"
wait_for $s "Choose from languages" "Alert sound: exclamation"
keys $s Escape
wait_gone $s "Choose from languages"
wait_for $s "focus 4" "Alert sound: exclamation"

# F2 shows the library's state; the button mode is "hide" (1).
keys $s F2
wait_for $s "state positioned=" "buttonMode=1 openOnMiss=1 beepOnMiss=1 missSound=48"

# Away from the language field its button is hidden again.
keys $s Tab
wait_for $s "focus 5"
keys $s Tab
wait_for $s "focus 6"
wait_gone $s "Languages..."

# F10 quits and gives the terminal back.
keys $s F10
wait_for $s "demo exited 0"

# --- keys of several words, as a person types them --------------------------------
# A blank typed at the end stays, drawn, the cursor after it, and the next
# letter goes on from there: in the strict Language field through French to
# French Sign Language without a refused key; in the free Also speaks field
# as typed, never a name's tail written around it.
s=words
start_demo $s "$examples/form.scenario"
wait_for $s "focus 1 | text 1 \"\""
keys $s Tab Tab Tab
wait_for $s "focus 4"
typed $s "french sign language"
wait_for $s "focus 4 | text 4 \"French Sign Language\" | sel 4 21 21"
if screen $s | grep -q "Alert sound"; then fail "a key of French Sign Language was refused"; fi
keys $s Tab Tab
wait_for $s "focus 6"
typed $s "new "
wait_for $s "focus 6 | text 6 \"New\" | sel 6 5 4"
line=$(screen $s | grep -m1 "Also speaks")
prefix=${line%%\[*}
cursor=$(tmux_ display-message -p -t $s '#{cursor_x}')
[ "$cursor" = $((${#prefix} + 1 + 4)) ] || fail "cursor drawn in column $cursor, after the blank is column $((${#prefix} + 5))"
typed $s "york"
wait_for $s "focus 6 | text 6 \"New york\" | sel 6 9 8"
keys $s F10
wait_for $s "demo exited 0"

# A left click where a terminal sends it (X10 mouse encoding, as tmux passes
# it on): 0-based cell (column, row) of the screen.
click_at() {
    local code
    for code in 32 35; do  # press, release
        tmux_ send-keys -t "$1" -l "$(printf '\e[M%b%b%b' "\\x$(printf %x "$code")" \
            "\\x$(printf %x $(($2 + 33)))" "\\x$(printf %x $(($3 + 33)))")"
    done
}

# The screen column of the first text cell of the entry boxes (they all
# start in the same column), and the screen row of the Country entry.
box_column() {
    local line prefix
    line=$(screen "$1" | grep -m1 "^   Code ")
    prefix=${line%%\[*}
    echo $((${#prefix} + 1))
}
country_row() { screen "$1" | grep -n -m1 "Country" | cut -d: -f1 | awk '{ print $1 - 1 }'; }

# --- the same keys in the demo and in `run` ----------------------------------
cp "$examples/form.scenario" "$examples"/*.csv "$examples"/*.db "$work/"
cat >>"$work/form.scenario" <<'KEYS'
type "uni"
press Down Down Up Backspace Backspace
type "eg"
press Left Left Right Backspace
type "q"
click 3
press Tab BackTab
type "t"
press Down
show text 1
show sel 1
KEYS
replayed=$("$sim" run "$work/form.scenario") || fail "lookup-sim run failed on the key sequence"
text_line=$(grep '^text 1 ' <<<"$replayed")
sel_line=$(grep '^sel 1 ' <<<"$replayed")
s=same
start_demo $s "$examples/form.scenario"
wait_for $s "focus 1 | text 1 \"\""
typed $s "uni"
keys $s Down Down Up BSpace BSpace
typed $s "eg"
keys $s Left Left Right BSpace
typed $s "q"
wait_for $s "text 1 \"Qatar\""
click_at $s $(($(box_column $s) + 2)) "$(country_row $s)"
wait_for $s "focus 1 | text 1 \"Qatar\" | sel 1 3 5"
keys $s Tab
wait_for $s "focus 2"
keys $s BTab
wait_for $s "focus 1 | text 1 \"Qatar\""
typed $s "t"
keys $s Down
wait_for $s "focus 1 | $text_line | $sel_line"

# --- a terminal too small, then resized ---------------------------------------
s=small
tmux_ new-session -d -s $s -x 40 -y 10 \
    "env LANG=$locale LC_ALL=$locale '$sim' demo '$examples/form.scenario'; echo \"demo exited \$?\"; sleep 60"
wait_for $s "too small" "The form needs 32${times}20" "(40${times}10)"
# However narrow, the message wraps so that the size needed stays in sight.
tmux_ resize-window -t $s -x 16 -y 6
wait_for $s "32${times}20" "(16${times}6)"
tmux_ resize-window -t $s -x 100 -y 30
wait_for $s "Country" "[ Countries... ]  Alt+Down"
typed $s "fr"
wait_for $s "[France " "[FR]"

# An 80-column terminal keeps the help line's keys, F10 among them.
tmux_ resize-window -t $s -x 80 -y 24
wait_for $s "[France " "Tab next   Shift+Tab back   Alt+Down pick list   F2 library state   F10 quit"

# --- a signal: the terminal is given back ---------------------------------------
shell_pid=$(tmux_ display-message -p -t $s '#{pane_pid}')
demo_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n1)
if [ -n "$demo_pid" ]; then
    kill -TERM "$demo_pid"
    wait_for $s "demo exited 143"
    wait_gone $s "Countries..."
else
    fail "the demo's process was not found"
fi

# --- a refused key that opens the list leaves what was typed, no 0x00 -------------
if [ "$locale" = C.UTF-8 ]; then
    s=nul
    start_demo $s "$examples/form.scenario"
    wait_for $s "focus 1 | text 1 \"\""
    keys $s Tab Tab Tab
    wait_for $s "focus 4"
    typed $s "ÿ"
    wait_for $s "Choose from languages"
    keys $s Escape
    wait_gone $s "Choose from languages"
    wait_for $s "text 4 \"\\xff\"" "[ÿ "
fi

# --- a 0x00 byte in an entry is drawn as a mark, not as text -----------------------
if [ "$locale" = C.UTF-8 ]; then
    cat >"$work/nul.scenario" <<'NUL'
var v string 8
var w string 8
entry 1 w
entry 2 v
caption 2 "Marked"
set v "a\x00b"
focus 1
NUL
    s=nulmark
    start_demo $s "$work/nul.scenario"
    wait_for $s "focus 1" "[a·b "
    marked_line=$(screen_attributes $s | grep -m1 "Marked")
    dimmed=$'\e''\[([0-9]+;)*2(;[0-9]+)*m·'
    [[ "$marked_line" =~ $dimmed ]] || fail "the 0x00 byte is not dimmed: $marked_line"
fi

# --- a pick list of narrow records keeps its footer -------------------------------
cat >"$work/narrow.scenario" <<'NARROW'
file f
field n string 4
key k n
record "ab"
record "cd"
var v string 4
var request long
var response long
lookupfield 1 v n - f k - - - 2
lookupbutton 2 n v f request response 1
hidebutton 1 2 1
focus 1
NARROW
s=narrow
start_demo $s "$work/narrow.scenario"
wait_for $s "Entry 1" "[ Button 2 ]  Alt+Down"
keys $s M-Down
wait_for $s "Choose from f" "type to find" " 2 records "
# F10 in the list quits the demo, as on the form.
keys $s F10
wait_for $s "demo exited 0"

# --- an entry the library hid or disabled is drawn so --------------------------
# (A hidebutton line may name an entry: the library's input is unchecked.)
for mode in 0x86 0x80; do
    cat >"$work/hidden_entry.scenario" <<HIDDEN
var v string 8
var w string 8
var x string 8
entry 1 v
entry 2 w
entry 3 x
set w "secret"
hidebutton 1 2 1
init $mode
focus 3
HIDDEN
    { cat "$work/hidden_entry.scenario"; echo "show control 2"; } >"$work/hidden_entry_shown.scenario"
    expected=$("$sim" run "$work/hidden_entry_shown.scenario")
    s=hidden$mode
    start_demo $s "$work/hidden_entry.scenario"
    wait_for $s "focus 3" "Entry 2"
    if [[ "$expected" == *" hidden "* ]]; then
        [[ "$(screen $s)" != *secret* ]] || fail "a hidden entry shows its text"
    else
        wait_for $s "[secret  ] (disabled)"
    fi
done

# --- a pick list over a file that declares no fields opens empty ------------------
cat >"$work/no_fields.scenario" <<'NOFIELDS'
file bare
var v string 4
var request long
var response long
entry 1 v
lookupbutton 2 - - bare request response 1
focus 2
NOFIELDS
s=bare
start_demo $s "$work/no_fields.scenario"
wait_for $s "focus 2"
keys $s Enter
wait_for $s "Choose from bare" " 0 records "
keys $s Enter Escape
wait_gone $s "Choose from bare"
wait_for $s "focus 1 | text 1 \"\""

# --- a cursor stored past the text stands where the next key acts ------------------
# The host may leave an entry's selection start past its text: a string entry
# is blank-padded, so the cursor stands after that many blanks and the next
# byte follows them.
cat >"$work/past_end.scenario" <<'PAST'
var v string 20
var w string 20
entry 1 v
entry 2 w
focus 1
screen 1 "ab" 6 5
PAST
s=past
start_demo $s "$work/past_end.scenario"
wait_for $s "focus 1 | text 1 \"ab\" | sel 1 6 5"
line=$(screen $s | grep -m1 "Entry 1")
prefix=${line%%\[*}
cursor=$(tmux_ display-message -p -t $s '#{cursor_x}')
[ "$cursor" = $((${#prefix} + 1 + 5)) ] || fail "cursor drawn in column $cursor, the next key acts in column $((${#prefix} + 6))"
typed $s "c"
wait_for $s "focus 1 | text 1 \"ab   c\" | sel 1 7 6"

# --- a form in UTF-8, in a UTF-8 terminal ----------------------------------------
# Typed characters of two bytes are one key each; the text shows as
# characters, a Chinese one in two cells, the cursor where the runtime's byte
# position stands; a click lands on the character under it; the pick list
# finds by what is typed.
if [ "$locale" = C.UTF-8 ]; then
    s=utf8
    start_demo $s "$examples/cities.scenario"
    wait_for $s "focus 1 | text 1 \"\""
    typed $s "łódź"
    wait_for $s "[Łódź " "[PL]" "focus 1 | text 1 \"Łódź\" | sel 1 8 7"
    line=$(screen $s | grep -m1 "City")
    prefix=${line%%\[*}
    cursor=$(tmux_ display-message -p -t $s '#{cursor_x}')
    [ "$cursor" = $((${#prefix} + 1 + 4)) ] || fail "cursor drawn in column $cursor, after Łódź is column $((${#prefix} + 5))"
    # Backspace goes back over the whole ź, which stays selected; Left
    # leaves the cursor before it, after three characters.
    keys $s BSpace
    wait_for $s "text 1 \"Łódź\" | sel 1 6 7"
    keys $s Left
    wait_for $s "sel 1 6 5"
    cursor=$(tmux_ display-message -p -t $s '#{cursor_x}')
    [ "$cursor" = $((${#prefix} + 1 + 3)) ] || fail "cursor before ź drawn in column $cursor, not $((${#prefix} + 4))"
    # Chinese: each character takes two cells; the cursor after 上 stands
    # two cells on, the completed 海 selected after it.
    keys $s End BSpace BSpace BSpace BSpace
    wait_for $s "text 1 \"Łomża\" | sel 1 1 7"
    typed $s "上"
    wait_for $s "[上海 " "[CN]" "text 1 \"上海\" | sel 1 4 6"
    cursor=$(tmux_ display-message -p -t $s '#{cursor_x}')
    [ "$cursor" = $((${#prefix} + 1 + 2)) ] || fail "cursor after 上 drawn in column $cursor, not $((${#prefix} + 3))"
    # A click on the second cell of 上 lands before it (byte 1); on 海's
    # first cell, before 海 (byte 4).
    row=$(screen $s | grep -n -m1 "City" | cut -d: -f1)
    click_at $s $((${#prefix} + 2)) $((row - 1))
    wait_for $s "text 1 \"上海\" | sel 1 1 "
    click_at $s $((${#prefix} + 3)) $((row - 1))
    wait_for $s "text 1 \"上海\" | sel 1 4 "
    # The pick list: typing σ finds Σπάρτη, written in Greek.
    keys $s M-Down
    wait_for $s "Choose from cities" "Enter chooses"
    typed $s "σπ"
    wait_for $s "find: σπ" "${marker}Σπάρτη "
    keys $s Enter
    wait_gone $s "Choose from cities"
    wait_for $s "[Σπάρτη " "[GR]" "text 1 \"Σπάρτη\""
    # The three-byte note takes ł and refuses ó, which does not fit.
    keys $s Tab Tab Tab
    wait_for $s "focus 4"
    typed $s "łó"
    wait_for $s "text 4 \"ł\" | sel 4 3 2" "Refused: U+00F3 ó does not fit (2 bytes, room for 1)"
    keys $s F10
    wait_for $s "demo exited 0"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
