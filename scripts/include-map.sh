#!/bin/sh
# Builds the unit graph of src/ from its #include "..." lines and reports
# what goes against the layer map of docs/architecture.md: includes that
# reach up a layer, units the map does not place, and include cycles between
# units (in one layer or across layers). It only reports (exit 0) until the
# findings are gone; --strict makes any finding fail.
#
# A unit is a top folder of src/ with everything below it (a level kind and
# its events are one unit), except io/gfx, which is its own; the wire format
# (game/protocol.*) is a unit of its own; the files at the top of src/ are
# grouped by what they do, as the document describes.
cd "$(dirname "$0")/.."
strict=0
[ "$1" = "--strict" ] && strict=1

# Each line: the including file, the included file.
edges=$(find src -name '*.cpp' -o -name '*.h' | sort | while read -r file; do
	dir=$(dirname "$file")
	sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | while read -r inc; do
		# Includes name paths from src/; a few name a file beside them.
		if [ -f "src/$inc" ]; then target="src/$inc"
		elif [ -f "$dir/$inc" ]; then target="$dir/$inc"
		else continue
		fi
		echo "$file $target"
	done
done)

echo "$edges" | awk -v strict="$strict" '
function unit(path,   rel, base) {
	rel = substr(path, 5) # without "src/"
	if (rel !~ /\//) {
		base = rel
		sub(/\.[^.]*$/, "", base)
		if (base == "types" || base == "util" || base == "clock") return "base"
		if (base == "config" || base == "settings") return "settings"
		if (base == "loop" || base == "screenshot" || base == "runtime") return "frame"
		return "startup"
	}
	if (rel ~ /^game\/protocol\.[^\/]*$/) return "game/protocol"
	if (rel ~ /^io\/gfx\//) return "io/gfx"
	sub(/\/.*$/, "", rel)
	return rel
}
# The layers, lowest first: a unit may include its own layer and those below.
# Ranks: 0 base, 1 io, 2 gfx, 3 frame and replay machinery, 4 the player
# record (4a), 5 screens and level kinds (4b), 6 game session (5), 7 start-up
# (6); -1 is a unit the map does not place.
function rank(u) {
	if (u == "base") return 0
	if (u == "io" || u == "settings" || u == "game/protocol" || u == "records") return 1
	if (u == "io/gfx") return 2
	if (u == "replay" || u == "frame") return 3
	if (u == "player") return 4
	if (u == "scene" || u == "planet" || u == "menu" || u == "level" || u == "bonus" || u == "nvxlevel") return 5
	if (u == "game") return 6
	if (u == "startup") return 7
	return -1
}
function layerName(r) {
	if (r < 0) return "?"
	split("0 1 2 3 4a 4b 5 6", names, " ")
	return names[r + 1]
}
NF == 2 {
	from = unit($1); to = unit($2)
	units[from] = 1; units[to] = 1
	if (from == to) next
	key = from " -> " to
	if (!(key in count)) { count[key] = 0; succ[from] = succ[from] " " to }
	count[key]++
	if (!(key in example)) example[key] = $1 " includes " substr($2, 5)
}
# Tarjan: the strongly connected components of the unit graph.
function connect(v,   n, i, w, list, comp, size, first, same) {
	index_[v] = idx; low[v] = idx; idx++
	stack[sp++] = v; onstack[v] = 1
	n = split(succ[v], list, " ")
	for (i = 1; i <= n; i++) {
		w = list[i]
		if (!(w in index_)) { connect(w); if (low[w] < low[v]) low[v] = low[w] }
		else if (onstack[w] && index_[w] < low[v]) low[v] = index_[w]
	}
	if (low[v] == index_[v]) {
		comp = ""; size = 0; same = 1; first = rank(v)
		do {
			w = stack[--sp]; onstack[w] = 0; comp = comp " " w; size++
			if (rank(w) != first) same = 0
		} while (w != v)
		if (size > 1) {
			cycles++
			if (same) print "  cycle of " size " units in layer " layerName(first) ":" comp
			else print "  cycle of " size " units across layers:" comp
		}
	}
}
END {
	bad = 0; total = 0; unplaced = 0
	for (key in count) total++
	print "Units and layers (0 base, 1 io, 2 gfx, 3 frame and replay, 4a player record, 4b screens and level kinds, 5 game, 6 start-up):"
	for (u in units) printf "%d   %-2s %s\n", rank(u) + 1, layerName(rank(u)), u | "sort -n | cut -c2-"
	close("sort -n | cut -c2-")
	print ""
	print "Units the map does not place:"
	for (u in units) if (rank(u) < 0) { unplaced++; print "  " u }
	print ""
	print "Includes against the map (a lower layer reaching up):"
	for (key in count) {
		split(key, part, " -> ")
		if (rank(part[1]) >= 0 && rank(part[1]) < rank(part[2])) {
			bad++
			printf "  %s (%d files; e.g. %s)\n", key, count[key], example[key] | "sort"
		}
	}
	close("sort")
	print ""
	print "Include cycles between units:"
	idx = 0; sp = 0; cycles = 0
	for (u in units) if (!(u in index_)) connect(u)
	print ""
	printf "%d unit-to-unit edges, %d against the map, %d cycles, %d units not on the map.\n", total, bad, cycles, unplaced
	if (strict && (bad || cycles || unplaced)) exit 1
}'
