#!/usr/bin/env bash
# The Qt library as an application meets it: installed into a temporary
# prefix, its public header compiled alone as C++17 through pkg-config, and
# the example application (examples/qt-app, a project of its own) built
# against the CMake package and run offscreen, typing into its customer
# field over the million-row table: the field completes.
#
#   install_test.sh BUILD_FOLDER SOURCE_FOLDER CUSTOMERS_DB
set -euo pipefail
build=$1
source=$2
customers=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "Qt install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -f "$prefix/lib/liblookupfield-qt.so.4.1" ] || fail "liblookupfield-qt.so.4.1 missing"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
printf '#include "front/qt/lookup_field.h"\nint main() { return sizeof(lookupfield::qt::LookupOptions) > 0 ? 0 : 1; }\n' >"$work/header.cpp"
# shellcheck disable=SC2046
${CXX:-c++} -std=c++17 -Wall -Wextra -pedantic -Werror "$work/header.cpp" -o "$work/header" \
  $(pkg-config --cflags --libs lookupfield-qt) || fail "the public header does not compile alone as C++17"
"$work/header"

cmake -S "$source/examples/qt-app" -B "$work/app" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/app" >/dev/null
# Help and version without a display, and without the toolkit started.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/app/order-entry" --help) ||
  fail "order-entry --help failed without a display"
grep -q '^Usage: order-entry ' <<<"$help" || fail "order-entry --help has no usage line: $help"
grep -q -- '--screenshot OUT.png' <<<"$help" || fail "order-entry --help lacks --screenshot"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/app/order-entry" --version) ||
  fail "order-entry --version failed without a display"
[ "$version" = "order-entry (lookupfield 4.1)" ] || fail "order-entry --version says: $version"

export QT_QPA_PLATFORM=offscreen
out=$("$work/app/order-entry" "$customers" "$source/examples" --type "mül" 2>/dev/null)
case "$out" in
  *"customer=Müller, "*) ;;
  *) fail "typing mül into the customer field gave: $out" ;;
esac
grep -q '^selected=ler, ' <<<"$out" || fail "the completed tail is not selected: $out"
