#!/bin/sh
# Runs the saved-game fuzzer for a bounded time, seeded with the checked-in
# corpus:
#   run-save-fuzzer.sh FUZZER DEMO_DIR CORPUS_DIR [SECONDS [CHECKED_IN_CORPUS]]
# The first byte of an input chooses the reader (0 a saved game, 1 the
# high-score table, 2 a recording's header); the rest is the file. DEMO_DIR
# is not used: the seeds are checked in.
set -e
fuzzer=$1
corpus=$3
seconds=${4:-30}
seeds=${5:-}
mkdir -p "$corpus"
exec "$fuzzer" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -timeout=10 "$corpus" ${seeds:+"$seeds"}
