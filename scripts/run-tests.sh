#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the normal build, a second
# build with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz
# targets for a short while (KX_FUZZ_SECONDS each, 20 by default). Each build's
# tests run one by one under CTest, then all in one process in a shuffled
# order (the normal build with two fixed seeds, the sanitized one with a third),
# so that no test depends on another's leftovers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)

# All tests in one process, shuffled with each of the fixed seeds given.
shuffled() {
  local dir=$1
  shift
  for seed in "$@"; do
    echo "kx_tests in one process, shuffled with seed $seed"
    (cd "$dir" && SDL_VIDEO_DRIVER=dummy SDL_AUDIO_DRIVER=dummy ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       tests/kx_tests --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1)
  done
}

./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest --output-on-failure -j "$jobs")
shuffled build 1 2

./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_BUILD_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs")
# One shuffled pass here, in a third order: the sanitized build is slow.
shuffled build-asan 3
# The fuzz targets, built with clang and libFuzzer, each for a short bounded time.
CC=clang CXX=clang++ ./scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_FUZZ=ON
corpus=build-fuzz/corpus
rm -rf "$corpus"
mkdir -p "$corpus/lib" "$corpus/unpack" "$corpus/save"
build-fuzz/kxgen --lib-seed "$corpus/lib/sample"
build-fuzz/kxgen --save-seed "$corpus/save"
for target in lib unpack save; do
  echo "fuzzing $target"
  log="$corpus/$target.log"
  if ! (cd "$corpus" && ../tests/fuzz/fuzz_$target -max_total_time="${KX_FUZZ_SECONDS:-20}" -timeout=10 \
          "$target" >"../../$log" 2>&1); then
    cat "$log"
    echo "fuzz target $target failed" >&2
    exit 1
  fi
  tail -n 1 "$log"
done
echo "all tests passed"
