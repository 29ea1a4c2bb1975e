#!/usr/bin/env bash
# Wall time of a full type 6 upload and download against micr-sim, each divided by the
# sum of the protocol's own waits for that run (target: 1.05 or less).
#   benchmarks/upload_download_timing.sh            (builds build/release first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build" release
build="$root/build/release"
out=$(mktemp)
"$build/tools/micr-sim/micr-sim" --type 6 >"$out" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -f "$out"' EXIT
for _ in $(seq 50); do
  [[ -s "$out" ]] && break
  sleep 0.1
done
device=$(head -n 1 "$out")
[[ -n "$device" ]] || { echo "micr-sim did not start" >&2; exit 1; }
"$build/benchmarks/upload_download_timing" "$device"
