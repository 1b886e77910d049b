#!/usr/bin/env bash
# Makes a fresh 32-bit Wine prefix in the named folder, with no display and without the installers of
# the .NET and HTML engines, which nothing here needs:  wine_prefix.sh <folder>
set -euo pipefail
prefix=$1
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineboot -i
# Its registry is written when the server ends.
wineserver -w
test -f "$prefix/system.reg"
