#!/usr/bin/env bash
# Installs what is missing, builds optimised with warnings as errors (some warnings appear only when
# optimising), runs every test, then builds again with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test a second time, with 20 s of fuzzing the scene loader, the settings loader and the
# script console among them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# No display here (CI): draw with SDL's offscreen driver on Mesa's software renderer.
if [ -z "${DISPLAY:-}" ]; then export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}; fi
export XDG_CACHE_HOME=${XDG_CACHE_HOME:-$PWD/build-cache}

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DMRT_WERROR=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test -j"$jobs" --output-on-failure --timeout 300

# The sanitizer pass is built by clang where it has libFuzzer: the same objects then make the fuzzers
# of the scene loader, the settings loader and the script console, whose 20 s runs are tests of this
# pass (a finding fails the run and is kept in tests/fuzz/regressions/ for the replay test). Elsewhere
# GCC builds it and the fuzzing is skipped, saying so.
fuzz_cxx=$(bash tools/proof compiler)
sanitizer_opts=()
if [ -n "$fuzz_cxx" ]; then
  export CC=${fuzz_cxx/clang++/clang} CXX=$fuzz_cxx
  sanitizer_opts=(-DMRT_FUZZ=ON)
else
  echo "fuzz: skipped, no clang 16 or newer with libFuzzer here (apt-get install clang-16 libclang-rt-16-dev)"
fi
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMRT_WERROR=ON -DMRT_SANITIZE=ON -DMRT_BENCH=OFF "${sanitizer_opts[@]}" >/dev/null
cmake --build build-asan -j"$jobs"
kept_before=$(find tests/fuzz/regressions -type f | sort)
# The leak checker's own tracer thread crashes while it stops Mesa's rasteriser threads at exit (after the
# tests have passed; on two cores every time for the particle drawing tests), so the sanitizer pass
# rasterises on the drawing thread itself. A test that still fails runs once more: a real error or leak
# fails both times.
LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 600 --repeat until-pass:2
# A fuzz run that found a fault and passed on its second try still kept the input: that fails the run.
if [ "$(find tests/fuzz/regressions -type f | sort)" != "$kept_before" ]; then
  echo "fuzz: new findings kept in tests/fuzz/regressions/:"
  comm -13 <(echo "$kept_before") <(find tests/fuzz/regressions -type f | sort)
  exit 1
fi
