#include "globals.h"

#include "loop.h"
#include "runtime.h"
#include "planet/planet.h"
#include "scene/scene.h"

// Bridge, to be removed: the start-up's runtime under the old names.
Runtime transitionalRuntime;

FrameClock& frameClock = transitionalRuntime.clock;
unsigned int& globalTicks = transitionalRuntime.clock.ticks;
char*& netAddress = transitionalRuntime.network.address;
Network*& net = transitionalRuntime.network.net;
Path*& firstPath = transitionalRuntime.searchPath.first;
SDL_Color (&menuPalette)[256] = transitionalRuntime.menuPalette;
Controls& controls = transitionalRuntime.controls;
Font*& font2 = transitionalRuntime.fonts.font2;
Font*& fontbig = transitionalRuntime.fonts.fontbig;
Font*& fontiny = transitionalRuntime.fonts.fontiny;
Font*& fontmn1 = transitionalRuntime.fonts.fontmn1;
Font*& fontmn2 = transitionalRuntime.fonts.fontmn2;
Font*& panelBigFont = transitionalRuntime.fonts.panelBigFont;
Font*& panelSmallFont = transitionalRuntime.fonts.panelSmallFont;
Canvas& transitionalCanvas = transitionalRuntime.display.canvas;
SDL_Surface*& canvas = transitionalRuntime.display.canvas.surface;
int& canvasW = transitionalRuntime.display.canvas.width;
int& canvasH = transitionalRuntime.display.canvas.height;
Video& video = transitionalRuntime.display.video;
char*& characterName = transitionalRuntime.character.name;
unsigned char (&characterCols)[4] = transitionalRuntime.character.colours;

int loop(LoopType type, PaletteEffect* paletteEffects, const FrameView* view) {
	return transitionalRuntime.loop(type, paletteEffects, view);
}

static FrameFeed& feed() {
	return transitionalRuntime.feed;
}

void setFrameCap(unsigned int ms) { feed().setFrameCap(ms); }
void setFrameRate(unsigned int hz) { feed().setFrameRate(hz); }
unsigned int getFramePeriod() { return feed().getFramePeriod(); }
void feedFromRecording(RecordingReader* reader, bool timedemo) { feed().feedFromRecording(reader, timedemo); }
void feedControlsFrom(RecordingReader* reader) { feed().feedControlsFrom(reader); }
void recordNextGame(const char* fileName) { feed().recordNextGame(fileName); }
void setFrameWatcher(FrameWatcher* watcher) { feed().setFrameWatcher(watcher); }
void resetFrameFeed() { feed().resetFrameFeed(); }
bool gameStarts(const char* levelFile, int difficulty, const SavedGame* loaded) {
	return feed().gameStarts(levelFile, difficulty, loaded);
}
void gameEnds() { feed().gameEnds(); }
void levelEnded(int result, const char* next) { feed().levelEnded(result, next); }
int getFrameCount() { return feed().getFrameCount(); }
bool isReplaying() { return feed().isReplaying(); }
bool recordingFailed() { return feed().recordingFailed(); }
const char* getReplayError() { return feed().getReplayError(); }

std::unique_ptr<Scene> Scene::load(const char* fileName) {
	return load(fileName, transitionalRuntime);
}

int Planet::play() {
	return play(transitionalRuntime);
}
