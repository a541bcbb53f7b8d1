#ifndef QUILLBOX_DATA_ENCODING_H
#define QUILLBOX_DATA_ENCODING_H

// How the data tool keeps a file's own encoding through export and build:
// export notes every run-length block and zlib stream of the input; when
// any of them is encoded otherwise than this tool encodes, their encoded
// bytes go into "encoding.bin" beside info.json, and info.json and the Tiled
// map name it. A build from either then writes every block whose content is
// unchanged with its stored bytes, and encodes only the others.

#include "io/storedblocks.h"

#include <string>

struct TiledMap;

// After an export into outDir: keeps the blocks when they differ from ours.
void keepEncoding(const std::string& outDir, const StoredBlocks& blocks);

// The blocks a build reuses (the ones the manifest or map names, else
// none). A named file that is missing or damaged is reported and the build
// encodes everything itself.
class ReusedBlocksFile {
	public:
		// "" names none.
		explicit ReusedBlocksFile(const std::string& path);
		bool active() const { return loaded; }
		// What the build's writers reuse: NULL when nothing was loaded.
		StoredBlocks* blocks() { return loaded ? &stored : NULL; }

	private:
		StoredBlocks stored;
		bool loaded;
		ReusedBlocksFile(const ReusedBlocksFile&);
		ReusedBlocksFile& operator=(const ReusedBlocksFile&);
};

// The encoding file a Tiled map names ("" for none), resolved against the
// map's own path.
std::string tiledEncodingFile(const TiledMap& map, const std::string& mapPath);

#endif
