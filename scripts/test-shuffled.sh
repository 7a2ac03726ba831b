#!/usr/bin/env bash
# Runs the test binaries of a build in random order, in shards that each run
# their tests in one process (a shard runs its part of the headless tests,
# then its part of the window tests). ctest runs every test in a process of
# its own, which hides a test that leaves process-wide state (the screen size,
# an installed hook, a seed) changed for the next one; here such a test breaks
# the tests after it. The end-to-end window tests are left to ctest: they
# drive a program of their own, in real time, and share no state with the
# tests around them. The seed is fixed so a failure replays exactly:
#   BREVANTO_TEST_SEED=N bash scripts/test-shuffled.sh [build dir] [shards]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
shards=${2:-$(nproc)}
seed=${BREVANTO_TEST_SEED:-20261225}
headless="$build/tests/brevanto_tests"
desktop="$build/tests/brevanto_desktop_tests"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

echo "Shuffled tests: $shards shards, --gtest_random_seed=$seed" \
  "(replay: BREVANTO_TEST_SEED=$seed bash scripts/test-shuffled.sh $build $shards)"
pids=()
for ((i = 0; i < shards; i++)); do
  (
    export GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i
    "$headless" --gtest_shuffle --gtest_random_seed="$seed" &&
      "$desktop" --gtest_shuffle --gtest_random_seed="$seed" --gtest_filter='-WindowEndToEnd.*'
  ) >"$logs/$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 0; i < shards; i++)); do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "--- shard $i of $shards failed (seed $seed):" >&2
    grep -E '^\[ (RUN|  FAILED|       OK) ' "$logs/$i.log" | tail -n 3 >&2 || true
    grep -E -B2 -A12 'Failure$|^\[  FAILED  \]' "$logs/$i.log" >&2 || tail -n 40 "$logs/$i.log" >&2
  fi
done
if ((failed)); then
  exit 1
fi
echo "Shuffled tests passed (seed $seed)."
