#!/bin/sh
# Creates (or brings up to date) the Wine prefix named by WINEPREFIX, then waits
# until Wine has finished with it, so that the tests that follow start from a
# ready prefix instead of racing each other to create it.
# Usage: wine_prefix.sh WINE WINESERVER
set -eu
wine=$1
wineserver=$2
: "${WINEPREFIX:?must name the prefix for the tests}"
mkdir -p "$WINEPREFIX"
"$wine" wineboot --init
"$wineserver" -w
