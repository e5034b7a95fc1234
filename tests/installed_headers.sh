#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks its public headers:
# none includes a database's own headers (sqlite3.h, libpq-fe.h), and each
# C++ header compiles on its own as C++17 and as C++20 (the C header also as
# C99), so that applications on either standard can include them.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "installed headers: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
include="$work/prefix/include/lookupfield"
mapfile -t headers < <(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort)
[ ${#headers[@]} -gt 0 ] || fail "no headers installed"
for header in "${headers[@]}"; do
  if grep -Eq '#include *[<"](sqlite3|libpq-fe)\.h' "$include/$header"; then
    fail "$header includes a database's own header"
  fi
  # The Qt library's headers need Qt's own include folders.
  flags=()
  case $header in
    qt/*)
      if ! qt=$(pkg-config --cflags Qt6Widgets 2>/dev/null); then
        echo "skipped without Qt's pkg-config file: $header"
        continue
      fi
      read -ra flags <<<"$qt -fPIC" ;;
  esac
  for std in c++17 c++20; do
    echo "#include \"$header\"" |
      ${CXX:-c++} -std=$std -Wall -Wextra -Werror -fsyntax-only -x c++ -I"$include" -I"$include/.." "${flags[@]}" - ||
      fail "$header does not compile as ${std^^}"
  done
done
for header in exports/lookup.h lookupfield/lookup.h; do
  echo "#include <$header>" | ${CC:-cc} -std=c99 -Wall -Wextra -pedantic -Werror -fsyntax-only -x c -I"$include" -I"$include/.." - ||
    fail "$header does not compile as C99"
done
echo "${#headers[@]} headers"
