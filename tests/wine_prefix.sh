#!/bin/sh
# Creates (or brings up to date) the Wine prefix named by WINEPREFIX, with the
# console's font pinned, then waits until Wine has finished with it, so that the tests that follow start from a
# ready prefix instead of racing each other to create it.
# Usage: wine_prefix.sh WINE WINESERVER
set -eu
wine=$1
wineserver=$2
: "${WINEPREFIX:?must name the prefix for the tests}"
mkdir -p "$WINEPREFIX"
"$wine" wineboot --init
# The console's font, pinned, so that its window looks the same whatever fonts
# the machine has: left to choose, Wine's console takes another font where
# Wine's own or a desktop's fonts are installed. DejaVu Sans Mono comes with
# fontconfig (fonts-dejavu-core), so every machine with Wine has it.
"$wine" reg add 'HKCU\Console' /v FaceName /t REG_SZ /d 'DejaVu Sans Mono' /f >/dev/null
"$wineserver" -w
