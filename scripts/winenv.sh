#!/usr/bin/env bash
# Starts or stops the Wine environment the Windows tests run in:
#   winenv.sh start BUILD_DIR   create the prefix once (under a lock), start a
#                               persistent wineserver and an Xvfb on a free display
#   winenv.sh stop BUILD_DIR    stop both
# State lives in BUILD_DIR/NAME (default winenv): the prefix, the display
# number, the logs. `make run` uses its own NAME so the demo data never mixes
# with the tests'. With USE_DISPLAY=1 and a DISPLAY set, no Xvfb is started.
set -euo pipefail
cmd=${1:?start|stop}
build=$(mkdir -p "${2:?build dir}" && cd "$2" && pwd)
state=$build/${3:-winenv}
mkdir -p "$state"
export WINEPREFIX=$state/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINE=/usr/lib/wine/wine64
SERVER=/usr/lib/wine/wineserver64
[ -x "$SERVER" ] || SERVER=/usr/lib/wine/wineserver

start_xvfb() {
  if [ "${USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then echo "$DISPLAY" >"$state/display"; return; fi
  if [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then return; fi
  local n
  for n in $(seq 90 199); do
    [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    if kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then echo ":$n" >"$state/display"; return; fi
  done
  echo "winenv: no free display for Xvfb" >&2; exit 1
}

# Is the desktop process of this prefix up? (/proc only: no procps needed)
desktop_running() {
  local p
  for p in /proc/[0-9]*; do
    tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -q 'explorer.exe /desktop' || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

case $cmd in
start)
  start_xvfb
  export DISPLAY=$(cat "$state/display")
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.tarvex-ready" ]; then
      echo "winenv: creating Wine prefix (once)"
      $WINE wineboot -i >"$state/wineboot.log" 2>&1 || true
      $WINE reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$state/wineboot.log" 2>&1
      $SERVER -w
      touch "$WINEPREFIX/.tarvex-ready"
    fi
  ) 9>"$state/prefix.lock"
  # a persistent server, so each test start does not pay for a new one
  $SERVER -p >>"$state/wineserver.log" 2>&1 || true
  # Start the prefix's own processes (services.exe, winedevice ...) here, with
  # their output in a file: started by a test, they would inherit ctest's pipe
  # and keep it open until the test's time-out.
  $WINE cmd /c exit >>"$state/wineserver.log" 2>&1 </dev/null || true
  # The same for the desktop process: Wine starts explorer.exe /desktop for the
  # first program that opens a window and it lives as long as any program uses
  # the desktop, so one started by a test held that test's pipe while the UI
  # tests beside it ran (a passed test ended by the time-out). Started here it
  # lasts until the server stops; a second one exits at once.
  ( $WINE explorer.exe /desktop >>"$state/explorer.log" 2>&1 </dev/null & )
  for _ in $(seq 100); do desktop_running && break; sleep 0.1; done
  ;;
stop)
  $SERVER -k >/dev/null 2>&1 || true
  if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; rm -f "$state/xvfb.pid"; fi
  ;;
*) echo "usage: winenv.sh start|stop BUILD_DIR" >&2; exit 2 ;;
esac
