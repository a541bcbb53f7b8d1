#ifndef QUILLBOX_PLANET_PLANETFILE_H
#define QUILLBOX_PLANET_PLANETFILE_H

// A "PLANET" file (PLANET.000 and so on) as it is stored: identifier, name,
// palette and the 64 x 55 picture. One reader and one writer, shared by
// Planet, the data tool and the tests.
//
// Writing one (for example demo data):
//
//     PlanetFile planet;
//     planet.id = 3;
//     planet.name = "Rock 9";
//     memcpy(planet.palette, colours, sizeof(planet.palette));
//     planet.pixels = picture;                 // 64 x 55, index 0 transparent
//     ByteWriter out;
//     std::string error;
//     if (!writePlanetFile(planet, out, error)) ...;
//     out.save(path);

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define PLANET_WIDTH 64
#define PLANET_HEIGHT 55
#define PLANET_PIXELS (PLANET_WIDTH * PLANET_HEIGHT)

struct PlanetFile {
		unsigned short id;
		std::string name;                  // as stored (Planet shows it in lower case)
		SDL_Color palette[256];            // 8-bit colours, as ByteReader::loadPalette gives them
		std::vector<unsigned char> pixels; // PLANET_PIXELS indices, top row first

		PlanetFile();
};

// Empty when the file ends before the picture does.
std::optional<PlanetFile> readPlanetFile(ByteReader& file);

// Only the name (what the level loader shows on its loading screen): empty
// when the file ends inside it.
std::optional<std::string> readPlanetName(ByteReader& file);

// False (with the reason in error) for a picture that is not 64 x 55 or a
// name longer than 255 bytes or holding a zero byte.
bool writePlanetFile(const PlanetFile& planet, ByteWriter& out, std::string& error);

#endif
