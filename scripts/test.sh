#!/bin/sh
# Builds everything and runs every test: once in an optimised build with
# warnings as errors (which also builds the tools and benchmarks and generates
# the demo data), once in a debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer (which also replays the checked-in fuzz corpus);
# then the fuzz targets run for half a minute each. A test that hangs fails
# after five minutes. The optimised build also runs the network laboratory
# (tests/netlab: namespaces, about a minute and a half; skipped without root).
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test

JOBS=$(nproc 2>/dev/null || echo 2)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
TEST_TIMEOUT=300

./scripts/check-banned-calls.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_WERROR=ON -DQUILLBOX_TESTS=ON -DQUILLBOX_BENCH=ON \
	-DQUILLBOX_NETLAB=ON
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure --timeout "$TEST_TIMEOUT" -j "$JOBS"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLBOX_SANITIZE=ON -DQUILLBOX_TESTS=ON -DQUILLBOX_BENCH=OFF
cmake --build build-sanitize -j "$JOBS"
ctest --test-dir build-sanitize --output-on-failure --timeout "$TEST_TIMEOUT" -j "$JOBS"

# The level loader, the other data-file loaders, the data tool's manifest
# readers, the second-format files, the network message handling and the
# Tiled map readers under libFuzzer (clang), half a minute each, seeded with
# the checked-in corpus and the demo data.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_FUZZ=ON \
	-DQUILLBOX_TESTS=OFF -DQUILLBOX_BENCH=OFF
LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan.supp" cmake --build build-fuzz -j "$JOBS" --target quillbox-level-fuzz
LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan.supp" cmake --build build-fuzz -j "$JOBS" --target quillbox-datafile-fuzz
LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan.supp" cmake --build build-fuzz -j "$JOBS" --target quillbox-manifest-fuzz
LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan.supp" cmake --build build-fuzz -j "$JOBS" --target quillbox-nvx-fuzz
LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan.supp" cmake --build build-fuzz -j "$JOBS" --target quillbox-netmessage-fuzz
LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan.supp" cmake --build build-fuzz -j "$JOBS" --target quillbox-tiled-fuzz
