#!/usr/bin/env bash
# Installs what is missing, sets up a print queue for the printing tests (scripts/print-queue.sh;
# when it cannot, the printing tests say why they did not run), then builds the library, the
# programs and every test with AddressSanitizer and UndefinedBehaviorSanitizer (build type
# Sanitize, in build-asan/) and runs every test without a display. A sanitizer report stops that
# test program, and CTest names the test that failed with the report in its output. scripts/run.sh
# keeps its plain build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The print-queue tests print to the queue it makes ready; when it cannot, they say its reason.
if printing=$(bash scripts/print-queue.sh); then
  echo "$printing"
else
  echo "$printing" >&2
  export KESTA_TEST_PRINTING_UNAVAILABLE="$printing"
fi
jobs="$(nproc)"
configure() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Sanitize "$@" >/dev/null
}
configure -DKESTA_UNITY_BUILD=ON
# The library compiles in batches of files; should two files of one batch clash (a name repeated in
# their anonymous namespaces), it is built file by file instead, so the tests still run.
if ! cmake --build build-asan -j "$jobs" --target kesta; then
  echo "test.sh: the library's unity build failed; building it file by file" >&2
  configure -DKESTA_UNITY_BUILD=OFF
  cmake --build build-asan -j "$jobs" --target kesta
fi
cmake --build build-asan -j "$jobs"
cd build-asan
# The sanitizer settings of every test are in tests/CMakeLists.txt.
ctest -j "$jobs" --output-on-failure
