#ifndef QUILLBOX_LEVEL_LEVEL_H
#define QUILLBOX_LEVEL_LEVEL_H

// A level of the primary format: its grid of tiles and event cells, the tile
// masks, the movement paths, the water level, the panel, the animations and
// sprites, the event and bullet tables, and its play loop.

#include "io/gfx/anim.h"
#include "level/avatarlist.h"
#include "level/baselevel.h"
#include "level/levelfile.h"
#include "level/tilelayer.h"

#include <SDL.h>

class Bullet;
class Event;
class ByteReader;
class Font;
class LevelPlayer;
class Player;
class Sprite;

struct GridElement {
	unsigned char tile;
	unsigned char bg;    // 1: a black square behind the tile
	unsigned char event; // 0-127, 0 = none
	unsigned char hits;
	unsigned int time;
};

struct PathElement {
	short* x;            // pixels
	short* y;            // pixels
	unsigned char length; // at least 1
	unsigned char node;
};

// Indices of an event property set.
#define E_DIFFICULTY 0
#define E_BEHAVIOUR 4
#define E_LEFTANIM 5
#define E_RIGHTANIM 6
#define E_MAGNITUDE 8
#define E_HITSTOKILL 9
#define E_MODIFIER 10
#define E_ADDEDSCORE 11
#define E_BULLET 12
#define E_BULLETSP 13
#define E_MOVEMENTSP 15
#define E_ANIMSP 17
#define E_SOUND 21
#define E_MULTIPURPOSE 22
#define E_YAXIS 23
#define E_BRIDGELENGTH 24
#define E_CHAINLENGTH 25
#define E_CHAINANGLE 26
#define E_LEFTFINISHANIM 28
#define E_RIGHTFINISHANIM 29
#define E_LSHOOTANIM 30
#define E_RSHOOTANIM 31

// Special grid events that never become event objects.
#define EVENT_PASSABLE 122  // passable from below
#define EVENT_ANIM_TILE 123 // an animated foreground tile
#define EVENT_FG_TILE 124   // 124 and 125: the tile in the foreground
#define EVENT_FG_TILE2 125
#define EVENT_SPIKES 126    // the tile's solid part is deadly
// Event kinds (E_MODIFIER) that end the level when a player with energy
// takes them; the last one names the next level too.
#define EVENT_SIGN 8
#define EVENT_EXIT 27
#define EVENT_NEXT_LEVEL 41
// Behaviour of events whose cell is drawn in the foreground.
#define BEHAVIOUR_FOREGROUND 38

// Colours of the level screen.
#define LEVEL_BG_COLOUR 127
#define LEVEL_BOX_COLOUR 31
#define LEVEL_SKY_FIRST 156
#define LEVEL_SKY_COLOURS 100
#define LEVEL_WATER_COLOUR 24
#define LEVEL_PANEL_HEIGHT 33
// nextLevelNum of the last level of an episode.
#define LEVEL_EPISODE_END 99

// The world number shown on the panel: the world within its episode.
int panelWorld(int worldNum);

// The loading screen's title by the level digit of the file name.
const char* levelTitle(const char* fileName);

#define PLANET_NAME_MAX 256
// The loading screen's planet name for a level file (PLANET_NAME_MAX bytes):
// the name in the planet file of the level's world, "CUSTOM" without one.
void readPlanetNameFor(const char* fileName, char* name);

// The palette-effect chain of a level's effect type (see Level::load);
// `sky` tells whether the background is the sky gradient.
PaletteEffect* createLevelEffects(unsigned char type, bool checkpoint, SDL_Color* skyPalette, bool& sky);

class Level : public BaseLevel {
	protected:
		SDL_Surface* panel;
		SDL_Surface* panelAmmo[5];
		Event* events;
		char* musicFile;  // NULL when the level names none usable
		char* sceneFile;  // NULL when the level names none usable
		Sprite* spriteSet; // sprites + 1, the last one empty
		SDL_Surface* spriteSheet; // the images of spriteSet
		Anim animSet[LEVEL_ANIMS];
		char miscAnims[4];
		signed char bulletSet[BULLET_TYPES][BULLET_BYTES];
		signed char eventSet[EVENT_SETS][EVENT_PROPERTIES];
		// Every tile number has a mask; tiles the tile set does not have are
		// never solid.
		// Per tile, bit (row * 8 + column) of its 8 x 8 mask cells: one
		// word a tile keeps the collision queries to two reads.
		uint64_t mask[256];
		GridElement grid[LEVEL_ROWS][LEVEL_COLUMNS];
		int soundMap[LEVEL_SOUNDS];
		SDL_Color skyPalette[256];
		bool sky;
		unsigned char skyOrb;
		int levelNum, worldNum, nextLevelNum, nextWorldNum;
		int fileNextLevel, fileNextWorld; // as the level file names them
		unsigned char difficulty;
		int enemies;
		fixed waterLevel, waterLevelTarget, waterLevelSpeed;
		fixed energyBar;
		Font* font;
		Bullet* bullets;
		PathElement path[LEVEL_PATHS];
		int tiles; // tiles in the tile set
		unsigned char startX, startY;
		unsigned char playerAnimNumbers[PLAYER_ANIMS];
		Anim* playerAnims[PLAYER_ANIMS]; // into animSet
		TileLayer tileLayer; // the tile set's pixels, for drawing
		// Live event objects per cell, so that spawning needs no list walk.
		unsigned char liveEvents[LEVEL_ROWS][LEVEL_COLUMNS];

		// One avatar per player that has one here, made by createAvatar.
		AvatarList<LevelPlayer> avatars;

		// The end-of-level tally.
		int timeBonus;           // -1 until the tally's first frame
		int perfect;

		Player* getLocalRecord();
		LevelPlayer* getLocalAvatar();

		void beginPlay() override;
		bool playFrame(int& result) override;
		int handOver();
		// New events for the cells near the view that have none live.
		void spawnEvents();
		// The event object of a cell's event: bridges and guardians have
		// their own kinds.
		Event* spawnEvent(unsigned char gridX, unsigned char gridY, unsigned char event);
		void stepPaths();
		void stepTimeLimit();
		void stepWater(int msps);
		void stepTally();

		bool isForeground(const GridElement& cell) const;
		int defaultViewHeight() const;
		void updateView(int mspf);
		void panToCheckpoint(fixed change);
		void clampView();
		void drawBackground();
		void drawBackgroundTiles();
		void drawForegroundTiles();
		void drawTilePass(bool foreground);
		void drawWater();
		void drawPanel();
		void drawEnergyBar(int energy);
		void drawTally();
		void drawPauseMenu();

		void initLevel();
		// Frees everything load creates (used when load fails part-way).
		void release();
		int loadPanel();
		void deletePanel();
		int loadTiles(char* fileName);
		int loadSprites(char* fileName);
		void applyLevelFile(const LevelFile& file, bool checkpoint);
		// The grid-cell message of a change, in a network game.
		void sendGridChange(unsigned char gridX, unsigned char gridY, unsigned char field, unsigned char value);
		// The mask cell (4 x 4 pixels, 8 x 8 per tile) of a point in the level.
		// The grid is 2^23 by 2^21 fixed units: one test covers negative
		// positions and both far edges.
		static bool outsideGrid(fixed x, fixed y) {
			static_assert(ITOF(LEVEL_COLUMNS * 32) == (1 << 23) && ITOF(LEVEL_ROWS * 32) == (1 << 21), "grid extent");
			return (((uint32_t)x >> 23) | ((uint32_t)y >> 21)) != 0;
		}
		bool maskAt(unsigned char tile, fixed x, fixed y) const { return maskBit(tile, (uint32_t)x, (uint32_t)y); }
		// The mask's bit for the 4 x 4 pixels at (x, y) within its cell.
		bool maskBit(unsigned int tile, uint32_t x, uint32_t y) const {
			return (mask[tile] >> (((y >> 9) & 56) | ((x >> 12) & 7))) & 1;
		}

	public:
		// An empty level of the session (NULL: a level loaded on its own).
		explicit Level(LevelSession* session);
		virtual ~Level();

		// Reads the level file and everything it names into this level; 0 or
		// the error code. Nothing else: the game shows the loading screen and
		// places the players (Game::loadLevel).
		int load(char* fileName, unsigned char newDifficulty, bool checkpoint);
		void loadSprite(ByteReader* file, Sprite* sprite);

		void receiveGrid(const LevelGrid& grid) override;
		void receiveProperty(const LevelProperty& property) override;
		LevelType levelType() const override { return LT_LEVEL; }
		void limitMessages(MessageLimits& limits) override;
		FrameView getFrameView() const override;
		// One game-logic step: 0, or 2 when the single player was killed.
		int step();
		void draw();
		// The bonus stage, when the local player holds the gem: its result (1
		// also when there is none to play), 0 for the menu, or an error code.
		int playBonus();

		// The players of the game (records without an avatar included).
		int getPlayerCount();
		Player* getPlayer(int index);
		// The player's avatar in this level (NULL: none, or no player).
		LevelPlayer* getAvatar(const Player* player) const { return avatars.find(player); }
		// The avatar of player `index` of the game.
		LevelPlayer* getAvatar(int index) { return getAvatar(getPlayer(index)); }

		// A new avatar at the grid cell (in place of the one the player had
		// here), wearing anims and the bird the record brings along.
		void createAvatar(Player* player, Anim** anims, unsigned char gridX, unsigned char gridY) override;
		void respawnAvatar(Player* player, unsigned char gridX, unsigned char gridY) override;
		void coloursChanged(Player* player) override;
		void receiveAvatarAnims(Player* player, const PlayerAnims& message) override;
		void receiveAvatarState(Player* player, const PlayerState& state) override;
		void sendAvatarState(Player* player, PlayerState& state) override;

		// Heads of the live event and bullet lists, both owned by the level.
		Event* getEvents() { return events; }
		Bullet* getBullets() { return bullets; }
		// A new bullet links the old head behind it; its creator stores it here.
		void setBullets(Bullet* head) { bullets = head; }
		// A player about to leave the game: its bullets fly on without a
		// source, and its avatar is gone.
		void playerLeaving(Player* player) override;
		// The file's next level or one that an event set of the level names.
		bool namesNext(unsigned char level, unsigned char world) const override;
		// An end-of-level event within EXIT_REACH_CELLS of the avatar, which
		// has energy.
		bool exitWithinReach(Player* player) override;

		// Queries; every number read from data is kept inside its table.
		signed char* getEvent(unsigned char gridX, unsigned char gridY);
		signed char* getEventSet(unsigned char event);
		GridElement* getCell(int gridX, int gridY);
		signed char* getBullet(unsigned char type);
		Sprite* getSprite(unsigned char sprite);
		Anim* getAnim(unsigned char anim);
		Anim* getMiscAnim(unsigned char anim);
		int getTileCount() const { return tiles; }
		int getSoundEffect(int sound); // level sound 1..32 -> effect index or -1
		void playSound(int sound);
		void setNext(int nextLevel, int nextWorld);

		// Collision on the tile masks (fixed level coordinates). Outside the
		// level everything is solid and nothing is spiked. Up ignores the
		// cells that are passable from below (event 122).
		// Inline: the movement asks several times per 4 pixels moved.
		// Unsigned: a negative position is past the grid's far edge, and no
		// shift needs a sign extended.
		bool checkMaskUp(fixed x, fixed y) const {
			uint32_t ux = (uint32_t)x, uy = (uint32_t)y;
			if ((ux >> 23) | (uy >> 21)) return true;
			const GridElement& cell = grid[uy >> 15][ux >> 15];
			return cell.event != EVENT_PASSABLE && maskBit(cell.tile, ux, uy);
		}
		bool checkMaskDown(fixed x, fixed y) const {
			uint32_t ux = (uint32_t)x, uy = (uint32_t)y;
			if ((ux >> 23) | (uy >> 21)) return true;
			return maskBit(grid[uy >> 15][ux >> 15].tile, ux, uy);
		}
		// The solid part of a cell with event 126.
		bool checkSpikes(fixed x, fixed y) const;

		// State of an event's cell, kept while the event object comes and
		// goes; cells outside the grid read 0 and ignore changes.
		unsigned char getEventHits(unsigned char gridX, unsigned char gridY);
		unsigned int getEventTime(unsigned char gridX, unsigned char gridY);
		void setEventTime(unsigned char gridX, unsigned char gridY, unsigned int time);
		// Removes the cell's event, except an unhurt one that can be shot.
		void clearEvent(unsigned char gridX, unsigned char gridY);
		// One hit on the cell's event by source's bullet: -1 cannot be hit,
		// else the hits still needed (0 = destroyed and collected by source).
		int hitEvent(unsigned char gridX, unsigned char gridY, LevelPlayer* source);
		void setTile(unsigned char gridX, unsigned char gridY, unsigned char tile);
		void setWaterLevel(unsigned char gridY);
		// A flash of this colour in front of the palette effects.
		void flash(unsigned char red, unsigned char green, unsigned char blue, int duration);
		fixed getWaterLevel() { return waterLevel; }
		int getWorld() { return worldNum; }

		// The start cell from the file.
		unsigned char getStartX() const { return startX; }
		unsigned char getStartY() const { return startY; }
		// The character's 38 animations, and their numbers as stored.
		Anim** getPlayerAnims() { return playerAnims; }
		unsigned char getPlayerAnimNumber(int slot) const { return slot >= 0 && slot < PLAYER_ANIMS ? playerAnimNumbers[slot] : 0; }

		int getTiles() const { return tiles; }
		int getSpriteCount() const { return sprites; }
		int getEnemies() const { return enemies; }
		int getItems() const { return items; }
		unsigned char getDifficulty() const { return difficulty; }
		int getLevelNum() const { return levelNum; }
		int getNextLevel() const { return nextLevelNum; }
		int getNextWorld() const { return nextWorldNum; }
		fixed getWaterLevelTarget() const { return waterLevelTarget; }
		bool hasSky() const { return sky; }
		unsigned char getSkyOrb() const { return skyOrb; }
		const char* getMusicFile() const { return musicFile; }
		const char* getSceneFile() const { return sceneFile; }
		// The cells that have a live event, kept by the events themselves.
		void addLiveEvent(unsigned char gridX, unsigned char gridY);
		void removeLiveEvent(unsigned char gridX, unsigned char gridY);
		bool isEventLive(unsigned char gridX, unsigned char gridY) const;

		// Path numbers come from event properties: kept to the 16 paths.
		PathElement* getPath(unsigned char n) { return path + (n & (LEVEL_PATHS - 1)); }
		bool isMaskSolid(unsigned char tile, int row, int column) const { return (mask[tile] >> ((row & 7) * 8 + (column & 7))) & 1; }
		const TileLayer& getTileLayer() const { return tileLayer; }
		SDL_Surface* getPanel() { return panel; }
		SDL_Surface* getPanelAmmo(int n) { return n >= 0 && n < 5 ? panelAmmo[n] : NULL; }
		PaletteEffect* getPaletteEffects() { return paletteEffects; }
};

#endif
