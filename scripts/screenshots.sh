#!/usr/bin/env bash
# Opens the property sheet under Wine + Xvfb on a scratch data directory and
# saves one PNG per page to BUILD/screenshots/ (page-NN.png), walking the
# pages with Ctrl+Tab the way a user would; then the modem dialogs
# (dialog-routing.png, dialog-addmodem.png) from their UI test.
#   screenshots.sh BUILD
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
export TARVEX_BUILD=$build TARVEX_WINENV=winenv-shots
out=$build/screenshots
mkdir -p "$out"
rm -f "$out"/page-*.png "$out"/dialog-*.png

cleanup() {
  [ -n "${prog:-}" ] && kill "$prog" 2>/dev/null || true
  "$top/scripts/winenv.sh" stop "$build" winenv-shots >/dev/null 2>&1 || true
  rm -rf "${scratch:-/nonexistent}"
}
trap cleanup EXIT INT TERM
"$top/scripts/winenv.sh" start "$build" winenv-shots
export DISPLAY=$(cat "$build/winenv-shots/display")

# The program keeps its data beside itself: run a copy in a scratch directory.
scratch=$(mktemp -d)
cp "$build"/win/bin/TARVEXCFG.EXE "$build"/win/bin/*.DLL "$scratch"/
printf '[PELDOR]\r\nModem1=Demo\r\n' >"$scratch/PELDOR.INI"
printf '[MMSC]\r\nRelayHost=smtp.example.net\r\n' >"$scratch/MMSC.INI"
# The Status page with numbers and red texts: counters of this year and the
# last (5 a day), and a queue of two above its alert size of 1.
mkdir -p "$scratch/STATS" "$scratch/Q"
year=$(date +%Y)
for name in SMSSENT SMSRECEIVED MMSIN-VASP; do
  for y in "$year" $((year - 1)); do
    for _ in $(seq 366); do printf '\x05\x00\x00\x00'; done >"$scratch/STATS/$name-$y.CTR"
  done
done
printf 'AlertEMailQueueSize=1\r\n' >>"$scratch/PELDOR.INI"
: >"$scratch/Q/one.REQ"
: >"$scratch/Q/two.REQ"
(cd "$scratch" && exec "$top/scripts/wine-run" TARVEXCFG.EXE >/dev/null 2>&1) &
prog=$!

caption="Tarvex SMS/MMS Gateway v2012.11.30"
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name "^${caption}\$" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  sleep 0.2
done
[ -n "$win" ] || { echo "screenshots: the sheet did not open" >&2; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
# A click on the first tab gives the tab strip the focus; Right then walks it.
xdotool mousemove $((X + 25)) $((Y + 15)) click 1
# Right on the last tab changes nothing: stop when a shot repeats.
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
prev=""
for i in $(seq 1 20); do
  sleep 0.7
  shot=$out/page-$(printf %02d "$i").png
  xwd -root -silent | convert xwd:- -crop "$crop" +repage "$shot"
  if [ -n "$prev" ] && [ "$(compare -metric AE "$prev" "$shot" null: 2>&1 || true)" = 0 ]; then
    rm -f "$shot"; break
  fi
  prev=$shot
  xdotool key Right
done
echo "screenshots: $(ls "$out"/page-*.png | wc -l) pages in $out"

# The message viewers and the MMS details dialog, each opened by the demo
# program on a few messages of its own scratch data directory.
demo=$(mktemp -d)
cp "$build"/win/bin/fixtures/viewerdemo/VIEWERDEMO.EXE "$build"/win/bin/*.DLL "$demo"/
rm -f "$out"/viewer-*.png
for v in queue:"Outbound SMS Queue" sms:"Received SMS Messages" mms:"Received MMS Messages" details:"MMS Message Details"; do
  kind=${v%%:*}; title=${v#*:}
  (cd "$demo" && exec "$top/scripts/wine-run" VIEWERDEMO.EXE "$kind" >/dev/null 2>&1) &
  viewer=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --name "^${title}\$" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  if [ -n "$win" ]; then
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xwd -root -silent | convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/viewer-$kind.png"
    xdotool windowclose "$win" 2>/dev/null || true
  else
    echo "screenshots: $title did not open" >&2
  fi
  kill "$viewer" 2>/dev/null || true
  wait "$viewer" 2>/dev/null || true
done
rm -rf "$demo"
echo "screenshots: $(ls "$out"/viewer-*.png 2>/dev/null | wc -l) viewers in $out"

kill "$prog" 2>/dev/null || true
prog=""
# The modem dialogs, drawn by their UI test against the modem simulator.
for t in Routing AddModem; do
  (cd "$build/win/bin" && TARVEX_SHOT_DIR="$out" "$top/scripts/wine-run" ui_modem_dialogs_test.exe \
     --gtest_filter="ModemShots.$t" >/dev/null 2>&1) || echo "screenshots: ModemShots.$t failed" >&2
done
echo "screenshots: $(ls "$out"/dialog-*.png 2>/dev/null | wc -l) modem dialogs in $out"
