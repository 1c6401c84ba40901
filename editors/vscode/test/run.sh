#!/bin/sh
# Runs one suite of the staged extension (OUT/test/NAME.test.js) with node's test runner, or
# skips it (exit 77) with the reason when a program it needs is not installed.
out=$1 name=$2
shift 2
for program in node "$@"; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "skipped: $program is not installed"
    exit 77
  fi
done
if [ ! -d "$out/node_modules" ]; then
  echo "skipped: the extension's npm packages are not installed in $out"
  exit 77
fi
cd "$out" && exec node --test --test-reporter=tap "test/$name.test.js"
