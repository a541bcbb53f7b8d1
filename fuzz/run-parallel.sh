#!/bin/sh
# Runs every fuzz target of a job list at the same time, each for SECONDS:
#   run-parallel.sh JOBS SECONDS LOG_DIR
# A job line is: NAME RUN-SCRIPT FUZZER DEMO_DIR CORPUS_DIR CHECKED_IN_CORPUS.
# Each target's output goes to LOG_DIR/NAME.log; a target that fails has its
# log's end printed. The status is 1 when any target failed.
jobs=$1
seconds=$2
logs=$3
mkdir -p "$logs"
pids=""
while read -r name script fuzzer demo corpus seeds; do
	[ -n "$name" ] || continue
	sh "$script" "$fuzzer" "$demo" "$corpus" "$seconds" "$seeds" > "$logs/$name.log" 2>&1 &
	pids="$pids $name:$!"
	echo "fuzzing $name for $seconds s (log: $logs/$name.log)"
done < "$jobs"
failed=0
for job in $pids; do
	name=${job%%:*}
	if wait "${job#*:}"; then
		echo "fuzz target $name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$logs/$name.log" | tail -n 1)"
	else
		failed=1
		echo "fuzz target $name FAILED:" >&2
		tail -n 40 "$logs/$name.log" >&2
	fi
done
exit $failed
