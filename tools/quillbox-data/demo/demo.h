#ifndef QUILLBOX_DATA_DEMO_H
#define QUILLBOX_DATA_DEMO_H

// The free demo data set, made by code: every file that start-up, the menus,
// the cutscenes, the planet screen and a level need. Each piece of content
// (fonts, title pictures, tile set, sprites, sounds, music, scenes, planet,
// level, ...) lives in its own file in demo/ and registers a DemoPiece; the
// pieces run in order of their `order` number and write their files with the
// engine's writers.

#include <string>

class ByteWriter;
struct Image;

struct DemoContext {
		std::string outDir;
		// When set, the pictures are also written there as PNG files for viewing.
		std::string previewDir;

		// The path of a file of the set (data file names are lower case, as the
		// engine looks them up).
		std::string path(const std::string& name) const;
		// Writes a data file of the set.
		void save(const std::string& name, const ByteWriter& writer) const;
		void preview(const std::string& name, const Image& image) const;
};

class DemoPiece {
	public:
		typedef void (*Maker)(DemoContext& context);
		DemoPiece(const char* name, int order, Maker make);

		const char* name;
		int order;
		Maker make;
};

// Writes the whole set into outDir (which must exist); previewDir: see
// DemoContext.
void makeDemoData(const std::string& outDir, const std::string& previewDir = "");

#endif
