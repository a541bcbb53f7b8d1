/*
 * Gives the format handlers their common ground: opening input files, reading JSON manifests with
 * checks, and finding the handler for a format or file name. A Manifest loads the JSON and hands
 * out Fields, whose getters check type and range and throw through fail, naming the exact item.
 * Handlers enter themselves in a shared list when constructed, and the lookups search that list.
 */
#include "format.h"

#include "output.h"
#include "png.h"
#include "wav.h"

#include "io/file.h"
#include "util.h"

#include <algorithm>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

void fail(const char* format, ...) {
	char buffer[1024];
	va_list args;
	va_start(args, format);
	// A message too long for the buffer is cut off, not overrun.
	vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	throw ToolError(buffer);
}


// Input

Input::Input(const std::string& newPath) : path(newPath) {
	// "data/Foo.000" gives the directory "data/" with its slash, the name "Foo.000" and the
	// lower-case name "foo.000". Without a slash the directory stays empty.
	size_t slash = path.rfind('/');
	if (slash == std::string::npos) {
		name = path;
	} else {
		directory = path.substr(0, slash + 1);
		name = path.substr(slash + 1);
	}
	lowerName = name;
	for (char& c : lowerName) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	Path* inDirectory = new Path(NULL, createString(directory.c_str()));
	searchPath.first = new Path(inDirectory, createString(path.c_str()));
}

Input::~Input() {
	searchPath.clear();
}

// Shared by every Input and not owned: the object passed to recordInputBlocks must live as long as
// readers use it. Only readers opened after that call get it, and bytes() bypasses it.
static StoredBlocks* inputBlocks = NULL;

void recordInputBlocks(StoredBlocks* blocks) {
	inputBlocks = blocks;
}

ByteReader Input::open() const {
	ByteReader reader(bytes(), path);
	reader.recordBlocks(inputBlocks);
	return reader;
}

std::vector<unsigned char> Input::bytes() const {
	return readFileBytes(path);
}


// Fields

Fields::Fields(const json::Value& newObject, const std::string& where, const std::string& baseDir)
	: node(&newObject), location(where), base(baseDir) {
	// Only a pointer to the JSON object is kept, so the document must outlive these Fields and any
	// nested ones taken from them.
	if (!node->isObject()) fail("%s: must be a JSON object", location.c_str());
}

std::string Fields::item(const char* key) const {
	// Nested items build up a path such as "info.json.frames[2].width", so a message leads
	// straight to the faulty entry.
	return location + "." + key;
}

void Fields::error(const char* key, const std::string& message) const {
	fail("%s: %s", item(key).c_str(), message.c_str());
}

bool Fields::has(const char* key) const {
	const json::Value* member = node->find(key);
	// A null counts as absent here, so getters with a fallback use it. The required getters go
	// through value(), which accepts null, and then report a wrong type.
	return member && !member->isNull();
}

const json::Value& Fields::value(const char* key) const {
	const json::Value* member = node->find(key);
	if (!member) fail("%s: missing", item(key).c_str());
	return *member;
}

static long checkedInteger(const json::Value& value, long min, long max, const std::string& item) {
	if (!value.isInteger()) fail("%s: must be a whole number", item.c_str());
	double number = value.asNumber();
	// The range is checked while the number is still a double, since casting one too big for a
	// long is undefined.
	if (number < min || number > max) fail("%s: %.0f is out of range %ld..%ld", item.c_str(), number, min, max);
	return (long)number;
}

long Fields::integer(const char* key, long min, long max) const {
	return checkedInteger(value(key), min, max, item(key));
}

long Fields::integer(const char* key, long min, long max, long fallback) const {
	return has(key) ? integer(key, min, max) : fallback;
}

bool Fields::boolean(const char* key) const {
	const json::Value& member = value(key);
	if (!member.isBool()) error(key, "must be true or false");
	return member.asBool();
}

bool Fields::boolean(const char* key, bool fallback) const {
	return has(key) ? boolean(key) : fallback;
}

std::string Fields::string(const char* key, size_t maxLength) const {
	const json::Value& member = value(key);
	if (!member.isString()) error(key, "must be a string");
	// The length is counted in bytes, so a character outside ASCII uses up more than one in UTF-8.
	if (member.asString().size() > maxLength) {
		fail("%s: longer than %zu characters", item(key).c_str(), maxLength);
	}
	return member.asString();
}

std::string Fields::string(const char* key, size_t maxLength, const std::string& fallback) const {
	return has(key) ? string(key, maxLength) : fallback;
}

std::vector<long> Fields::integers(const char* key, long min, long max, size_t minCount, size_t maxCount) const {
	const json::Value& member = value(key);
	if (!member.isArray()) error(key, "must be an array");
	if (member.size() < minCount || member.size() > maxCount) {
		if (minCount == maxCount) fail("%s: must have %zu entries, has %zu", item(key).c_str(), minCount, member.size());
		fail("%s: must have %zu..%zu entries, has %zu", item(key).c_str(), minCount, maxCount, member.size());
	}
	std::vector<long> result;
	result.reserve(member.size());
	for (size_t i = 0; i < member.size(); i++) {
		char index[32];
		snprintf(index, sizeof(index), "[%zu]", i);
		result.push_back(checkedInteger(member[i], min, max, item(key) + index));
	}
	return result;
}

std::vector<unsigned char> Fields::bytes(const char* key, size_t minCount, size_t maxCount) const {
	// The limits 0..255 make the narrowing below lossless.
	std::vector<long> values = integers(key, 0, 255, minCount, maxCount);
	return std::vector<unsigned char>(values.begin(), values.end());
}

Fields Fields::object(const char* key) const {
	return Fields(value(key), item(key), base);
}

std::vector<Fields> Fields::objects(const char* key, size_t minCount, size_t maxCount) const {
	const json::Value& member = value(key);
	if (!member.isArray()) error(key, "must be an array");
	if (member.size() < minCount || member.size() > maxCount) {
		fail("%s: must have %zu..%zu entries, has %zu", item(key).c_str(), minCount, maxCount, member.size());
	}
	std::vector<Fields> result;
	for (size_t i = 0; i < member.size(); i++) {
		char index[32];
		snprintf(index, sizeof(index), "[%zu]", i);
		result.push_back(Fields(member[i], item(key) + index, base));
	}
	return result;
}

std::string Fields::path(const char* key) const {
	std::string name = string(key, 4096);
	if (name.empty()) error(key, "names no file");
	// An absolute path is taken as it is; others are relative to the manifest's directory, not the
	// working directory.
	if (name[0] == '/') return name;
	return joinPath(base, name);
}

Image Fields::image(const char* key) const {
	std::string file = path(key);
	try {
		return readPng(file);
	} catch (const ToolError& e) {
		// Throws again with the manifest item in front, so the message names both the entry and
		// the trouble with the file.
		fail("%s: %s", item(key).c_str(), e.what());
	}
}

Image Fields::image(const char* key, const SDL_Color* palette, int transparent) const {
	Image picture = image(key);
	mapToPalette(picture, palette, transparent, item(key));
	return picture;
}

Image Fields::image(const char* key, const char* paletteKey, SDL_Color* palette, int transparent) const {
	// Fills palette, which must have room for 256 colours, in one of two ways. If the manifest
	// names a swatch, its palette is used and the picture is mapped to it; otherwise the picture
	// brings its own.
	if (has(paletteKey)) {
		Image swatch = image(paletteKey);
		requireSize(swatch, 16, 16, item(paletteKey));
		memcpy(palette, swatch.palette, sizeof(SDL_Color) * 256);
		return image(key, palette, transparent);
	}
	Image picture = image(key);
	keepTransparentIndex(picture, transparent);
	// Copied only after keepTransparentIndex, so the caller gets the palette in the state that
	// goes with the returned picture.
	memcpy(palette, picture.palette, sizeof(SDL_Color) * 256);
	return picture;
}

std::vector<unsigned char> Fields::wav(const char* key) const {
	std::string file = path(key);
	try {
		return readWav(file);
	} catch (const ToolError& e) {
		fail("%s: %s", item(key).c_str(), e.what());
	}
}


// Manifest

Manifest::Manifest(const std::string& path) : file(path) {
	size_t slash = path.rfind('/');
	if (slash != std::string::npos) dir = path.substr(0, slash + 1);
	value = readJson(path);
	if (!value.isObject()) fail("%s: must hold a JSON object", path.c_str());
}

Fields Manifest::fields() const {
	std::string name = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
	// The Fields point into this Manifest's value, so the Manifest must stay alive while they are
	// used.
	return Fields(value, name, dir);
}

std::string Manifest::format() const {
	const json::Value* member = value.find("format");
	// A missing or wrongly typed format gives "" instead of an error, which leaves the decision to
	// the caller.
	if (!member || !member->isString()) return "";
	return member->asString();
}


// Registry

static std::vector<const FormatHandler*>& registry() {
	// Created on first use, so global handlers in any source file can register whatever order they
	// are constructed in. The list is complete before the first handler is, and so is destroyed
	// after global handlers that remove themselves from it.
	static std::vector<const FormatHandler*> handlers;
	return handlers;
}

FormatHandler::FormatHandler() {
	// The derived handler is not built yet, so its name() cannot be called here; sorting by name
	// waits until formatHandlers.
	registry().push_back(this);
}

FormatHandler::~FormatHandler() {
	std::vector<const FormatHandler*>& handlers = registry();
	handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

void FormatHandler::buildTiled(const TiledMap&, const std::string& outFile, StoredBlocks*) const {
	// The default for formats without a Tiled form; a handler that has one overrides it.
	fail("%s: %s files cannot be built from a Tiled map", outFile.c_str(), title());
}

json::Value FormatHandler::newManifest() const {
	json::Value manifest = json::Value::object();
	manifest.set("format", name());
	return manifest;
}

std::vector<const FormatHandler*> formatHandlers() {
	// Sorts a copy, so the result does not depend on the order of registration.
	std::vector<const FormatHandler*> handlers = registry();
	std::sort(handlers.begin(), handlers.end(), [](const FormatHandler* a, const FormatHandler* b) {
		return strcmp(a->name(), b->name()) < 0;
	});
	return handlers;
}

const FormatHandler* findFormat(const std::string& name) {
	for (const FormatHandler* handler : registry()) {
		if (name == handler->name()) return handler;
	}
	return NULL;
}

const FormatHandler* formatForFile(const std::string& fileName) {
	std::string lower = fileName.substr(fileName.rfind('/') == std::string::npos ? 0 : fileName.rfind('/') + 1);
	for (char& c : lower) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	// Goes through the sorted list, so when several handlers match a name, the first by format
	// name wins every time.
	for (const FormatHandler* handler : formatHandlers()) {
		if (handler->matches(lower)) return handler;
	}
	return NULL;
}

static bool globAt(const char* pattern, const char* name) {
	// Iterative with one back-tracking point: linear enough for file names.
	const char* star = NULL;
	const char* resume = NULL;
	while (*name) {
		if (*pattern == '*') {
			// Remembers the star and first lets it match nothing. On a later mismatch it takes one
			// more character and the rest of the pattern is tried again. With "*.00#" and
			// "a.0.001", the try at the first dot fails at the second, and the one from there
			// succeeds, '#' taking the digit 1.
			star = pattern++;
			resume = name;
		} else if (*pattern == '?' || *pattern == *name || (*pattern == '#' && *name >= '0' && *name <= '9')) {
			pattern++;
			name++;
		} else if (star) {
			pattern = star + 1;
			name = ++resume;
		} else {
			return false;
		}
	}
	while (*pattern == '*') pattern++;
	// The name is used up, so the pattern must be too, apart from trailing stars, which can match
	// nothing.
	return !*pattern;
}

bool globMatch(const char* pattern, const std::string& name) {
	return globAt(pattern, name.c_str());
}
