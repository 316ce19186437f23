#!/usr/bin/env bash
# The manual page renders without a single warning of groff (all warnings
# on), as man shows it. Usage: manual-page-test.sh PAGE
set -euo pipefail
warnings="$(groff -t -ww -man -z "$1" 2>&1)"
if [ -n "$warnings" ]; then
  echo "$warnings" >&2
  exit 1
fi
echo "manual page: no warning"
