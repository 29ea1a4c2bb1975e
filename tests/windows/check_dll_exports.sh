#!/usr/bin/env bash
# Checks the export table of dravik.dll (objdump -p) against a list of names, one a line ("#"
# begins a comment): every listed name must be exported, and every other exported name must
# be a function that dravik.h declares (functions added since the list was written).
#   check_dll_exports.sh OBJDUMP DLL LIST HEADER
set -euo pipefail
objdump=$1 dll=$2 list=$3 header=$4
exported=$("$objdump" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
           sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort -u)
wanted=$(grep -v '^#' "$list" | sed '/^$/d' | sort -u)
declared=$(grep -o 'DRAVIK_CALL[ *]*[A-Za-z0-9_]*(' "$header" | sed 's/DRAVIK_CALL[ *]*//; s/($//' | sort -u)
missing=$(comm -13 <(echo "$exported") <(echo "$wanted"))
extra=$(comm -23 <(echo "$exported") <(echo "$wanted") | comm -23 - <(echo "$declared"))
status=0
if [[ -n "$missing" ]]; then
  echo "$dll does not export:"; echo "$missing" | sed 's/^/  /'; status=1
fi
if [[ -n "$extra" ]]; then
  echo "$dll exports names that neither $list lists nor dravik.h declares:"; echo "$extra" | sed 's/^/  /'; status=1
fi
[[ $status -eq 0 ]] && echo "$dll exports every name of $list"
exit $status
