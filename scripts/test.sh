#!/usr/bin/env bash
# Builds everything and runs every test with ctest; exits non-zero on any failure.
#   build/           g++: unit, user-interface and tool tests, fuzz corpora replayed
#   build-sanitize/  g++ with AddressSanitizer and UBSan: every unit, user-interface, tool and
#                    start-up test, with the plug-ins and programs they load or start
#   build-tsan/      g++ with ThreadSanitizer: the tests that start threads (dispatchers,
#                    configuration store, simulator and device plug-ins, the shell's console
#                    thread) and what they need
#   build-fuzz/      clang: libFuzzer targets with AddressSanitizer and UBSan, corpora replayed
# The trees are built one after another; benchmarks and fuzz targets stay out of the sanitizer
# trees.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs"

for tree in sanitize:address tsan:thread; do
    dir="build-${tree%%:*}"
    # -O1 with line tables: reports name the line, and the trees build in far less time.
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
        -DCORVID_SANITIZE="${tree#*:}" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVID_LIBFUZZER=ON -DCORVID_FUZZ_ONLY=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined" \
    >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
echo "test: every test passed"
