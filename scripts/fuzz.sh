#!/usr/bin/env bash
# fuzz.sh [SECONDS] [HARNESS...]: builds the libFuzzer harnesses of fuzz/ in build/fuzz (clang,
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs each for SECONDS (default 20), starting
# from its corpus in fuzz/corpus/HARNESS with its dictionary. New inputs go to
# build/fuzz/corpus/HARNESS, never into the repository. A crash or a broken property fails the run
# and leaves the reproducer as build/fuzz/artifacts/HARNESS/crash-*; replay it with
# build/fuzz/fuzz/HARNESS FILE.
#
# FUZZ_JOBS=N runs N harnesses at a time (default 1). FUZZ_TIMEOUT=S counts an input that runs
# longer than S seconds (default 25) as a hang; raise it for a long run at low priority on a busy
# machine, where a starved fuzzer otherwise reports the wait as a hang. FUZZ_MERGE=1 runs nothing but adds to
# fuzz/corpus/HARNESS the inputs of build/fuzz/corpus/HARNESS that reach something new (libFuzzer's
# -merge=1), to keep what a long run found.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
jobs="${FUZZ_JOBS:-1}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/fuzz -G Ninja -DVELMORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build build/fuzz

# Each family of harnesses shares the dictionary of the texts it reads.
dictionary_of() {
  case "$1" in
    text_*) echo text ;;
    reply_*) echo replies ;;
    http_* | url_* | page_*) echo http ;;
    saved_*) echo saved ;;
    skin_*) echo skin ;;
    service_*) echo service ;;
    protocol_*) echo protocol ;;
    tickets_*) echo tickets ;;
  esac
}

if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  mapfile -t harnesses < <(ls fuzz/corpus)
fi

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

if [ "${FUZZ_MERGE:-0}" = 1 ]; then
  for harness in "${harnesses[@]}"; do
    echo "== merging $harness"
    "build/fuzz/fuzz/$harness" -merge=1 "fuzz/corpus/$harness" "build/fuzz/corpus/$harness" \
      2>&1 | grep -E '^MERGE-OUTER: [0-9]+ new files' || true
  done
  exit 0
fi

# One harness for the given time; its log and any reproducer stay in its artifacts folder.
run_harness() {
  local harness="$1"
  local corpus="build/fuzz/corpus/$harness"
  local artifacts="build/fuzz/artifacts/$harness"
  mkdir -p "$corpus" "$artifacts"
  rm -f "$artifacts/failed"
  if ! "build/fuzz/fuzz/$harness" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-25}" -rss_limit_mb=2048 \
      -dict="fuzz/dict/$(dictionary_of "$harness").dict" -artifact_prefix="$artifacts/" \
      -print_final_stats=1 "$corpus" "fuzz/corpus/$harness" >"$artifacts/log" 2>&1; then
    touch "$artifacts/failed"
  fi
}

for harness in "${harnesses[@]}"; do
  echo "== $harness (${seconds} s)"
  if [ "$jobs" -gt 1 ]; then
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
      wait -n || true
    done
    run_harness "$harness" &
  else
    run_harness "$harness"
  fi
done
wait

failed=()
for harness in "${harnesses[@]}"; do
  artifacts="build/fuzz/artifacts/$harness"
  if [ -e "$artifacts/failed" ]; then
    tail -n 40 "$artifacts/log"
    echo "!! $harness failed; reproducer: $(ls -t "$artifacts"/crash-* "$artifacts"/leak-* \
      "$artifacts"/timeout-* "$artifacts"/oom-* 2>/dev/null | head -n 1)"
    failed+=("$harness")
  else
    echo "$harness: $(grep -E '^stat::(number_of_executed_units|new_units_added)' \
      "$artifacts/log" | tr -s ' \n' ' ')"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}"
  exit 1
fi
