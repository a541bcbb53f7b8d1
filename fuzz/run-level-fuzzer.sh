#!/bin/sh
# Runs the level loader fuzzer for a bounded time, seeded with the demo data:
#   run-level-fuzzer.sh FUZZER DEMO_DIR CORPUS_DIR [SECONDS [CHECKED_IN_CORPUS]]
# The first byte of an input chooses the file it replaces (0 level, 1 tile
# set, 2 sprites, 3 MAINCHAR.000, 4 panel, 5 planet); the rest are its bytes.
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
for f in "$demo"/level?.???; do seed 0 "$f"; done
for f in "$demo"/blocks.???; do seed 1 "$f"; done
for f in "$demo"/sprites.???; do seed 2 "$f"; done
seed 3 "$demo/mainchar.000"
seed 4 "$demo/panel.000"
for f in "$demo"/planet.???; do seed 5 "$f"; done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
exec "$fuzzer" -max_total_time="$seconds" -max_len=300000 -rss_limit_mb=2048 -timeout=10 "$corpus" ${seeds:+"$seeds"}
