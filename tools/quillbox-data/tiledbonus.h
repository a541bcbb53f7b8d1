#ifndef QUILLBOX_DATA_TILEDBONUS_H
#define QUILLBOX_DATA_TILEDBONUS_H

// A bonus map (BONUSMAP.nnn) as a Tiled map and back; BONUS_TILED_HELP
// documents the mapping field by field.

#include <string>
#include <vector>

struct BonusMapFile;
struct BonusSpriteRecord;
struct BonusTileSetFile;
struct TiledMap;
struct TiledTileset;

// Writes level.tmj, tiles.tsj/tiles.png and events.tsj/events.png into
// outDir. Without the tile set (or BONUS.000) the tiles (events) are
// numbered boxes.
void exportBonusTiled(const BonusMapFile& map, const BonusTileSetFile* tiles,
	const std::vector<BonusSpriteRecord>* sprites, const std::string& outDir);

// The bonus map the map describes; throws ToolError naming what is wrong.
void bonusFromTiled(const TiledMap& map, BonusMapFile& bonus);

// The map's "tiles" tileset (bonusFromTiled has checked it).
const TiledTileset* tiledBonusTilesOf(const TiledMap& map);

extern const char* const BONUS_TILED_HELP;

#endif
