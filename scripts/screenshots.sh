#!/usr/bin/env bash
# Opens the property sheet under Wine + Xvfb on a scratch data directory and
# saves one PNG per page to BUILD/screenshots/, named after the page's title
# (page-service.png, page-smsusers.png, page-2way.png ...); then the dialogs
# and viewers, some from the UI tests that drive them (dialog-*.png,
# viewer-*.png, options-*.png).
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
printf '[PELDOR]\r\nModem1=Demo\r\nSMPPPort=2775\r\nPHPEnable=Yes\r\nPHPDir=C:\\ProgramData\\TarvexSMS\\PHP\r\n%s\r\n%s\r\n[IPRestrictions]\r\nAllowed1=192.168.1.*\r\nAllowed2=10.0.0.0\r\nBlocked1=192.168.1.13\r\n' \
  $'ReceiveSMSCommand1=WEATHER\thttp://weather.example/?from=@@SENDER@@&q=@@SMS@@\tYes' \
  $'ReceiveSMSCommand2=*\tmailto:sms@example.net\tNo\t+15557654321' >"$scratch/PELDOR.INI"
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
# A php-cgi.exe for PHPRC to find, so the 2-Way page shows local PHP on.
: >"$scratch/php-cgi.exe"
# A few user accounts for the SMS Users page.
cp "$build"/win/bin/fixtures/demousers/DEMOUSERS.EXE "$scratch"/
(cd "$scratch" && "$top/scripts/wine-run" DEMOUSERS.EXE alice "Alice Liddell" bob "Bob Hartmann" \
   webshop "Web shop orders" crm "CRM server" >/dev/null 2>&1) || echo "screenshots: no demo users" >&2
rm -f "$scratch/DEMOUSERS.EXE"
(cd "$scratch" && PHPRC="Z:${scratch//\//\\}" exec "$top/scripts/wine-run" TARVEXCFG.EXE >/dev/null 2>&1) &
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
crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
# Each page is turned to by SHEETPAGE and its picture named after the page's
# title ("SMS Users" gives page-smsusers.png), so that a tab added or left
# out never gives another page's picture to a chapter.
pager=$build/win/bin/fixtures/sheetpage/SHEETPAGE.EXE
web_index=""
for i in $(seq 0 19); do
  title=$("$top/scripts/wine-run" "$pager" "$caption" "$i" 2>/dev/null | tr -d '\r' | head -1) || break
  name=$(printf %s "$title" | tr 'A-Z' 'a-z' | tr -cd 'a-z0-9')
  [ -n "$name" ] || { echo "screenshots: page $i has no title" >&2; continue; }
  [ "$name" = web ] && web_index=$i
  sleep 0.7
  # the SMSC page fills its queue and status lines on its 3-second tick
  [ "$name" = smsc ] && sleep 3
  xwd -root -silent | convert xwd:- -crop "$crop" +repage "$out/page-$name.png"
done
echo "screenshots: $(ls "$out"/page-*.png | wc -l) pages in $out"

# The SMPP server options dialog: the Web page, then its "SMPP Options"
# button by its mnemonic.
rm -f "$out"/options-*.png
if [ -n "$web_index" ]; then
  # a click on the first tab gives the sheet the keyboard focus
  xdotool mousemove $((X + 25)) $((Y + 15)) click 1
  sleep 0.5
  "$top/scripts/wine-run" "$pager" "$caption" "$web_index" >/dev/null 2>&1 || true
  sleep 0.7
  xdotool key alt+t
fi
dlg=""
for _ in $(seq 50); do
  [ -n "$web_index" ] || break
  dlg=$(xdotool search --name "^SMPP Server Configuration Options\$" 2>/dev/null | head -1 || true)
  [ -n "$dlg" ] && break
  sleep 0.2
done
if [ -n "$dlg" ]; then
  sleep 0.7
  eval "$(xdotool getwindowgeometry --shell "$dlg")"
  xwd -root -silent | convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/options-smppserver.png"
  xdotool key Escape
else
  echo "screenshots: the SMPP server options did not open" >&2
fi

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
wait "$prog" 2>/dev/null || true
# The connection dialogs, each opened on a stored connection by its UI test:
# the X screen does not show them reliably, their own drawing does.
rm -f "$out"/dialog-smsctype.png "$out"/dialog-smpp.png "$out"/dialog-ucp.png "$out"/dialog-cimd.png "$out"/dialog-http.png
(cd "$build/win/bin" && TARVEX_SHOT_DIR="$out" "$top/scripts/wine-run" ui_connection_shots_test.exe \
   >/dev/null 2>&1) || echo "screenshots: ui_connection_shots_test failed" >&2
echo "screenshots: $(ls "$out"/dialog-*.png 2>/dev/null | wc -l) connection dialogs in $out"

prog=""
# The modem dialogs, drawn by their UI test against the modem simulator.
for t in Routing AddModem; do
  (cd "$build/win/bin" && TARVEX_SHOT_DIR="$out" "$top/scripts/wine-run" ui_modem_dialogs_test.exe \
     --gtest_filter="ModemShots.$t" >/dev/null 2>&1) || echo "screenshots: ModemShots.$t failed" >&2
done
# The MMS settings of a modem and the wait dialog of their connection test.
(cd "$build/win/bin" && TARVEX_SHOT_DIR="$out" "$top/scripts/wine-run" ui_mms_settings_test.exe \
   --gtest_filter="MmsSettings.Shot*" >/dev/null 2>&1) || echo "screenshots: MmsSettings.Shot* failed" >&2
echo "screenshots: $(ls "$out"/dialog-*.png 2>/dev/null | wc -l) modem dialogs in $out"

# Dialogs of the user accounts, the event log and the alerts, drawn by the UI
# tests that drive them.
for t in "ui_user_editor_test:*AnAccountWithLimits*" "ui_users_page_test:*TypeAhead*" "ui_smpp_clients_test:*LiveSessions*:*ConnectionLines*" \
         "ui_event_log_dialog_test:*ADayOfTheGateway*" "ui_alert_dialog_test:*AUsualSetUp*"; do
  (cd "$build/win/bin" && TARVEX_SHOT_DIR="$out" "$top/scripts/wine-run" "${t%%:*}.exe" \
     --gtest_filter="${t#*:}" >/dev/null 2>&1) || echo "screenshots: ${t%%:*} failed" >&2
done
echo "screenshots: $(ls "$out" | wc -l) pictures in $out"
