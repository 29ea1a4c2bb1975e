#!/usr/bin/env bash
# Makes the Wine prefix named by WINEPREFIX when it is not there yet.
#   make_wine_prefix.sh WINE
set -euo pipefail
wine=$1
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  "$wine" wineboot -i >/dev/null 2>&1
fi
# Programs started later find the prefix's services running already.
"$wine" cmd /c exit 0 >/dev/null 2>&1
