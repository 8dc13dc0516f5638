#!/usr/bin/env bash
# scripts/fuzz.sh SECONDS [TARGET...]   (or ./test --fuzz SECONDS)
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/ (AddressSanitizer and UBSan
# on) and runs each for SECONDS: fuzz_map_parser and fuzz_prefs, or the targets named. Installs
# clang-14 and its libFuzzer runtime (Debian 12 packages) when they are missing.
# Each run starts from the checked-in corpus (tests/fuzz/corpus; the rooms too for the map parser)
# and keeps what it finds new in build-fuzz/corpus/<target>. A finding (crash, hang, leak, broken
# FUZZ_CHECK) is written to build-fuzz/findings/<target>/ and makes the script fail; replay one
# with `build-fuzz/tests/fuzz/<target> FILE`, and check it in under tests/fuzz/corpus once fixed.
# Not part of the normal ./test run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]; SECONDS is a whole number above 0, not '$seconds'" >&2
  exit 2
fi
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_map_parser fuzz_prefs)

scripts/install-deps.sh clang-14 libclang-rt-14-dev
# The compilers are read when build-fuzz is first configured, which is only ever with clang.
CC=clang-14 CXX=clang++-14 scripts/build.sh build-fuzz \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DHS_SANITIZE=ON -DHS_FUZZ=ON -- --target "${targets[@]}"

# LeakSanitizer needs to stop the process's threads, which some sandboxes forbid (as in ./test).
leaks=1
if ! { echo 'int main() { return 0; }' | clang++-14 -x c++ -fsanitize=address - -o build-fuzz/lsan-probe &&
       ASAN_OPTIONS=detect_leaks=1 build-fuzz/lsan-probe; } >/dev/null 2>&1; then
  echo "fuzz: LeakSanitizer does not work here; fuzzing without leak checks"
  leaks=0
fi
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
summaries=()
for target in "${targets[@]}"; do
  case $target in
    fuzz_map_parser) seeds=(tests/fuzz/corpus/maps build-fuzz/seeds/rooms) dict=tests/fuzz/maps.dict ;;
    fuzz_prefs) seeds=(tests/fuzz/corpus/prefs) dict=tests/fuzz/prefs.dict ;;
    *) echo "fuzz: no target $target" >&2; exit 2 ;;
  esac
  mkdir -p build-fuzz/seeds/rooms build-fuzz/corpus/$target build-fuzz/findings/$target
  cp Assets/Maps/*.json build-fuzz/seeds/rooms/
  log=build-fuzz/$target.log
  echo "fuzz: $target for ${seconds}s (log: $log)"
  rc=0
  # Inputs up to the largest room, so the rooms seed the run whole.
  build-fuzz/tests/fuzz/$target build-fuzz/corpus/$target "${seeds[@]}" -dict=$dict \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=40000 -detect_leaks=$leaks \
    -artifact_prefix=build-fuzz/findings/$target/ -print_final_stats=1 >"$log" 2>&1 || rc=$?
  runs=$(grep -oP 'stat::number_of_executed_units:\s*\K[0-9]+' "$log" || echo "?")
  speed=$(grep -oP 'stat::average_exec_per_sec:\s*\K[0-9]+' "$log" || echo "?")
  files=$(find build-fuzz/corpus/$target -type f | wc -l)
  if [[ $rc -eq 0 ]]; then
    summaries+=("$target: no finding in ${seconds}s, $runs runs, $speed exec/s, corpus $files new inputs")
  else
    summaries+=("$target: FINDING (exit $rc) after $runs runs: $(ls build-fuzz/findings/$target | tail -n 1); see $log")
    status=1
  fi
done

echo
for line in "${summaries[@]}"; do echo "$line"; done
exit $status
