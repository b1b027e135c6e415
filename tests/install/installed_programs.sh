#!/usr/bin/env bash
# Installs the whole build into a fresh prefix and checks that every installed program finds each
# library it links against there (no library left behind in the build tree): the commands in bin
# and the programs they start from libexec, whose run path climbs one folder further.
# usage: installed_programs.sh <build dir>
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
status=0
found=0
for program in "$prefix"/bin/* "$prefix"/libexec/sonavra/*; do
  [ -f "$program" ] || continue
  found=1
  # Only the prefix and the system's own folders: the build tree is not on the loader's path here.
  missing="$(env -u LD_LIBRARY_PATH ldd "$program" | grep 'not found' || true)"
  if [ -n "$missing" ]; then
    echo "$(basename "$program") cannot load:" >&2
    echo "$missing" >&2
    status=1
  fi
done
[ "$found" = 1 ] || { echo "nothing installed in $prefix/bin" >&2; exit 1; }
[ -x "$prefix/libexec/sonavra/sonavra-ios-program" ] || { echo "sonavra-ios-program is not installed in libexec/sonavra" >&2; exit 1; }
exit "$status"
