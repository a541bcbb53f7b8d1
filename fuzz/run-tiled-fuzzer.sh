#!/bin/sh
# Runs the Tiled map fuzzer for a bounded time, seeded with the checked-in
# corpus:
#   run-tiled-fuzzer.sh FUZZER DEMO_DIR CORPUS_DIR [SECONDS [CHECKED_IN_CORPUS]]
# Bit 0 of the first input byte chooses the reader (0 JSON, 1 XML), the
# bits above it the format (0 a level, 1 a bonus map, 2 a second-format
# level); the rest is the map. DEMO_DIR is not used: the seeds are small
# hand-made maps, checked in.
set -e
fuzzer=$1
corpus=$3
seconds=${4:-30}
seeds=${5:-}
mkdir -p "$corpus"
exec "$fuzzer" -max_total_time="$seconds" -max_len=100000 -rss_limit_mb=2048 -timeout=10 "$corpus" ${seeds:+"$seeds"}
