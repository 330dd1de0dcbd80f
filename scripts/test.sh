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
passed=0; failed=0
log=$build/test-logs; mkdir -p "$log"

# ctest_in DIR NAME ARGS...: runs ctest, keeps the totals for the closing line.
ctest_in() {
  local dir=$1 name=$2; shift 2
  (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$log/$name.log"
  local rc=${PIPESTATUS[0]}
  local line; line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log/$name.log" | tail -1)
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + t - f)); failed=$((failed + f))
  elif [ "$rc" != 0 ]; then
    failed=$((failed + 1))
  fi
  return "$rc"
}

cleanup() { "$top/scripts/winenv.sh" stop "$build" >/dev/null 2>&1 || true; }
trap cleanup EXIT INT TERM

if [ $win_only = 0 ]; then
  echo "== layers"
  if "$top/scripts/check_layers.sh" "$top"; then passed=$((passed + 1)); else status=1; failed=$((failed + 1)); fi

  echo "== native core tests"
  ctest_in "$build/native" native -j "$(nproc)" "$@" || status=1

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
        echo "fuzz $name: ok ($(grep -o 'Done [0-9]* runs' "$corpus.log" | tail -1))"; passed=$((passed + 1))
      else
        echo "fuzz $name: FAILED (see $corpus.log)"; tail -30 "$corpus.log"; status=1; failed=$((failed + 1))
      fi
    done
  fi
fi

echo "== Windows tests under Wine"
if "$top/scripts/winenv.sh" start "$build"; then
  ctest_in "$build/win" win -j 2 "$@" || status=1
else
  echo "could not start the Wine environment"; status=1; failed=$((failed + 1))
fi
echo
echo "$passed passed, $failed failed"
exit $status
