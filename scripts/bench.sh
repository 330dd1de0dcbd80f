#!/usr/bin/env bash
# `make bench`: builds the benchmark fixtures in a scratch program directory
# and runs the benchmark programs under Wine; they print their figures.
#   bench.sh BUILD
set -uo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
export TARVEX_BUILD=$build
cleanup() { "$top/scripts/winenv.sh" stop "$build" >/dev/null 2>&1 || true; }
trap cleanup EXIT INT TERM
"$top/scripts/winenv.sh" start "$build" || { echo "could not start the Wine environment"; exit 1; }

status=0
# Account library: the scratch directory is the programs' own directory, and
# so their program-data directory.
run=$build/bench-run/userstore
rm -rf "$run"
mkdir -p "$run"
cp "$build/win/bin/USERSTORE.DLL" "$build"/win/bin/bench/bench_userstore_fixtures.exe \
   "$build"/win/bin/bench/bench_ini_reads.exe "$build"/win/bin/bench/bench_user_store.exe "$run/"
cd "$run"
winrun() { timeout 600 "$top/scripts/wine-run" "$@"; }
winrun bench_userstore_fixtures.exe . || status=1
winrun bench_ini_reads.exe . || status=1
winrun bench_user_store.exe || status=1
cd "$top"
rm -rf "$run"

# SMSC page: Apply into a 1 MB PELDOR.INI of a scratch directory.
run=$build/bench-run/smsc
rm -rf "$run"
mkdir -p "$run"
cp "$build"/win/bin/*.DLL "$build"/win/bin/bench/bench_smsc_apply.exe "$run/"
(cd "$run" && winrun bench_smsc_apply.exe .) || status=1
rm -rf "$run"

# Outbound queue viewer: 100,000 message files, made once and kept in the
# scratch directory (making them takes minutes under Wine).
run=$build/bench-run/monitor
mkdir -p "$run"
cp "$build"/win/bin/*.DLL "$build"/win/bin/bench/bench_queue_viewer.exe "$run/"
(cd "$run" && winrun bench_queue_viewer.exe .) || status=1

# Status page: one refresh against the running stand-in services.
run=$build/bench-run/status
rm -rf "$run"
mkdir -p "$run"
cp "$build"/win/bin/*.DLL "$build"/win/bin/PELDORNT.EXE "$build"/win/bin/MMSCSVC.EXE \
   "$build"/win/bin/bench/bench_status_refresh.exe "$run/"
(cd "$run" && winrun bench_status_refresh.exe) || status=1
rm -rf "$run"
exit $status
