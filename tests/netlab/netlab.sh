#!/bin/sh
# The network laboratory: a small network of namespaces on this machine, one
# headless host and eight clients (four test clients that move and measure,
# quillbox_netprobe, and four headless games joined with --join), each client
# on a link of its own to the host's switch: vde_switch with a tap device in
# every namespace, wirefilter between each client's switch and the host's
# (delay and jitter, both directions), nftables in each client's namespace
# (loss, and a partition). It asserts:
#   - the host is found with --list-games, and joined by name, by address and
#     by the address the list gives;
#   - for 60 s at 80 +- 20 ms (each way) and 1 % loss (each way) on every client
#     link: every download completes, nobody is dropped, every test client
#     receives every other player's state with no gap over 1 s (and sees each
#     other test client move with no gap over 1 s), a game client's dump shows
#     every test client moving with no pause over 1 s, and the host's
#     processor time per second stays within twice its idle cost;
#   - a 10 s partition of one game client: it ends with "The connection to the
#     server was lost" within 8 s (6 s of silence, the next once-a-second check
#     and the link), the host logs its leave, the others play on, and it joins
#     again once the link is back;
#   - the host killed: every client ends with its message within 2 s.
# Skipped (status 77) where namespaces cannot be made (not root, no tools).
# Arguments: the game, the test client, the demo data.
set -u
game=$1
probe=$2
data=$3
play=60          # seconds of play measured
partition=10     # seconds the partition lasts
delay=80+20      # wirefilter: ms each way, uniformly +- the second number
loss=1           # per cent of packets dropped each way

say() { echo "network laboratory: $*"; }
skip() {
	say "skipped: $*" >&2
	exit 77
}
[ "$(id -u)" = 0 ] || skip "network namespaces need root"
for tool in ip nft vde_switch; do
	command -v $tool > /dev/null || skip "$tool is missing (scripts/install-deps.sh --test installs vde2 and nftables)"
done
wirefilter=$(command -v wirefilter || command -v vde_wirefilter) || skip "wirefilter is missing (package vde2)"
[ -c /dev/net/tun ] || skip "no /dev/net/tun for the switches' tap devices"

tag=q$$
hostns=$tag-h
ip netns add "$hostns" 2> /dev/null || skip "network namespaces cannot be made here"

work=$(mktemp -d /tmp/quillbox-lab-XXXXXX)
pids=""
clients="1 2 3 4 5 6 7 8"
cleanup() {
	for pid in $pids; do kill -9 "$pid" 2> /dev/null; done
	for file in "$work"/*.pid; do [ -f "$file" ] && kill "$(cat "$file")" 2> /dev/null; done
	ip netns del "$hostns" 2> /dev/null
	for i in $clients; do
		ip netns del "$tag-c$i" 2> /dev/null
		rm -rf "/etc/netns/$tag-c$i"
	done
	rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=$work/home XDG_CONFIG_HOME=$work/home/config
mkdir -p "$HOME"
started=$(date +%s)

fail() {
	say "FAILED: $*" >&2
	for log in "$work"/*.log; do
		echo "--- $log" >&2
		tail -40 "$log" >&2
	done
	exit 1
}
# Milliseconds since an arbitrary start.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Waits up to $2 seconds for $3 lines matching $4 in the file $1.
wait_lines() {
	limit=$(($(now_ms) + $2 * 1000))
	while [ "$(now_ms)" -lt $limit ]; do
		[ "$(grep -c "$4" "$1" 2> /dev/null)" -ge "$3" ] && return 0
		sleep 0.1
	done
	return 1
}
# Whether the process runs (an ended child stays a zombie until waited for).
alive() { [ -r "/proc/$1/stat" ] && [ "$(awk '{ print $3 }' "/proc/$1/stat" 2> /dev/null)" != Z ]; }
# Processor time the process's main thread (the frame loop) has used, in
# microseconds: from the scheduler's own count where the kernel keeps one,
# else from the (10 ms) ticks of the whole process.
cpu_ticks() {
	if [ -r "/proc/$1/schedstat" ]; then
		awk '{ printf "%d\n", $1 / 1000 }' "/proc/$1/schedstat"
	else
		awk '{ print ($14 + $15) * 10000 }' "/proc/$1/stat"
	fi
}
in_ns() {
	ns=$1
	shift
	ip netns exec "$ns" "$@"
}

# The host's switch and tap device; one switch per client, joined to the
# host's by a wirefilter.
in_ns "$hostns" vde_switch -s "$work/hub" -t "${tag}h" -n 16 -d -p "$work/hub.pid" || fail "no switch"
in_ns "$hostns" sh -c "ip link set lo up && ip addr add 10.199.0.1/24 dev ${tag}h && ip link set ${tag}h up" \
	|| fail "the host's link"
for i in $clients; do
	ns=$tag-c$i
	ip netns add "$ns" || fail "namespace $ns"
	in_ns "$ns" vde_switch -s "$work/c$i" -t "${tag}c$i" -d -p "$work/c$i.pid" || fail "no switch for client $i"
	in_ns "$ns" sh -c "ip link set lo up && ip addr add 10.199.0.$((10 + i))/24 dev ${tag}c$i && ip link set ${tag}c$i up" \
		|| fail "client $i's link"
	"$wirefilter" -v "$work/c$i:$work/hub" -d "$delay" --daemon --pidfile "$work/wf$i.pid" || fail "no wirefilter"
	in_ns "$ns" nft -f - << NFT || fail "client $i's loss rules"
table inet lab {
	chain in { type filter hook input priority 0; policy accept; numgen random mod 100 < $loss drop; }
	chain out { type filter hook output priority 0; policy accept; numgen random mod 100 < $loss drop; }
}
NFT
	# The host's name, as a name service would give it.
	mkdir -p "/etc/netns/$ns"
	printf '127.0.0.1 localhost\n10.199.0.1 labhost\n' > "/etc/netns/$ns/hosts"
	mkdir -p "$work/c$i"
done

# The host, idle for a while: its processor time per second without clients.
mkdir -p "$work/h"
(cd "$work/h" && exec ip netns exec "$hostns" "$game" "$data" --host=LEVEL0.000 --mode=battle > "$work/host.log" 2>&1) &
host=$!
pids="$host"
wait_lines "$work/host.log" 20 1 "^Hosting" || fail "the host did not start"
sleep 1
idle_start=$(cpu_ticks $host)
sleep 10
idle_ticks=$(($(cpu_ticks $host) - idle_start))

# Found from a client's namespace, with its round-trip time.
(cd "$work/c8" && in_ns "$tag-c8" "$game" --list-games > "$work/list.txt" 2> "$work/list.log") \
	|| fail "--list-games found nothing"
grep -q "$(printf '\tLEVEL0.000\tbattle\t1/32\t')" "$work/list.txt" || fail "--list-games: $(cat "$work/list.txt")"
listed=$(head -1 "$work/list.txt" | cut -f1)
list_rtt=$(head -1 "$work/list.txt" | cut -f6)
say "--list-games found $listed, round trip $list_rtt ms"

# What a game client's dump shows of the others: per player number whose
# score keeps changing (the test clients': a sequence number), the longest
# stretch of level time without a change.
cat > "$work/gaps.awk" << 'AWK'
# Per player number whose score keeps changing (the test clients: their score
# is a sequence number), the longest stretch of level time without a change.
/"players":\[/ {
	if (!match($0, /"ticks":[0-9]+/)) next
	ticks = substr($0, RSTART + 8, RLENGTH - 8) + 0
	rest = substr($0, index($0, "\"players\":["))
	while (match(rest, /"score":-?[0-9]+/)) {
		score = substr(rest, RSTART + 8, RLENGTH - 8)
		rest = substr(rest, RSTART + RLENGTH)
		if (!match(rest, /"number":[0-9]+/)) break
		n = substr(rest, RSTART + 9, RLENGTH - 9) + 0
		rest = substr(rest, RSTART + RLENGTH)
		if (n in last && last[n] != score) {
			changes[n]++
			if (n in changed && ticks - changed[n] > gap[n]) gap[n] = ticks - changed[n]
			changed[n] = ticks
		}
		last[n] = score
	}
}
END { for (n in changes) if (changes[n] > 10) print n, changes[n], gap[n] + 0 }
AWK

# Eight clients: four test clients, four games (by name, by address, by the
# address the list gave); game client 6 dumps what it sees.
total=$((play + partition + 60))
for i in 1 2 3 4; do
	ip netns exec "$tag-c$i" "$probe" labhost $total probe$i > "$work/probe$i.log" 2>&1 &
	eval "client$i=$!"
	pids="$pids $!"
done
for i in 5 6 7 8; do
	address=labhost
	[ $i = 7 ] && address=10.199.0.1:10052
	[ $i = 8 ] && address=$listed
	dump=""
	[ $i = 6 ] && dump=--dump=$work/game6.jsonl
	(cd "$work/c$i" && exec ip netns exec "$tag-c$i" "$game" "$data" --join="$address" $dump > "$work/game$i.log" 2>&1) &
	eval "client$i=$!"
	pids="$pids $!"
done
wait_lines "$work/host.log" 90 8 "joined the game" || fail "not every client joined"
for i in 1 2 3 4; do
	wait_lines "$work/probe$i.log" 30 1 "^joined as" || fail "test client $i did not join"
done
joined=$(( $(date +%s) - started ))

# The measured play.
sleep 2
for i in 1 2 3 4; do eval "kill -USR1 \$client$i"; done
play_start=$(cpu_ticks $host)
# The dump is written to a temporary file beside it until the game ends.
dump_file=$(ls "$work"/game6.jsonl.* 2> /dev/null | head -1)
[ -n "$dump_file" ] || fail "game client 6 writes no dump"
dump_start=$(wc -l < "$dump_file")
sleep $play
for i in 1 2 3 4; do eval "kill -USR1 \$client$i"; done
play_ticks=$(($(cpu_ticks $host) - play_start))
dump_end=$(wc -l < "$dump_file")
for i in 1 2 3 4; do wait_lines "$work/probe$i.log" 10 2 "^report" || fail "test client $i did not report"; done

grep -q "left the game\|disconnected\|sent nothing" "$work/host.log" && fail "a client was dropped during play"
for i in 1 2 3 4; do
	grep -q "^download .* bytes" "$work/probe$i.log" || fail "test client $i's download did not complete"
done
for i in 5 6 7 8; do
	eval "pid=\$client$i"
	alive "$pid" || fail "game client $i ended during play"
done
# The second report of each test client covers the measured play: eight
# other players each, every state gap within 1 s, every other test client
# seen moving with no pause over 1 s.
worst_gap=0
worst_change=0
for i in 1 2 3 4; do
	awk '/^report/ { n++ } n == 1 && /^peer/' "$work/probe$i.log" > "$work/peers$i.txt"
	peers=$(grep -c . "$work/peers$i.txt")
	[ "$peers" -eq 8 ] || fail "test client $i heard of $peers other players, not 8"
	while read -r _ name _ states _ gap _ changes _ changegap; do
		[ "$states" -gt 0 ] || fail "test client $i received no state of $name"
		[ "$gap" -le 1000 ] || fail "test client $i: $name's states stopped for $gap ms"
		[ "$gap" -gt $worst_gap ] && worst_gap=$gap
		case $name in
		probe*#*)
			[ "$changegap" -ge 0 ] && [ "$changegap" -le 1000 ] || fail "test client $i: $name stood still for $changegap ms"
			[ "$changegap" -gt $worst_change ] && worst_change=$changegap
			;;
		esac
	done < "$work/peers$i.txt"
done
# A game client too sees every test client move, frame by frame.
sed -n "$((dump_start + 1)),${dump_end}p" "$dump_file" | awk -f "$work/gaps.awk" > "$work/game6-gaps.txt"
moving=$(grep -c . "$work/game6-gaps.txt")
[ "$moving" -eq 4 ] || fail "game client 6 saw $moving test clients move, not 4"
game_gap=0
while read -r number changes gap; do
	[ "$gap" -le 1000 ] || fail "game client 6: player $number stood still for $gap ms"
	[ "$gap" -gt $game_gap ] && game_gap=$gap
done < "$work/game6-gaps.txt"
[ "$idle_ticks" -gt 0 ] || idle_ticks=1
ratio=$(awk -v p=$play_ticks -v s=$play -v i=$idle_ticks 'BEGIN { printf "%.2f", (p / s) / (i / 10) }')
say "$play s of play at $delay ms and $loss % loss: longest gap between states $worst_gap ms, between moves $worst_change ms (a game client: $game_gap ms)"
say "host processor time (frame loop): idle $((idle_ticks / 1000)) ms in 10 s, playing $((play_ticks / 1000)) ms in $play s (x$ratio)"
awk -v r=$ratio 'BEGIN { exit !(r <= 2.0) }' || fail "the host's frame costs $ratio times its idle cost"

# A partition of game client 5: it ends with the connection-lost message, the
# host logs the leave, the others play on.
for i in 1 2 3 4; do eval "kill -USR1 \$client$i"; done
in_ns "$tag-c5" nft "insert rule inet lab in drop; insert rule inet lab out drop" || fail "no partition"
cut_at=$(now_ms)
lost_after=""
while [ $(($(now_ms) - cut_at)) -lt 15000 ]; do
	alive "$client5" || { lost_after=$(($(now_ms) - cut_at)); break; }
	sleep 0.05
done
[ -n "$lost_after" ] || fail "the partitioned client did not end"
wait "$client5"
status=$?
grep -q "The connection to the server was lost" "$work/game5.log" || fail "the partitioned client said nothing"
[ $status = 1 ] || fail "the partitioned client ended with status $status"
[ "$lost_after" -le 8000 ] || fail "the partitioned client took $lost_after ms to notice"
wait_lines "$work/host.log" 5 1 "left the game" || fail "the host did not log the leave"
left_after=$(($(now_ms) - cut_at))
sleep $(( (partition * 1000 - ($(now_ms) - cut_at)) / 1000 + 1 ))
in_ns "$tag-c5" nft "flush chain inet lab in; flush chain inet lab out; \
	add rule inet lab in numgen random mod 100 < $loss drop; add rule inet lab out numgen random mod 100 < $loss drop" \
	|| fail "the partition did not end"
for i in 1 2 3 4; do eval "kill -USR1 \$client$i"; done
for i in 1 2 3 4; do wait_lines "$work/probe$i.log" 10 4 "^report" || fail "test client $i did not report"; done
for i in 6 7 8; do
	eval "pid=\$client$i"
	alive "$pid" || fail "game client $i ended during the partition"
done
for i in 1 2 3 4; do
	# The players that stayed: no gap over 1 s while one was cut off.
	awk '/^report/ { n++ } n == 3 && /^peer/' "$work/probe$i.log" | while read -r _ name _ states _ gap _; do
		[ "$gap" -le 1000 ] || echo "$name $gap"
	done > "$work/stalled$i.txt"
	[ -s "$work/stalled$i.txt" ] && fail "test client $i: play stalled during the partition: $(cat "$work/stalled$i.txt")"
done
say "partition: the client ended after $lost_after ms, the host logged its leave after $left_after ms"

# It joins again.
rejoin_at=$(now_ms)
(cd "$work/c5" && exec ip netns exec "$tag-c5" "$game" "$data" --join=labhost > "$work/game5b.log" 2>&1) &
client5=$!
pids="$pids $client5"
wait_lines "$work/host.log" 60 9 "joined the game" || fail "the partitioned client could not join again"
say "the client joined again after $(($(now_ms) - rejoin_at)) ms"
sleep 2

# The host is killed: every client ends, with its message, within 2 s.
kill -9 "$host"
killed_at=$(now_ms)
worst_end=0
for i in $clients; do
	eval "pid=\$client$i"
	while alive "$pid" && [ $(($(now_ms) - killed_at)) -lt 10000 ]; do sleep 0.02; done
	ended=$(($(now_ms) - killed_at))
	alive "$pid" && fail "client $i still runs 10 s after the host was killed"
	[ $ended -gt $worst_end ] && worst_end=$ended
done
[ "$worst_end" -le 2000 ] || fail "a client took $worst_end ms to end after the host was killed"
for i in 1 2 3 4; do grep -q "^lost probe$i" "$work/probe$i.log" || fail "test client $i said nothing"; done
for log in game6 game7 game8 game5b; do
	grep -q "The connection to the server was lost" "$work/$log.log" || fail "$log said nothing"
done
say "host killed: every client ended within $worst_end ms"
say "passed in $(( $(date +%s) - started )) s (clients joined after $joined s)"
exit 0
