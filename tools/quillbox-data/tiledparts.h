#ifndef QUILLBOX_DATA_TILEDPARTS_H
#define QUILLBOX_DATA_TILEDPARTS_H

// Pieces that the Tiled mappings of the level formats share: bytes as hex
// text, number lists, animation records as text, numbered boxes, and the
// checked reading of tile layers and tile pictures.

#include "png.h"
#include "tiled.h"

#include "level/levelfile.h"

#include <functional>
#include <string>
#include <vector>

// Bytes as two lower-case hex digits each.
std::string hex(const unsigned char* data, size_t length);
bool allZero(const unsigned char* data, size_t length);
// A hex property of minLength..maxLength bytes (missing: minLength zeros).
std::vector<unsigned char> unhex(TiledPropertyReader& reader, const std::string& name, size_t minLength, size_t maxLength);
void unhexInto(TiledPropertyReader& reader, const std::string& name, unsigned char* out, size_t length);

// "1 2 3"
std::string numberList(const long* values, size_t count);
// Whole numbers separated by spaces or commas; refuse is called (and must
// throw) for anything else.
std::vector<long> parseNumbers(const std::string& text, long min, long max, size_t maxCount,
	const std::function<void(const std::string&)>& refuse);
// A property holding exactly `count` numbers (missing: zeros).
std::vector<long> numbersProperty(TiledPropertyReader& reader, const std::string& name, long min, long max, size_t count);

// An animation record as "frames=F shoot=X,Y accessory=A,X,Y yoffset=O
// sprites=.. x=.. y=..", and back.
std::string animText(const LevelFileAnim& anim);
void parseAnim(TiledPropertyReader& reader, const std::string& name, LevelFileAnim& anim);

// The brightest (or darkest) colour of a palette, leaving out the key
// colours of tiles and sprites and `avoid`.
int brightest(const SDL_Color* palette, bool dark, int avoid = -1);
// A 32 x 32 box at (left, top) with the number in it.
void drawNumberBox(Image& image, int left, int top, int number, int ink, int fill);

// Writes stem.png and stem.tsj into outDir.
void writeTileset(const std::string& outDir, const std::string& stem, const json::Value& tileset, const Image& picture);
// Marks a tileset whose picture shows numbered boxes, not the file's tiles:
// build never writes a tile set from it.
void markStandIn(json::Value& tileset);

// Tilesets whose picture only stands in for a tile set that was not there
// at export (numbered boxes) say so in the bool property "stand-in"; build
// never writes a tile set from such a picture.
#define TILED_STAND_IN "stand-in"
bool isStandIn(const TiledTileset& tileset);

// A point object at the centre of a cell.
json::Value tiledPointObject(int id, const std::string& name, long column, long row);

// Every cell of a tile layer of width x height that holds a tile, as the
// tile's id in `wanted`. Refuses (naming the layer and cell) a layer of
// another size, tiles of another tileset or of none, and flipped or rotated
// tiles, except horizontal flips when flipsAllowed (passed on in `flips`).
void forEachTile(const TiledMap& map, const TiledLayer& layer, const TiledTileset* wanted, int width, int height,
	bool flipsAllowed, const std::function<void(int column, int row, int id, uint32_t flips)>& put);

// The tiles of a tileset's picture, tile after tile (tileSize x tileSize
// bytes each); `picture` gets the whole picture (for its palette). Refuses
// a missing or unsuitable picture naming the tileset.
std::vector<unsigned char> tilesetPixels(const TiledTileset& tileset, int tileSize, Image& picture);

#endif
