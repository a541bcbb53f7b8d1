#!/bin/sh
# What players feel, measured on a virtual X display (Xvfb, no GPU): live play
# of the first demo level in a window at scales 1 and 4 in both ways of
# drawing (share of one core, peak memory, first picture, the interval between
# presented frames), next to a bare SDL program's first picture; then a
# headless host with 31 clients joined (its share of one core). Each figure
# is printed with its goal; nothing here fails the run.
#   live.sh BUILD_DIR [SECONDS]
# Skipped (status 0, with a line saying so) without xvfb-run.
build=$(cd "$1" && pwd)
seconds=${2:-3}
live=$build/bench/quillbox_present_live
game=$build/quillbox
data=$build/demo-data
command -v xvfb-run > /dev/null || {
	echo "live benchmarks: skipped (no xvfb-run)"
	exit 0
}
work=$(mktemp -d /tmp/quillbox-live-XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy
screen="-screen 0 1920x1080x24"

# value LINE-PATTERN FIELD-AFTER: the number after a word in the output.
number() {
	sed -n "s/.*$1 \([0-9.]*\).*/\1/p" | head -n 1
}

echo "Live play on a virtual display (Xvfb, no GPU), $seconds s of level each:"
bare=$(SDL_VIDEODRIVER=x11 xvfb-run -a -s "$screen" "$live" --bare 1280 960 2>/dev/null | number "picture")
echo "  a bare SDL program's first picture (1280 x 960): $bare ms"
for way in off on; do
	for scale in 1 4; do
		rm -rf "$work/config"
		out=$(SDL_VIDEODRIVER=x11 xvfb-run -a -s "$screen" "$live" "$seconds" "$data" --scale=$scale \
			--acceleration=$way 2>/dev/null)
		cpu=$(echo "$out" | number "level:")
		mb=$(echo "$out" | number "memory")
		first=$(echo "$out" | number "picture")
		every=$(echo "$out" | number "every")
		spread=$(echo "$out" | number "deviation")
		[ "$way$scale" = off1 ] && echo "  $(echo "$out" | grep '^display')"
		line="  acceleration $way, scale $scale: $cpu % of a core, $mb MB, first picture $first ms,"
		line="$line a frame every $every ms (deviation $spread)"
		if [ "$way" = off ] && [ "$scale" = 4 ]; then
			verdict=$(awk -v c="$cpu" -v m="$mb" -v f="$first" -v b="$bare" 'BEGIN {
				print (c <= 15 ? "met" : "NOT MET") " / " (m <= 40 ? "met" : "NOT MET") " / " \
					(f <= b + 60 ? "met" : "NOT MET") }')
			line="$line (goals: <= 15 %, <= 40 MB, first picture <= bare + 60 ms: $verdict)"
		fi
		echo "$line"
	done
done

# A headless host and 31 clients on this machine; the host's share of one core.
port=$((20000 + $$ % 20000))
cd "$work"
SDL_VIDEODRIVER=dummy "$game" --host=LEVEL0.000 --port=$port "$data" > host.log 2>&1 &
host=$!
sleep 1
clients=""
i=0
while [ $i -lt 31 ]; do
	SDL_VIDEODRIVER=dummy "$game" --join=127.0.0.1 --port=$port "$data" > client$i.log 2>&1 &
	clients="$clients $!"
	i=$((i + 1))
done
sleep 3
ticks=$(getconf CLK_TCK)
before=$(awk '{print $14 + $15}' /proc/$host/stat 2>/dev/null)
sleep "$seconds"
after=$(awk '{print $14 + $15}' /proc/$host/stat 2>/dev/null)
joined=$(grep -c "joined the game" host.log)
for pid in $clients; do kill "$pid" 2> /dev/null; done
kill "$host" 2> /dev/null
wait 2> /dev/null
if [ -n "$before" ] && [ -n "$after" ]; then
	awk -v a="$before" -v b="$after" -v t="$ticks" -v s="$seconds" -v j="$joined" 'BEGIN {
		c = (b - a) * 100 / t / s
		printf "  headless host, %d clients joined: %.1f %% of a core (goal <= 3 %%: %s)\n", j, c, c <= 3 ? "met" : "NOT MET" }'
else
	echo "  headless host: did not run"
fi
