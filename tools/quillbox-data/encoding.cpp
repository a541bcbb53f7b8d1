/*
 * Writes the encoded blocks of an exported file to a file of their own, and loads them again for a
 * build. keepEncoding stores the blocks and then enters the file's name in the manifest and the
 * Tiled map. For a build, tiledEncodingFile finds that name in the map, and ReusedBlocksFile loads
 * the file or leaves the build without stored blocks.
 */
#include "encoding.h"

#include "output.h"
#include "tiled.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <iostream>

// A Tiled property of type "file" (Tiled offers to open it), named relative
// to the map.
static json::Value fileProperty(const std::string& name, const std::string& file) {
	json::Value property = json::Value::object();
	property.set("name", name);
	property.set("type", "file");
	property.set("value", file);
	return property;
}

void keepEncoding(const std::string& outDir, const StoredBlocks& blocks) {
	// The export must already have written its JSON files, as only those that exist are amended.
	if (!blocks.differsFromOurs()) return;
	ByteWriter out;
	blocks.write(out);
	saveFile(out, joinPath(outDir, STORED_BLOCKS_FILE));

	std::string manifestPath = joinPath(outDir, "info.json");
	if (fileExists(manifestPath)) {
		json::Value manifest = readJson(manifestPath);
		manifest.set(STORED_BLOCKS_KEY, STORED_BLOCKS_FILE);
		writeJson(manifestPath, manifest);
	}
	std::string mapPath = joinPath(outDir, "level.tmj");
	if (fileExists(mapPath)) {
		json::Value map = readJson(mapPath);
		const json::Value* old = map.find("properties");
		// Works on a copy of the map's own properties, so they survive with the new one added at
		// the end.
		json::Value properties = old && old->isArray() ? *old : json::Value::array();
		properties.push(fileProperty(STORED_BLOCKS_KEY, STORED_BLOCKS_FILE));
		map.set("properties", properties);
		writeJson(mapPath, map);
	}
}

// Each early return leaves loaded false, which makes blocks() give NULL; a bad file costs a
// message, not the build.
ReusedBlocksFile::ReusedBlocksFile(const std::string& path) : loaded(false) {
	if (path.empty()) return;
	if (!fileExists(path)) {
		std::cerr << "quillbox-data: " << path << ": not found; every block is encoded anew\n";
		return;
	}
	ByteReader file(readFileBytes(path), path);
	std::optional<StoredBlocks> read = StoredBlocks::read(file);
	if (!read) {
		std::cerr << "quillbox-data: " << path << ": not an encoding file kept by export; every block is encoded anew\n";
		return;
	}
	stored = std::move(*read);
	loaded = true;
}

std::string tiledEncodingFile(const TiledMap& map, const std::string& mapPath) {
	for (const TiledProperty& property : map.properties) {
		if (property.name == STORED_BLOCKS_KEY && !property.text.empty())
			return resolvePath(directoryOf(mapPath), utf8FromLatin1(property.text));
	}
	return "";
}
