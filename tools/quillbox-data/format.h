#ifndef QUILLBOX_DATA_FORMAT_H
#define QUILLBOX_DATA_FORMAT_H

// The data tool's format registry.
//
// How to add a format handler
// ---------------------------
// 1. Create tools/quillbox-data/formats/<format>.cpp. Every .cpp in formats/
//    (and demo/) is compiled into the tool and into the tests; re-run cmake
//    after adding one. Include "../format.h" (and "../png.h", "../wav.h",
//    "../output.h" as needed).
// 2. Derive a class from FormatHandler and define ONE static instance of it
//    in that file; the FormatHandler constructor registers it:
//        namespace {
//        class FontHandler : public FormatHandler { ... };
//        FontHandler handler;
//        }
// 3. Use the engine's own reader and writer for the format (the data model
//    in src/); the handler only converts between that model and pictures,
//    clips and JSON. Never parse the file a second way.
//    - info: print a readable summary (sizes, counts, names, ...) to `out`.
//    - exportFile: write the pictures (writePng), clips (writeWav) and
//      "info.json" (writeJson) into outDir, which exists already. info.json
//      holds every other field and is at the same time the manifest for
//      build: start it with newManifest() (which sets "format") and name the
//      exported PNG/WAV files in it relative to outDir, so that
//      `quillbox-data build OUTDIR/info.json FILE` gives the file back.
//    - build: read the manifest through Fields (every error then names the
//      item: "info.json: sprites[3].image: picture is 10x4, must be ...") and
//      write the file with the engine's writer via saveFile(writer, outFile).
//      Refuse pictures whose size or index range the format cannot hold
//      (requireSize, requireMaxIndex in png.h); pictures drawn in a palette
//      the build knows are mapped back to it by colour (Fields::image with a
//      palette), so an editor that re-orders the palette does no harm.
//    - help: the exact export layout (file names, picture sizes and
//      arrangement, JSON members), shown by `quillbox-data export --help`.
// 4. Report a damaged or unsuitable file by throwing ToolError (fail(...)),
//    or let the engine reader's int error code (ERR_FILE) propagate: the
//    framework turns both into a message and a non-zero exit.
// 5. Reading the input: input.open() gives a ByteReader over the whole of
//    that file, read into memory. input.searchPath is set up so that the
//    name input.engineName() finds exactly the input file, and every other
//    name is looked up in the input's directory (as the game does: lower
//    case), for readers that open files by name or load companion files.
//
// Conventions shared by all formats: pictures are 8-bit indexed PNG files
// keeping the stored palette indices, with the file's own palette (as 8-bit
// colours); sound effects are 8-bit unsigned mono WAV files at 5512 Hz
// holding the clip's bytes; names: tiles.png, map.png, sprite-NNN.png,
// char-NNN.png, planet.png, panel.png, icon-N.png, sound-NNN.wav, info.json,
// other pictures named after what they are.

#include "error.h"
#include "json.h"

#include "io/bytereader.h"
#include "io/file.h"

#include <SDL.h>

#include <ostream>
#include <string>
#include <vector>

class StoredBlocks;
struct Image;
struct TiledMap;

// The file given to info or export.
class Input {
	public:
		std::string path;      // as given
		std::string name;      // its name part, as on disk
		std::string lowerName; // the name part in lower case (what matchers see)
		std::string directory; // its directory with a final "/", or ""

		// Where readers of the input look files up by name: the name
		// engineName() finds exactly this file (a path prefix with an empty
		// name: File puts a prefix in front of the name as it stands and
		// lower-cases only the name), every other name is looked up in the
		// input's directory.
		SearchPath searchPath;

		explicit Input(const std::string& newPath);
		~Input();
		Input(const Input&) = delete;
		Input& operator=(const Input&) = delete;

		// The whole file in a reader (log lines name it by its path). Throws
		// ToolError when it cannot be read.
		ByteReader open() const;
		// The name under which engine code that opens files by name finds
		// exactly this file while a handler runs.
		const char* engineName() const { return ""; }
		// The whole file.
		std::vector<unsigned char> bytes() const;
};

// While set, every reader of the input (Input::open) notes the run-length
// blocks and zlib streams it decodes there, with their encoded bytes.
class StoredBlocks;
void recordInputBlocks(StoredBlocks* blocks);

// Typed access to one JSON object of a manifest. Every error names the
// manifest and the item ("info.json: sounds[2].clip: ...").
class Fields {
	public:
		Fields(const json::Value& object, const std::string& where, const std::string& baseDir);

		const std::string& where() const { return location; }
		const json::Value& raw() const { return *node; }
		bool has(const char* key) const;
		const json::Value& value(const char* key) const;

		long integer(const char* key, long min, long max) const;
		long integer(const char* key, long min, long max, long fallback) const;
		bool boolean(const char* key) const;
		bool boolean(const char* key, bool fallback) const;
		// A byte string of at most maxLength bytes.
		std::string string(const char* key, size_t maxLength) const;
		std::string string(const char* key, size_t maxLength, const std::string& fallback) const;
		// An array of integers in [min, max] with minCount..maxCount entries.
		std::vector<long> integers(const char* key, long min, long max, size_t minCount, size_t maxCount) const;
		// An array of bytes (0..255).
		std::vector<unsigned char> bytes(const char* key, size_t minCount, size_t maxCount) const;
		Fields object(const char* key) const;
		// An array of objects.
		std::vector<Fields> objects(const char* key, size_t minCount, size_t maxCount) const;

		// A file named by the member (relative to the manifest's directory).
		std::string path(const char* key) const;
		Image image(const char* key) const;
		// The picture mapped back onto the file's palette (mapToPalette).
		Image image(const char* key, const SDL_Color* palette, int transparent) const;
		// A picture and the palette the file stores for it. When the manifest
		// names a palette swatch under paletteKey, that is the palette and the
		// picture is mapped back onto it by colour (an image editor may have
		// re-ordered the picture's own); otherwise the picture's palette is
		// taken, its transparent colour moved back to `transparent`.
		Image image(const char* key, const char* paletteKey, SDL_Color* palette, int transparent) const;
		std::vector<unsigned char> wav(const char* key) const;

		// Throws ToolError "<where>.<key>: <message>".
		[[noreturn]] void error(const char* key, const std::string& message) const;

	private:
		const json::Value* node;
		std::string location;
		std::string base;
		std::string item(const char* key) const;
};

// A parsed manifest file.
class Manifest {
	public:
		explicit Manifest(const std::string& path);
		const std::string& path() const { return file; }
		const std::string& directory() const { return dir; }
		const json::Value& root() const { return value; }
		Fields fields() const;
		// The "format" member, or "" when there is none.
		std::string format() const;

	private:
		std::string file;
		std::string dir;
		json::Value value;
};

class FormatHandler {
	public:
		FormatHandler();
		virtual ~FormatHandler();

		// Short identifier used in manifests ("format") and with --format.
		virtual const char* name() const = 0;
		// One line: what the file is.
		virtual const char* title() const = 0;
		// The file names it handles, for people ("FONTS.000, *.0FN").
		virtual const char* fileNames() const = 0;
		// Whether a file of this (lower-case) name is of this format.
		virtual bool matches(const std::string& lowerName) const = 0;

		virtual void info(const Input& input, std::ostream& out) const = 0;
		virtual void exportFile(const Input& input, const std::string& outDir) const = 0;
		// Every writer of the build reuses `reused` (NULL: none).
		virtual void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const = 0;
		// The export layout, for `export --help`.
		virtual const char* help() const = 0;
		// Builds the file from a Tiled map (`build MAP.tmj FILE`); formats
		// without a Tiled mapping refuse.
		virtual void buildTiled(const TiledMap& map, const std::string& outFile, StoredBlocks* reused) const;

		// An info.json object with its "format" member set.
		json::Value newManifest() const;
};

// Every registered handler, sorted by name.
std::vector<const FormatHandler*> formatHandlers();
const FormatHandler* findFormat(const std::string& name);
// The first handler (by name) matching the file name (any case), or NULL.
const FormatHandler* formatForFile(const std::string& fileName);

// Shell-style match of a lower-case name: "*" any run, "?" one character,
// "#" one decimal digit.
bool globMatch(const char* pattern, const std::string& name);

#endif
