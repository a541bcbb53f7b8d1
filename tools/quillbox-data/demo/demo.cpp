/*
 * Gathers the registered pieces of the demo data and runs them. Constructing a DemoPiece adds its
 * address to one shared list, so a piece must outlive the run. makeDemoData sorts a copy by order,
 * pieces with equal numbers keeping their registration order, and passes each the same context for
 * its files.
 */
#include "demo.h"

#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"

#include <algorithm>
#include <vector>

// Built on first use, because pieces in other files may register before this file's own statics
// exist.
static std::vector<const DemoPiece*>& pieces() {
	static std::vector<const DemoPiece*> list;
	return list;
}

DemoPiece::DemoPiece(const char* newName, int newOrder, Maker newMake)
	: name(newName), order(newOrder), make(newMake) {
	pieces().push_back(this);
}

std::string DemoContext::path(const std::string& name) const {
	std::string lower = name;
	for (char& c : lower) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	return joinPath(outDir, lower);
}

void DemoContext::save(const std::string& name, const ByteWriter& writer) const {
	saveFile(writer, path(name));
}

void DemoContext::preview(const std::string& name, const Image& image) const {
	if (!previewDir.empty()) writePng(joinPath(previewDir, name + ".png"), image);
}

void makeDemoData(const std::string& outDir, const std::string& previewDir) {
	std::vector<const DemoPiece*> list = pieces();
	std::stable_sort(list.begin(), list.end(), [](const DemoPiece* a, const DemoPiece* b) {
		return a->order < b->order;
	});
	DemoContext context;
	context.outDir = outDir;
	context.previewDir = previewDir;
	if (!previewDir.empty()) makeDirectories(previewDir);
	for (const DemoPiece* piece : list) piece->make(context);
}
