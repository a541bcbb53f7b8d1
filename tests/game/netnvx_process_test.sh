#!/bin/sh
# A second-format level between real processes on this machine: a headless
# host of castle1.nxl and two headless clients (one joining by address, one by
# name) that download it, know it by its content, play it and stay in the game
# until the host ends. Arguments: the game, the demo data.
set -u
game=$1
data=$2
work=$(mktemp -d /tmp/quillbox-nvxnet-XXXXXX)
pids=""
cleanup() {
	for pid in $pids; do kill "$pid" 2> /dev/null; done
	rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work/home XDG_CONFIG_HOME=$work/home/config
mkdir -p "$HOME"
fail() {
	echo "network second-format test: $*" >&2
	for log in "$work"/*.log; do echo "--- $log"; cat "$log"; done >&2
	exit 1
}
# Waits up to $2 seconds (in tenths) for the text $3 in the file $1.
wait_for() {
	i=0
	while [ $i -lt $(($2 * 10)) ]; do
		grep -q "$3" "$1" 2> /dev/null && return 0
		sleep 0.1
		i=$((i + 1))
	done
	return 1
}

# A port nobody uses: tried until the host gets one.
port=$((20000 + $$ % 30000))
for try in 1 2 3 4 5; do
	mkdir -p "$work/host"
	(cd "$work/host" && exec "$game" "$data" --host=castle1.nxl --mode=coop --port=$port > "$work/host.log" 2>&1) &
	host=$!
	pids="$host"
	wait_for "$work/host.log" 10 "Hosting castle1.nxl" && break
	kill "$host" 2> /dev/null
	port=$((port + 7))
done
grep -q "Hosting castle1.nxl" "$work/host.log" || fail "the host did not start"

# The clients have none of the host's levels but the tile set, the animation
# library and the fonts (the demo data).
for client in a b; do
	mkdir -p "$work/$client"
	address=127.0.0.1:$port
	[ $client = b ] && address=localhost:$port
	(cd "$work/$client" && exec "$game" "$data" --join=$address > "$work/$client.log" 2>&1) &
	pids="$pids $!"
	eval "pid_$client=$!"
done
wait_for "$work/host.log" 20 "Player 2 (client .) joined the game." || fail "the clients did not both join"
# Both play on: a client that could not play the level would have ended.
sleep 3
for client in a b; do
	eval "pid=\$pid_$client"
	kill -0 "$pid" 2> /dev/null || fail "client $client ended during the level"
	grep -q "Could not load\|ended with an error" "$work/$client.log" && fail "client $client could not play the level"
	grep -q "Player 2 joined the game." "$work/$client.log" || fail "client $client did not see the other"
done
grep -q "left the game" "$work/host.log" && fail "a client left"

# The host ends cleanly; so do both clients, at once.
kill -TERM "$host"
wait "$host" || fail "the host did not end cleanly"
for client in a b; do
	eval "pid=\$pid_$client"
	i=0
	while kill -0 "$pid" 2> /dev/null && [ $i -lt 50 ]; do
		sleep 0.1
		i=$((i + 1))
	done
	kill -0 "$pid" 2> /dev/null && fail "client $client still runs after the host ended"
done
echo "network second-format test: passed"
exit 0
