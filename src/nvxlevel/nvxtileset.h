#ifndef QUILLBOX_NVXLEVEL_NVXTILESET_H
#define QUILLBOX_NVXLEVEL_NVXTILESET_H

// The tiles of a second-format level's tile set as its layers draw them:
// colour key 0, and each one mirrored in place for the mirrored cells; how
// many there are and whether the set has 4096 slots.

#include "level/tilelayer.h"

#include <optional>

struct NvxTileSetFile;
struct SearchPath;

// The tile set file of that name along the search list, read whole; nothing
// when it is missing or damaged (logged, naming the file).
std::optional<NvxTileSetFile> loadNvxTileSetFile(const SearchPath& searchPath, const char* fileName);

class NVXTileSet {
	private:
		TileLayer plain;
		TileLayer mirrored;
		int tiles;
		bool large;

		NVXTileSet(const NVXTileSet&);
		NVXTileSet& operator=(const NVXTileSet&);

	public:
		// No tiles.
		NVXTileSet();

		// The images of the file's tiles (its palette and masks are for the
		// level and its collision map).
		void build(const NvxTileSetFile& data);
		void clear();

		int getTiles() const { return tiles; }
		bool isLarge() const { return large; }
		// The form NVXLayer::setTile decodes the level's stored tiles with.
		int storedForm() const { return large ? -tiles : tiles; }
		TileLayer& getPlain() { return plain; }
		TileLayer& getMirrored() { return mirrored; }
};

#endif
