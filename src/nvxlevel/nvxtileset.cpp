/*
 * Loads a tile set file by name, logging the reason when it is damaged, and turns its images into
 * two tile layers, one as stored and one mirrored left to right.
 */
#include "nvxlevel/nvxtileset.h"

#include "io/file.h"
#include "nvxlevel/nvxtilesetfile.h"
#include "util.h"

#include <string>

std::optional<NvxTileSetFile> loadNvxTileSetFile(const SearchPath& searchPath, const char* fileName) {
	std::optional<ByteReader> file = openFile(searchPath, fileName);
	if (!file) return std::nullopt;
	std::string reason;
	std::optional<NvxTileSetFile> data = readNvxTileSet(*file, reason);
	if (!data) log("Damaged tile set", (std::string(file->getPath()) + ": " + reason).c_str());
	return data;
}

NVXTileSet::NVXTileSet() : tiles(0), large(false) {}

void NVXTileSet::build(const NvxTileSetFile& data) {
	clear();
	large = data.isLarge();
	tiles = data.tiles();
	int count = tiles < (int)(data.images.size() / 1024) ? tiles : (int)(data.images.size() / 1024);
	// An empty set leaves both layers cleared, though the size flag is already taken over.
	if (count <= 0) return;
	plain.build(data.images.data(), count, 0);
	unsigned char* flipped = mirrored.reserve(count, 0);
	for (int t = 0; t < count; t++) {
		for (int y = 0; y < 32; y++) {
			const unsigned char* row = &data.images[(size_t)t * 1024 + y * 32];
			unsigned char* out = flipped + (size_t)t * 1024 + y * 32;
			// Column 0 takes pixel 31 and column 31 takes pixel 0; the rows keep their order.
			for (int x = 0; x < 32; x++) out[x] = row[31 - x];
		}
	}
	mirrored.classify(count);
}

void NVXTileSet::clear() {
	plain.clear();
	mirrored.clear();
	tiles = 0;
	large = false;
}
