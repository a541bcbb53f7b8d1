/*
 * Generates the option parts of the man page and the README from OPTION_TABLE and splices them
 * into existing text. The splice functions replace only the old option parts, copy the rest
 * unchanged, and return false when the places to fill are not found or not closed.
 */
#include "quillbox-docs/optiondocs.h"

#include <string.h>

std::string manOptions() {
	std::string text = ".SH OPTIONS\n";
	// No line break is added after an entry, so each man text has to end its own line.
	for (size_t i = 0; i < OPTION_COUNT; i++) text += std::string(".TP\n") + OPTION_TABLE[i].man;
	return text;
}

std::string readmeTable(ReadmeTable table) {
	std::string text = "| option | meaning |\n|---|---|\n";
	// The table's own options first, then the late rows (options described
	// in another table and repeated here).
	for (bool late : {false, true}) {
		for (size_t i = 0; i < OPTION_COUNT; i++) {
			for (const ReadmeRow& row : OPTION_TABLE[i].readme) {
				if (row.table != table || row.late != late) continue;
				text += std::string("| ") + row.label + " | " + row.text + " |\n";
			}
		}
	}
	return text;
}

bool spliceManPage(const std::string& page, std::string& out) {
	size_t start = page.find("\n.SH OPTIONS\n");
	if (start == std::string::npos) return false;
	// Searching from start + 1 steps over the OPTIONS heading itself. A section must follow, as
	// its heading marks where the old text ends.
	size_t end = page.find("\n.SH ", start + 1);
	if (end == std::string::npos) return false;
	out = page.substr(0, start + 1) + manOptions() + page.substr(end + 1);
	return true;
}

static const struct {
		const char* name;
		ReadmeTable table;
} README_TABLES[] = {{"display", README_DISPLAY}, {"playing", README_PLAYING}, {"network", README_NETWORK}};

// Without any marker the README comes back unchanged and counts as success. On failure out may
// hold the part done so far.
bool spliceReadme(const std::string& readme, std::string& out, std::string& error) {
	static const std::string open = "<!-- options: ", close = "<!-- end of options -->\n";
	out.clear();
	size_t at = 0;
	while (true) {
		size_t marker = readme.find("\n" + open, at);
		if (marker == std::string::npos) break;
		size_t nameStart = marker + 1 + open.size();
		size_t lineEnd = readme.find('\n', nameStart);
		size_t end = readme.find("\n" + close, nameStart);
		std::string name = readme.substr(nameStart, lineEnd == std::string::npos ? 0 : readme.find(' ', nameStart) - nameStart);
		if (lineEnd == std::string::npos || end == std::string::npos) {
			error = "the README's option table \"" + name + "\" is not closed";
			return false;
		}
		const ReadmeTable* table = NULL;
		for (const auto& entry : README_TABLES) {
			if (name == entry.name) table = &entry.table;
		}
		if (!table) {
			error = "the README names an unknown option table: \"" + name + "\"";
			return false;
		}
		// Copies up to and including the marker line, then the new table. The old rows are dropped
		// because at moves on to the closing line, which is copied with the next piece.
		out += readme.substr(at, lineEnd + 1 - at) + readmeTable(*table);
		at = end + 1;
	}
	out += readme.substr(at);
	return true;
}
