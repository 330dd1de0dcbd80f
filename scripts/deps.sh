#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian 12 machine.
# Only missing pieces are installed, so a second run costs nothing.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_file() { [ -e "$1" ]; }

have_cmd x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
have_file /usr/lib/wine/wine64 || need+=(wine64)
dpkg -s libgnutls30 >/dev/null 2>&1 || need+=(libgnutls30)
have_cmd Xvfb || need+=(xvfb)
have_cmd xwd || need+=(x11-apps)
have_cmd convert || need+=(imagemagick)
have_cmd xdotool || need+=(xdotool)
have_cmd cmake || need+=(cmake)
have_cmd make || need+=(make)
have_cmd g++ || need+=(g++)
have_cmd clang++ || need+=(clang)
have_file /usr/src/googletest/CMakeLists.txt || need+=(googletest)
have_cmd flock || need+=(util-linux)
have_cmd node || need+=(nodejs)
have_cmd npm || need+=(npm)
have_cmd openssl || need+=(openssl)
have_cmd python3 || need+=(python3)
have_cmd socat || need+=(socat)
have_cmd ser2net || have_file /usr/sbin/ser2net || need+=(ser2net)
# test peers: the CIMD2 SMSC emulator of Kannel (it needs the MariaDB client
# library), Kannel's WAP gateway and an HTTP proxy
have_file /usr/lib/kannel/test/test_cimd2 || need+=(kannel-extras)
# the WAP gateway (bearerbox with wapbox) that WAPDIAL.DLL's WSP client meets
have_file /usr/sbin/wapbox || need+=(kannel)
dpkg -s libmariadb3 >/dev/null 2>&1 || need+=(libmariadb3)
have_cmd tinyproxy || have_file /usr/bin/tinyproxy || need+=(tinyproxy)
# the installer and the operator's guide (make dist)
have_cmd makensis || need+=(nsis)
have_cmd pandoc || need+=(pandoc)
have_cmd weasyprint || need+=(weasyprint)
have_cmd pdftoppm || need+=(poppler-utils)
have_file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf || need+=(fonts-dejavu-core)

if [ ${#need[@]} -gt 0 ]; then
  echo "deps: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
fi

# Node test peers (SMPP and SMTP servers) live in tools/peers with a lock
# file; installed again when the lock file is newer than what npm last
# installed (a peer added on another branch).
top=$(cd "$(dirname "$0")/.." && pwd)
peers="$top/tools/peers"
if [ -f "$peers/package.json" ] && { [ ! -f "$peers/node_modules/.package-lock.json" ] ||
     [ "$peers/package-lock.json" -nt "$peers/node_modules/.package-lock.json" ]; }; then
  echo "deps: installing node test peers"
  (cd "$top/tools/peers" && npm ci --no-audit --no-fund --loglevel=error >/dev/null 2>&1 || npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
