// LEVELn.www: a primary-format level, read and written with the engine's
// readLevelFile/writeLevelFile. The export also draws the whole level map
// with the level's tile set when that lies beside the level file.

#include "../format.h"
#include "../output.h"
#include "../png.h"
#include "../tiled.h"
#include "../tiledlevel.h"
#include "../tiledparts.h"
#include "animtable.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/storedblocks.h"
#include "level/levelfile.h"
#include "level/spritesetfile.h"
#include "level/tilesetfile.h"
#include "util.h"

#include <string.h>
#include <sys/stat.h>

#include <iostream>
#include <memory>

namespace {

// A grey ramp for the pictures that hold numbers rather than colours.
void greyPalette(SDL_Color* palette) {
	for (int i = 0; i < 256; i++) palette[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
}

// Reads the whole level or ends in fail. Callers use the result without testing it for NULL, so
// fail must not come back here. The -1 stands where buildTiled passes a tile count times 8: no
// tile set has been looked up at this point, and the count of masks is taken from the level
// afterwards with maskTiles().
std::unique_ptr<LevelFile> readLevel(const Input& input) {
	ByteReader file = input.open();
	std::unique_ptr<LevelFile> level = readLevelFile(file, -1);
	if (!level) {
		// The reader is still where reading stopped, so tell() gives the offset at which the data
		// ran out.
		fail("%s: damaged level file (it ends inside its data, at %d of %d bytes)", input.path.c_str(),
			file.tell(), file.getSize());
	}
	return level;
}

// The level's tile set from the level's directory, or NULL when it is not
// there or cannot be read (the map is then not drawn).
std::unique_ptr<TileSetFile> readTiles(const SearchPath& searchPath, const LevelFile& level, std::string& name) {
	// Set before anything can go wrong, because exportFile names the tile set in its warning even
	// when NULL comes back. An empty name means that the extension gave no usable file name, and
	// then no file is looked for.
	name = tileSetFileName(level.tileSetExtension, level.worldNum);
	if (name.empty()) return NULL;
	std::optional<ByteReader> file = openFile(searchPath, name.c_str());
	std::optional<TileSetFile> tiles = file ? readTileSet(*file) : std::nullopt;
	if (!tiles) return NULL;
	// Moved and not copied, since the set holds the pixels of all its tiles.
	return std::unique_ptr<TileSetFile>(new TileSetFile(std::move(*tiles)));
}

// The 8192 x 2048 picture of the level: the tile of each cell, colour 127
// left as stored, in the tile set's palette. Tile numbers the set does not
// have are drawn in colour 127.
Image levelMap(const LevelFile& level, const TileSetFile& tiles) {
	// The whole picture starts in the key colour, so a cell skipped below needs no drawing of its
	// own.
	Image image(LEVEL_COLUMNS * TILE_SIZE, LEVEL_ROWS * TILE_SIZE, TILE_KEY);
	image.setPalette(tiles.palette);
	int count = tiles.tiles();
	for (int row = 0; row < LEVEL_ROWS; row++) {
		for (int column = 0; column < LEVEL_COLUMNS; column++) {
			int tile = level.tile(column, row);
			// Besides leaving the cell in the key colour, the test keeps the copy inside the pixel
			// data: a set of 200 tiles has numbers 0 to 199, and tile 200 would start just past
			// its end.
			if (tile >= count) continue;
			// Tiles lie one after another in the set, TILE_BYTES each, with their rows from top to
			// bottom.
			const unsigned char* source = tiles.pixels.data() + tile * TILE_BYTES;
			for (int y = 0; y < TILE_SIZE; y++) {
				memcpy(&image.pixels[(size_t)(row * TILE_SIZE + y) * image.width + column * TILE_SIZE],
					source + y * TILE_SIZE, TILE_SIZE);
			}
		}
	}
	return image;
}

// The world's sprite set (SPRITES.www with MAINCHAR.000) from the level's
// directory, or NULL.
std::unique_ptr<SpriteSetFile> readSprites(const SearchPath& searchPath, const LevelFile& level) {
	// createFileName hands over an array that has to be released with delete[]. That is done right
	// after the open, ahead of the early returns, so none of them can leak it.
	char* name = createFileName("SPRITES", level.worldNum);
	std::optional<ByteReader> file = openFile(searchPath, name);
	delete[] name;
	if (!file) return NULL;
	// The main character's file is optional. Without it readSpriteSet gets NULL in place of a
	// second reader, and the world's sprites are still read.
	std::optional<ByteReader> mainchar = openFile(searchPath, "MAINCHAR.000");
	std::optional<SpriteSetFile> sprites = readSpriteSet(*file, mainchar ? &*mainchar : NULL);
	if (!sprites) return NULL;
	return std::unique_ptr<SpriteSetFile>(new SpriteSetFile(std::move(*sprites)));
}

// Changes the letters A to Z only and does not depend on the locale; other bytes stay as they are.
// The text is taken by value, so the caller keeps its own spelling.
std::string lowerCase(std::string text) {
	for (char& c : text) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	return text;
}

// Words for the effect number that info() prints. A number without a case of its own, 0 included,
// gets the default text, so the result is never NULL.
const char* effectName(int type) {
	switch (type) {
		case 2: return "sky";
		case 8: return "2D parallax";
		case 9: return "1D parallax";
		case 11: return "underwater";
		default: return "colour cycling only";
	}
}

// Converts a level in two directions. exportFile writes pictures and info.json, which build turns
// back into a level, and also calls exportLevelTiled; buildTiled makes a level from a Tiled map
// instead. Both builds fill a LevelFile, encode it in memory with writeLevelFile and save only
// after that has succeeded. The class has no fields, so calls do not depend on each other. A value
// added to the format needs a matching change in exportFile, build and help().
class LevelHandler : public FormatHandler {
	public:
		const char* name() const override { return "level"; }
		const char* title() const override { return "primary-format level"; }
		const char* fileNames() const override { return "LEVEL#.###"; }
		bool matches(const std::string& lowerName) const override { return globMatch("level#.###", lowerName); }

		// Prints a summary from the decoded level alone; neither the tile set nor the sprites are
		// opened, so it works on a level file that lies by itself.
		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<LevelFile> level = readLevel(input);
			out << "Primary-format level " << (int)level->levelNum << " of world " << (int)level->worldNum << "\n";
			std::string tileSet = tileSetFileName(level->tileSetExtension, level->worldNum);
			out << "Tile set: " << (tileSet.empty() ? "(not a plain file name)" : tileSet)
				<< " (extension \"" << level->tileSetExtension << "\"), masks for " << level->maskTiles() << " tiles\n";
			// The start column is stored in 16 bits but the level has 256 columns, so just the low
			// byte is shown: a stored 0x0105 prints as column 5. The export keeps the full number.
			out << "Start: column " << (level->startColumn & 0xFF) << ", row " << (int)level->startRow() << "\n";
			out << "Next level: " << (int)level->nextLevel << " of world " << (int)level->nextWorld
				<< (level->nextLevel == 99 ? " (the episode ends)" : "") << "\n";
			out << "Water level: " << level->waterLevel << " px\n";
			out << "Music: \"" << level->musicFile << "\", cutscene: \"" << level->sceneFile << "\"\n";
			out << "Palette effect: " << (int)level->effectType << " (" << effectName(level->effectType) << ")";
			if (level->skyOrb) out << ", sky orb tile " << (int)level->skyOrb;
			out << "\n";

			// used[n] counts the cells that hold event n, so that the difficulty lines below need
			// no further pass over the grid.
			int cells = 0, used[128] = {0};
			for (int row = 0; row < LEVEL_ROWS; row++)
				for (int column = 0; column < LEVEL_COLUMNS; column++)
					if (level->event(column, row)) {
						cells++;
						used[level->event(column, row)]++;
					}
			out << "Event cells: " << cells << "\n";
			// The first property of an event set is the lowest difficulty at which its cells are
			// kept, so the counts can only grow from line to line. With 10 cells whose sets say 0
			// and 4 whose sets say 2, the lines read 10, 10, 14, 14.
			for (int difficulty = 0; difficulty < 4; difficulty++) {
				int kept = 0;
				// Event 0 is an empty cell, so counting starts at 1. It ends at the last set: a
				// cell with event 127 is in the total above but has no set, and so appears in none
				// of these lines.
				for (int e = 1; e < EVENT_SETS; e++)
					if (level->eventSet[e][0] <= difficulty) kept += used[e];
				out << "  kept at difficulty " << difficulty << ": " << kept << "\n";
			}
			int paths = 0;
			for (int i = 0; i < LEVEL_PATHS; i++)
				if (level->pathNodes(i) > 1) paths++;
			out << "Paths with more than one node: " << paths << "\n";
			out << "Sounds:";
			// Sounds are numbered from 1 here, while the array starts at 0. Empty slots are left
			// out without moving the others: names in slots 0 and 4 print as 1 and 5.
			for (int i = 0; i < LEVEL_SOUNDS; i++)
				if (!level->soundNames[i].empty()) out << " " << i + 1 << "=" << level->soundNames[i];
			out << "\n";
		}

		// Writes everything build needs first, info.json last among it, and then the Tiled files.
		// The tile set and the sprites are extras: the export goes on when either is absent.
		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<LevelFile> level = readLevel(input);
			json::Value manifest = newManifest();

			SDL_Color grey[256];
			greyPalette(grey);
			// One pixel per cell, with the stored byte as the colour index. The grey palette only
			// makes the numbers visible; build reads the indices.
			Image tilesImage(LEVEL_COLUMNS, LEVEL_ROWS), eventsImage(LEVEL_COLUMNS, LEVEL_ROWS);
			tilesImage.setPalette(grey);
			eventsImage.setPalette(grey);
			for (int row = 0; row < LEVEL_ROWS; row++) {
				for (int column = 0; column < LEVEL_COLUMNS; column++) {
					// The grid is indexed by column first and then row, the reverse of how a
					// picture lies in memory. build has to use the same order or the level comes
					// out transposed.
					tilesImage.at(column, row) = level->grid[column][row][0];
					// The whole byte is taken and not event(), so that the 128 added for a black
					// square behind the tile survives the round trip.
					eventsImage.at(column, row) = level->grid[column][row][1];
				}
			}
			writePng(joinPath(outDir, "grid-tiles.png"), tilesImage);
			writePng(joinPath(outDir, "grid-events.png"), eventsImage);
			manifest.set("gridTiles", "grid-tiles.png");
			manifest.set("gridEvents", "grid-events.png");

			std::string tileSetName;
			std::unique_ptr<TileSetFile> tiles = readTiles(input.searchPath, *level, tileSetName);
			// No tile set is a warning and not an error, since a level can be rebuilt without the
			// map.
			if (tiles) {
				writePng(joinPath(outDir, "map.png"), levelMap(*level, *tiles));
				// For people: build does not read the map.
				manifest.set("map", "map.png");
				manifest.set("mapTileSet", tileSetName);
			} else {
				std::cerr << input.path << ": tile set " << (tileSetName.empty() ? "(no plain name)" : tileSetName)
						  << " not found beside the level; map.png not drawn\n";
			}

			manifest.set("head", json::Value::bytes(level->head, LEVEL_DATA_START));
			json::Value masks = json::Value::array();
			// Eight bytes per tile, one array each: tile 3 takes bytes 24 to 31. The number of
			// arrays is the only record of how many tiles have masks.
			for (int t = 0; t < level->maskTiles(); t++) masks.push(json::Value::bytes(&level->masks[t * 8], 8));
			manifest.set("masks", masks);

			json::Value paths = json::Value::array();
			for (int i = 0; i < LEVEL_PATHS; i++) {
				// Trailing zero nodes are left out; build fills them in.
				int used = PATH_MAX_NODES;
				while (used > 0 && !level->pathX(i, used - 1) && !level->pathY(i, used - 1)) used--;
				json::Value entry = json::Value::object();
				// The count is kept apart from the two lists because trimming changes their
				// length. Nodes are dropped only from the end and only when x and y are both zero:
				// (5,0), (0,0), (2,1), (0,0) keeps three entries, the zero in the middle included.
				entry.set("nodes", level->pathNodes(i));
				// Written only when it is not zero; build puts 0 there when the key is absent.
				if (level->paths[i][1]) entry.set("unused", level->paths[i][1]);
				json::Value y = json::Value::array(), x = json::Value::array();
				for (int j = 0; j < used; j++) {
					y.push((int)level->pathY(i, j));
					x.push((int)level->pathX(i, j));
				}
				entry.set("y", y);
				entry.set("x", x);
				paths.push(entry);
			}
			manifest.set("paths", paths);

			json::Value events = json::Value::array();
			for (int e = 0; e < EVENT_SETS; e++) events.push(signedBytes(level->eventSet[e], EVENT_PROPERTIES));
			manifest.set("eventSets", events);

			manifest.set("anims", animTableJson(level->anims, LEVEL_ANIMS));

			json::Value sounds = json::Value::array();
			for (int i = 0; i < LEVEL_SOUNDS; i++) sounds.push(level->soundNames[i]);
			manifest.set("sounds", sounds);
			manifest.set("music", level->musicFile);
			manifest.set("scene", level->sceneFile);
			manifest.set("startColumn", level->startColumn);
			// Kept as stored, without the 1 that the start row adds: a stored 10 means row 11.
			// Writing the row itself would make build shift the start by one.
			manifest.set("startRowMinusOne", level->startRowMinusOne);
			manifest.set("nextLevel", level->nextLevel);
			manifest.set("nextWorld", level->nextWorld);
			manifest.set("waterLevel", level->waterLevel);

			json::Value playerAnims = json::Value::array(), playerAnimsSecond = json::Value::array();
			// Each entry is a pair of bytes. They are split into two lists so that the animation
			// numbers can be edited as one plain list.
			for (int i = 0; i < PLAYER_ANIMS; i++) {
				playerAnims.push(level->playerAnims[i][0]);
				playerAnimsSecond.push(level->playerAnims[i][1]);
			}
			manifest.set("playerAnims", playerAnims);
			manifest.set("playerAnimsSecondBytes", playerAnimsSecond);
			manifest.set("miscAnims", json::Value::bytes(level->miscAnims, 4));
			json::Value bullets = json::Value::array();
			for (int i = 0; i < BULLET_TYPES; i++) bullets.push(signedBytes(level->bulletSet[i], BULLET_BYTES));
			manifest.set("bullets", bullets);
			manifest.set("effectType", level->effectType);
			manifest.set("skyOrb", level->skyOrb);
			manifest.set("levelNum", level->levelNum);
			manifest.set("worldNum", level->worldNum);
			manifest.set("tileSetExtension", level->tileSetExtension);

			// What the game does not read, kept for a faithful rebuild.
			json::Value unread = json::Value::object();
			unread.set("block2", json::Value::bytes(level->block2));
			unread.set("block6", json::Value::bytes(level->block6));
			unread.set("block8", json::Value::bytes(level->block8));
			unread.set("gap", json::Value::bytes(level->gap, LEVEL_GAP_BYTES));
			unread.set("afterNext", json::Value::bytes(level->unread372, 4));
			unread.set("afterWater", json::Value::bytes(level->unread378, 3));
			unread.set("blockAfterBullets", json::Value::bytes(level->blockAfterBullets));
			unread.set("afterEffect", level->unreadAfterEffect);
			unread.set("afterOrb", json::Value::bytes(level->unreadAfterOrb, 22));
			unread.set("blockAfterOrb", json::Value::bytes(level->blockAfterOrb));
			unread.set("beforeNumbers", json::Value::bytes(level->unreadBeforeNumbers, 3));
			unread.set("afterNumbers", json::Value::bytes(level->unreadAfterNumbers, 8));
			manifest.set("unread", unread);
			writeJson(joinPath(outDir, "info.json"), manifest);

			// Both pointers may be NULL at this point, and exportLevelTiled is called all the
			// same.
			std::unique_ptr<SpriteSetFile> sprites = readSprites(input.searchPath, *level);
			exportLevelTiled(*level, tiles.get(), sprites.get(), outDir);
		}

		// Builds a level from a Tiled map and keeps the tile set beside it in step with the map's
		// tile picture. The work is done in memory first: find the old tile set, compare the
		// pictures, encode the set if it differs, check the masks, encode the level and read it
		// back. Files are written only at the end, so a map that is refused leaves both the level
		// and the tile set as they were.
		void buildTiled(const TiledMap& map, const std::string& outFile, StoredBlocks* reused) const override {
			std::unique_ptr<LevelFile> level(new LevelFile);
			levelFromTiled(map, outFile, *level);

			// The tile set the game will load with it: the one beside the
			// output, unless the map's tile picture differs from it.
			const TiledTileset& tileset = *tiledTilesOf(map);
			bool standIn = isStandIn(tileset);
			std::string dir = directoryOf(outFile);
			std::string tileSetName = tileSetFileName(level->tileSetExtension, level->worldNum);
			// The lower-case name is also where a new tile set goes when neither spelling exists
			// yet.
			std::string tileSetPath = joinPath(dir, lowerCase(tileSetName));
			std::unique_ptr<TileSetFile> tiles(new TileSetFile);
			bool oldRead = false;
			// A tile set written again keeps the encoding of what it had.
			StoredBlocks oldBlocks;
			// Two spellings are tried because file names may be case-sensitive. The first regular
			// file wins, even if it cannot be decoded; a changed picture is then written to that
			// same path, so no second file differing only in case appears.
			for (const std::string& candidate : {joinPath(dir, tileSetName), tileSetPath}) {
				struct stat info;
				if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
					tileSetPath = candidate;
					ByteReader reader(readFileBytes(candidate), candidate);
					// Has to come before readTileSet, as the blocks are recorded while they are
					// read. oldBlocks is declared outside the loop because tilesOut uses it after
					// the reader is gone.
					reader.recordBlocks(&oldBlocks);
					std::optional<TileSetFile> old = readTileSet(reader);
					oldRead = old.has_value();
					if (old) *tiles = std::move(*old);
					break;
				}
			}
			// -1: not known (a stand-in picture and no tile set there).
			int gameTiles = oldRead ? tiles->tiles() : -1;
			bool same = true;
			ByteWriter tilesOut(&oldBlocks);
			if (!standIn) {
				Image picture;
				std::vector<unsigned char> pixels = tilesetPixels(tileset, TILE_SIZE, picture);
				// The order of the tests matters. memcmp runs over the size of the new pixels, so
				// it may start only once an old set is known to have been read and to hold the
				// same number of tiles.
				same = oldRead && tiles->tiles() == tileset.tileCount &&
					memcmp(tiles->pixels.data(), pixels.data(), pixels.size()) == 0 && samePalette(tiles->palette, picture.palette);
				if (!same) {
					// The picture has one palette but a tile set has two. An old set keeps its sky
					// palette; a new one has none to keep and starts with the picture's colours.
					if (!oldRead) memcpy(tiles->skyPalette, picture.palette, sizeof(tiles->skyPalette));
					memcpy(tiles->palette, picture.palette, sizeof(tiles->palette));
					tiles->pixels = pixels;
					std::string error;
					// Encodes into memory only. The file is saved after the level has passed its
					// checks too.
					if (!writeTileSet(*tiles, tilesOut, error)) fail("%s: %s", tileSetPath.c_str(), error.c_str());
				}
				gameTiles = tileset.tileCount;
			}
			// More masks than tiles are accepted, fewer are not: 200 masks with a set of 210 tiles
			// stops here. With the count unknown, gameTiles is -1 and the test cannot be true.
			if (level->maskTiles() < gameTiles) {
				fail("%s: the level stores masks for %d tiles, its tile set has %d (the game would not load it)", map.where.c_str(),
					level->maskTiles(), gameTiles);
			}

			ByteWriter writer(reused);
			std::string error;
			if (!writeLevelFile(*level, writer, error)) fail("%s: %s", map.where.c_str(), error.c_str());
			// What the game will read back.
			ByteReader check(std::vector<unsigned char>(writer.bytes), outFile);
			// The second argument is the size of the masks in bytes, 8 per tile, so 240 tiles ask
			// for 1920. With no known tile set the level's own count is used. The decoded level is
			// only tested for NULL and then dropped.
			std::unique_ptr<LevelFile> loaded = readLevelFile(check, (gameTiles >= 0 ? gameTiles : level->maskTiles()) * 8);
			if (!loaded) {
				fail("%s: the level would not load", map.where.c_str());
			}
			if (!same) {
				saveFile(tilesOut, tileSetPath);
				std::cerr << "quillbox-data: the tile picture changed; wrote " << tileSetPath << "\n";
			}
			saveFile(writer, outFile);
		}

		// The counterpart of exportFile: reads info.json and the two grid pictures, checks each
		// size and range, and encodes the result. map.png and the Tiled files play no part.
		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			std::unique_ptr<LevelFile> level(new LevelFile);

			Image tilesImage = fields.image("gridTiles");
			Image eventsImage = fields.image("gridEvents");
			// The sizes are checked before the loops, which read a pixel for each of the 256 x 64
			// cells without a test of their own.
			requireSize(tilesImage, LEVEL_COLUMNS, LEVEL_ROWS, fields.where() + ".gridTiles");
			requireSize(eventsImage, LEVEL_COLUMNS, LEVEL_ROWS, fields.where() + ".gridEvents");
			for (int row = 0; row < LEVEL_ROWS; row++) {
				for (int column = 0; column < LEVEL_COLUMNS; column++) {
					level->grid[column][row][0] = tilesImage.at(column, row);
					level->grid[column][row][1] = eventsImage.at(column, row);
				}
			}

			// Equal lower and upper limits ask for an exact length, which the memcpy below relies
			// on. The same holds for the other fixed-size fields.
			std::vector<unsigned char> head = fields.bytes("head", LEVEL_DATA_START, LEVEL_DATA_START);
			memcpy(level->head, head.data(), LEVEL_DATA_START);

			const json::Value& maskList = fields.value("masks");
			// An empty list is accepted and gives a level without masks; the upper limit is the
			// most tiles a set can have.
			if (!maskList.isArray() || maskList.size() > MAX_TILES) fields.error("masks", "at most 240 tiles expected");
			for (size_t t = 0; t < maskList.size(); t++) {
				const json::Value& rows = maskList[t];
				if (!rows.isArray() || rows.size() != 8) fields.error("masks", "tile " + std::to_string(t) + ": 8 numbers expected");
				for (size_t r = 0; r < 8; r++) {
					if (!rows[r].isInteger() || rows[r].asInteger() < 0 || rows[r].asInteger() > 255)
						fields.error("masks", "tile " + std::to_string(t) + ": numbers 0..255 expected");
					// The rows of all tiles are joined into one run of bytes, so maskTiles()
					// follows from the length of the list: 3 tiles give 24 bytes.
					level->masks.push_back((unsigned char)rows[r].asInteger());
				}
			}

			std::vector<Fields> paths = fields.objects("paths", LEVEL_PATHS, LEVEL_PATHS);
			for (int i = 0; i < LEVEL_PATHS; i++) {
				level->paths[i][0] = paths[i].integer("nodes", 0, 255);
				level->paths[i][1] = paths[i].integer("unused", 0, 255, 0);
				std::vector<long> y = paths[i].integers("y", -128, 127, 0, PATH_MAX_NODES);
				// The limits are the length of y, so a path whose two lists differ in length is
				// refused before the loop indexes both with j.
				std::vector<long> x = paths[i].integers("x", -128, 127, y.size(), y.size());
				for (size_t j = 0; j < y.size(); j++) level->setPathNode(i, j, (signed char)x[j], (signed char)y[j]);
			}

			const json::Value& events = fields.value("eventSets");
			if (!events.isArray() || events.size() != EVENT_SETS) fields.error("eventSets", "127 sets expected");
			for (int e = 0; e < EVENT_SETS; e++) readSignedRow(fields, "eventSets", events[e], level->eventSet[e], EVENT_PROPERTIES);

			readAnimTable(fields, level->anims, LEVEL_ANIMS);

			const json::Value& sounds = fields.value("sounds");
			if (!sounds.isArray() || sounds.size() != LEVEL_SOUNDS) fields.error("sounds", "32 names expected");
			for (int i = 0; i < LEVEL_SOUNDS; i++) {
				// The limit counts bytes and not characters, so a letter that takes two bytes in
				// UTF-8 counts twice. An empty name is valid and marks an unused slot.
				if (!sounds[i].isString() || sounds[i].asString().size() > 8) fields.error("sounds", "names of at most 8 bytes expected");
				level->soundNames[i] = sounds[i].asString();
			}
			level->musicFile = fields.string("music", 25);
			level->sceneFile = fields.string("scene", 51);
			level->startColumn = fields.integer("startColumn", 0, 65535);
			level->startRowMinusOne = fields.integer("startRowMinusOne", 0, 65535);
			level->nextLevel = fields.integer("nextLevel", 0, 255);
			level->nextWorld = fields.integer("nextWorld", 0, 255);
			level->waterLevel = fields.integer("waterLevel", 0, 65535);
			std::vector<unsigned char> playerAnims = fields.bytes("playerAnims", PLAYER_ANIMS, PLAYER_ANIMS);
			// Optional, so a manifest written by hand can leave it out; the second bytes are then
			// zero.
			std::vector<unsigned char> second = fields.has("playerAnimsSecondBytes")
				? fields.bytes("playerAnimsSecondBytes", PLAYER_ANIMS, PLAYER_ANIMS)
				: std::vector<unsigned char>(PLAYER_ANIMS, 0);
			for (int i = 0; i < PLAYER_ANIMS; i++) {
				level->playerAnims[i][0] = playerAnims[i];
				level->playerAnims[i][1] = second[i];
			}
			std::vector<unsigned char> misc = fields.bytes("miscAnims", 4, 4);
			memcpy(level->miscAnims, misc.data(), 4);
			const json::Value& bullets = fields.value("bullets");
			if (!bullets.isArray() || bullets.size() != BULLET_TYPES) fields.error("bullets", "32 bullet types expected");
			for (int i = 0; i < BULLET_TYPES; i++) readSignedRow(fields, "bullets", bullets[i], level->bulletSet[i], BULLET_BYTES);
			level->effectType = fields.integer("effectType", 0, 255);
			level->skyOrb = fields.integer("skyOrb", 0, 255);
			level->levelNum = fields.integer("levelNum", 0, 255);
			level->worldNum = fields.integer("worldNum", 0, 255);
			level->tileSetExtension = fields.string("tileSetExtension", 255);

			// The whole object may be absent. Its blocks may have any length up to 65535, the most
			// a 16-bit number can hold, while the fields copied with copyBytes must have their
			// exact size.
			if (fields.has("unread")) {
				Fields unread = fields.object("unread");
				level->block2 = unread.bytes("block2", 0, 0xFFFF);
				level->block6 = unread.bytes("block6", 0, 0xFFFF);
				level->block8 = unread.bytes("block8", 0, 0xFFFF);
				copyBytes(unread, "gap", level->gap, LEVEL_GAP_BYTES);
				copyBytes(unread, "afterNext", level->unread372, 4);
				copyBytes(unread, "afterWater", level->unread378, 3);
				level->blockAfterBullets = unread.bytes("blockAfterBullets", 0, 0xFFFF);
				level->unreadAfterEffect = unread.integer("afterEffect", 0, 255);
				copyBytes(unread, "afterOrb", level->unreadAfterOrb, 22);
				level->blockAfterOrb = unread.bytes("blockAfterOrb", 0, 0xFFFF);
				copyBytes(unread, "beforeNumbers", level->unreadBeforeNumbers, 3);
				copyBytes(unread, "afterNumbers", level->unreadAfterNumbers, 8);
			}

			ByteWriter writer(reused);
			std::string error;
			// A refusal names the manifest and not the output, since that is where the values have
			// to be corrected, and it comes before outFile is touched.
			if (!writeLevelFile(*level, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			// Static, because the caller gets a bare pointer into the string: a local one would be
			// gone on return. The text is joined once, on the first call.
			static const std::string text = std::string(
												"grid-tiles.png: 256 x 64, pixel (column, row) = the cell's tile number\n"
												"grid-events.png: 256 x 64, pixel = the cell's event number (0..127),\n"
												"  plus 128 when a black square is drawn behind the tile\n"
												"map.png: 8192 x 2048, the level drawn with its tile set (tile of cell\n"
												"  (c, r) at (32 c, 32 r), colour 127 as stored, the tile set's palette);\n"
												"  only when the tile set lies beside the level; build does not read it\n"
												"info.json:\n"
												"  head: the 39 bytes before the data (not read by the game)\n"
												"  masks: per tile, 8 rows of 8 bits (bit c = 4 x 4 pixels at column c)\n"
												"  paths: 16 objects: nodes (stored count, 0 is read as 1), y (pixels)\n"
												"    and x (units of 4 pixels) per node (trailing zero nodes left out)\n"
												"  eventSets: 127 arrays of 32 signed property bytes, as stored\n"
												"  anims: 128 objects: frames, shootX, shootY, accessory, accessoryX,\n"
												"    accessoryY, yOffset, and 19 sprites, x and y per frame\n"
												"  sounds: 32 names (at most 8 bytes), music (25), scene (51)\n"
												"  startColumn, startRowMinusOne (the start row is this + 1), nextLevel,\n"
												"    nextWorld, waterLevel (pixels)\n"
												"  playerAnims: 38 animation numbers (playerAnimsSecondBytes: the second\n"
												"    byte of each stored pair)\n"
												"  miscAnims: 4 animation numbers; bullets: 32 arrays of 20 signed bytes\n"
												"  effectType, skyOrb, levelNum, worldNum, tileSetExtension (\"999\": the\n"
												"    world number)\n"
												"  unread: the blocks and bytes the game skips\n"
												"\n") +
				LEVEL_TILED_HELP;
			return text.c_str();
		}

	private:
		// Fills one row of signed bytes. The length must match exactly, since out is a fixed array
		// of count entries, and each number is checked before the cast: 200 is refused instead of
		// turning into -56.
		static void readSignedRow(const Fields& fields, const char* key, const json::Value& row, signed char* out, size_t count) {
			if (!row.isArray() || row.size() != count) fields.error(key, std::to_string(count) + " numbers per entry expected");
			for (size_t i = 0; i < count; i++) {
				if (!row[i].isInteger() || row[i].asInteger() < -128 || row[i].asInteger() > 127)
					fields.error(key, "numbers -128..127 expected");
				out[i] = (signed char)row[i].asInteger();
			}
		}
		// Asks for exactly count bytes, so the copy fills the whole of out and reads no further
		// than the list.
		static void copyBytes(const Fields& fields, const char* key, unsigned char* out, size_t count) {
			std::vector<unsigned char> bytes = fields.bytes(key, count, count);
			memcpy(out, bytes.data(), count);
		}
};

LevelHandler handler;

}
