#!/usr/bin/env bash
# Runs every test: the native core tests, the fuzz targets for a bounded time,
# and the Windows tests under Wine + Xvfb. Everything it starts is stopped
# before it exits, and their output goes to files under BUILD/winenv.
#   test.sh BUILD FUZZ_SECONDS [--win-only] [ctest args...]
set -uo pipefail
build=$1; fuzz_seconds=$2; shift 2
win_only=0
if [ "${1:-}" = "--win-only" ]; then win_only=1; shift; fi
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
export TARVEX_BUILD=$build
status=0

cleanup() { "$top/scripts/winenv.sh" stop "$build" >/dev/null 2>&1 || true; }
trap cleanup EXIT INT TERM

if [ $win_only = 0 ]; then
  echo "== native core tests"
  (cd "$build/native" && ctest --output-on-failure -j "$(nproc)" "$@") || status=1

  if [ "$fuzz_seconds" -gt 0 ]; then
    echo "== fuzz targets ($fuzz_seconds s each)"
    mkdir -p "$build/fuzz/runs"
    for f in "$build"/fuzz/tests/fuzz/*_fuzz; do
      [ -x "$f" ] || continue
      name=$(basename "$f")
      corpus=$build/fuzz/runs/$name
      mkdir -p "$corpus"
      seeds=$top/tests/fuzz/corpus/$name
      args=("$corpus"); [ -d "$seeds" ] && args+=("$seeds")
      if "$f" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
          -artifact_prefix="$corpus/" "${args[@]}" >"$corpus.log" 2>&1; then
        echo "fuzz $name: ok ($(grep -c . "$corpus.log" >/dev/null; grep -o 'Done [0-9]* runs' "$corpus.log" | tail -1))"
      else
        echo "fuzz $name: FAILED (see $corpus.log)"; tail -30 "$corpus.log"; status=1
      fi
    done
  fi
fi

echo "== Windows tests under Wine"
"$top/scripts/winenv.sh" start "$build" || { echo "could not start the Wine environment"; exit 1; }
(cd "$build/win" && ctest --output-on-failure -j 2 "$@") || status=1
exit $status
