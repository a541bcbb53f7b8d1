#ifndef QUILLBOX_LEVEL_LEVEL_H
#define QUILLBOX_LEVEL_LEVEL_H

// A level of the primary format: its grid of tiles and event cells, the tile
// masks, the movement paths, the water level, the panel, the animations and
// sprites, the event and bullet tables, and its play loop.

#include "baselevel.h"
#include "io/gfx/anim.h"
#include "level/levelfile.h"

#include <SDL.h>

class Bullet;
class Event;
class ByteReader;
class Font;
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

// The loading screen's title by the level digit of the file name.
const char* levelTitle(const char* fileName);

// The palette-effect chain of a level's effect type (see Level::load);
// `sky` tells whether the background is the sky gradient.
PaletteEffect* createLevelEffects(unsigned char type, bool checkpoint, SDL_Color* skyPalette, bool& sky);

class Level : public BaseLevel {
	protected:
		SDL_Surface* tileSet;
		SDL_Surface* panel;
		SDL_Surface* panelAmmo[5];
		Event* events;
		char* musicFile;  // NULL when the level names none usable
		char* sceneFile;  // NULL when the level names none usable
		Sprite* spriteSet; // sprites + 1, the last one empty
		Anim animSet[LEVEL_ANIMS];
		char miscAnims[4];
		signed char bulletSet[BULLET_TYPES][BULLET_BYTES];
		signed char eventSet[EVENT_SETS][EVENT_PROPERTIES];
		// Every tile number has a mask; tiles the tile set does not have are
		// never solid.
		char mask[256][64];
		GridElement grid[LEVEL_ROWS][LEVEL_COLUMNS];
		int soundMap[LEVEL_SOUNDS];
		SDL_Color skyPalette[256];
		bool sky;
		unsigned char skyOrb;
		int levelNum, worldNum, nextLevelNum, nextWorldNum;
		unsigned char difficulty;
		int enemies;
		fixed waterLevel, waterLevelTarget, waterLevelSpeed;
		fixed energyBar;
		Font* font;
		Bullet* bullets;
		PathElement path[LEVEL_PATHS];
		int tiles; // tiles in the tile set

		void initLevel();
		// Frees everything load creates (used when load fails part-way).
		void release();
		int loadPanel();
		void deletePanel();
		int loadTiles(char* fileName);
		int loadSprites(char* fileName);
		void applyLevelFile(const LevelFile& file, bool checkpoint);
		void showLoadingScreen(const char* planetName, const char* title);

	public:
		Level(char* fileName, unsigned char newDifficulty, bool checkpoint, bool multi);
		Level();
		virtual ~Level();

		int load(char* fileName, unsigned char newDifficulty, bool checkpoint);
		void loadSprite(ByteReader* file, Sprite* sprite);

		virtual void receive(unsigned char* buffer);
		virtual int play();

		// Queries; every number read from data is kept inside its table.
		signed char* getEvent(unsigned char gridX, unsigned char gridY);
		signed char* getEventSet(unsigned char event);
		GridElement* getCell(int gridX, int gridY);
		signed char* getBullet(unsigned char type);
		Sprite* getSprite(unsigned char sprite);
		Anim* getAnim(unsigned char anim);
		Anim* getMiscAnim(unsigned char anim);
		int getSoundEffect(int sound); // level sound 1..32 -> effect index or -1
		void playSound(int sound);
		void setNext(int nextLevel, int nextWorld);
		fixed getWaterLevel() { return waterLevel; }
		int getWorld() { return worldNum; }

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
		// Path numbers come from event properties: kept to the 16 paths.
		PathElement* getPath(unsigned char n) { return path + (n & (LEVEL_PATHS - 1)); }
		bool isMaskSolid(unsigned char tile, int row, int column) const { return mask[tile][(row & 7) * 8 + (column & 7)] != 0; }
		SDL_Surface* getTileSet() { return tileSet; }
		SDL_Surface* getPanel() { return panel; }
		SDL_Surface* getPanelAmmo(int n) { return n >= 0 && n < 5 ? panelAmmo[n] : NULL; }
		PaletteEffect* getPaletteEffects() { return paletteEffects; }
};

#endif
