#!/bin/sh
# Builds the folder graph of src/ from its #include "..." lines and reports
# what goes against the layer map of docs/architecture.md: includes that
# reach up a layer, and folder cycles. It only reports (exit 0) until the
# cycles are gone; --strict makes any finding fail.
#
# A unit is a folder of src/ (src/io/gfx is its own); the files at the top of
# src/ are grouped by what they do, as the document describes.
cd "$(dirname "$0")/.."
strict=0
[ "$1" = "--strict" ] && strict=1

# Each line: the including file's unit, the included file's unit.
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
		if (base == "globals") return "globals"
		return "startup"
	}
	sub(/\/[^\/]*$/, "", rel)
	return rel
}
# The layers, lowest first: a unit may include its own layer and those below.
function layer(u) {
	if (u == "base") return 0
	if (u == "io" || u == "settings") return 1
	if (u == "io/gfx") return 2
	if (u == "replay" || u == "frame") return 3
	if (u == "scene" || u == "planet" || u == "menu" || u == "level" || u == "level/event" ||
	    u == "bonus" || u == "nvxlevel" || u == "nvxlevel/nvxevent" || u == "player") return 4
	if (u == "game") return 5
	if (u == "startup" || u == "globals") return 6
	return -1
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
function connect(v,   n, i, w, list, comp) {
	index_[v] = idx; low[v] = idx; idx++
	stack[sp++] = v; onstack[v] = 1
	n = split(succ[v], list, " ")
	for (i = 1; i <= n; i++) {
		w = list[i]
		if (!(w in index_)) { connect(w); if (low[w] < low[v]) low[v] = low[w] }
		else if (onstack[w] && index_[w] < low[v]) low[v] = index_[w]
	}
	if (low[v] == index_[v]) {
		comp = ""; size = 0
		do { w = stack[--sp]; onstack[w] = 0; comp = comp " " w; size++ } while (w != v)
		if (size > 1) { cycles++; print "cycle of " size " units:" comp }
	}
}
END {
	bad = 0; total = 0
	for (key in count) total++
	print "Units and layers (0 base .. 6 start-up):"
	for (u in units) printf "  %d %s\n", layer(u), u | "sort -n"
	close("sort -n")
	print ""
	print "Includes against the map (a lower layer reaching up):"
	for (key in count) {
		split(key, part, " -> ")
		if (layer(part[1]) < layer(part[2])) {
			bad++
			printf "  %s (%d files; e.g. %s)\n", key, count[key], example[key] | "sort"
		}
	}
	close("sort")
	print ""
	print "Folder cycles:"
	idx = 0; sp = 0; cycles = 0
	for (u in units) if (!(u in index_)) connect(u)
	print ""
	printf "%d unit-to-unit edges, %d against the map, %d cycles.\n", total, bad, cycles
	if (strict && (bad || cycles)) exit 1
}'
