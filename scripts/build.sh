#!/usr/bin/env bash
# scripts/build.sh DIR [-DNAME=VALUE...] [-- cmake --build options...]
# Configures DIR with Ninja (RelWithDebInfo) unless it is already configured with these options, then
# builds it incrementally on every core.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1
shift
options=()
while [[ $# -gt 0 && $1 != -- ]]; do options+=("$1"); shift; done
[[ ${1:-} == -- ]] && shift

configured=false
if [[ -f $dir/CMakeCache.txt && -f $dir/build.ninja ]]; then
  configured=true
  for opt in "${options[@]}"; do
    name=${opt#-D}; name=${name%%=*}; value=${opt#*=}
    grep -Eq "^${name}(:[A-Z]+)?=${value}\$" "$dir/CMakeCache.txt" || configured=false
  done
fi
if ! $configured; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
cmake --build "$dir" "$@"
