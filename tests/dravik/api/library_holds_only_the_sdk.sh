#!/bin/sh
# libdravik.so holds the SDK and nothing else: no Ovitra code and no simulated reader,
# which live in the programs and in the simulator module.
library=$1
symbols=$(nm -C "$library") || exit 1
if ! printf '%s\n' "$symbols" | grep -q ' dravik::'; then
  echo "$library has no dravik:: symbol to look at (stripped?)" >&2
  exit 1
fi
foreign=$(printf '%s\n' "$symbols" | grep -E 'ovitra::|cardsim::|micrsim::|DravikSimulator(ContractVersion|Enumerate|Open)')
if [ -n "$foreign" ]; then
  echo "$library holds code that is not the SDK's:" >&2
  printf '%s\n' "$foreign" | head -20 >&2
  exit 1
fi
