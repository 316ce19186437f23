#!/usr/bin/env bash
# scripts/run in a home without bin/zem_cpu: it installs the CPU-usage
# program and says so once before the workbench starts and once after it
# has ended, with the workbench's own status; a second run installs
# nothing, says nothing and ends with the workbench's status. The build is
# left out: CMake is a stub here, and so are the built programs.
# Usage: run-install-line-test.sh SOURCE_DIRECTORY
set -euo pipefail
source_dir="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build/release" "$tree/stubs" "$tree/home"
cp "$source_dir/scripts/run" "$source_dir/scripts/setup" "$tree/scripts/"
: > "$tree/build/release/build.ninja"
printf '#!/bin/sh\nexit 0\n' > "$tree/stubs/cmake"
printf '#!/bin/sh\necho "workbench ran: $*"\nexit 3\n' > "$tree/build/release/brackmoor"
printf '#!/bin/sh\necho 1.0\n' > "$tree/build/release/zem_cpu"
chmod 755 "$tree/stubs/cmake" "$tree/build/release/brackmoor" "$tree/build/release/zem_cpu"

failed=0
check() { echo "run-install-line: $1" >&2; failed=1; }
run() {
  local status=0
  HOME="$tree/home" PATH="$tree/stubs:$PATH" BRACKMOOR_SKIP_PACKAGES=1 \
    "$tree/scripts/run" -v >"$tree/out" 2>&1 </dev/null || status=$?
  echo "$status"
}

line="run: installed the CPU-usage program as $tree/home/bin/zem_cpu"
status="$(run)"
[ "$status" -eq 3 ] || check "first run: status $status, not the workbench's 3"
expected="$(printf '%s\n%s\n%s' "$line" "workbench ran: -v" "$line")"
[ "$(cat "$tree/out")" = "$expected" ] || check "first run printed:
$(cat "$tree/out")"
cmp -s "$tree/build/release/zem_cpu" "$tree/home/bin/zem_cpu" || check "zem_cpu not installed"

status="$(run)"
[ "$status" -eq 3 ] || check "second run: status $status, not the workbench's 3"
[ "$(cat "$tree/out")" = "workbench ran: -v" ] || check "second run printed:
$(cat "$tree/out")"

[ "$failed" -eq 0 ] || exit 1
echo "run-install-line: the line before and after the workbench, once"
