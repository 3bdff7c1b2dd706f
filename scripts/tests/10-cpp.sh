#!/usr/bin/env bash
# GoogleTest suites of the host and the server, built with ASan and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build/test" --output-on-failure -j "$(nproc)"
