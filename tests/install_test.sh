#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a tiny
# host against it twice: through the CMake package and through pkg-config.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null

cmake -S "$source/tests/tiny_host" -B "$work/cmake-host" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/cmake-host" >/dev/null
"$work/cmake-host/tiny_host"

if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
  # shellcheck disable=SC2046
  ${CXX:-c++} -std=c++20 "$source/tests/tiny_host/tiny_host.cpp" -o "$work/pc-host" \
    $(pkg-config --cflags --libs lookupfield lookupfield-standin)
  "$work/pc-host"
fi

# The installed lookup-sim runs from its own folder.
test -x "$work/prefix/bin/lookup-sim"
"$work/prefix/bin/lookup-sim" run "$source/examples/customers.scenario" >/dev/null
