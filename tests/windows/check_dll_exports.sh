#!/usr/bin/env bash
# Compares the export table of a DLL (objdump -p) with a list of names, one a line ("#"
# begins a comment): every listed name must be exported, and nothing else.
#   check_dll_exports.sh OBJDUMP DLL LIST
set -euo pipefail
objdump=$1 dll=$2 list=$3
exported=$("$objdump" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
           sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort)
wanted=$(grep -v '^#' "$list" | sed '/^$/d' | sort)
missing=$(comm -13 <(echo "$exported") <(echo "$wanted"))
extra=$(comm -23 <(echo "$exported") <(echo "$wanted"))
status=0
if [[ -n "$missing" ]]; then
  echo "$dll does not export:"; echo "$missing" | sed 's/^/  /'; status=1
fi
if [[ -n "$extra" ]]; then
  echo "$dll exports names that are not in $list:"; echo "$extra" | sed 's/^/  /'; status=1
fi
[[ $status -eq 0 ]] && echo "$dll exports the $(echo "$wanted" | wc -l) names of $list, and nothing else"
exit $status
