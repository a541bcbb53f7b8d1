#ifndef QUILLBOX_BONUS_BONUS_H
#define QUILLBOX_BONUS_BONUS_H

// The bonus stage: a maze of 256 x 256 floor cells seen in perspective under
// a scrolling sky, with gems, extra time, obstacles and end markers floating
// at eye level, a time limit and a number of gems to collect.

#include "bonus/bonusfloor.h"
#include "bonus/bonusmapfile.h"
#include "bonus/bonusplayer.h"
#include "io/gfx/anim.h"
#include "level/avatarlist.h"
#include "level/baselevel.h"

#include <SDL.h>

class Font;
class Player;
class Sprite;

// Cell events.
#define BONUS_EVENT_NONE 0
#define BONUS_EVENT_TIME 1
#define BONUS_EVENT_GEM 2
#define BONUS_EVENT_OBSTACLE 3
#define BONUS_EVENT_END 4
#define BONUS_LAST_TILE (BONUS_TILES - 1)

// step() results.
#define BONUS_GO_ON 0
#define BONUS_WON 1
#define BONUS_ENDED 2

struct BonusGridElement {
		unsigned char tile; // 0-59
		unsigned char event;
};

class Bonus : public BaseLevel {
	protected:
		SDL_Surface* background; // the sky strip, 512 x 20
		Font* font;
		Sprite* spriteSet; // sprites + 1, the last one empty
		Anim animSet[BONUS_ANIMS];
		Anim* playerAnims[BONUS_PLAYER_ANIMS]; // into animSet
		// The grid in two planes, row by row: the floor reads the tiles four
		// bytes at a time.
		unsigned char tiles[BONUS_CELLS + BONUS_FLOOR_PADDING];
		unsigned char events[BONUS_CELLS];
		unsigned char tilePixels[BONUS_TILE_SET_BYTES + BONUS_FLOOR_PADDING];
		// Per tile, bit (row * 8 + column) of its 8 x 8 blocks of 4 x 4 pixels.
		uint64_t mask[BONUS_TILES];
		fixed direction; // the view, the local player's
		char* musicFile;
		unsigned char startX, startY;
		// One avatar per player that has one here, made by createAvatar.
		AvatarList<BonusPlayer> avatars;

		void release();
		int loadSprites();
		int loadTiles(const char* fileName);
		void applyMap(const BonusMapFile& map);
		void endStage();
		void drawSky();
		void drawObjects();
		void drawCounters();
		void drawPauseMenu();
		BonusPlayer* getLocalAvatar();
		static int cellIndex(fixed x, fixed y) { return (int)((((uint32_t)y >> 15) & 255) << 8 | (((uint32_t)x >> 15) & 255)); }

	public:
		// An empty stage of the session (NULL: a stage loaded on its own) on
		// that runtime.
		Bonus(Runtime& runtime, LevelSession* session);
		virtual ~Bonus();

		// Reads the map and everything it names; 0 or the error code. The game
		// places the players (start cell, getPlayerAnims).
		int load(char* fileName);

		// play() runs the stage: 1 won, 2 lost, 0 back to the menu, or an
		// error code.
		void beginPlay() override;
		bool playFrame(int& result) override;
		// One logic step: BONUS_GO_ON, BONUS_WON or BONUS_ENDED.
		int step();
		void draw();

		// Whether a position is solid: its tile's mask, or an obstacle's centre.
		bool checkMask(fixed x, fixed y) const;
		// Whether a position lies inside its cell's centre (12 to 20 pixels
		// into the cell, both ends open).
		static bool isEvent(fixed x, fixed y);
		void receiveGrid(const LevelGrid& grid) override;
		void receiveProperty(const LevelProperty& property) override;
		LevelType levelType() const override { return LT_BONUS; }
		void limitMessages(MessageLimits& limits) override;

		BonusGridElement getCell(int gridX, int gridY) const {
			int at = (gridY & 255) * BONUS_GRID_SIZE + (gridX & 255);
			BonusGridElement cell = {tiles[at], events[at]};
			return cell;
		}
		int getItems() const { return items; }
		fixed getDirection() const { return direction; }
		unsigned int getReturnTime() const { return returnTime; }
		unsigned char getStartX() const { return startX; }
		unsigned char getStartY() const { return startY; }
		Anim** getPlayerAnims() { return playerAnims; }
		Sprite* getSprite(int sprite);
		int getSpriteCount() const { return sprites; }
		const char* getMusicFile() const { return musicFile; }
		// The local player's gems (0 without one).
		int getLocalGems();

		// The player's avatar in this stage (NULL: none, or no player).
		BonusPlayer* getAvatar(const Player* player) const { return avatars.find(player); }
		// A new avatar at the grid cell (in place of the one the player had
		// here) with these animations.
		void createAvatar(Player* player, Anim** anims, unsigned char gridX, unsigned char gridY) override;
		// A player about to leave the game: its avatar is gone.
		void playerLeaving(Player* player) override;
};

#endif
