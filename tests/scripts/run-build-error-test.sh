#!/usr/bin/env bash
# scripts/run on a copy of the tree that does not compile: the configure
# output and the compiler's message reach the terminal, the script fails,
# and neither the workbench nor anything in HOME is started or installed.
# Usage: run-build-error-test.sh SOURCE_DIRECTORY
set -euo pipefail
source_dir="$1"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
# A file of the first library, which a build of one job compiles first.
echo 'this is not C++;' >> "$copy/src/runtime/argument-list.cpp"
mkdir "$copy/home"
status=0
HOME="$copy/home" BRACKMOOR_SKIP_PACKAGES=1 CMAKE_BUILD_PARALLEL_LEVEL=1 \
  "$copy/scripts/run" -v >"$copy/out" 2>"$copy/err" </dev/null || status=$?
failed=0
check() { echo "run-build-error: $1" >&2; failed=1; }
[ "$status" -ne 0 ] || check "scripts/run ended with status 0"
grep -q 'Build files have been written' "$copy/err" || check "no configure output"
grep -q 'argument-list.cpp.*error' "$copy/err" || check "no compiler message"
[ ! -s "$copy/out" ] || check "the workbench was started"
[ -z "$(ls -A "$copy/home")" ] || check "something was installed in HOME"
if [ "$failed" -ne 0 ]; then
  echo "--- standard error of scripts/run (status $status):" >&2
  cat "$copy/err" >&2
  exit 1
fi
echo "run-build-error: status $status, compiler message shown"
