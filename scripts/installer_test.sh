#!/usr/bin/env bash
# Runs the installer's test (tests/win/dist) in a Wine prefix of its own,
# BUILD/winenv-dist, created once: the test installs into Program Files and
# writes the data directory, which must never reach the other tests' prefix.
# Traces of an earlier run are removed first, so each run installs into a
# Windows that has not seen the program.
#   installer_test.sh BUILD TEST_EXE [gtest args...]
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
test_exe=${2:?test program}; shift 2
top=$(cd "$(dirname "$0")/.." && pwd)
installer=$(ls "$build"/dist/TarvexSMS-Setup-*.exe 2>/dev/null | head -1 || true)
[ -n "$installer" ] || { echo "installer_test: no installer in $build/dist (make dist)" >&2; exit 1; }

export TARVEX_BUILD=$build TARVEX_WINENV=winenv-dist
cleanup() { "$top/scripts/winenv.sh" stop "$build" winenv-dist >/dev/null 2>&1 || true; }
trap cleanup EXIT INT TERM
"$top/scripts/winenv.sh" start "$build" winenv-dist

c=$build/winenv-dist/prefix/drive_c
rm -rf "$c/Program Files/TarvexSMS" "$c/ProgramData/TarvexSMS" \
  "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvex SMS-MMS Gateway Configuration.lnk"
"$top/scripts/wine-run" reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TarvexSMS' /f \
  >/dev/null 2>&1 </dev/null || true
"$top/scripts/wine-run" sc delete TarvexSMS >/dev/null 2>&1 </dev/null || true

export TARVEX_INSTALLER="Z:${installer//\//\\}"
cd "$(dirname "$test_exe")"
"$top/scripts/wine-run" "$(basename "$test_exe")" --gtest_color=no "$@" </dev/null
