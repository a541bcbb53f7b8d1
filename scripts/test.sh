#!/bin/sh
# Builds everything and runs every test: once in an optimised build with
# warnings as errors (which also builds the tools and benchmarks and generates
# the demo data), once in a debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer (which also replays the checked-in fuzz corpus);
# then every benchmark runs once, briefly, and prints its ratios against
# their goals (reported, never failing the run), and the fuzz targets run
# side by side for two and a half minutes. A test that hangs fails after five
# minutes. The optimised build also runs the network laboratory (tests/netlab:
# namespaces, about a minute and a half; skipped without root).
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test

JOBS=$(nproc 2>/dev/null || echo 2)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
TEST_TIMEOUT=300

./scripts/check-banned-calls.sh
# The includes keep to the layer map (docs/architecture.md): none reaches up
# a layer and no units include each other in a circle.
./scripts/include-map.sh --strict

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_WERROR=ON -DQUILLBOX_TESTS=ON -DQUILLBOX_BENCH=ON \
	-DQUILLBOX_NETLAB=ON
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure --timeout "$TEST_TIMEOUT" -j "$JOBS"

# Every benchmark once, briefly: figures on a loaded machine are rough, but
# each ratio is printed with its goal. Then live play on a virtual display.
./build/bench/quillbox_bench --benchmark_min_time=0.05 || echo "benchmarks: did not complete"
sh bench/live.sh build 2 || echo "live benchmarks: did not complete"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLBOX_SANITIZE=ON -DQUILLBOX_TESTS=ON -DQUILLBOX_BENCH=OFF
cmake --build build-sanitize -j "$JOBS"
ctest --test-dir build-sanitize --output-on-failure --timeout "$TEST_TIMEOUT" -j "$JOBS"

# The level loader, the other data-file loaders, the data tool's manifest
# readers, the second-format files, the network message handling, the
# Tiled map readers and the saved-game files under libFuzzer (clang), all at
# once for two and a half minutes, seeded with the checked-in corpus and the
# demo data.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_FUZZ=ON \
	-DQUILLBOX_TESTS=OFF -DQUILLBOX_BENCH=OFF -DQUILLBOX_FUZZ_SECONDS=150
LSAN_OPTIONS=suppressions="$(pwd)/tests/lsan.supp" cmake --build build-fuzz -j "$JOBS" --target quillbox-fuzz-all
