#ifndef QUILLBOX_REPLAY_DUMPSOURCE_H
#define QUILLBOX_REPLAY_DUMPSOURCE_H

// What the screen being played tells the per-frame dump. The game makes a
// source current for each screen it runs (DumpScope); a level kind provides
// its own source, so the dump needs no knowledge of the screens.

class JsonLine;

class DumpSource {
	public:
		virtual ~DumpSource() {}
		// "level", "bonus", "planet", "scene", "menu", "loading", ...
		virtual const char* getScreen() const = 0;
		// The fields after "frame" and "screen".
		virtual void dump(JsonLine& line) const = 0;
};

// A screen with no state of its own to tell.
class ScreenDump : public DumpSource {
	private:
		const char* screen;

	public:
		explicit ScreenDump(const char* name) : screen(name) {}
		const char* getScreen() const override { return screen; }
		void dump(JsonLine&) const override {}
};

// Which source is current: the one the per-frame dump asks. The frame feed
// keeps one for the game it feeds.
class DumpSources {
	private:
		DumpSource* current = nullptr;
		friend class DumpScope;

	public:
		// NULL while no screen has made itself current.
		DumpSource* get() const { return current; }
};

// Makes a source current while it exists; the one before it comes back
// afterwards.
class DumpScope {
	private:
		DumpSources& sources;
		DumpSource* previous;

		DumpScope(const DumpScope&);
		DumpScope& operator=(const DumpScope&);

	public:
		DumpScope(DumpSources& sources, DumpSource* source);
		~DumpScope();
};

#endif
