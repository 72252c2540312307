#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   scripts/test.sh              the suite as CI runs it (folder build)
#   scripts/test.sh --sanitize   the same suite built with AddressSanitizer and
#                                UndefinedBehaviorSanitizer in its own folder (build-asan); any
#                                report fails the test that caused it. Leaks inside Qt and the
#                                system libraries are suppressed by scripts/sanitizer_leaks.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build build-asan --parallel "$(nproc)"
  cd build-asan
  export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$(cd .. && pwd)/scripts/sanitizer_leaks.supp:print_suppressions=0"
  ctest --output-on-failure --parallel "$(nproc)"
  exit
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
cd build
ctest --output-on-failure --parallel "$(nproc)"
