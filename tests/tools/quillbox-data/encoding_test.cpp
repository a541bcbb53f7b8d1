// Files written by other valid encoders than ours (run-length codes with
// single bytes as code 0, runs of two as copies of their own, runs and copies
// split at other lengths; zlib streams at levels 1 and 9 and as stored
// blocks) come back byte for byte through the data tool: from info.json,
// from the Tiled map and after Tiled itself saved the map. A one-cell change
// re-encodes only the block that holds it; without the kept encoding the
// build encodes everything itself, and info tells how a file is encoded.

#include "quillbox-data/demo/demo.h"
#include "quillbox-data/format.h"
#include "quillbox-data/json.h"
#include "quillbox-data/output.h"
#include "quillbox-data/png.h"
#include "quillbox-data/tiled.h"

#include "harness/harness.h"
#include "harness/toolrun.h"

#include "bonus/bonusmapfile.h"
#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "io/storedblocks.h"
#include "level/levelfile.h"
#include "level/tilesetfile.h"
#include "nvxlevel/nvxlevelfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct OtherStyle {
		const char* name;
		bool singlesAsCode0; // a lone byte between runs as code 0 (else a copy of 1)
		bool pairsAlone;     // two equal bytes as a copy of their own
		int longestRun;      // runs are split at this length (ours: 127)
		int longestCopy;     // copies are split at this length (ours: 127)
		int zlibLevel;       // 0: stored blocks
		int zlibWindowBits;  // ours: 15
};


const std::vector<OtherStyle>& otherStyles() {
	static const std::vector<OtherStyle> styles = {
		{"code-0 singles, runs split at 100, zlib level 1", true, false, 100, 127, 1, 15},
		{"runs of two as copies, runs split at 50, copies at 40, zlib level 9", false, true, 50, 40, 9, 10},
		{"code-0 singles, runs of two as copies, runs split at 64, zlib stored blocks", true, true, 64, 127, 0, 15},
	};
	return styles;
}

// A tile stream's single byte takes two bytes of padding, and two more where
// tiles 60, 120 and 180 end.
void putSingle(std::vector<unsigned char>& codes, unsigned char value, size_t produced, bool tileStream) {
	codes.push_back(0);
	codes.push_back(value);
	if (!tileStream) return;
	codes.push_back(0xAA);
	codes.push_back(0x55);
	if (produced == 61440 || produced == 122880 || produced == 184320) {
		codes.push_back(0xAA);
		codes.push_back(0x55);
	}
}

std::vector<unsigned char> otherCodes(const unsigned char* data, size_t length, const OtherStyle& style, bool tileStream) {
	std::vector<unsigned char> codes;
	size_t i = 0, literalStart = 0;
	auto flush = [&](size_t end) {
		while (literalStart < end) {
			size_t amount = end - literalStart;
			if (amount > (size_t)style.longestCopy) amount = style.longestCopy;
			if (amount == 1 && style.singlesAsCode0) {
				putSingle(codes, data[literalStart], literalStart + 1, tileStream);
			} else {
				codes.push_back((unsigned char)amount);
				codes.insert(codes.end(), data + literalStart, data + literalStart + amount);
			}
			literalStart += amount;
		}
	};
	while (i < length) {
		size_t run = 1;
		while (i + run < length && run < (size_t)style.longestRun && data[i + run] == data[i]) run++;
		if (run >= 3) {
			flush(i);
			codes.push_back(0x80 | (unsigned char)run);
			codes.push_back(data[i]);
			i += run;
			literalStart = i;
		} else if (run == 2 && style.pairsAlone) {
			flush(i);
			codes.push_back(2);
			codes.push_back(data[i]);
			codes.push_back(data[i]);
			i += 2;
			literalStart = i;
		} else {
			i += run;
		}
	}
	flush(length);
	return codes;
}

std::vector<unsigned char> otherZlib(const unsigned char* data, size_t length, const OtherStyle& style) {
	z_stream stream;
	memset(&stream, 0, sizeof(stream));
	EXPECT_EQ(deflateInit2(&stream, style.zlibLevel, Z_DEFLATED, style.zlibWindowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
	std::vector<unsigned char> out(deflateBound(&stream, length) + 64);
	stream.next_in = (Bytef*)data;
	stream.avail_in = (uInt)length;
	stream.next_out = out.data();
	stream.avail_out = (uInt)out.size();
	EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
	out.resize(stream.total_out);
	deflateEnd(&stream);
	return out;
}

std::vector<unsigned char> decodedContent(const StoredBlock& block) {
	std::vector<unsigned char> out;
	switch (block.kind) {
		case SB_RLE:
		case SB_PALETTE_ITEM: {
			ByteReader reader(block.encoded.data(), block.encoded.size(), "block");
			out = reader.loadRLE((int)block.length);
			if (reader.isDamaged()) out.clear();
			break;
		}
		case SB_LZ:
		case SB_UNREAD_LZ: {
			out.resize(block.length ? block.length : 1);
			uLongf size = block.length;
			if (uncompress(out.data(), &size, block.encoded.data(), block.encoded.size()) != Z_OK) out.clear();
			out.resize(block.length);
			break;
		}
		case SB_TILES: {
			out.resize(TILE_STREAM_MAX);
			int produced = decodeTileStream(block.encoded.data(), (int)block.encoded.size(), out.data(), TILE_STREAM_MAX);
			out.resize(produced < 0 ? 0 : produced);
			break;
		}
		case SB_CODES: {
			size_t in = 0;
			const std::vector<unsigned char>& codes = block.encoded;
			while (out.size() < block.length && in < codes.size()) {
				unsigned char code = codes[in++];
				if (code & 0x80) {
					out.insert(out.end(), code & 0x7F, in < codes.size() ? codes[in] : 0);
					in++;
				} else {
					size_t amount = code ? code : 1;
					for (size_t k = 0; k < amount && in < codes.size(); k++) out.push_back(codes[in++]);
				}
			}
			break;
		}
	}
	return out;
}

StoredBlocks encodedOtherwise(const StoredBlocks& blocks, const OtherStyle& style) {
	StoredBlocks other;
	for (const StoredBlock& block : blocks.all()) {
		if (block.kind == SB_UNREAD_LZ) {
			// Bytes the game never reads: they must stay all the same.
			static const char text[] = "not read by the game, kept by the tool";
			std::vector<unsigned char> encoded = otherZlib((const unsigned char*)text, sizeof(text), style);
			other.addUnread(encoded.data(), encoded.size(), sizeof(text));
			continue;
		}
		std::vector<unsigned char> content = decodedContent(block);
		EXPECT_EQ(content.size(), block.length) << "a block that does not decode";
		if (content.size() != block.length) continue;
		std::vector<unsigned char> encoded;
		if (block.kind == SB_LZ) {
			encoded = otherZlib(content.data(), content.size(), style);
		} else {
			encoded = otherCodes(content.data(), content.size(), style, block.kind == SB_TILES);
			if (block.kind == SB_PALETTE_ITEM && !encoded.empty() && encoded[0] >= 3 && encoded[0] <= 6) {
				// A cutscene's palette item must not begin like a picture.
				std::vector<unsigned char> rest = otherCodes(content.data() + 1, content.size() - 1, style, false);
				encoded = {0, content[0]};
				encoded.insert(encoded.end(), rest.begin(), rest.end());
			}
			if (block.kind == SB_RLE || block.kind == SB_PALETTE_ITEM) {
				if (encoded.size() > 0xFFFF) continue;
				std::vector<unsigned char> sized = {(unsigned char)encoded.size(), (unsigned char)(encoded.size() >> 8)};
				sized.insert(sized.end(), encoded.begin(), encoded.end());
				encoded = sized;
			}
		}
		other.add((StoredKind)block.kind, encoded.data(), encoded.size(), content.data(), content.size());
	}
	return other;
}

StoredBlocks blocksOf(const std::string& path) {
	std::string name = path.substr(path.rfind('/') + 1);
	const FormatHandler* handler = formatForFile(name);
	StoredBlocks blocks;
	EXPECT_TRUE(handler) << name;
	if (!handler) return blocks;
	recordInputBlocks(&blocks);
	std::ostringstream out;
	try {
		handler->info(Input(path), out);
	} catch (...) {
		ADD_FAILURE() << path << ": info failed";
	}
	recordInputBlocks(NULL);
	return blocks;
}

void writeOtherwise(const std::string& path, const OtherStyle& style, const std::string& outPath) {
	StoredBlocks other = encodedOtherwise(blocksOf(path), style);
	std::string dir = makeTempDir();
	ToolOutcome exported = runDataTool({"export", path, dir});
	ASSERT_EQ(exported.status, 0) << exported.err;
	// The build as `build` runs it, with these blocks to reuse.
	Manifest manifest(dir + "/info.json");
	const FormatHandler* handler = findFormat(manifest.format());
	ASSERT_TRUE(handler) << manifest.format();
	OutputBatch outputs;
	try {
		handler->build(manifest, outPath, &other);
	} catch (const ToolError& error) {
		FAIL() << path << ": build failed: " << error.what();
	}
	ASSERT_TRUE(outputs.commit());
}

const std::string& demoSet() {
	static std::string dir;
	if (dir.empty()) {
		dir = makeTempDir();
		makeDemoData(dir);
	}
	return dir;
}

// A copy of the demo set: companions of a file (tile sets, the sprite font)
// are found beside it.
std::string copyOfSet() {
	std::string dir = makeTempDir();
	for (const std::string& name : filesIn(demoSet())) writeFileBytes(dir + "/" + name, readFileBytes(demoSet() + "/" + name));
	return dir;
}

bool exists(const std::string& path) {
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

std::string readText(const std::string& path) {
	std::vector<unsigned char> bytes = readFileBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

// How many blocks of two files of the same content are stored differently.
int differentBlocks(const StoredBlocks& a, const StoredBlocks& b) {
	EXPECT_EQ(a.size(), b.size());
	int different = 0;
	for (size_t i = 0; i < a.size() && i < b.size(); i++) {
		if (a.all()[i].encoded != b.all()[i].encoded) different++;
	}
	return different;
}

// The files of every format with run-length blocks or zlib streams, and the
// kinds of block each must hold.
struct Subject {
		const char* file;
		std::vector<StoredKind> kinds;
};

const std::vector<Subject>& subjects() {
	static const std::vector<Subject> list = {
		{"level0.000", {SB_RLE}},
		{"blocks.000", {SB_RLE, SB_TILES}},
		{"bonusmap.000", {SB_RLE}},
		{"castle1.nxl", {SB_LZ}},
		{"castle.nxt", {SB_LZ, SB_UNREAD_LZ}},
		{"anims.nxa", {SB_LZ, SB_UNREAD_LZ}},
		{"startup.0sc", {SB_PALETTE_ITEM, SB_CODES}},
		{"menu.000", {SB_RLE}},
		{"fontbig.0fn", {SB_RLE}},
		{"panel.000", {SB_RLE}},
		{"quillbox.000", {SB_RLE}},
		{"fonts.000", {}},
		{"bonus.000", {}},
		{"sprites.000", {}},
		{"planet.000", {}},
		{"sounds.000", {}},
	};
	return list;
}

TEST(OtherEncoders, EveryFormatsBlocksComeBackByteForByteFromInfoJson) {
	for (const Subject& subject : subjects()) {
		SCOPED_TRACE(subject.file);
		std::string source = demoSet() + "/" + subject.file;
		StoredBlocks ours = blocksOf(source);
		if (subject.kinds.empty()) {
			// Nothing in it has another encoding: its bytes are the content.
			EXPECT_EQ(ours.size(), 0u);
			continue;
		}
		for (StoredKind kind : subject.kinds) {
			EXPECT_TRUE(std::any_of(ours.all().begin(), ours.all().end(), [&](const StoredBlock& b) { return b.kind == kind; }))
				<< "no block of kind " << kind;
		}
		EXPECT_FALSE(ours.differsFromOurs());
		std::string plainExport = makeTempDir();
		ASSERT_EQ(runDataTool({"export", source, plainExport}).status, 0);
		EXPECT_FALSE(exists(plainExport + "/" STORED_BLOCKS_FILE));

		std::string world = copyOfSet();
		for (const OtherStyle& style : otherStyles()) {
			SCOPED_TRACE(style.name);
			std::string file = world + "/" + subject.file;
			writeOtherwise(source, style, file);
			std::vector<unsigned char> other = readFileBytes(file);
			ASSERT_NE(other, readFileBytes(source)) << "the style changed no block";
			EXPECT_GT(differentBlocks(ours, blocksOf(file)), 0);

			// The same pictures and fields as ours, and the encoding kept.
			std::string out = makeTempDir();
			ToolOutcome exported = runDataTool({"export", file, out});
			ASSERT_EQ(exported.status, 0) << exported.err;
			ASSERT_TRUE(exists(out + "/" STORED_BLOCKS_FILE));
			for (const std::string& name : filesIn(plainExport)) {
				if (name == "info.json" || name == "level.tmj") continue;
				EXPECT_EQ(readFileBytes(out + "/" + name), readFileBytes(plainExport + "/" + name)) << name;
			}
			json::Value manifest = readJson(out + "/info.json");
			ASSERT_TRUE(manifest.find(STORED_BLOCKS_KEY));
			json::Value plain = readJson(plainExport + "/info.json");
			plain.set(STORED_BLOCKS_KEY, STORED_BLOCKS_FILE);
			EXPECT_EQ(json::write(manifest), json::write(plain));
			if (exists(plainExport + "/level.tmj")) {
				json::Value map = readJson(plainExport + "/level.tmj");
				json::Value properties = *map.find("properties");
				json::Value property = json::Value::object();
				property.set("name", STORED_BLOCKS_KEY);
				property.set("type", "file");
				property.set("value", STORED_BLOCKS_FILE);
				properties.push(property);
				map.set("properties", properties);
				EXPECT_EQ(readText(out + "/level.tmj"), json::write(map));
			}

			std::string rebuilt = makeTempDir() + "/" + subject.file;
			ToolOutcome built = runDataTool({"build", out + "/info.json", rebuilt});
			ASSERT_EQ(built.status, 0) << built.err;
			EXPECT_EQ(readFileBytes(rebuilt), other);

			// info says why the bytes differ from what this tool writes.
			ToolOutcome info = runDataTool({"info", file});
			ASSERT_EQ(info.status, 0) << info.err;
			EXPECT_NE(info.out.find("encoded otherwise than this tool encodes"), std::string::npos) << info.out;
			if (style.singlesAsCode0 && std::string(subject.file) == "level0.000") {
				EXPECT_NE(info.out.find("single bytes as code 0"), std::string::npos) << info.out;
			}

			// Without the kept encoding, build encodes everything itself.
			manifest = readJson(out + "/info.json");
			json::Value without = json::Value::object();
			for (const auto& member : manifest.fields())
				if (member.first != STORED_BLOCKS_KEY) without.set(member.first, member.second);
			writeJson(out + "/info.json", without);
			ASSERT_EQ(runDataTool({"build", out + "/info.json", rebuilt}).status, 0);
			EXPECT_EQ(readFileBytes(rebuilt), readFileBytes(source));
		}
	}
}

// The map's layer `name` with one cell holding another gid the layer has.
json::Value withCellChanged(const json::Value& map, const std::string& name, size_t cell) {
	json::Value changed = json::Value::object();
	for (const auto& member : map.fields()) {
		if (member.first != "layers") {
			changed.set(member.first, member.second);
			continue;
		}
		json::Value layers = json::Value::array();
		for (const json::Value& layer : member.second.elements()) {
			const json::Value* layerName = layer.find("name");
			if (!layerName || layerName->asString() != name) {
				layers.push(layer);
				continue;
			}
			json::Value edited = json::Value::object();
			for (const auto& field : layer.fields()) {
				if (field.first != "data") {
					edited.set(field.first, field.second);
					continue;
				}
				long other = field.second[cell].asInteger();
				for (const json::Value& gid : field.second.elements()) {
					if (gid.asInteger() != other && gid.asInteger() < 0x10000000) {
						other = gid.asInteger();
						break;
					}
				}
				json::Value data = json::Value::array();
				for (size_t i = 0; i < field.second.size(); i++) data.push(i == cell ? other : field.second[i].asInteger());
				edited.set("data", data);
			}
			layers.push(edited);
		}
		changed.set("layers", layers);
	}
	return changed;
}

// Tiled saves the exported map in its own ways: XML with the tilesets apart,
// XML and JSON with them embedded. The saved maps' paths, relative to `out`.
std::vector<std::string> savedByTiled(const std::string& out) {
	std::vector<std::string> saved;
	if (system("command -v tiled >/dev/null 2>&1") != 0) return saved;
	struct Way {
			const char* how;
			const char* file;
	} ways[] = {{"--export-map tmx level.tmj out.tmx", "out.tmx"},
		{"--embed-tilesets --export-map tmx level.tmj embedded.tmx", "embedded.tmx"},
		{"--embed-tilesets --export-map json level.tmj embedded.tmj", "embedded.tmj"}};
	for (const Way& way : ways) {
		std::string command = "cd '" + out + "' && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + out + "' tiled " +
			way.how + " >/dev/null 2>&1";
		EXPECT_EQ(system(command.c_str()), 0) << command;
		saved.push_back(way.file);
	}
	return saved;
}

TEST(OtherEncoders, LevelsComeBackByteForByteFromTiledMapsAlsoSavedByTiled) {
	for (const char* name : {"level0.000", "bonusmap.000", "castle1.nxl"}) {
		SCOPED_TRACE(name);
		for (const OtherStyle& style : otherStyles()) {
			SCOPED_TRACE(style.name);
			std::string world = copyOfSet(), file = world + "/" + name;
			writeOtherwise(demoSet() + "/" + name, style, file);
			std::vector<unsigned char> other = readFileBytes(file);
			std::string out = makeTempDir();
			ASSERT_EQ(runDataTool({"export", file, out}).status, 0);
			EXPECT_NE(readText(out + "/level.tmj").find("\"" STORED_BLOCKS_KEY "\""), std::string::npos);
			std::vector<std::string> maps = savedByTiled(out);
			maps.insert(maps.begin(), "level.tmj");
			for (const std::string& map : maps) {
				SCOPED_TRACE(map);
				std::string rebuilt = copyOfSet() + "/" + name;
				ToolOutcome built = runDataTool({"build", out + "/" + map, rebuilt});
				ASSERT_EQ(built.status, 0) << built.err;
				EXPECT_EQ(readFileBytes(rebuilt), other);
				EXPECT_EQ(built.err, "");
			}
		}
	}
}

// One changed cell: only the block that holds it is encoded anew, and the
// game's reader loads the file with the change.
TEST(OtherEncoders, AOneCellChangeReencodesOnlyItsBlock) {
	const OtherStyle& style = otherStyles()[0];
	std::string world = copyOfSet();
	ByteReader tileReader(readFileBytes(world + "/blocks.000"), "blocks.000");
	std::optional<TileSetFile> tilesRead = readTileSet(tileReader);
	ASSERT_TRUE(tilesRead);
	TileSetFile& tiles = *tilesRead;

	struct Case {
			const char* file;
			const char* how; // "png": grid-tiles.png of info.json, "tmj": the Tiled map
	} cases[] = {{"level0.000", "png"}, {"level0.000", "tmj"}, {"bonusmap.000", "png"}, {"bonusmap.000", "tmj"},
		{"castle1.nxl", "tmj"}};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.file) + " through " + c.how);
		std::string file = world + "/" + c.file;
		writeOtherwise(demoSet() + "/" + c.file, style, file);
		StoredBlocks before = blocksOf(file);
		std::string out = makeTempDir();
		ASSERT_EQ(runDataTool({"export", file, out}).status, 0);
		const int column = 10, row = 5;
		std::string source;
		if (std::string(c.how) == "png") {
			Image grid = readPng(out + "/grid-tiles.png");
			grid.at(column, row) = (unsigned char)((grid.at(column, row) + 1) % 3);
			writePng(out + "/grid-tiles.png", grid);
			source = out + "/info.json";
		} else {
			json::Value map = readJson(out + "/level.tmj");
			writeJson(out + "/level.tmj", withCellChanged(map, std::string(c.file) == "castle1.nxl" ? "layer 3" : "tiles", (size_t)row * map.find("width")->asInteger() + column));
			source = out + "/level.tmj";
		}
		std::string changed = makeTempDir() + "/" + c.file;
		writeFileBytes(directoryOf(changed) + "blocks.000", readFileBytes(world + "/blocks.000"));
		writeFileBytes(directoryOf(changed) + "castle.nxt", readFileBytes(world + "/castle.nxt"));
		writeFileBytes(directoryOf(changed) + "bonusblk.000", readFileBytes(world + "/bonusblk.000"));
		ToolOutcome built = runDataTool({"build", source, changed});
		ASSERT_EQ(built.status, 0) << built.err;
		EXPECT_NE(readFileBytes(changed), readFileBytes(file));
		// A second-format level keeps a layer in two streams (its quads and
		// their references).
		StoredBlocks after = blocksOf(changed);
		ASSERT_EQ(before.size(), after.size());
		int changedContent = 0;
		for (size_t i = 0; i < before.size(); i++) {
			bool same = decodedContent(before.all()[i]) == decodedContent(after.all()[i]);
			if (!same) changedContent++;
			EXPECT_EQ(same, before.all()[i].encoded == after.all()[i].encoded) << "block " << i;
		}
		EXPECT_EQ(changedContent, std::string(c.file) == "castle1.nxl" ? 2 : 1);
		EXPECT_EQ(differentBlocks(before, after), changedContent);

		ByteReader reader(readFileBytes(changed), changed);
		if (std::string(c.file) == "level0.000") {
			std::unique_ptr<LevelFile> level = readLevelFile(reader, tiles.tiles() * 8);
			ASSERT_TRUE(level);
			ByteReader old(readFileBytes(file), file);
			std::unique_ptr<LevelFile> was = readLevelFile(old, tiles.tiles() * 8);
			ASSERT_TRUE(was);
			EXPECT_NE(level->tile(column, row), was->tile(column, row));
		} else if (std::string(c.file) == "bonusmap.000") {
			std::unique_ptr<BonusMapFile> map = readBonusMap(reader);
			ASSERT_TRUE(map);
		} else {
			std::string reason;
			ASSERT_TRUE(readNvxLevelFile(reader, reason)) << reason;
		}
	}
}

// A level's tile set of another encoder, written again because the map's
// tile picture changed: its palettes keep their bytes, only its pixel stream
// is encoded anew.
TEST(OtherEncoders, ATileSetWrittenAgainKeepsTheEncodingOfWhatItHad) {
	const OtherStyle& style = otherStyles()[0];
	std::string world = copyOfSet();
	writeOtherwise(demoSet() + "/blocks.000", style, world + "/blocks.000");
	StoredBlocks before = blocksOf(world + "/blocks.000");
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", world + "/level0.000", out}).status, 0);
	Image picture = readPng(out + "/tiles.png");
	picture.at(5, 32 + 7) = picture.at(5, 32 + 7) == 9 ? 10 : 9;
	writePng(out + "/tiles.png", picture);
	ToolOutcome built = runDataTool({"build", out + "/level.tmj", world + "/level0.000"});
	ASSERT_EQ(built.status, 0) << built.err;
	EXPECT_NE(built.err.find("wrote"), std::string::npos) << built.err;
	StoredBlocks after = blocksOf(world + "/blocks.000");
	ASSERT_EQ(before.size(), after.size());
	for (size_t i = 0; i < before.size(); i++) {
		const StoredBlock &was = before.all()[i], &now = after.all()[i];
		EXPECT_EQ(was.kind == SB_TILES, was.encoded != now.encoded) << "block " << i;
	}
	ByteReader reader(readFileBytes(world + "/blocks.000"), "blocks.000");
	std::optional<TileSetFile> tilesRead = readTileSet(reader);
	ASSERT_TRUE(tilesRead);
	TileSetFile& tiles = *tilesRead;
	EXPECT_EQ(tiles.pixels[TILE_BYTES + 7 * 32 + 5], picture.at(5, 32 + 7));
}

// A kept encoding that does not hold the content (edited, damaged, cut
// short, or of another file) never puts other bytes into a file: a block
// that does not decode to exactly what is written is encoded anew.
TEST(OtherEncoders, AKeptEncodingThatDoesNotMatchIsNeverUsed) {
	const OtherStyle& style = otherStyles()[0];
	std::string world = copyOfSet(), file = world + "/level0.000";
	writeOtherwise(demoSet() + "/level0.000", style, file);
	std::string out = makeTempDir();
	ASSERT_EQ(runDataTool({"export", file, out}).status, 0);
	std::vector<unsigned char> kept = readFileBytes(out + "/" STORED_BLOCKS_FILE);

	// Every byte of every stored block's codes changed: no block holds the
	// content any more.
	ByteReader reader(kept.data(), kept.size(), "kept");
	std::optional<StoredBlocks> read = StoredBlocks::read(reader);
	ASSERT_TRUE(read);
	const StoredBlocks& blocks = *read;
	StoredBlocks damaged;
	for (const StoredBlock& block : blocks.all()) {
		std::vector<unsigned char> bytes = block.encoded;
		for (size_t i = 2; i < bytes.size(); i++) bytes[i] ^= 0x01;
		std::vector<unsigned char> content = decodedContent(block);
		damaged.add((StoredKind)block.kind, bytes.data(), bytes.size(), content.data(), content.size());
	}
	ByteWriter damagedFile;
	damaged.write(damagedFile);

	struct Case {
			const char* what;
			std::vector<unsigned char> bytes;
	} cases[] = {
		{"blocks that decode to other bytes", damagedFile.bytes},
		{"cut short", std::vector<unsigned char>(kept.begin(), kept.begin() + kept.size() / 2)},
		{"not such a file", std::vector<unsigned char>(100, 0x51)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		writeFileBytes(out + "/" STORED_BLOCKS_FILE, c.bytes);
		std::string rebuilt = makeTempDir() + "/level0.000";
		ToolOutcome built = runDataTool({"build", out + "/info.json", rebuilt});
		ASSERT_EQ(built.status, 0) << built.err;
		// The content, in this tool's encoding.
		EXPECT_EQ(readFileBytes(rebuilt), readFileBytes(demoSet() + "/level0.000"));
	}
	ASSERT_EQ(unlink((out + "/" STORED_BLOCKS_FILE).c_str()), 0);
	std::string rebuilt = makeTempDir() + "/level0.000";
	ToolOutcome built = runDataTool({"build", out + "/info.json", rebuilt});
	ASSERT_EQ(built.status, 0) << built.err;
	EXPECT_NE(built.err.find("not found; every block is encoded anew"), std::string::npos) << built.err;
	EXPECT_EQ(readFileBytes(rebuilt), readFileBytes(demoSet() + "/level0.000"));
}

} // namespace
