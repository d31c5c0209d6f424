#!/usr/bin/env bash
# Installs what is missing, builds Frota with its tests and runs every test: once in a normal
# build, with every benchmark run once at its smallest size, and once under AddressSanitizer/UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [ -x scripts/start-test-services.sh ]; then bash scripts/start-test-services.sh; fi
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# Tests switched on explicitly: scripts/run.sh builds into the same folder without them.
bash scripts/build.sh build -DFROTA_BUILD_TESTS=ON -DFROTA_BUILD_BENCH=ON
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs" -LE bench)
# Every benchmark once at its smallest size (FROTA_BENCH_CI=1), its figures not read: a benchmark
# that no longer runs to its end fails CI under its own name.
echo "== benchmarks, each once at its smallest size"
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs" -L bench)

if [ "${FROTA_SKIP_SANITIZE:-0}" != "1" ]; then
  bash scripts/build.sh build-asan -DFROTA_SANITIZE=ON -DFROTA_BUILD_TESTS=ON -DFROTA_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd build-asan && ctest --output-on-failure --no-tests=error -j"$jobs")
fi
