#!/bin/sh
# Runs the data tool's manifest fuzzer for a bounded time, seeded with the
# checked-in corpus:
#   run-manifest-fuzzer.sh FUZZER DEMO_DIR CORPUS_DIR [SECONDS [CHECKED_IN_CORPUS]]
# The first byte of an input chooses the reader (0 JSON, 1 PNG, 2 WAV, 3 a
# whole manifest built into a file); the rest is its input. DEMO_DIR is not
# used: the seeds are exports of the demo data, checked in.
set -e
fuzzer=$1
corpus=$3
seconds=${4:-30}
seeds=${5:-}
mkdir -p "$corpus"
exec "$fuzzer" -max_total_time="$seconds" -max_len=100000 -rss_limit_mb=2048 -timeout=10 "$corpus" ${seeds:+"$seeds"}
