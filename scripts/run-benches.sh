#!/usr/bin/env bash
# scripts/run-benches.sh DIR [benchmark options...]
# Builds every benchmark in the configured build folder DIR and runs each one.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1
shift
cmake --build "$dir" --target benches
mapfile -t benches < "$dir/benches.txt"
if [[ ${#benches[@]} -eq 0 ]]; then
  echo "no benchmarks yet"
  exit 0
fi
status=0
for bench in "${benches[@]}"; do
  echo "== $(basename "$bench")"
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen HS_TEST=1 "$bench" "$@" || status=1
done
exit $status
