#!/usr/bin/env bash
# cmake --install of a build puts the workbench, the CPU-usage program and
# the manual page under the prefix. Usage: install-test.sh BUILD_DIRECTORY
set -euo pipefail
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
failed=0
for program in bin/brackmoor bin/zem_cpu; do
  [ -f "$prefix/$program" ] && [ -x "$prefix/$program" ] ||
    { echo "install: $program is not installed as a program" >&2; failed=1; }
done
[ -f "$prefix/share/man/man1/brackmoor.1" ] ||
  { echo "install: share/man/man1/brackmoor.1 is not installed" >&2; failed=1; }
[ "$failed" -eq 0 ] || { (cd "$prefix" && find . -type f) >&2; exit 1; }
echo "install: brackmoor, zem_cpu and brackmoor.1 installed"
