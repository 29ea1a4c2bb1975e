#!/usr/bin/env bash
# Wall time of a full type 6 upload and download against micr-sim --paced at 9600 baud, in the
# default timing divided by the sum of the protocol's own waits (goal: 1.05 or less), and in
# fast exchange divided by the time the bytes take on the line (goals: upload 1.3, download 2.0).
#   benchmarks/upload_download_timing.sh            (builds build/release first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build" release
build="$root/build/release"
out=$(mktemp)
"$build/tools/micr-sim/micr-sim" --type 6 --paced >"$out" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 50); do
  [[ -s "$out" ]] && break
  sleep 0.1
done
device=$(head -n 1 "$out")
[[ -n "$device" ]] || { echo "micr-sim did not start" >&2; exit 1; }
"$build/benchmarks/upload_download_timing" "$device"
