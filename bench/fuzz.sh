#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 60) and prints, per target,
# the executions, the corpus it grew and what it found.
#
#   bash bench/fuzz.sh [SECONDS] [TARGET...]
#
# Builds the `fuzz` preset (clang, libFuzzer, ASan + UBSan) first. Each
# fuzzer starts from the corpus kept in fuzz/corpus/<target>/ and grows a
# working copy under build/fuzz/work/<target>/, so the repository only gets
# the inputs someone chooses to keep. A finding (crash, failed check, leak,
# sanitizer report, time-out) is saved under build/fuzz/findings/<target>/;
# to keep it as a regression case, copy it into fuzz/corpus/<target>/ and
# add a unit test for the fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find fuzz/corpus -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

out=build/fuzz
printf '%-14s %8s %14s %10s %8s %9s  %s\n' target seconds executions "exec/s" corpus findings detail
status=0
for t in "${targets[@]}"; do
  bin=$out/fuzz/fuzz_$t
  work=$out/work/$t
  findings=$out/findings/$t
  log=$out/logs/$t.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  before=$(find "$findings" -type f | wc -l)
  # -timeout: one input taking longer than 10 s counts as a hang.
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    rc=0
  else
    rc=$?
  fi
  execs=$(grep -oE 'stat::number_of_executed_units:[[:space:]]*[0-9]+' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  rate=$(grep -oE 'stat::average_exec_per_sec:[[:space:]]*[0-9]+' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  corpus=$(find "$work" -type f | wc -l)
  found=$(($(find "$findings" -type f | wc -l) - before))
  detail="-"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    detail=$(grep -m1 -E 'ERROR: |fuzz check failed|runtime error' "$log" || echo "exit $rc")
    detail="$detail (log: $log)"
  fi
  printf '%-14s %8s %14s %10s %8s %9s  %s\n' "$t" "$seconds" "${execs:-?}" "${rate:-?}" \
    "$corpus" "$found" "$detail"
done
exit $status
