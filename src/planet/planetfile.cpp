/*
 * Converts between the stored bytes and a PlanetFile. Reader and writer must keep the same order:
 * identifier, name, palette, picture.
 */
#include "planet/planetfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <string.h>

PlanetFile::PlanetFile() : id(0) {
	memset(palette, 0, sizeof(palette));
}

// Seeks by itself, so it works from wherever the reader stands, and leaves it just behind the
// name, where readPlanetFile goes on with the palette.
std::optional<std::string> readPlanetName(ByteReader& file) {
	// The name follows the 16-bit identifier.
	file.seek(2, true);
	std::string name = file.loadString();
	if (file.isDamaged()) return std::nullopt;
	return name;
}

std::optional<PlanetFile> readPlanetFile(ByteReader& file) {
	PlanetFile planet;
	file.seek(0, true);
	planet.id = file.loadShort();
	std::optional<std::string> name = readPlanetName(file);
	if (!name) return std::nullopt;
	planet.name = std::move(*name);
	file.loadPalette(planet.palette, false);
	planet.pixels = file.loadBlock(PLANET_PIXELS);
	if (file.isDamaged()) return std::nullopt;
	return planet;
}

static bool refuse(std::string& error, const char* reason) {
	error = reason;
	return false;
}

// Both checks come before the first put, so a refused planet leaves out untouched. A new
// PlanetFile has no pixels and is refused until it gets all 3520.
bool writePlanetFile(const PlanetFile& planet, ByteWriter& out, std::string& error) {
	if (planet.pixels.size() != PLANET_PIXELS) return refuse(error, "the picture must be 64 x 55 pixels");
	if (planet.name.size() > 255 || planet.name.find('\0') != std::string::npos)
		return refuse(error, "the name must be at most 255 bytes without a zero byte");
	out.putShort(planet.id);
	// A zero length byte introduces a DOS-style name: the only way to store
	// an empty one.
	if (planet.name.empty()) out.putDosName("");
	else out.putString(planet.name.c_str());
	out.putPalette(planet.palette, false);
	out.putBlock(planet.pixels);
	return true;
}
