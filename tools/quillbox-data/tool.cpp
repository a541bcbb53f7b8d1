/*
 * Runs the data tool's commands: it takes --format out of the arguments, picks a command by its
 * first word and the number of arguments, and leaves the format work to a FormatHandler found by
 * name or file name. runTool wraps each command in an OutputBatch and commits it only when
 * runCommand returned 0. Inside the commands, errors travel as exceptions, which runCommand turns
 * into a message and an exit status. Reading commands note the input's stored blocks through
 * RecordScope, and the build commands hand kept blocks back to the handler.
 */
#include "tool.h"

#include "demo/demo.h"
#include "demo/icon.h"
#include "encoding.h"
#include "format.h"
#include "output.h"
#include "png.h"
#include "tiled.h"

#include "io/file.h"
#include "util.h"

#include <iostream>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static const char* USAGE =
	"Usage: quillbox-data COMMAND ...\n"
	"\n"
	"  info [--format NAME] FILE            summary of a data file\n"
	"  export [--format NAME] FILE OUTDIR   pictures (PNG), sounds (WAV) and info.json\n"
	"  export --help                        the exact export layout of every format\n"
	"  build [--format NAME] MANIFEST FILE  write a data file from a manifest\n"
	"                                       (an exported info.json is one)\n"
	"  build [--format NAME] MAP.tmj FILE   write a level (of either format) or a\n"
	"                                       bonus map from a Tiled map (.tmj or\n"
	"                                       .tmx; export writes level.tmj)\n"
	"  demo [--preview DIR] OUTDIR          write the free demo data set (and its\n"
	"                                       pictures as PNG files into DIR)\n"
	"  formats                              list the formats and their file names\n"
	"  icon [--size N] FILE                 write the program's icon (a PNG, N x N,\n"
	"                                       N a multiple of 16, 16-1024, default 128)\n"
	"\n"
	"The format is chosen by the file name (any case) unless --format names it;\n"
	"build takes it from the manifest's \"format\" member.\n"
	"Exit status: 0 done, 1 damaged or unsuitable input, 2 wrong command line.\n";

static const char* EXPORT_LAYOUT =
	"quillbox-data export FILE OUTDIR writes into OUTDIR (created when missing):\n"
	"\n"
	"Pictures: 8-bit indexed (palette) PNG files. Every pixel holds the palette\n"
	"index exactly as the data file stores it. The PNG palette has 256 entries:\n"
	"the file's own palette converted to 8-bit colours (a stored 6-bit value v\n"
	"becomes v * 4 + v / 16). Pictures of formats without a palette of their own\n"
	"use the palette named in their section. A transparent key colour, where the\n"
	"format has one, is marked transparent in the PNG (tRNS) but its index is\n"
	"kept in the pixels.\n"
	"\n"
	"Sounds: WAV files, PCM, 8-bit unsigned, mono, 5512 Hz; the samples are the\n"
	"clip's bytes unchanged.\n"
	"\n"
	"info.json: every other field of the file, and the manifest for build: its\n"
	"\"format\" member names the format, and pictures and sounds are named by\n"
	"file names relative to OUTDIR. `quillbox-data build OUTDIR/info.json FILE`\n"
	"gives the file back (the same bytes, or where a format has several\n"
	"encodings of the same content that encoding.bin does not cover, a file\n"
	"that loads to the same content). Texts are byte strings: each character\n"
	"U+0000..U+00FF is one byte.\n"
	"\n"
	"encoding.bin: written when the file's run-length blocks or zlib streams\n"
	"are encoded otherwise than this tool encodes them (a file written by\n"
	"another program): their encoded bytes as stored. info.json names it in\n"
	"its \"encoding\" member, a Tiled map in its map property \"encoding\" (of\n"
	"type file). Build writes every block whose content is unchanged with\n"
	"those bytes (after checking that they decode to exactly that content) and\n"
	"encodes only changed blocks; without encoding.bin it encodes every block\n"
	"itself, giving a file that loads to the same content. The bytes and\n"
	"blocks the game does not read are kept in info.json and the map either\n"
	"way. `quillbox-data info FILE` tells how a file's encoding differs.\n"
	"\n"
	"Common names: tiles.png (tile set), map.png (level tile layer),\n"
	"sprite-NNN.png, char-NNN.png (font character by image index), planet.png,\n"
	"panel.png, icon-N.png, sound-NNN.wav (NNN, N: decimal, zero-padded to\n"
	"three or one digits, counting from 0), info.json.\n";

// The input's readers note its blocks while this exists.
class RecordScope {
	public:
		// Sets the recording target for the input readers, which are not passed the StoredBlocks
		// themselves. The object pointed to has to outlive this scope.
		explicit RecordScope(StoredBlocks* blocks) { recordInputBlocks(blocks); }
		// Clears the target even when a handler throws, so that no reader is left with a pointer
		// to a StoredBlocks that is gone.
		~RecordScope() { recordInputBlocks(NULL); }
};

// stat follows symbolic links, so a link to a regular file passes, while a directory or a device
// is refused with a message of its own.
static void requireFile(const std::string& path) {
	struct stat info;
	if (stat(path.c_str(), &info) != 0) fail("%s: no such file", path.c_str());
	if (!S_ISREG(info.st_mode)) fail("%s: not a file", path.c_str());
}

// Changes ASCII letters only, so the result does not depend on the locale.
static std::string lowerCase(std::string text) {
	for (char& c : text) {
		if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
	}
	return text;
}

// Never returns NULL: it gives a handler or fails. A forced name wins outright, and fileName is
// then not looked at, which is why the manifest build can pass an empty one.
static const FormatHandler* chooseFormat(const std::string& forced, const std::string& fileName) {
	if (!forced.empty()) {
		const FormatHandler* handler = findFormat(forced);
		if (!handler) fail("unknown format \"%s\" (see quillbox-data formats)", forced.c_str());
		return handler;
	}
	const FormatHandler* handler = formatForFile(fileName);
	// Asked only when no handler claims the name, to give a more helpful message than the general
	// one below.
	if (!handler && globMatch("mainchar.000", lowerCase(fileName))) {
		fail("%s: the companion of a sprite set, read together with it: give the SPRITES file beside it",
			fileName.c_str());
	}
	if (!handler) {
		fail("%s: no format known for this file name (see quillbox-data formats, or use --format)", fileName.c_str());
	}
	return handler;
}

static void listFormats() {
	for (const FormatHandler* handler : formatHandlers()) {
		std::cout << handler->name() << "\t" << handler->fileNames() << "\t" << handler->title() << "\n";
	}
}

static void exportHelp() {
	std::cout << EXPORT_LAYOUT;
	for (const FormatHandler* handler : formatHandlers()) {
		std::cout << "\n== " << handler->name() << ": " << handler->title() << " (" << handler->fileNames() << ")\n\n";
		std::string text = handler->help();
		std::cout << text;
		if (!text.empty() && text.back() != '\n') std::cout << "\n";
	}
}

static int runCommand(std::vector<std::string> args);

// A command that fails returns before commit, so its files are not put in place. A failed commit
// counts as bad data, not as a wrong command line.
int runTool(int argc, char** argv) {
	// Every file a command writes appears when the whole command has
	// succeeded, or none does.
	OutputBatch outputs;
	int status = runCommand(std::vector<std::string>(argv + 1, argv + argc));
	if (status != 0) return status;
	if (!outputs.commit()) {
		std::cerr << "quillbox-data: the output files could not be put in place\n";
		return EXIT_BAD_DATA;
	}
	return 0;
}

static int runCommand(std::vector<std::string> args) {
	std::string forced;
	// Takes the first --format that has a word after it, wherever it stands, and removes both, so
	// the commands below can count plain arguments: "export --format X FILE OUTDIR" becomes three
	// words, with FILE at 1 and OUTDIR at 2.
	for (size_t i = 0; i + 1 < args.size(); i++) {
		if (args[i] == "--format") {
			forced = args[i + 1];
			args.erase(args.begin() + i, args.begin() + i + 2);
			break;
		}
	}
	if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
		std::cout << USAGE;
		// Calling the tool with nothing prints the same text as asking for help, but counts as a
		// wrong command line.
		return args.empty() ? EXIT_USAGE : 0;
	}
	// A reference into args, so args must not be changed from here on.
	const std::string& command = args[0];
	// The file or directory named in the messages for exceptions other than ToolError. Commands
	// with an option in second place set it again to their real target.
	std::string subject = args.size() > 1 ? args[1] : std::string();
	try {
		if (command == "formats" && args.size() == 1) {
			listFormats();
			return 0;
		}
		// Has to be told apart from a real export by its two arguments; an export takes three.
		if (command == "export" && args.size() == 2 && (subject == "--help" || subject == "-h")) {
			exportHelp();
			return 0;
		}
		if (command == "info" && args.size() == 2) {
			requireFile(subject);
			Input input(subject);
			const FormatHandler* handler = chooseFormat(forced, input.name);
			// Declared before record, so it is destroyed after it and the recording target stays
			// valid until the end.
			StoredBlocks seen;
			RecordScope record(&seen);
			handler->info(input, std::cout);
			std::string differences = seen.describeDifferences();
			if (!differences.empty()) {
				std::cout << "Encoding (another encoder's; export keeps it, so build gives these bytes back):\n";
				std::cout << differences;
			}
			return 0;
		}
		if (command == "export" && args.size() == 3) {
			requireFile(subject);
			Input input(subject);
			const FormatHandler* handler = chooseFormat(forced, input.name);
			// Comes after the file and format checks, so a mistyped input does not leave a new
			// directory behind.
			makeDirectories(args[2]);
			StoredBlocks seen;
			{
				// The inner block ends the recording before keepEncoding works with what was seen.
				RecordScope record(&seen);
				handler->exportFile(input, args[2]);
			}
			keepEncoding(args[2], seen);
			return 0;
		}
		// Must stand before the manifest build, which has the same word and argument count and
		// would read the map as a manifest.
		if (command == "build" && args.size() == 3 && isTiledMapName(subject)) {
			TiledMap map = readTiledMap(subject, TiledDiskFiles());
			// The output's name tells the format, as for export, or else the
			// map's "format" property.
			std::string format = forced;
			// --format comes first, then the output's name, and the map's own property last. If
			// none of them settles it, chooseFormat fails with the output's name in the message.
			if (format.empty() && !formatForFile(args[2])) {
				for (const TiledProperty& property : map.properties) {
					if (property.name == "format") format = property.text;
				}
			}
			const FormatHandler* handler = chooseFormat(format, args[2]);
			ReusedBlocksFile reuse(tiledEncodingFile(map, subject));
			handler->buildTiled(map, args[2], reuse.blocks());
			return 0;
		}
		if (command == "build" && args.size() == 3) {
			Manifest manifest(subject);
			std::string format = forced.empty() ? manifest.format() : forced;
			if (format.empty()) fail("%s: no \"format\" member (or use --format)", subject.c_str());
			const FormatHandler* handler = chooseFormat(format, "");
			// Built before the handler runs and kept until it returns, since the handler works
			// with its blocks. The path is empty when the manifest's root lacks the key.
			ReusedBlocksFile reuse(manifest.root().find(STORED_BLOCKS_KEY) ? manifest.fields().path(STORED_BLOCKS_KEY) : "");
			handler->build(manifest, args[2], reuse.blocks());
			return 0;
		}
		if (command == "icon" && (args.size() == 2 || (args.size() == 4 && args[1] == "--size"))) {
			int size = 128;
			if (args.size() == 4) {
				subject = args[3];
				size = atoi(args[2].c_str());
				// atoi gives 0 for a word that is no number, which falls under 16. A size of 100
				// is refused too, since 100 % 16 is 4.
				if (size < 16 || size > 1024 || size % 16) fail("--size %s: a multiple of 16 from 16 to 1024 expected", args[2].c_str());
			}
			writePng(subject, drawIcon(size));
			return 0;
		}
		if (command == "demo" && args.size() == 2) {
			makeDirectories(subject);
			makeDemoData(subject);
			return 0;
		}
		if (command == "demo" && args.size() == 4 && args[1] == "--preview") {
			// With --preview the pictures' directory is args[2] and the data directory moves to
			// args[3]; only the latter is made here.
			subject = args[3];
			makeDirectories(subject);
			makeDemoData(subject, args[2]);
			return 0;
		}
	} catch (const ToolError& e) {
		// ToolError texts are printed as they are; the two handlers below put subject in front.
		// std::bad_alloc derives from std::exception, so it has to be caught before it.
		std::cerr << "quillbox-data: " << e.what() << "\n";
		return EXIT_BAD_DATA;
	} catch (const std::bad_alloc&) {
		std::cerr << "quillbox-data: " << subject << ": out of memory\n";
		return EXIT_BAD_DATA;
	} catch (const std::exception& e) {
		std::cerr << "quillbox-data: " << subject << ": " << e.what() << "\n";
		return EXIT_BAD_DATA;
	}
	// Reached when no command matched, which includes a known command with the wrong number of
	// arguments, such as "info" without a file.
	std::cerr << USAGE;
	return EXIT_USAGE;
}
