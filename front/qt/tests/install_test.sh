#!/usr/bin/env bash
# The Qt library as an application meets it: installed into a temporary
# prefix, exporting lookupfield::qt alone; its public headers compiled alone
# as C++17 through pkg-config (and the host's C header as C99); the
# public-API tests built against the CMake package and run; and the example
# application (examples/qt-app, a project of its own) built against it and
# run offscreen, typing into its customer field over the million-row table
# (the field completes) and loading a saved order with setText.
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
[ -f "$prefix/lib/liblookupfield-qt.so.5" ] || fail "liblookupfield-qt.so.5 missing"
# Only lookupfield::qt is exported, under its own version; none of the
# lookup library's entry points, none of the runtime's or front ends' insides.
others=$(nm -D --defined-only "$prefix/lib/liblookupfield-qt.so.5" | awk '$2 != "A" {print $3}' | c++filt |
  grep -v '^lookupfield::qt::\|for lookupfield::qt::\|^QtPrivate::.*lookupfield::qt::' || true)
[ -z "$others" ] || fail "liblookupfield-qt exports more than lookupfield::qt: $(head -5 <<<"$others")"
symbols=$(nm -D --defined-only "$prefix/lib/liblookupfield-qt.so.5")
grep -q '@@LOOKUPFIELD_QT_5$' <<<"$symbols" || fail "liblookupfield-qt's symbols are not under LOOKUPFIELD_QT_5"

# The Designer plug-in, where the build made one, installed into the
# prefix's Qt plug-in folder, finding the library it was installed with.
if [ -f "$build/plugins/designer/liblookupfield-qt-designer.so" ]; then
  plugin="$prefix/lib/qt6/plugins/designer/liblookupfield-qt-designer.so"
  [ -f "$plugin" ] || fail "the Designer plug-in is not installed"
  found=$(ldd "$plugin" | awk '$1 == "liblookupfield-qt.so.5" { print $3 }')
  [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$prefix/lib/liblookupfield-qt.so.5")" ] ||
    fail "the Designer plug-in does not find the library installed with it (${found:-none})"
fi

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
cat >"$work/header.cpp" <<'EOS'
#include <lookupfield/qt/LookupField>
#include <lookupfield/qt/lookup_field.h>
int main() {
    const lookupfield::qt::LookupOptions options =
        lookupfield::qt::LookupOptions().setStrict(false).setMissSound(lookupfield::qt::LookupOptions::MissSound::Hand);
    return options.isStrict() ? 1 : 0;
}
EOS
# shellcheck disable=SC2046
${CXX:-c++} -std=c++17 -Wall -Wextra -pedantic -Werror "$work/header.cpp" -o "$work/header" \
  $(pkg-config --cflags --libs lookupfield-qt) || fail "the public header does not compile alone as C++17"
"$work/header"
# A host's C header, with the option bits, as C99.
printf '#include <lookupfield/lookup.h>\nint main(void) { return (LOOKUP_FREE_ENTRY | LOOKUP_OPEN_ON_MISS) == 3u ? 0 : 1; }\n' >"$work/host.c"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror "$work/host.c" -o "$work/host" $(pkg-config --cflags lookupfield) ||
  fail "<lookupfield/lookup.h> does not compile as C99"
"$work/host" || fail "the option bits of <lookupfield/lookup.h> are wrong"

# The public-API tests, built against the package as an application is.
cmake -S "$source/front/qt/tests/installed" -B "$work/api" -DCMAKE_PREFIX_PATH="$prefix" \
  -DEXAMPLES_FOLDER="$source/examples" >/dev/null || fail "the API tests do not configure against the package"
cmake --build "$work/api" >/dev/null || fail "the API tests do not build against the package"
QT_QPA_PLATFORM=offscreen "$work/api/installed_api_tests" >"$work/api.out" 2>&1 ||
  { cat "$work/api.out" >&2; fail "the API tests fail against the package"; }
QT_QPA_PLATFORM=offscreen "$work/api/installed_second_application" >"$work/second.out" 2>&1 ||
  { cat "$work/second.out" >&2; fail "a second application object fails against the package"; }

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
# The table is UTF-8: names in their own scripts are typed and completed.
for typed in "łu:Łukasiewicz, " "şa:Şahin, " "πα:Παπαδόπουλος, " "王:王, "; do
  out=$("$work/app/order-entry" "$customers" "$source/examples" --type "${typed%%:*}" 2>/dev/null)
  case "$out" in
    *"customer=${typed#*:}"*) ;;
    *) fail "typing ${typed%%:*} into the customer field gave: $out" ;;
  esac
done
# A saved order loaded with setText: each field stands on its record, the
# related fields (a label for the city) beside them.
name=$(sed -n 's/^customer=\([^(]*\) (.*/\1/p' <<<"$out" | head -1)
[ -n "$name" ] || fail "no customer name in: $out"
out=$("$work/app/order-entry" "$customers" "$source/examples" --load "$name|germany|Swedish|3" --print 2>/dev/null)
case "$out" in
  "customer=$name ("*", "*") country=germany (DE) language=Swedish quantity=3") ;;
  *) fail "the order loaded shows: $out" ;;
esac
