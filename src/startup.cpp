#include "startup.h"

#include "clock.h"
#include "config.h"
#include "game/clientgame.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "io/controls.h"
#include "io/discovery.h"
#include "io/file.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/network.h"
#include "io/sound.h"
#include "level/panelfile.h"
#include "menu/mainmenu.h"
#include "menu/menufile.h"
#include "menu/scoremenu.h"
#include "options.h"
#include "player/player.h"
#include "records/saveslots.h"
#include "replay/framedump.h"
#include "replay/framefeed.h"
#include "replay/recording.h"
#include "runtime.h"
#include "scene/scene.h"
#include "settings.h"
#include "util.h"

#include <SDL.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#define DEFAULT_NET_ADDRESS "192.168.0.1"
// How long --list-games listens: answers to two query rounds.
#define LIST_GAMES_MS 1500

#ifndef QUILLBOX_DATA_RELATIVE
#define QUILLBOX_DATA_RELATIVE "../share/quillbox"
#endif

// Works from the running program's own path: /usr/bin/quillbox is cut to /usr/bin/, joined to
// /usr/bin/../share/quillbox and resolved to /usr/share/quillbox.
bool installedDataDirectory(char* directory, size_t size) {
	char program[PATH_MAX];
	// readlink adds no terminator, so one byte is held back for the zero written below.
	ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
	if (length <= 0) return false;
	program[length] = 0;
	char* slash = strrchr(program, '/');
	if (!slash) return false;
	slash[1] = 0;
	char joined[PATH_MAX + 64];
	snprintf(joined, sizeof(joined), "%s%s", program, QUILLBOX_DATA_RELATIVE);
	char resolved[PATH_MAX];
	struct stat info;
	if (!realpath(joined, resolved) || stat(resolved, &info) || !S_ISDIR(info.st_mode)) return false;
	int written = snprintf(directory, size, "%s/", resolved);
	// snprintf returns the length it needed, so a result cut to fit the buffer is reported as
	// false.
	return written > 0 && (size_t)written < size;
}

// Each new Path is put in front of the list, so what is added last is searched first: with
// arguments "a b" the order is the current directory, the program's directory, "b/", "a/", then
// the installed data.
Path* createSearchPaths(int argc, char** argv) {
	Path* list = NULL;

	// The installed demo data comes after everything the user gave.
	char installed[PATH_MAX];
	if (installedDataDirectory(installed, sizeof(installed))) list = new Path(list, createString(installed));

	for (int i = 1; i < argc; i++) {
		if (argv[i][0] == '-') continue;
		size_t length = strlen(argv[i]);
		char* path;
		if (length && argv[i][length - 1] == '/') path = createString(argv[i]);
		else path = createString(argv[i], "/");
		list = new Path(list, path);
	}

	if (argc > 0 && argv[0]) {
		const char* lastSlash = strrchr(argv[0], '/');
		// A bare program name has no slash and adds nothing, nor does a program directly in the
		// root directory. The length below counts the slash, so "./quillbox" gives "./".
		if (lastSlash && lastSlash != argv[0]) {
			size_t length = lastSlash - argv[0] + 1;
			char* path = new char[length + 1];
			memcpy(path, argv[0], length);
			path[length] = 0;
			list = new Path(list, path);
		}
	}

	return new Path(list, createString(""));
}

static void freeStartupState(Runtime& runtime) {
	delete[] runtime.character.name;
	runtime.character.name = NULL;
	delete[] runtime.network.address;
	runtime.network.address = NULL;
	runtime.searchPath.clear();
}

// What quillbox.cfg and the settings file are read into; the display mode
// goes through `display`, which the caller takes from and gives to the video.
static ConfiguredState configuredState(Runtime& runtime, DisplayChoices& display) {
	return ConfiguredState{runtime.controls, runtime.character, display, runtime.settingsFolder};
}

static bool loadFont(Runtime& runtime, Font*& font, const char* fileName) {
	font = Font::load(runtime.display.video, runtime.searchPath, fileName).release();
	return font != NULL;
}

static int loadFonts(Runtime& runtime) {
	std::optional<ByteReader> file = openFile(runtime.searchPath, "PANEL.000");
	if (!file) return ERR_FILE;
	std::unique_ptr<PanelFile> panel = readPanel(*file);
	if (!panel) return file->damaged();
	Fonts& fonts = runtime.fonts;
	Video& video = runtime.display.video;
	fonts.panelBigFont = new Font(video, panel->data + PANEL_BIG_FONT_AT, true);
	fonts.panelSmallFont = new Font(video, panel->data + PANEL_SMALL_FONT_AT, false);
	// The first font that fails stops the loading (one log line).
	if (!loadFont(runtime, fonts.font2, "FONT2.0FN") || !loadFont(runtime, fonts.fontbig, "FONTBIG.0FN") || !loadFont(runtime, fonts.fontiny, "FONTINY.0FN") ||
		!loadFont(runtime, fonts.fontmn1, "FONTMN1.0FN") || !loadFont(runtime, fonts.fontmn2, "FONTMN2.0FN")) {
		fonts.release();
		return ERR_FILE;
	}
	return 0;
}

// What a game's pause menu opens (saving, loading, the setup) and its game
// over are drawn in the menu's colours, also in a game started from the
// command line, which never built the main menu. Without the menu file they
// stay as they are: the main menu says what is missing when it is needed.
static void loadMenuPalette(Runtime& runtime) {
	if (!findDataFile(runtime.searchPath, "MENU.000")) return;
	std::optional<ByteReader> file = openFile(runtime.searchPath, "MENU.000");
	if (!file) return;
	std::unique_ptr<MenuData> data = readMenuData(*file);
	if (data) memcpy(runtime.menuPalette, data->menuPalette, sizeof(runtime.menuPalette));
}

int loadMain(Runtime& runtime, int argc, char** argv, const RunOptions* options) {
	runtime.searchPath.first = createSearchPaths(argc, argv);
	runtime.settingsFolder.forgetSettingsDirectory();

	soundsVolume = 25;
	runtime.character.name = createEditableString("brio");
	runtime.character.colours[0] = 4;
	runtime.character.colours[1] = 3;
	runtime.character.colours[2] = 2;
	runtime.character.colours[3] = 8;
	runtime.network.address = createString(DEFAULT_NET_ADDRESS);

	int screenW = 320, screenH = 200;
	DisplayChoices display = runtime.display.video.getChoices();
	loadConfig(configuredState(runtime, display), &screenW, &screenH);
	runtime.display.video.applyChoices(display);
	fitScreenSize(&screenW, &screenH);
	// The command line wins over what was remembered, and is remembered.
	if (options && options->aspect >= 0) runtime.display.video.setAspect(options->aspect == 1);
	if (options && options->acceleration >= 0) runtime.display.video.setAccelerated(options->acceleration == 1);
	if (options && options->display >= 0) runtime.display.video.setFullscreen(options->display == OPTIONS_FULLSCREEN);
	if (options && options->scale) {
		runtime.display.video.setScale(options->scale);
		// A scale asks for a window unless full screen is asked for too.
		if (options->display < 0) runtime.display.video.setFullscreen(false);
	}

	runtime.display.canvas.surface = NULL;
	// How the display is drawn is decided before the video subsystem starts.
	runtime.display.video.applyDrawingHints();
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
		logError("Could not start SDL", SDL_GetError());
		freeStartupState(runtime);
		return ERR_VIDEO;
	}
	SDL_ShowCursor(SDL_DISABLE);

	if (!runtime.display.video.create(screenW, screenH)) {
		logError("Could not set video mode", SDL_GetError());
		freeStartupState(runtime);
		return ERR_VIDEO;
	}
	// Without a display nothing is shown: frames are not presented at all.
	char driver[32];
	runtime.display.video.setPresenting(!SDL_VideoDriverName(driver, sizeof(driver)) || strcmp(driver, "dummy"));

	SDL_WM_SetCaption("Quillbox", NULL);

	runtime.controls.openJoystick();

	openAudio(runtime.searchPath);

	int result = loadFonts(runtime);
	if (result) {
		closeAudio();
		runtime.controls.closeJoystick();
		freeStartupState(runtime);
		return result;
	}

	loadMenuPalette(runtime);

	runtime.clock.ticks = getTicks() - 20;

	runtime.network.net = new Network();
	runtime.network.net->setLanDiscovery(true);
	return 0;
}

void freeMain(Runtime& runtime) {
	delete runtime.network.net;
	runtime.network.net = NULL;
	runtime.fonts.release();
	closeAudio();
	DisplayChoices display = runtime.display.video.getChoices();
	saveConfig(configuredState(runtime, display), runtime.display.video.getWidth(), runtime.display.video.getHeight());
	runtime.controls.closeJoystick();
	freeStartupState(runtime);
	runtime.display.video.release();
	SDL_Quit();
}

void paceLiveFrames(Runtime& runtime, bool uncapped) {
	// No frame is made that the display cannot show; without a display the
	// frames keep the network and the clock moving.
	const Video& video = runtime.display.video;
	if (uncapped) runtime.feed.setFrameCap(0);
	else if (!video.isPresenting()) runtime.feed.setFrameCap(FRAME_CAP_MS);
	else runtime.feed.setFrameRate(video.refreshRate() ? video.refreshRate() : FRAME_DEFAULT_RATE);
}

// The saved game of --load: a slot or a file. False (logged) when there is
// none or it cannot be loaded.
static bool readLoadOption(const RunOptions& options, SavedGame& save) {
	char path[SAVE_MAX_PATH];
	if (options.loadSlot >= 0) {
		if (!slotPath(options.loadSlot, path, sizeof(path))) {
			logError("Cannot load the game", "no folder for saved games ($XDG_DATA_HOME and $HOME are not set)");
			return false;
		}
	} else {
		copyString(path, options.load, sizeof(path));
	}
	SlotState state = readSaveFile(path, save);
	if (state == SLOT_EMPTY) logError("No saved game", path);
	return state == SLOT_SAVED;
}

// A game straight from the command line (--level, --load, --replay,
// --timedemo): the program ends with it. The exit status: 0, or 1 when the
// game could not be played or a recording could not be read or written.
static int runDirectGame(Runtime& runtime, const RunOptions& options, FrameDump& dump) {
	RecordingReader reader;
	RecordingHeader header;
	SavedGame loaded;
	bool fromSave = false;
	const char* firstLevel = options.level;
	int difficulty = options.difficulty;
	int screenW = runtime.display.video.getWidth(), screenH = runtime.display.video.getHeight();
	if (options.load) {
		if (!readLoadOption(options, loaded)) return 1;
		fromSave = true;
	}
	if (options.replay) {
		if (!reader.open(options.replay, header)) {
			logError("Cannot play the recording", reader.getError());
			return 1;
		}
		firstLevel = header.level;
		difficulty = header.difficulty;
		if (header.saveSize) {
			SaveStatus status = decodeSave(header.save, header.saveSize, loaded);
			if (status != SAVE_OK) {
				char line[RECORDING_MAX_NAME + 4200];
				snprintf(line, sizeof(line), "%s: the saved game it carries is %s", options.replay, saveStatusText(status));
				logError("Cannot play the recording", line);
				return 1;
			}
			fromSave = true;
		}
		if (header.canvasW != screenW || header.canvasH != screenH) {
			if (!runtime.display.video.create(header.canvasW, header.canvasH)) {
				logError("Could not set video mode", SDL_GetError());
				return 1;
			}
		}
		// The menus see the slots as the recorded game did, and the player's
		// own files are neither read nor written.
		runtime.slots.replaySlots(header.hasSlots ? header.slots : "----------");
		runtime.feed.feedFromRecording(&reader, options.timedemo);
	}
	if (fromSave) firstLevel = loaded.levelFile;
	// A replay shows the recorded colours (older recordings had the default
	// ones) and leaves the configured ones alone.
	const unsigned char* colours = runtime.character.colours;
	if (options.replay) colours = header.hasColours ? header.colours : NULL;

	std::unique_ptr<Game> game;
	if (fromSave) {
		game.reset(new Game(runtime, loaded, colours));
	} else {
		char* levelName = createString(firstLevel);
		game.reset(new Game(runtime, levelName, difficulty, colours));
		delete[] levelName;
	}
	unsigned int start = getTicks();
	int result = game->play();
	unsigned int elapsed = getTicks() - start;
	// A replay ends with its recording; live, the game over is offered to
	// the table and a save chosen in the pause menu is played on.
	while (!options.replay && result != ERR_QUIT && game) {
		if (game->isOver() && offerHighScore(runtime, game->getDifficulty(), game->getLocalPlayer()->getScore()) == ERR_QUIT) break;
		SavedGame next;
		if (!game->takeLoad(next)) break;
		game.reset(new Game(runtime, next));
		result = game->play();
	}
	// The level the game stopped at: the one that failed, not the first.
	std::string stopped = game->getLevelFile() ? game->getLevelFile() : firstLevel;
	game.reset();
	runtime.slots.replaySlots(NULL);

	int status = 0;
	// A recording that could not be created has said so; the game was not
	// at fault.
	if (result < 0 && result != ERR_QUIT && !runtime.feed.recordingFailed()) {
		logError("The game could not be played", stopped.c_str());
		status = 1;
	}
	if (runtime.feed.getReplayError() || runtime.feed.recordingFailed()) status = 1;
	if (options.timedemo) {
		int frames = runtime.feed.getFrameCount();
		double fps = frames * 1000.0 / (elapsed ? elapsed : 1);
		printf("%d frames in %u ms (%.1f fps)\n", frames, elapsed, fps);
	}
	runtime.feed.resetFrameFeed();
	if (!dump.close()) status = 1;
	// A replay's canvas size is not the configuration's.
	Video& video = runtime.display.video;
	if (options.replay && (video.getWidth() != screenW || video.getHeight() != screenH)) video.create(screenW, screenH);
	return status;
}

// Hosts or joins, plays and ends the network game of the options: the exit
// status as runNetworkGame tells it.
static int playNetworkGame(Runtime& runtime, const RunOptions& options) {
	std::unique_ptr<Game> game;
	int result;
	if (options.host) {
		char* levelName = createString(options.host);
		result = createGame(runtime, options.mode, levelName, options.difficulty, game);
		delete[] levelName;
		if (result) {
			if (result == ERR_QUIT) return 0;
			char line[64];
			copyString(line, hostFailureText(result), sizeof(line));
			for (char* c = line; *c; c++)
				if (*c == '\n') *c = ' ';
			logError(line, options.host);
			return 1;
		}
		printf("Hosting %s on port %d.\n", options.host, runtime.network.net->getPort());
		fflush(stdout);
	} else {
		char* address = createString(options.join);
		result = createClientGame(runtime, address, game);
		delete[] address;
		if (result) {
			const char* text = joinFailureText(result);
			if (!text) return 0;
			char line[64];
			copyString(line, text, sizeof(line));
			for (char* c = line; *c; c++)
				if (*c == '\n') *c = ' ';
			logError(line, options.join);
			return 1;
		}
	}
	ClientGame* client = dynamic_cast<ClientGame*>(game.get());
	result = game->play();
	bool ended = client && client->hasEnded();
	game.reset();
	if (result < 0 && result != ERR_QUIT && result != ERR_BACK) {
		const char* text = result == ERR_DISCONNECTED ? "The connection to the server was lost"
			: result == ERR_TIMEOUT                   ? joinFailureText(ERR_TIMEOUT)
													  : "The game ended with an error";
		logError(text, options.host ? options.host : options.join);
		return 1;
	}
	if (ended) {
		printf("The host ended the game.\n");
		fflush(stdout);
	}
	return 0;
}

// --list-games: two query rounds, then every game that answered, one a line
// (tab-separated: address to join, host, level, mode, players/maximum,
// round-trip ms). 0 when games were found, 1 when none were.
static int listGames(const RunOptions& options) {
	DiscoveryBrowser browser;
	if (!browser.open(options.port ? options.port : NET_PORT, true)) {
		logError("Could not look for games", "no UDP socket could be opened");
		return 1;
	}
	unsigned int start = getTicks();
	while (getTicks() - start < LIST_GAMES_MS) {
		browser.step(getTicks());
		delayTicks(5);
	}
	browser.step(getTicks());
	for (int i = 0; i < browser.getCount(); i++) {
		const FoundGame* found = browser.getGame(i);
		printf("%s\t%s\t%s\t%s\t%d/%d\t%d\n", found->address, found->game.hostName, found->game.level,
			gameModeName(found->game.mode), found->game.players, found->game.maxPlayers, found->rtt);
	}
	fflush(stdout);
	return browser.getCount() ? 0 : 1;
}

// A network game straight from the command line (--host, --join): the
// program ends with it. The exit status: 0 when it ended normally (also by
// closing the window or a signal, or on a client by the host ending it), 1
// when it could not be hosted or joined, ended with an error or lost its
// connection, or the controls' recording could not be read.
static int runNetworkGame(Runtime& runtime, const RunOptions& options, FrameDump& dump) {
	if (options.port) runtime.network.net->setPort(options.port);
	RecordingReader reader;
	RecordingHeader header;
	int status;
	if (options.controls && !reader.open(options.controls, header)) {
		logError("Cannot read the controls", reader.getError());
		status = 1;
	} else {
		if (options.controls) runtime.feed.feedControlsFrom(&reader);
		status = playNetworkGame(runtime, options);
		if (runtime.feed.getReplayError()) status = 1;
	}
	if (runtime.feed.recordingFailed()) status = 1;
	runtime.feed.resetFrameFeed();
	if (!dump.close()) status = 1;
	return status;
}

// The files start-up and the first screens read, and what the program
// returns when one is missing (as start-up or the screen would fail).
static const struct {
		const char* name;
		int status;
		bool menu; // needed only on the way to the main menu
} neededFiles[] = {
	{"PANEL.000", -1, false},
	{"FONT2.0FN", -1, false},
	{"FONTBIG.0FN", -1, false},
	{"FONTINY.0FN", -1, false},
	{"FONTMN1.0FN", -1, false},
	{"FONTMN2.0FN", -1, false},
	{"STARTUP.0SC", ERR_FILE, true},
	{"MENU.000", ERR_FILE, true},
	{"quillbox.000", ERR_FILE, true},
};

// A node with a directory is searched by locateFile; one without a path is asked through its own
// findFile. The first hit ends the search.
static bool foundAlong(Path* list, const char* name) {
	std::string found;
	for (Path* node = list; node; node = node->next) {
		if (node->path ? locateFile(node->path, name, found) : node->findFile(name) != NULL) return true;
	}
	return false;
}

int checkDataFiles(int argc, char** argv, const RunOptions& options) {
	Path* list = createSearchPaths(argc, argv);
	int status = 0;
	char missing[512] = "";
	size_t length = 0;
	for (const auto& needed : neededFiles) {
		if (needed.menu && (options.direct() || options.network())) continue;
		if (foundAlong(list, needed.name)) continue;
		// A missing file with status -1 outranks the others: if FONT2.0FN and MENU.000 are both
		// missing, the result is -1, not ERR_FILE.
		if (!status || needed.status == -1) status = needed.status;
		length += snprintf(missing + length, sizeof(missing) - length, "%s%s", length ? ", " : "", needed.name);
		// snprintf returns the full length even when it cut the text, so 505 plus 10 would give
		// 515; holding length at 511 keeps the next write inside the buffer.
		if (length >= sizeof(missing)) length = sizeof(missing) - 1;
	}
	const char* firstLevel = options.level ? options.level : options.host;
	// The level is looked for only when all the files above were found, so its name can take over
	// the message buffer.
	if (!status && firstLevel && !foundAlong(list, firstLevel)) {
		status = 1;
		snprintf(missing, sizeof(missing), "%s", firstLevel);
	}
	if (status) {
		fprintf(stderr, "Cannot find the game's data: %s (looked up in lower case, then in any case).\n", missing);
		fprintf(stderr, "Searched, in this order:\n");
		for (Path* node = list; node; node = node->next) {
			if (!node->path) continue;
			fprintf(stderr, "  %s\n", *node->path ? node->path : "./ (the current directory)");
		}
		for (int i = 1; i < argc; i++) {
			struct stat info;
			if (argv[i][0] == '-') continue;
			if (stat(argv[i], &info)) fprintf(stderr, "This data directory does not exist: %s\n", argv[i]);
			else if (!S_ISDIR(info.st_mode)) fprintf(stderr, "This data directory is not a directory: %s\n", argv[i]);
		}
		fprintf(stderr, "Give the folder holding the game's data files: quillbox DIRECTORY (see quillbox --help).\n");
	}
	delete list;
	return status;
}

int runMain(int argc, char** argv) {
	Runtime runtime;
	return runMain(runtime, argc, argv);
}

int runMain(Runtime& runtime, int argc, char** argv) {
	RunOptions options;
	char error[256];
	if (!parseRunOptions(argc, argv, options, error, sizeof(error))) {
		logError("Bad option", error);
		fprintf(stderr, "See quillbox --help.\n");
		return 2;
	}
	if (options.help || options.version) {
		fputs(options.help ? usageText() : versionText(), stdout);
		return 0;
	}
	// Needs no data and no window.
	if (options.listGames) return listGames(options);
	// Before any window opens: a missing data folder is told in full.
	int missing = checkDataFiles(argc, argv, options);
	if (missing) return missing;

	// The video subsystem starts once the settings say how to draw.
	if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) {
		logError("Could not start SDL", SDL_GetError());
		return -1;
	}

	int started = loadMain(runtime, argc, argv, &options);
	if (started) {
		// What failed has been logged; this says that it ended the program.
		if (started != ERR_VIDEO) logError("Could not start", "a data file start-up needs could not be read");
		SDL_Quit();
		return -1;
	}

	paceLiveFrames(runtime, options.uncapped);
	if (options.record) runtime.feed.recordNextGame(options.record);
	FrameDump dump(runtime.display, runtime.feed.dumpSources());
	if (options.dump && !dump.open(options.dump)) {
		runtime.feed.resetFrameFeed();
		freeMain(runtime);
		return 1;
	}
	dump.setSnaps(options.snaps, options.snapCount);
	if (options.dump || options.snapCount) runtime.feed.setFrameWatcher(&dump);

	if (options.direct()) {
		int status = runDirectGame(runtime, options, dump);
		freeMain(runtime);
		return status;
	}
	if (options.network()) {
		int status = runNetworkGame(runtime, options, dump);
		freeMain(runtime);
		return status;
	}

	std::unique_ptr<Scene> scene = Scene::load("STARTUP.0SC", runtime);
	if (!scene) {
		logError("Could not play the start-up scene", "STARTUP.0SC");
		runtime.feed.resetFrameFeed();
		freeMain(runtime);
		return ERR_FILE;
	}
	int opening = scene->play();
	scene.reset();
	if (opening == ERR_QUIT) {
		runtime.feed.resetFrameFeed();
		freeMain(runtime);
		return 0;
	}

	SessionStarter starter(runtime);
	std::unique_ptr<MainMenu> mainMenu = MainMenu::load(runtime, starter);
	if (!mainMenu) {
		logError("Could not show the main menu", "MENU.000 or quillbox.000 could not be read");
		runtime.feed.resetFrameFeed();
		freeMain(runtime);
		return ERR_FILE;
	}

	if (mainMenu->main() == 0) {
		// The user chose to quit: the closing scene.
		scene = Scene::load("END.0SC", runtime);
		if (!scene) {
			mainMenu.reset();
			runtime.feed.resetFrameFeed();
			freeMain(runtime);
			return ERR_FILE;
		}
		scene->play();
		scene.reset();
	}

	mainMenu.reset();
	// A recording or dump that could not be written whole fails the run.
	int status = runtime.feed.recordingFailed() ? 1 : 0;
	runtime.feed.resetFrameFeed();
	if (!dump.close()) status = 1;
	freeMain(runtime);
	return status;
}
