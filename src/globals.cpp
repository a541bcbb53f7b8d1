#include "globals.h"

#include "loop.h"
#include "runtime.h"
#include "planet/planet.h"
#include "scene/scene.h"

// Bridge, to be removed: the start-up's runtime under the old names.
Runtime transitionalRuntime;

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

std::unique_ptr<Planet> Planet::load(const char* fileName) {
	return load(fileName, transitionalRuntime);
}

int Planet::play() {
	return play(transitionalRuntime);
}
