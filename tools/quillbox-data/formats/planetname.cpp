// PLANET.www: a planet's identifier and name (shown while a level of its
// world loads) with the palette and picture of the planet approach screen,
// read and written with the engine's readPlanetFile/writePlanetFile.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "planet/planetfile.h"

#include <string.h>

#include <memory>

namespace {

// Stops with a message if the file ends too early; otherwise the parsed planet is moved to the
// heap and belongs to the caller. The dereference relies on fail not returning.
std::unique_ptr<PlanetFile> readPlanet(const Input& input) {
	ByteReader file = input.open();
	std::optional<PlanetFile> planet = readPlanetFile(file);
	if (!planet) fail("%s: damaged planet file (it ends before its picture is complete)", input.path.c_str());
	return std::unique_ptr<PlanetFile>(new PlanetFile(std::move(*planet)));
}

// Turns a planet file into a picture, a swatch of its palette and a manifest with identifier and
// name. The swatch is there so that building can restore the order of the colours after an image
// editor has rearranged them.
class PlanetHandler : public FormatHandler {
	public:
		const char* name() const override { return "planet"; }
		const char* title() const override { return "planet name and picture"; }
		const char* fileNames() const override { return "PLANET.???"; }
		// The pattern is in lower case because the name arrives lowered, unlike the upper-case
		// form shown by fileNames. Three characters must follow the dot, so "planet.01" does not
		// match.
		bool matches(const std::string& lowerName) const override { return globMatch("planet.???", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<PlanetFile> planet = readPlanet(input);
			out << "Planet " << planet->id << ": \"" << planet->name << "\"\n";
			out << "Picture 64 x 55, colour 0 transparent, with its own palette\n";
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<PlanetFile> planet = readPlanet(input);
			Image image(PLANET_WIDTH, PLANET_HEIGHT);
			// Replaces the pixel vector outright, so planet->pixels must hold PLANET_WIDTH x
			// PLANET_HEIGHT entries to suit the picture's stated size.
			image.pixels = planet->pixels;
			image.setPalette(planet->palette);
			image.transparent = 0;
			writePng(joinPath(outDir, "planet.png"), image);
			writePng(joinPath(outDir, "planet-palette.png"), paletteSwatch(planet->palette));
			json::Value manifest = newManifest();
			manifest.set("id", planet->id);
			manifest.set("name", planet->name);
			manifest.set("picture", "planet.png");
			manifest.set("palette", "planet-palette.png");
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			std::unique_ptr<PlanetFile> planet(new PlanetFile);
			// The limits are those of an unsigned 16-bit number.
			planet->id = fields.integer("id", 0, 65535);
			planet->name = fields.string("name", 255);
			// A manifest string can carry a zero byte in its middle, which the length limit above
			// does not catch.
			if (planet->name.find('\0') != std::string::npos) fields.error("name", "no zero bytes");
			// This call also supplies planet->palette, which nothing else in the build sets. With
			// a swatch in the manifest the pixels are matched to its colours; the indices saved
			// may then differ from those in the PNG.
			Image image = fields.image("picture", "palette", planet->palette, 0);
			// Tested before the pixels are taken over, since planet->pixels carries no width or
			// height along.
			requireSize(image, PLANET_WIDTH, PLANET_HEIGHT, fields.where() + ".picture");
			planet->pixels = image.pixels;
			ByteWriter writer(reused);
			std::string error;
			// If the writer refuses the planet, the build ends before the output file is written.
			if (!writePlanetFile(*planet, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "planet.png: the picture, 64 x 55, colour 0 transparent, with the\n"
				   "  file's palette\n"
				   "planet-palette.png: 16 x 16 swatch of that palette (pixel i = colour i);\n"
				   "  when given, build maps planet.png back onto it by colour\n"
				   "info.json: id (0..65535), name (at most 255 bytes; shown on the loading\n"
				   "  screen of the world's levels)\n";
		}
};

PlanetHandler handler;

}
