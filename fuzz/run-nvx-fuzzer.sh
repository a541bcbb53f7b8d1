#!/bin/sh
# Runs the second-format level fuzzer for a bounded time, seeded with the
# demo data:
#   run-nvx-fuzzer.sh FUZZER DEMO_DIR CORPUS_DIR [SECONDS [CHECKED_IN_CORPUS]]
# The first byte of an input chooses the file it replaces (0 the level, 1 its
# tile set, 2 the animation library); the rest are its bytes.
set -e
fuzzer=$1
demo=$2
corpus=$3
seconds=${4:-30}
# The checked-in seeds and past crashes are read, never written.
seeds=${5:-}
mkdir -p "$corpus"
seed() {
	# seed KIND FILE
	[ -f "$2" ] || return 0
	out="$corpus/seed-$1-$(basename "$2")"
	printf "\\$(printf '%03o' "$1")" > "$out"
	cat "$2" >> "$out"
}
seed 0 "$demo/castle1.nxl"
seed 1 "$demo/castle.nxt"
seed 2 "$demo/anims.nxa"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
exec "$fuzzer" -max_total_time="$seconds" -max_len=300000 -rss_limit_mb=2048 -timeout=10 "$corpus" ${seeds:+"$seeds"}
