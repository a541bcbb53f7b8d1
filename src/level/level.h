#ifndef QUILLBOX_LEVEL_LEVEL_H
#define QUILLBOX_LEVEL_LEVEL_H

// A level of the primary format: its grid of tiles and event cells, the tile
// masks, the movement paths, the water level, the panel, the animations and
// sprites, the event and bullet tables, and its play loop.

#include "io/gfx/anim.h"
#include "level/avatarlist.h"
#include "level/baselevel.h"
#include "level/collisionmap.h"
#include "level/levelevents.h"
#include "level/levelfile.h"
#include "level/levelpanel.h"
#include "level/levelspriteset.h"
#include "level/tilelayer.h"

#include <SDL.h>

class Bullet;
class Event;
class ByteReader;
class Font;
class LevelPlayer;
class Player;
class Sprite;
struct SearchPath;

struct PathElement {
		short* x;             // pixels
		short* y;             // pixels
		unsigned char length; // at least 1
		unsigned char node;
};

// Special grid events that never become event objects (with
// EVENT_PASSABLE and EVENT_SPIKES of the collision map).
#define EVENT_ANIM_TILE 123 // an animated foreground tile
#define EVENT_FG_TILE 124   // 124 and 125: the tile in the foreground
#define EVENT_FG_TILE2 125
// Event kinds (E_MODIFIER) that end the level when a player with energy
// takes them; the last one names the next level too.
#define EVENT_SIGN 8
#define EVENT_EXIT 27
#define EVENT_NEXT_LEVEL 41
// Behaviour of events whose cell is drawn in the foreground.
#define BEHAVIOUR_FOREGROUND 38

// Colours of the level screen.
// (With LEVEL_BOX_COLOUR and LEVEL_PANEL_HEIGHT of the panel.)
#define LEVEL_BG_COLOUR 127
#define LEVEL_SKY_FIRST 156
#define LEVEL_SKY_COLOURS 100
#define LEVEL_WATER_COLOUR 24
// nextLevelNum of the last level of an episode.
#define LEVEL_EPISODE_END 99

// The loading screen's title by the level digit of the file name.
const char* levelTitle(const char* fileName);

#define PLANET_NAME_MAX 256
// The loading screen's planet name for a level file (PLANET_NAME_MAX bytes):
// the name in the planet file of the level's world, "CUSTOM" without one.
void readPlanetNameFor(const SearchPath& searchPath, const char* fileName, char* name);

// The palette-effect chain of a level's effect type (see Level::load);
// `sky` tells whether the background is the sky gradient.
PaletteEffect* createLevelEffects(unsigned char type, bool checkpoint, SDL_Color* skyPalette, bool& sky);

class Level : public BaseLevel {
	protected:
		LevelPanel panel;
		LevelEvents events;
		char* musicFile; // NULL when the level names none usable
		char* sceneFile; // NULL when the level names none usable
		LevelSpriteSet spriteSet;
		Anim animSet[LEVEL_ANIMS];
		char miscAnims[4];
		signed char bulletSet[BULLET_TYPES][BULLET_BYTES];
		CollisionMap collisionMap;
		int soundMap[LEVEL_SOUNDS];
		SDL_Color skyPalette[256];
		bool sky;
		unsigned char skyOrb;
		int levelNum, worldNum, nextLevelNum, nextWorldNum;
		int fileNextLevel, fileNextWorld; // as the level file names them
		unsigned char difficulty;
		int enemies;
		fixed waterLevel, waterLevelTarget, waterLevelSpeed;
		Font* font;
		Bullet* bullets;
		PathElement path[LEVEL_PATHS];
		int tiles; // tiles in the tile set
		unsigned char startX, startY;
		unsigned char playerAnimNumbers[PLAYER_ANIMS];
		Anim* playerAnims[PLAYER_ANIMS]; // into animSet
		TileLayer tileLayer;             // the tile set's pixels, for drawing

		// One avatar per player that has one here, made by createAvatar.
		AvatarList<LevelPlayer> avatars;

		// The end-of-level tally.
		int timeBonus; // -1 until the tally's first frame
		int perfect;

		Player* getLocalRecord();
		LevelPlayer* getLocalAvatar();

		void beginPlay() override;
		bool playFrame(int& result) override;
		int handOver();
		// New events for the cells near the view that have none live.
		void spawnEvents();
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
		void drawTally();
		void drawPauseMenu();

		void initLevel();
		// Frees everything load creates (used when load fails part-way).
		void release();
		int loadTiles(char* fileName);
		void applyLevelFile(const LevelFile& file, bool checkpoint);
		// The grid-cell message of a change, in a network game.
		void sendGridChange(unsigned char gridX, unsigned char gridY, unsigned char field, unsigned char value);

	public:
		// An empty level of the session (NULL: a level loaded on its own) on
		// that runtime.
		Level(Runtime& runtime, LevelSession* session);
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
		Event* getEvents() { return events.getHead(); }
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
		signed char* getEventSet(unsigned char event) { return events.getSet(event); }
		GridElement* getCell(int gridX, int gridY) { return collisionMap.getCell(gridX, gridY); }
		signed char* getBullet(unsigned char type);
		Sprite* getSprite(unsigned char sprite);
		Anim* getAnim(unsigned char anim);
		Anim* getMiscAnim(unsigned char anim);
		int getTileCount() const { return tiles; }
		int getSoundEffect(int sound); // level sound 1..32 -> effect index or -1
		void playSound(int sound);
		void setNext(int nextLevel, int nextWorld);

		// Collision on the tile masks (see CollisionMap).
		bool checkMaskUp(fixed x, fixed y) const { return collisionMap.checkMaskUp(x, y); }
		bool checkMaskDown(fixed x, fixed y) const { return collisionMap.checkMaskDown(x, y); }
		bool checkSpikes(fixed x, fixed y) const { return collisionMap.checkSpikes(x, y); }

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
		void addLiveEvent(unsigned char gridX, unsigned char gridY) { events.addLiveEvent(gridX, gridY); }
		void removeLiveEvent(unsigned char gridX, unsigned char gridY) { events.removeLiveEvent(gridX, gridY); }
		bool isEventLive(unsigned char gridX, unsigned char gridY) const { return events.isEventLive(gridX, gridY); }

		// Path numbers come from event properties: kept to the 16 paths.
		PathElement* getPath(unsigned char n) { return path + (n & (LEVEL_PATHS - 1)); }
		bool isMaskSolid(unsigned char tile, int row, int column) const { return collisionMap.isMaskSolid(tile, row, column); }
		const TileLayer& getTileLayer() const { return tileLayer; }
		SDL_Surface* getPanel() { return panel.getImage(); }
		SDL_Surface* getPanelAmmo(int n) { return panel.getAmmoIcon(n); }
		PaletteEffect* getPaletteEffects() { return paletteEffects; }
};

#endif
