// libFuzzer target for the data tool's Tiled map readers and the level built
// from a map: bit 0 of the first input byte picks the reader (0: Tiled JSON,
// 1: Tiled XML), bits 1 and 2 the format (0: a primary level, 1: a bonus map,
// 2: a second-format level); the rest is the map. External tilesets come from a small set of
// files in memory (tiles.tsj, tiles.tsx, events.tsj, black-squares.tsj,
// bonus-tiles.tsj, bonus-events.tsj), so nothing touches the disk. A map must be refused with a ToolError or give a
// level that writes and reads back; never a crash, a read outside a buffer,
// an unbounded allocation or a leak.

#include "quillbox-data/error.h"
#include "quillbox-data/tiled.h"
#include "quillbox-data/tiledbonus.h"
#include "quillbox-data/tiledlevel.h"
#include "quillbox-data/tilednxl.h"

#include "bonus/bonusmapfile.h"
#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "level/levelfile.h"
#include "nvxlevel/nvxlevelfile.h"

#include <stdint.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>

namespace {

const char* const TILES_TSJ =
	"{\"columns\":1,\"image\":\"tiles.png\",\"imageheight\":96,\"imagewidth\":32,\"name\":\"tiles\",\"tilecount\":3,"
	"\"tileheight\":32,\"tilewidth\":32,\"type\":\"tileset\",\"tiles\":[{\"id\":1,\"properties\":"
	"[{\"name\":\"mask\",\"type\":\"string\",\"value\":\"ffffffffffffffff\"}]}]}";
const char* const TILES_TSX =
	"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	"<tileset version=\"1.8\" name=\"tiles\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"3\" columns=\"3\">\n"
	" <image source=\"tiles.png\" width=\"96\" height=\"32\"/>\n"
	" <tile id=\"2\"><properties><property name=\"mask\" value=\"0f0f0f0f0f0f0f0f\"/></properties></tile>\n"
	"</tileset>\n";
const char* const EVENTS_TSJ =
	"{\"columns\":16,\"image\":\"events.png\",\"name\":\"events\",\"tilecount\":128,\"tileheight\":32,\"tilewidth\":32,"
	"\"tiles\":[{\"id\":1,\"properties\":[{\"name\":\"behaviour\",\"type\":\"int\",\"value\":2},"
	"{\"name\":\"strength\",\"type\":\"int\",\"value\":1},{\"name\":\"fire period\",\"type\":\"int\",\"value\":200}]},"
	"{\"id\":3,\"properties\":[{\"name\":\"byte 7\",\"type\":\"int\",\"value\":-5}]}]}";
const char* const BLACK_TSJ =
	"{\"columns\":1,\"image\":\"black-squares.png\",\"name\":\"black squares\",\"tilecount\":1,\"tileheight\":32,"
	"\"tilewidth\":32}";

const char* const BONUS_TILES_TSJ =
	"{\"columns\":1,\"image\":\"tiles.png\",\"name\":\"tiles\",\"tilecount\":60,\"tileheight\":32,\"tilewidth\":32}";
const char* const BONUS_EVENTS_TSJ =
	"{\"columns\":16,\"image\":\"events.png\",\"name\":\"events\",\"tilecount\":256,\"tileheight\":32,\"tilewidth\":32,"
	"\"tiles\":[{\"id\":2,\"properties\":[{\"name\":\"meaning\",\"type\":\"string\",\"value\":\"gem\"}]}]}";

class MemoryFiles : public TiledFiles {
	public:
		MemoryFiles() {
			files["tiles.tsj"] = TILES_TSJ;
			files["tiles.tsx"] = TILES_TSX;
			files["events.tsj"] = EVENTS_TSJ;
			files["black-squares.tsj"] = BLACK_TSJ;
			files["bonus-tiles.tsj"] = BONUS_TILES_TSJ;
			files["bonus-events.tsj"] = BONUS_EVENTS_TSJ;
		}
		std::string read(const std::string& path) const override {
			std::map<std::string, std::string>::const_iterator found = files.find(path);
			if (found == files.end()) fail("%s: no such file", path.c_str());
			return found->second;
		}

	private:
		std::map<std::string, std::string> files;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (!size) return 0;
	static const MemoryFiles files;
	std::string text((const char*)data + 1, size - 1);
	try {
		TiledMap map = data[0] & 1 ? parseTiledXml(text, "map.tmx", files) : parseTiledJson(text, "map.tmj", files);
		if ((data[0] >> 1) % 3 == 2) {
			std::unique_ptr<NvxLevelFile> level(new NvxLevelFile);
			bool large = false;
			nxlFromTiled(map, *level, large);
			ByteWriter out;
			std::string error;
			if (writeNvxLevelFile(*level, out, error)) {
				ByteReader back(std::move(out.bytes), "level.nxl");
				if (!readNvxLevelFile(back, error)) abort();
			}
			return 0;
		}
		if ((data[0] >> 1) % 3 == 1) {
			std::unique_ptr<BonusMapFile> bonus(new BonusMapFile);
			bonusFromTiled(map, *bonus);
			ByteWriter out;
			std::string error;
			if (writeBonusMap(*bonus, out, error)) {
				ByteReader back(std::move(out.bytes), "BONUSMAP.001");
				if (!readBonusMap(back)) abort();
			}
			return 0;
		}
		std::unique_ptr<LevelFile> level(new LevelFile);
		levelFromTiled(map, "LEVEL0.001", *level);
		ByteWriter out;
		std::string error;
		if (writeLevelFile(*level, out, error)) {
			ByteReader back(std::move(out.bytes), "LEVEL0.001");
			if (!readLevelFile(back, level->maskTiles() * 8)) abort();
		}
	} catch (const ToolError&) {
	}
	return 0;
}
