#!/usr/bin/env bash
# Runs each fuzz target for a given number of seconds.
#
#   fuzz/run_fuzzers.sh SECONDS [TARGET ...]
#
# Builds the "fuzz" preset first (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# unless KOR_FUZZ_BUILD_DIR names a build that already holds the programs. Each target starts
# from its kept corpus (fuzz/corpus/<target>/, read only here); inputs it finds go to
# build/fuzz/found/<target>/, and an input that breaks a property to build/fuzz/artifacts/
# <target>/. Prints the executions of each target; fails when any target found a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: $0 SECONDS [TARGET ...]" >&2
  exit 2
fi
seconds=$1
shift
all=(integer_text text_lines history_line date_text command_line file_names wildcard_match
     time_format file_conversions)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

build=${KOR_FUZZ_BUILD_DIR:-}
if [ -z "$build" ]; then
  cmake --workflow --preset fuzz >/dev/null
  build=build/fuzz
fi

failed=0
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  found="build/fuzz/found/$target"
  artifacts="build/fuzz/artifacts/$target"
  mkdir -p "$found" "$artifacts"
  log="build/fuzz/$target.log"
  start=$(date +%s.%N)
  status=0
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$found" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  end=$(date +%s.%N)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-16s %12s executions in %5.1f s' "$target" "${runs:-?}" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
  if [ $status -ne 0 ]; then
    failed=1
    printf '  FAILED (exit %d), see %s and %s/\n' "$status" "$log" "$artifacts"
    grep -m3 -E 'property does not hold|ERROR: |runtime error' "$log" | sed 's/^/    /' || true
  else
    printf '  (corpus %s inputs)\n' "$(find "$found" "fuzz/corpus/$target" -type f | wc -l)"
  fi
done
exit $failed
