#!/usr/bin/env bash
# The library builds with a C++ compiler alone: a build of it by itself
# (LOOKUP_LIBRARY_ONLY) looks for no package, makes liblookup.so with the
# five entry points and installs it with its three headers.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "library alone: $*" >&2; exit 1; }

cmake -S "$source" -B "$work/build" -DLOOKUP_LIBRARY_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log" ||
  { cat "$work/configure.log"; fail "configure failed"; }
# No package was looked for: their results would sit in the cache.
if grep -Eiq '^(PKG_CONFIG|SQLITE|PostgreSQL|CURSES|GTest|Qt6|benchmark)' "$work/build/CMakeCache.txt"; then
  fail "the library's build looked for a package: $(grep -Ei '^(PKG_CONFIG|SQLITE|PostgreSQL|CURSES|GTest|Qt6|benchmark)' "$work/build/CMakeCache.txt" | head -3)"
fi
cmake --build "$work/build" -j 2 >"$work/build.log" || { cat "$work/build.log"; fail "build failed"; }
library="$work/build/lib/liblookup.so"
[ -f "$library" ] || fail "no liblookup.so"
nm -D --defined-only "$library" | grep -q 'LOOKUPFIELD@FPURUPUBFBKPUOSBOULOS' || fail "LOOKUPFIELD is not exported"
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
(cd "$work/prefix/include/lookupfield" && find . -name '*.h' | sort) >"$work/headers"
printf '%s\n' ./exports/lookup.h ./host/host_codes.h ./host/host_runtime.h ./lookup.h | cmp -s - "$work/headers" ||
  fail "installed headers: $(tr '\n' ' ' <"$work/headers")"
