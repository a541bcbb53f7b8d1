#ifndef QUILLBOX_DATA_DEMO_CASTLE_H
#define QUILLBOX_DATA_DEMO_CASTLE_H

// "castle1.nxl": the demo set's second-format level, a castle hall walked
// from left to right past coins, gems, food, ammunition, a spring, rising
// water and a coin warp to the end sign; with its tile set "castle.nxt", the
// animation library "ANIMS.NXA" and its music "castle.nxb". The next level
// is the demo's first primary level.

#include <string>

struct NvxAnimFile;
struct NvxLevelFile;
struct NvxTileSetFile;

#define CASTLE_LEVEL "castle1.nxl"
#define CASTLE_TILESET "castle.nxt"
#define CASTLE_NEXT "LEVEL0.000"

void makeCastleTiles(NvxTileSetFile& tileSet);
void makeCastleLevel(NvxLevelFile& level);
void makeCastleAnims(NvxAnimFile& anims);

#endif
