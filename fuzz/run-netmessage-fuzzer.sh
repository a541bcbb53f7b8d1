#!/bin/sh
# Runs the network message fuzzer for a bounded time:
#   run-netmessage-fuzzer.sh FUZZER DEMO_DIR CORPUS_DIR [SECONDS [CHECKED_IN_CORPUS]]
# (DEMO_DIR is not used: the seeds are the checked-in messages.) The log
# lines of joins and leaves are kept off the terminal.
set -e
fuzzer=$1
corpus=$3
seconds=${4:-30}
seeds=${5:-}
mkdir -p "$corpus"
exec "$fuzzer" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -timeout=10 -close_fd_mask=1 \
	"$corpus" ${seeds:+"$seeds"}
