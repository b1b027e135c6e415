#!/usr/bin/env bash
# Installs the keyboard program's folder into fresh prefixes and checks that the IBus component
# installed there starts the program installed beside it, whatever prefix the build was configured
# with. usage: installed_component.sh <build dir of the keyboard program>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

check() {
  local prefix="$1" component exec
  shift
  env "$@" cmake -DCMAKE_INSTALL_PREFIX="$prefix" -P "$build/cmake_install.cmake" > "$work/log" 2>&1 \
    || { cat "$work/log" >&2; exit 1; }
  local root="${DESTDIR:-}"
  for arg in "$@"; do case "$arg" in DESTDIR=*) root="${arg#DESTDIR=}" ;; esac; done
  component="$root$prefix/share/ibus/component/vadezav-evidiroz.xml"
  [ -f "$component" ] || { echo "no component at $component" >&2; exit 1; }
  exec="$(sed -n 's:.*<exec>\(.*\)</exec>.*:\1:p' "$component")"
  if [ "$exec" != "$prefix/bin/vadezav-evidiroz --ibus" ]; then
    echo "the component under $prefix starts '$exec'" >&2
    exit 1
  fi
  [ -x "$root$prefix/bin/vadezav-evidiroz" ] || { echo "no program at $root$prefix/bin" >&2; exit 1; }
}

# A prefix of its own, as the README's recipe uses, and a staged install for packaging.
check "$work/prefix"
check "/opt/sonavra" "DESTDIR=$work/stage"
echo "ok"
