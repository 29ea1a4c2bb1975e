#!/usr/bin/env bash
# A Windows package works as unpacked (the zip) or installed (the installer, run silently
# under Wine into a folder of its own): both examples build from its header and import
# library alone, and the EMV example, put beside dravik.dll, runs a transaction under Wine on
# the simulated reader that the library loads from the package's dravik\modules; its
# dravik-cli.exe lists the simulated readers.
#   check_package.sh PACKAGE WINE WINEPREFIX [COMPILER]
# PACKAGE is a .zip or an installer .exe. COMPILER builds the examples:
# x86_64-w64-mingw32-gcc unless given (i686-w64-mingw32-gcc and the 32-bit Wine for the
# 32-bit package).
set -euo pipefail
zip=$1 wine=$2 compiler=${4:-x86_64-w64-mingw32-gcc}
export WINEPREFIX=$3 WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ "$zip" == *.exe ]]; then
  # /D= takes a Windows path: Wine's Z: drive is the Linux root.
  installed=$(timeout 120 "$wine" "$zip" /S "/D=Z:${work//\//\\}\\Ovitra" 2>&1) || {
    echo "$installed" >&2
    echo "check_package: the installer $(basename "$zip") failed to install silently" >&2
    exit 1
  }
  [[ -f "$work/Ovitra/dravik.dll" && -f "$work/Ovitra/Uninstall.exe" ]] || {
    echo "check_package: the installer $(basename "$zip") left no dravik.dll and uninstaller in $work/Ovitra" >&2
    exit 1
  }
else
  unzip -q "$zip" -d "$work"
fi
folder=$(echo "$work"/*/)
for example in watch_swipes emv_transaction; do
  "$compiler" -std=c11 -Wall -Wextra -Werror -I"$folder/include" "$folder/examples/$example.c" \
    "$folder/dravik.lib" -o "$folder/$example.exe"
done
output=$(cd "$folder" && DRAVIK_SIMULATOR=sabrel timeout 120 "$wine" emv_transaction.exe 1500 2>&1) || {
  echo "$output" >&2
  echo "check_package: the example built from the package failed" >&2
  exit 1
}
# The simulated reader approves ("APPROVED" in hex) only after both answers of the callbacks.
grep -q "transaction result: 415050524F564544" <<<"$output" || {
  echo "$output" >&2
  echo "check_package: the example built from the package did not get the approval" >&2
  exit 1
}
# dravik-cli.exe runs from the package and finds the simulated reader through dravik.dll.
devices=$(cd "$folder" && DRAVIK_SIMULATOR=wardel timeout 60 "$wine" dravik-cli.exe list 2>&1) || {
  echo "$devices" >&2
  echo "check_package: dravik-cli.exe list failed in the unpacked package" >&2
  exit 1
}
grep -q "^HID://SIMWARDEL1" <<<"$devices" || {
  echo "$devices" >&2
  echo "check_package: dravik-cli.exe list did not name the simulated reader HID://SIMWARDEL1" >&2
  exit 1
}
echo "check_package: $(basename "$zip") builds and runs an application on its own"
