#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs two tiny
# hosts against it (one in C++, one in C), through the CMake package and
# through pkg-config; and checks the installed shared objects' names and
# the package files a host reads.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# Versioned shared objects: the SONAME carries the major version, with the
# usual links beside the file.
for lib in liblookup libstandin-runtime; do
  [ -f "$prefix/lib/$lib.so.4.1" ] || fail "$lib.so.4.1 missing"
  [ "$(readlink "$prefix/lib/$lib.so.4")" = "$lib.so.4.1" ] || fail "$lib.so.4 is no link to $lib.so.4.1"
  [ "$(readlink "$prefix/lib/$lib.so")" = "$lib.so.4" ] || fail "$lib.so is no link to $lib.so.4"
  soname=$(objdump -p "$prefix/lib/$lib.so.4.1" | awk '$1 == "SONAME" { print $2 }')
  [ "$soname" = "$lib.so.4" ] || fail "$lib has SONAME '$soname'"
done

# The exported targets name their include folder once each.
targets="$prefix/lib/cmake/lookupfield/lookupfieldTargets.cmake"
grep 'INTERFACE_INCLUDE_DIRECTORIES' "$targets" | grep -q 'lookupfield;' && fail "include folder listed twice: $targets"

cmake -S "$source/tests/tiny_host" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-host" >/dev/null
"$work/cmake-host/tiny_host"
"$work/cmake-host/tiny_host_c"

if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
  # The rpath is the plain library folder, not one spelt through the pkg-config folder.
  libs=$(pkg-config --libs lookupfield)
  case " $libs " in
    *" -Wl,-rpath,$prefix/lib "*) ;;
    *) fail "pkg-config --libs lookupfield gives '$libs'" ;;
  esac
  # shellcheck disable=SC2046
  ${CXX:-c++} -std=c++20 "$source/tests/tiny_host/tiny_host.cpp" -o "$work/pc-host" \
    $(pkg-config --cflags --libs lookupfield lookupfield-standin)
  "$work/pc-host"
  # shellcheck disable=SC2046
  ${CC:-cc} -std=c99 -Wall -Wextra -pedantic -Werror "$source/tests/tiny_host/tiny_host_c.c" -o "$work/pc-host-c" \
    $(pkg-config --cflags --libs lookupfield)
  "$work/pc-host-c"
  # The C host's calls bind to the versioned entry point names.
  nm "$work/pc-host-c" | grep -q 'U LookupVersion@F$' || fail "the C host does not bind LookupVersion@F"
fi

# The installed lookup-sim runs from its own folder.
test -x "$prefix/bin/lookup-sim"
"$prefix/bin/lookup-sim" run "$source/examples/customers.scenario" >/dev/null

# The manual pages, made from the programs' own help where the build found
# help2man, each command of lookup-sim in a section of its own; and the
# bash completion where bash-completion looks for it.
if grep -q '^LOOKUP_HELP2MAN:FILEPATH=/' "$build/CMakeCache.txt"; then
  for program in lookup-sim lookup-gui; do
    [ -x "$build/bin/$program" ] || continue
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || fail "$program.1 missing from share/man/man1"
    upper=$(tr a-z A-Z <<<"$program")
    grep -q "^\.TH $upper \"1\" .*\"$program 4.1\"" "$page" || fail "$program.1 has no title line for $program 4.1"
    grep -q '^\.SH SYNOPSIS' "$page" || fail "$program.1 has no synopsis"
  done
  for command in run demo import describe; do
    grep -q "^\.SS \"lookup-sim $command\"" "$prefix/share/man/man1/lookup-sim.1" ||
      fail "lookup-sim.1 has no section for $command"
  done
fi
completion="$prefix/share/bash-completion/completions/lookup-sim"
[ -f "$completion" ] || fail "the bash completion is not in share/bash-completion/completions"
bash -c "source '$completion' && complete -p lookup-sim" >/dev/null || fail "the bash completion does not load"
