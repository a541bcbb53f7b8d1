#ifndef QUILLBOX_DATA_TILEDLEVEL_H
#define QUILLBOX_DATA_TILEDLEVEL_H

// A primary-format level as a Tiled map and back: the mapping that
// `quillbox-data export` writes (level.tmj with its tilesets) and that
// `quillbox-data build MAP.tmj|MAP.tmx LEVELn.www` reads. LEVEL_TILED_HELP
// documents it field by field.

#include <string>

struct LevelFile;
struct SpriteSetFile;
struct TileSetFile;
struct TiledMap;
struct TiledTileset;

// Names of the map's parts.
#define TILED_LEVEL_MAP "level.tmj"
#define TILED_TILES "tiles"
#define TILED_EVENTS "events"
#define TILED_BLACK "black squares"
#define TILED_OBJECTS "objects"

// Writes level.tmj, tiles.tsj/tiles.png, events.tsj/events.png and
// black-squares.tsj/black-squares.png into outDir. Without a tile set the
// tiles are numbered boxes; without sprites so are the events.
void exportLevelTiled(const LevelFile& level, const TileSetFile* tiles, const SpriteSetFile* sprites,
	const std::string& outDir);

// The level the map describes. outName (the level file's name) gives the
// default level and world numbers. Throws ToolError naming the layer, cell,
// tileset or property that is wrong; `level` must be freshly constructed.
void levelFromTiled(const TiledMap& map, const std::string& outName, LevelFile& level);

// The map's "tiles" tileset (levelFromTiled has checked it), or NULL.
const TiledTileset* tiledTilesOf(const TiledMap& map);

extern const char* const LEVEL_TILED_HELP;

#endif
