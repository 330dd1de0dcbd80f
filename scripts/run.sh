#!/usr/bin/env bash
# `make run`: starts the configuration program under Wine on a demo data
# directory (C:\ProgramData\TarvexSMS of its own Wine prefix). Without a
# DISPLAY an Xvfb is started and a screenshot is written when the program has
# shown its first window.
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
export TARVEX_BUILD=$build TARVEX_WINENV=runenv
state=$build/runenv
if [ -n "${DISPLAY:-}" ]; then export USE_DISPLAY=1; fi
"$top/scripts/winenv.sh" start "$build" runenv
trap '"$top/scripts/winenv.sh" stop "$build" runenv >/dev/null 2>&1 || true' EXIT INT TERM

data=$state/prefix/drive_c/ProgramData/TarvexSMS
mkdir -p "$data"
if [ ! -f "$data/PELDOR.INI" ]; then
  if [ -f "$top/tools/demo/PELDOR.INI" ]; then cp "$top/tools/demo/PELDOR.INI" "$data/"; else : >"$data/PELDOR.INI"; fi
fi
echo "demo data directory: $data"
display=$(cat "$state/display")
echo "display: $display"
cd "$build/win/bin"
if [ "${USE_DISPLAY:-0}" = 1 ]; then
  "$top/scripts/wine-run" TARVEXCFG.EXE "$@"
else
  "$top/scripts/wine-run" TARVEXCFG.EXE "$@" &
  pid=$!
  sleep "${RUN_SCREENSHOT_AFTER:-6}"
  mkdir -p "$build/screenshots"
  DISPLAY=$display xwd -root -silent | convert xwd:- "$build/screenshots/run.png" 2>/dev/null &&
    echo "screenshot: $build/screenshots/run.png"
  echo "the program runs on the virtual display $display; press Ctrl+C to end it"
  wait $pid || true
fi
