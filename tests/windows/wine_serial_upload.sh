#!/usr/bin/env bash
# ovitra-cli.exe under Wine uploads the configuration of micr-sim on Linux through a Wine COM
# port: COM7 of the prefix is linked to micr-sim's pseudo-terminal, so the Windows serial
# code (CreateFile, the DCB, COMMTIMEOUTS, PurgeComm, ClearCommError) drives a real line.
#   wine_serial_upload.sh WINE OVITRA_CLI_EXE MICR_SIM WORK_FOLDER
set -euo pipefail
wine=$1 ovitra_cli=$2 micr_sim=$3 work=$4
if [[ ! -x "$micr_sim" ]]; then
  echo "micr-sim of the Linux build is not at $micr_sim: build it first (scripts/build release)" >&2
  exit 77
fi
rm -rf "$work" && mkdir -p "$work"
port="$WINEPREFIX/dosdevices/com7"

# micr-sim serves a type 1 reader at 19200 baud with even parity: it answers only when the
# line was set up with exactly these. (Seven data bits cannot be told apart here: Linux
# pseudo-terminals keep eight, and Wine does not mark seven the way our POSIX code does.)
"$micr_sim" --type 1 --baud 19200 --parity even > "$work/micr-sim.out" 2> "$work/micr-sim.err" &
sim=$!
cleanup() { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -f "$port"; }
trap cleanup EXIT
for _ in $(seq 100); do
  [[ -s "$work/micr-sim.out" ]] && break
  sleep 0.1
done
pty=$(head -n1 "$work/micr-sim.out")
[[ -c "$pty" ]] || { echo "micr-sim did not say its pseudo-terminal" >&2; cat "$work/micr-sim.err" >&2; exit 1; }
ln -sfn "$pty" "$port"

status=0
"$wine" "$ovitra_cli" upload --port COM7 --baud 19200 --parity even \
  -o 'Z:'"$work/uploaded.mic" > "$work/upload.out" 2> "$work/upload.err" || status=$?
cat "$work/upload.out"; grep -v "^0x" "$work/upload.err" >&2 || true
if [[ $status -ne 0 ]]; then
  echo "ovitra-cli.exe upload ended with status $status" >&2
  exit 1
fi
if [[ ! -s "$work/uploaded.mic" ]]; then
  echo "ovitra-cli.exe upload wrote no document" >&2
  exit 1
fi
# The reader's type came from its version reply, its registers from its own answers.
grep -q "^MICR Type = " "$work/upload.out" || { echo "the upload shows no MICR type" >&2; exit 1; }
grep -q "^SWB = 00100010" "$work/upload.out" || { echo "the upload shows not the simulator's SWB register" >&2; exit 1; }
echo "uploaded the type 1 reader through Wine's COM7 ($pty)"
