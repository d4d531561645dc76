#!/usr/bin/env bash
# Runs each fuzz target for a given number of seconds.
#
#   fuzz/run_fuzzers.sh SECONDS [TARGET ...]
#
# Builds the "fuzz" preset first (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# unless KOR_FUZZ_BUILD_DIR names a build that already holds the programs. Each target starts
# from its kept corpus (fuzz/corpus/<target>/, read only here); inputs it finds go to
# build/fuzz/found/<target>/, and an input that breaks a property to build/fuzz/artifacts/
# <target>/. The targets run side by side, as many as there are cores. Prints the executions of
# each target; fails when any target found a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: $0 SECONDS [TARGET ...]" >&2
  exit 2
fi
seconds=$1
shift
all=(integer_text text_lines short_standard_lines history_line date_text command_line file_names wildcard_match
     time_format file_conversions)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

build=${KOR_FUZZ_BUILD_DIR:-}
if [ -z "$build" ]; then
  cmake --workflow --preset fuzz >/dev/null
  build=build/fuzz
fi

# Runs one target and leaves its line of the report in build/fuzz/<target>.result; the first
# word of that file is its exit status.
run_target() {
  local target=$1
  local program="$build/fuzz/fuzz_$target"
  local found="build/fuzz/found/$target"
  local artifacts="build/fuzz/artifacts/$target"
  local log="build/fuzz/$target.log"
  local start end runs line status=0
  start=$(date +%s.%N)
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$found" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  end=$(date +%s.%N)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  line=$(printf '%-16s %12s executions in %5.1f s' "$target" "${runs:-?}" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
  {
    if [ $status -ne 0 ]; then
      printf '%d %s  FAILED (exit %d), see %s and %s/\n' "$status" "$line" "$status" "$log" \
        "$artifacts"
      grep -m3 -E 'property does not hold|ERROR: |runtime error' "$log" | sed 's/^/    /' || true
    else
      printf '0 %s  (corpus %s inputs)\n' "$line" \
        "$(find "$found" "fuzz/corpus/$target" -type f | wc -l)"
    fi
  } >"build/fuzz/$target.result"
}

# The targets run side by side, as many at a time as the machine has cores (KOR_FUZZ_JOBS
# overrides), so that each gets a core of its own for its whole time.
parallel=${KOR_FUZZ_JOBS:-$(nproc)}
for target in "${targets[@]}"; do
  mkdir -p "build/fuzz/found/$target" "build/fuzz/artifacts/$target"
  rm -f "build/fuzz/$target.result"
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  result="build/fuzz/$target.result"
  if [ ! -f "$result" ]; then
    failed=1
    echo "$target: no result"
    continue
  fi
  [ "$(head -c1 "$result")" = 0 ] || failed=1
  sed '1s/^[0-9]* //' "$result"
done
exit $failed
