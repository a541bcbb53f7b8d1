#ifndef QUILLBOX_LEVEL_BASELEVEL_H
#define QUILLBOX_LEVEL_BASELEVEL_H

// What every playable level kind shares: the game session it belongs to, the
// camera, the palette and its effect chain, the level clock, the time limit,
// the stage, the statistics overlay, the in-level pause menu keys and
// cutscenes played from inside a level.

#include "game/protocol.h"
#include "io/gfx/frameview.h"
#include "types.h"

#include <SDL.h>

class Anim;
class LevelSession;
class PaletteEffect;
class Player;
class Runtime;

// Bits of BaseLevel::stats.
enum LevelStats {
	S_PLAYERS = 1,
	S_SCREEN = 2
};

// The kind of a level, by the class that plays it.
enum LevelType {
	LT_LEVEL = 0,
	LT_BONUS = 1,
	LT_NVXLEVEL = 2
};

// Level clock: logic steps at most once per this many ms of level time.
#define LEVEL_STEP_MS 16
// A frame never advances the level clock by more than this.
#define LEVEL_MAX_FRAME_MS 100
// addTimer's extra time.
#define LEVEL_EXTRA_TIME 120000

// The level clock's value when play starts.
#define LEVEL_PLAY_START_TICKS 16

// How far (in grid cells, each way) from an exit the host's copy of a
// client's avatar may be when the client says it has ended the level: its
// state is a few frames old.
#define EXIT_REACH_CELLS 4

// Entries of the pause menu.
#define PAUSE_MENU_OPTIONS 5

class BaseLevel : public LevelMessageHandler {
	protected:
		// What the level shows, reads and plays through: its session's (or,
		// for a level loaded on its own, its maker's), which outlives it.
		Runtime& runtime;
		// The session this level belongs to (not owned). NULL only for a level
		// loaded on its own (tests, tools): a single-player level.
		LevelSession* game;
		// The camera: top left of the view in fixed pixels, and the height of
		// the level view.
		fixed viewX, viewY;
		int viewH;
		PaletteEffect* paletteEffects; // owned
		SDL_Color palette[256];
		int sprites;
		unsigned int tickOffset;
		unsigned int prevStepTicks;
		unsigned int prevTicks;
		unsigned int ticks;
		unsigned int endTime;
		float smoothfps;
		int items;
		bool multiplayer; // from the session: a network game
		bool paused;
		LevelStage stage;
		int stats;
		// The play loop's state: the pause menu and its entry, the pause
		// message, and when the level hands over (0: not yet).
		bool menu, message;
		int option;
		unsigned int returnTime;

		// The level clock at its start: 16 ms of level time, the first step
		// due with the first frame.
		void startClock();
		// The frame loop every level kind shares: begin, then frame until it
		// reports the play result. A kind whose frames are not playFrame's
		// (the demo) passes its own.
		template <class Kind>
		int playLoop(Kind* kind, void (Kind::*begin)(), bool (Kind::*frame)(int&)) {
			(kind->*begin)();
			int result;
			while (!(kind->*frame)(result)) {
			}
			return result;
		}
		void timeCalcs();
		// Per-frame housekeeping of a play loop: 1 to go on, 0 to leave for
		// the menu, ERR_QUIT, or an error code of the network game.
		int loop(bool& menu, int& option, bool& message);
		void drawStats(unsigned char bg);
		// Plays a cutscene from inside the level; its result or load error.
		int playScene(char* file);
		// The text of pause-menu entry i: saving and loading say when they are
		// not available here.
		const char* pauseMenuEntry(int i);

	public:
		// A level of the session (NULL: loaded on its own) on that runtime.
		BaseLevel(Runtime& runtime, LevelSession* session);
		virtual ~BaseLevel();

		// A message from the network game: `length` bytes at `data`, never
		// read past; the protocol decodes it for the kind's handler.
		void receive(const unsigned char* data, int length);
		// Every kind takes a stage the same way: without the message it
		// would send on its own change.
		void receiveStage(unsigned char newStage) override;
		// Which kind of level this is, for those that treat the kinds apart.
		virtual LevelType levelType() const = 0;
		// The kind's tables that received fields index (a level without
		// any takes no level message).
		virtual void limitMessages(MessageLimits& limits) { (void)limits; }
		// What the palette effects see this frame: the camera (and, where the
		// level knows it, the local player's depth below the water).
		virtual FrameView getFrameView() const;
		// A player is about to leave the game: nothing of the level may point
		// at it or its avatar afterwards.
		virtual void playerLeaving(Player*) {}

		// Each kind makes and owns the avatars of its players. A new avatar
		// of the player at a grid cell, in place of one it had here; anims
		// as the kind takes them. A kind without avatars makes none.
		virtual void createAvatar(Player*, Anim**, unsigned char, unsigned char) {}
		// The player's avatar back to a start cell.
		virtual void respawnAvatar(Player*, unsigned char, unsigned char) {}
		// The player's record has new colours: its avatar wears them.
		virtual void coloursChanged(Player*) {}
		// The avatar's share of a player message the record has taken, and
		// of the player-state message sent for it (after the record's).
		virtual void receiveAvatarAnims(Player*, const PlayerAnims&) {}
		virtual void receiveAvatarState(Player*, const PlayerState&) {}
		virtual void sendAvatarState(Player*, PlayerState&) {}

		// What a network game's host asks before it takes a client's word for
		// the level: whether the level's own data names that next level, and
		// whether the player's avatar stands within reach of an exit by this
		// level's rules. A level kind that cannot tell says no.
		virtual bool namesNext(unsigned char, unsigned char) const { return false; }
		virtual bool exitWithinReach(Player*) { return false; }

		// playLoop with beginPlay and playFrame.
		virtual int play();
		// The clock at its start value (however soon the first frame comes,
		// it never goes below it), no pause menu or message, no hand-over.
		virtual void beginPlay();
		// One frame; true once the level is over, with play's result.
		virtual bool playFrame(int& result) = 0;

		void addTimer();
		void setStage(LevelStage newStage);
		LevelStage getStage();

		unsigned int getTicks() const { return ticks; }
		fixed getViewX() const { return viewX; }
		fixed getViewY() const { return viewY; }
		int getViewH() const { return viewH; }
		unsigned int getEndTime() const { return endTime; }
		bool isMultiplayer() const { return multiplayer; }
		LevelSession* getSession() { return game; }
		Runtime& getRuntime() { return runtime; }
		SDL_Color* getPalette() { return palette; }
};

#endif
