#!/usr/bin/env bash
# Opens the property sheet under Wine + Xvfb on a scratch data directory and
# saves one PNG per page to BUILD/screenshots/ (page-NN.png), walking the
# pages with Ctrl+Tab the way a user would.
#   screenshots.sh BUILD
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
export TARVEX_BUILD=$build TARVEX_WINENV=winenv-shots
out=$build/screenshots
mkdir -p "$out"
rm -f "$out"/page-*.png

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
kill "$prog" 2>/dev/null || true
prog=""

# Dialogs the sheet opens only on demand: the UI tests that drive them save
# a picture of each when TARVEX_SHOT_DIR is set.
rm -f "$out"/dialog-*.png
shots=$(mktemp -d)
for t in "ui_user_editor_test:*EveryField*" "ui_users_page_test:*TypeAhead*" "ui_smpp_clients_test:*LiveSessions*:*ConnectionLines*"; do
  (cd "$build/win/bin" && TARVEX_SHOT_DIR="Z:$shots" "$top/scripts/wine-run" "${t%%:*}.exe" \
     --gtest_filter="${t#*:}" >/dev/null 2>&1) || echo "screenshots: ${t%%:*} failed" >&2
done
for f in "$shots"/*.bmp; do
  [ -e "$f" ] && convert "$f" "$out/dialog-$(basename "${f%.bmp}").png"
done
rm -rf "$shots"
echo "screenshots: $(ls "$out" | wc -l) pictures in $out"
