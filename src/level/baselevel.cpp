#include "level/baselevel.h"

#include "game/protocol.h"
#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/paletteeffects.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "level/levelsession.h"
#include "player/player.h"
#include "replay/dumpsource.h"
#include "runtime.h"
#include "scene/scene.h"
#include "util.h"

#include <string.h>

BaseLevel::BaseLevel(Runtime& runtime, LevelSession* session)
	: runtime(runtime), game(session), viewX(0), viewY(0), viewH(0), paletteEffects(NULL), sprites(0), tickOffset(0), prevStepTicks(0), prevTicks(0), ticks(0),
	  endTime(0), smoothfps(50.0f), items(0), multiplayer(session && session->isMultiplayer()), paused(false), stage(LS_NORMAL), stats(0),
	  menu(false), message(false), option(0), returnTime(0) {
	memset(palette, 0, sizeof(palette));
}

int BaseLevel::play() {
	return playLoop(this, &BaseLevel::beginPlay, &BaseLevel::playFrame);
}

void BaseLevel::startClock() {
	// The clock reads 16 while the first frame is built, so the first step
	// comes with that frame and lasts as long as it did. A first frame that
	// comes early leaves the clock at 16 (timeCalcs never runs it backwards).
	ticks = LEVEL_PLAY_START_TICKS;
	tickOffset = runtime.clock.ticks;
	prevTicks = ticks;
	prevStepTicks = 0;
}

void BaseLevel::beginPlay() {
	startClock();
	menu = message = false;
	option = 0;
	returnTime = 0;
}

// The session is used here, so it must outlive the level. If another level has already become
// current, it stays so.
BaseLevel::~BaseLevel() {
	// The session never points at a level that is gone.
	if (game && game->getCurrentLevel() == this) game->setCurrentLevel(NULL);
	stopMusic();
	delete paletteEffects;
}

FrameView BaseLevel::getFrameView() const {
	FrameView view = {viewX, viewY, viewH, false, 0};
	return view;
}

void BaseLevel::timeCalcs() {
	// Converges to 1000 / frame time.
	smoothfps = smoothfps + 1 - smoothfps * (float)(ticks - prevTicks) / 1000.0f;
	if (smoothfps > 9999) smoothfps = 9999;
	else if (smoothfps < 1) smoothfps = 1;

	unsigned int globalTicks = runtime.clock.ticks;
	if (paused) {
		tickOffset = globalTicks - ticks;
		return;
	}
	unsigned int now = globalTicks - tickOffset;
	prevTicks = ticks;
	if ((int)(now - ticks) < 0) {
		// Level time never runs backwards: an offset ahead of the clock is
		// taken back instead.
		tickOffset = globalTicks - ticks;
	} else if (now - ticks > LEVEL_MAX_FRAME_MS) {
		// A slow frame loses the time beyond the cap instead of catching up later.
		ticks += LEVEL_MAX_FRAME_MS;
		tickOffset = globalTicks - ticks;
	} else {
		ticks = now;
	}
}

int BaseLevel::loop(bool& menu, int& option, bool& message) {
	if (multiplayer && game) {
		int result = game->step(ticks);
		if (result == ERR_BACK) return 0;
		if (result) return result;
	}

	FrameView view = getFrameView();
	if (runtime.loop(NORMAL_LOOP, paletteEffects, &view) == ERR_QUIT) return ERR_QUIT;

	Controls& controls = runtime.controls;
	Video& video = runtime.display.video;
	if (controls.release(CTRL_ESCAPE)) {
		menu = !menu;
		option = 0;
	}
	if (controls.release(CTRL_PAUSE)) message = !message;
	if (controls.release(CTRL_STATS)) {
		if (multiplayer) stats = (stats + 1) & 3;
		else stats ^= S_SCREEN;
	}

	if (menu) {
		if (controls.release(CTRL_UP)) option = (option + PAUSE_MENU_OPTIONS - 1) % PAUSE_MENU_OPTIONS;
		if (controls.release(CTRL_DOWN)) option = (option + 1) % PAUSE_MENU_OPTIONS;
		if (controls.release(CTRL_ENTER)) {
			switch (option) {
				case 0: // continue game
					menu = false;
					break;
				case 3: // setup options
					// The local player wears the colours chosen there at once; the
					// menu leaves its own palette installed.
					if (!multiplayer && game) {
						if (game->setupFromPauseMenu() == ERR_QUIT) return ERR_QUIT;
						Player* local = game->getLocalPlayer();
						if (local) coloursChanged(local);
						video.setPalette(palette);
					}
					break;
				case 1: // save game
					if (!multiplayer && game && game->canSave()) {
						if (game->saveFromPauseMenu() == ERR_QUIT) return ERR_QUIT;
						video.setPalette(palette);
					}
					break;
				case 2: // load game
					if (!multiplayer && game) {
						int result = game->loadFromPauseMenu();
						if (result == ERR_QUIT) return ERR_QUIT;
						// The game goes on with the chosen save once this level is gone.
						if (result == 1) return 0;
						video.setPalette(palette);
					}
					break;
				case 4: // quit game
					return 0;
				default:
					break;
			}
		}
	}

	if (!multiplayer) paused = message || menu;
	timeCalcs();
	return 1;
}

const char* BaseLevel::pauseMenuEntry(int i) {
	static const char* const entries[PAUSE_MENU_OPTIONS] = {
		"continue game", "save game", "load game", "setup options", "quit game"};
	if (i < 0 || i >= PAUSE_MENU_OPTIONS) return "";
	if (i == 1 && multiplayer) return "no net saving";
	if (i == 2 && multiplayer) return "no net loading";
	if (i == 1 && (!game || !game->canSave())) return "cannot save here";
	return entries[i];
}

void BaseLevel::drawStats(unsigned char bg) {
	Font* panelBigFont = runtime.fonts.panelBigFont;
	if (!panelBigFont) return;
	const Canvas& canvas = runtime.display.canvas;
	int canvasW = canvas.width;

	if (stats & S_SCREEN) {
		drawRect(canvas, canvasW - 84, 11, 80, 25, bg);
		panelBigFont->showNumber(canvas, runtime.display.video.getWidth(), canvasW - 52, 14);
		panelBigFont->showString(canvas, "x", canvasW - 48, 14);
		panelBigFont->showNumber(canvas, runtime.display.video.getHeight(), canvasW - 12, 14);
		panelBigFont->showString(canvas, "fps", canvasW - 76, 26);
		panelBigFont->showNumber(canvas, (int)smoothfps, canvasW - 12, 26);
	}

	int count = game ? game->getPlayerCount() : 0;
	if ((stats & S_PLAYERS) && count) {
		int width = 39;
		for (int i = 0; i < count; i++) {
			const char* name = game->getPlayer(i)->getName();
			int nameWidth = panelBigFont->getStringWidth(name ? name : "");
			if (nameWidth > width) width = nameWidth;
		}
		drawRect(canvas, canvasW / 2 - 48, 11, width + 57, count * 12 + 1, bg);
		for (int i = 0; i < count; i++) {
			Player* player = game->getPlayer(i);
			int y = 14 + 12 * i;
			const char* name = player->getName();
			panelBigFont->showNumber(canvas, i + 1, canvasW / 2 - 24, y);
			panelBigFont->showString(canvas, name ? name : "", canvasW / 2 - 16, y);
			panelBigFont->showNumber(canvas, player->getTeamScore(), canvasW / 2 + width + 1, y);
		}
	}
}

void BaseLevel::receive(const unsigned char* data, int length) {
	dispatchLevelMessage(data, length, *this);
}

void BaseLevel::receiveStage(unsigned char newStage) {
	stage = (LevelStage)newStage;
}

void BaseLevel::addTimer() {
	if (stage != LS_NORMAL) return;
	endTime += LEVEL_EXTRA_TIME;
	if (multiplayer && game) {
		unsigned char buffer[MESSAGE_MAX];
		game->send(buffer, encodeLevelProperty(buffer, PROPERTY_TIME, 0, 0));
	}
}

void BaseLevel::setStage(LevelStage newStage) {
	if (newStage == stage) return;
	stage = newStage;
	if (multiplayer && game) {
		unsigned char buffer[MESSAGE_MAX];
		game->send(buffer, encodeLevelStage(buffer, (unsigned char)newStage));
	}
}

LevelStage BaseLevel::getStage() {
	return stage;
}

int BaseLevel::playScene(char* file) {
	delete paletteEffects;
	paletteEffects = NULL;

	// A level that names no scene has none to play; cutscene names come
	// from level files, so only plain file names are opened.
	if (!file) return ERR_FILE;
	if (!isPlainFileName(file)) {
		log("Could not open file", "(not a plain file name)");
		return ERR_FILE;
	}

	std::unique_ptr<Scene> scene = Scene::load(file, runtime);
	if (!scene) return ERR_FILE;
	ScreenDump screen("scene");
	DumpScope scope(runtime.feed.dumpSources(), &screen);
	return scene->play();
}
