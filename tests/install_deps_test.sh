#!/usr/bin/env bash
# scripts/install-deps against stand-ins for dpkg-query, apt-get, sudo and
# id: what it installs, through what, and what it says, as root, as a user
# with sudo, and as a user without; silent when nothing is missing.
#
#   install_deps_test.sh SOURCE_DIR
set -uo pipefail
script="$1/scripts/install-deps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/bin"
# dpkg-query -W -f=... PKG...: "PKG ii" for each package listed in $work/installed.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
shift 2
for p in "$@"; do grep -qx "$p" "$STUB/installed" && echo "$p ii"; done
exit 0
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $* as=${AS:-root}" >>"$STUB/calls"
EOF
cat >"$work/bin/sudo" <<'EOF'
#!/usr/bin/env bash
[ "$1" = -n ] && { [ "${SUDO_ALLOWED:-1}" = 1 ]; exit; }
AS=sudo "$@"
EOF
cat >"$work/bin/id" <<'EOF'
#!/usr/bin/env bash
echo "${UID_AS:-0}"
EOF
chmod +x "$work/bin"/*
# Only these on PATH, so that no real sudo or apt-get can be reached.
for tool in bash env grep sed; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
export STUB="$work"

# Runs the script with the stand-ins first on PATH (sudo only when asked);
# leaves its output in $out, its status in $status, apt-get's calls in $calls.
run() {
    local path="$work/bin"
    rm -f "$work/calls"; touch "$work/calls"
    if [ "${NO_SUDO:-0}" = 1 ]; then
        mkdir -p "$work/nosudo"; cp -P "$work/bin"/* "$work/nosudo/"; rm "$work/nosudo/sudo"
        path="$work/nosudo"
    fi
    out=$(PATH="$path" "$script" "$@" </dev/null 2>&1)
    status=$?
    calls=$(cat "$work/calls")
}

# Everything installed: no word, no apt-get.
"$script" --list ci >"$work/installed"
run test
[ $status -eq 0 ] && [ -z "$out" ] && [ -z "$calls" ] || fail "nothing missing: status $status, said '$out', ran '$calls'"

# The build's packages are in every job; the test's are not in the build's.
# (Each list is read whole first: grep -q stops reading at its match.)
listed() { local list; list=$("$script" --list "$1"); grep -qx "$2" <<<"$list"; }
build=$("$script" --list build)
for job in run gui test asan bench fuzz ci; do
    for p in $build; do
        listed "$job" "$p" || fail "job $job lacks the build's $p"
    done
done
listed build tmux && fail "the build asks for tmux"
listed test libcli11-dev || fail "test lacks libcli11-dev"
listed test pgbouncer || fail "test lacks pgbouncer"
listed ci libbenchmark-dev || fail "ci lacks libbenchmark-dev"

# As root: apt-get itself, only what is missing, each named with its reason.
"$script" --list ci | grep -vx -e tmux -e libcli11-dev >"$work/installed"
run test
[ $status -eq 0 ] || fail "as root: status $status"
grep -q "^apt-get install -y -q libcli11-dev tmux as=root$" <<<"$calls" || fail "as root: ran '$calls'"
grep -q "^apt-get update" <<<"$calls" || fail "as root: no apt-get update"
grep -q "tmux .*terminal multiplexer" <<<"$out" || fail "as root: tmux not named with its reason: '$out'"
# The build alone does not ask for tmux.
run build
grep -q "install -y -q libcli11-dev as=root$" <<<"$calls" || fail "build as root: ran '$calls'"

# As a user with sudo: through sudo.
UID_AS=1000 run test
grep -q "^apt-get install -y -q libcli11-dev tmux as=sudo$" <<<"$calls" || fail "with sudo: ran '$calls'"

# As a user whose sudo asks a password, with no terminal; and with no sudo at
# all: nothing run, one message naming the packages, a failure.
for case in password nosudo; do
    if [ $case = password ]; then UID_AS=1000 SUDO_ALLOWED=0 run test
    else UID_AS=1000 NO_SUDO=1 run test; fi
    [ $status -ne 0 ] || fail "$case: status 0"
    [ -z "$calls" ] || fail "$case: ran '$calls'"
    grep -q "apt-get install libcli11-dev tmux" <<<"$out" || fail "$case: said '$out'"
done

# --check names what is missing and installs nothing.
run --check test
[ $status -eq 1 ] && [ -z "$calls" ] && grep -q "libcli11-dev tmux" <<<"$out" || fail "--check: status $status, said '$out', ran '$calls'"

# An unknown job is refused.
run tset
[ $status -eq 2 ] && grep -q "unknown job" <<<"$out" || fail "unknown job: status $status, said '$out'"

# CI installs from the same list.
grep -q "scripts/install-deps ci" "$1/.ci/run" || fail ".ci/run does not call scripts/install-deps ci"

# The table in docs/building.md of what the jobs need names every package of the list.
for p in $("$script" --list ci); do
    grep -q "^| .*\`$p\`" "$1/docs/building.md" || fail "the table of packages in docs/building.md lacks $p"
done

[ $failures -eq 0 ] && echo "install-deps: all cases passed"
exit $((failures > 0))
