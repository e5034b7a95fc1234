# Driving a program in a private tmux server, as a person at a terminal:
# sourced by the demo tests. Before sourcing, set `socket` to a name of the
# test's own (its tmux server) and, if the screen may take longer than ten
# seconds to show something, `wait_seconds`. It sets up `work` (a temporary
# folder, made by tmux_start), `failures`, and removes both the server and
# the folder when the script exits.
#
#   tmux_start           exits 77 (skipped) when tmux cannot run at all;
#                        otherwise makes $work
#   fail TEXT            counts a failed check
#   screen S             the text of session S
#   wait_for S TEXT...   waits until session S shows every TEXT
#   wait_gone S TEXT     waits until session S no longer shows TEXT

: "${wait_seconds:=10}"
work=""
failures=0
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
tmux_cleanup() {
    tmux_ kill-server >/dev/null 2>&1
    [ -z "$work" ] || rm -rf "$work"
}
trap tmux_cleanup EXIT

tmux_start() {
    if ! command -v tmux >/dev/null 2>&1; then
        echo "SKIP: tmux is not installed"
        exit 77
    fi
    if ! tmux_ new-session -d -s probe -x 20 -y 5 "sleep 5" >/dev/null 2>&1; then
        echo "SKIP: tmux cannot start a session here"
        exit 77
    fi
    tmux_ kill-session -t probe
    work=$(mktemp -d)
}

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

screen() { tmux_ capture-pane -p -t "$1"; }

wait_for() {
    local session=$1
    shift
    local deadline=$((SECONDS + wait_seconds)) shown missing
    while :; do
        shown=$(screen "$session")
        missing=""
        for text in "$@"; do
            [[ "$shown" == *"$text"* ]] || missing="$text"
        done
        [ -z "$missing" ] && return 0
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "screen never showed: $missing"
            echo "--- the screen:"
            echo "$shown"
            echo "---"
            return 1
        fi
        sleep 0.1
    done
}

wait_gone() {
    local deadline=$((SECONDS + wait_seconds))
    while [[ "$(screen "$1")" == *"$2"* ]]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "screen still shows: $2"
            screen "$1"
            return 1
        fi
        sleep 0.1
    done
}
