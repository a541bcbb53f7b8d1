#ifndef QUILLBOX_DATA_TILEDNXL_H
#define QUILLBOX_DATA_TILEDNXL_H

// A second-format level (.nxl) as a Tiled map and back; NXL_TILED_HELP
// documents the mapping field by field.

#include <string>

struct NvxLevelFile;
struct NvxTileSetFile;
struct TiledMap;

// Writes level.tmj, tiles.tsj/tiles.png and events.tsj/events.png into
// outDir. Without the tile set the tiles are numbered boxes (a stand-in).
void exportNxlTiled(const NvxLevelFile& level, const NvxTileSetFile* tiles, const std::string& outDir);

// The level the map describes; `large` tells whether tile values use the
// 4096-slot form. Throws ToolError naming what is wrong.
void nxlFromTiled(const TiledMap& map, NvxLevelFile& level, bool& large);

extern const char* const NXL_TILED_HELP;

#endif
