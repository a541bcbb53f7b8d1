#ifndef QUILLBOX_NVXLEVEL_NVXLEVEL_H
#define QUILLBOX_NVXLEVEL_NVXLEVEL_H

// A level of the second format (".nxl"): eight tile layers around the main
// one (layer 3), where the players, the collisions, the things and the cell
// modifiers live; its tile set and masks, the animation library, the water
// surface, the gem tally and the next level.

#include "level/avatarlist.h"
#include "level/baselevel.h"
#include "nvxlevel/nvxanimlibrary.h"
#include "nvxlevel/nvxcollisionmap.h"
#include "nvxlevel/nvxeventlist.h"
#include "nvxlevel/nvxlayer.h"
#include "nvxlevel/nvxlevelfile.h"
#include "nvxlevel/nvxtileset.h"

#include <SDL.h>

class Anim;
class Font;
class NVXEvent;
class NVXLevelPlayer;
class Player;
class Runtime;
class Sprite;
struct Canvas;
struct NvxFrame;

// Modifier types the level itself reads (with NVXM_WARP_TARGET of the
// collision map).
#define NVXM_START 29
// The ends of the level (the avatar's exit modifiers).
#define NVXM_END 17
#define NVXM_END_SECRET 18

#define NVX_TALLY_MS 3000
// Things a level may hold (each is an object of its own).
#define NVX_MAX_THINGS (1 << 18)
// As many as a game has players.
#define NVX_MAX_AVATARS 32

class NVXLevel : public BaseLevel {
	protected:
		NVXTileSet tileSet;
		NVXEventList events;
		Font* font;
		char* musicFile;
		char* nextLevel;
		NVXAnimLibrary animLibrary;
		NVXLayer* layers[NVX_LAYERS];
		NVXLayer* layer;              // layers[3]
		NVXCollisionMap collisionMap; // the masks under the main layer, its modifiers
		unsigned char difficulty;
		int startX, startY;
		fixed waterLevel, waterLevelTarget, waterLevelSpeed;

		// The avatars of the step being run (filled as it begins), for the
		// things' touch tests.
		NVXLevelPlayer* stepAvatars[NVX_MAX_AVATARS];
		int stepAvatarCount;
		// One avatar per player that has one here, made by createAvatar.
		AvatarList<NVXLevelPlayer> avatars;

		void release();
		int loadTiles(const char* fileName);

		int getPlayerCount();
		Player* getPlayer(int index);
		NVXLevelPlayer* getLocalAvatar();

		void stepWater(int msps);
		void updateView(int mspf);
		void drawWater(const Canvas& canvas);
		void drawCounters(const Canvas& canvas);
		void drawTally();
		void drawPauseMenu();
		void sendGridChange(int gridX, int gridY, unsigned char field, unsigned char value);

	public:
		// An empty level of the session (NULL: a level loaded on its own) on
		// that runtime.
		NVXLevel(Runtime& runtime, LevelSession* session);
		virtual ~NVXLevel();

		// Reads the level, its tile set and the animation library; 0 or the
		// error code. The game shows the loading screen and places the
		// players (Game::loadNvxLevel).
		int load(char* fileName, unsigned char diff, bool checkpoint);

		void receiveGrid(const LevelGrid& grid) override;
		void receiveProperty(const LevelProperty& property) override;
		LevelType levelType() const override { return LT_NVXLEVEL; }
		void limitMessages(MessageLimits& limits) override;
		FrameView getFrameView() const override;
		// play() gives 1: on to the next level (already named to the game);
		// 2: the single player was killed; 0: back to the menu; or an error
		// code.
		void beginPlay() override;
		bool playFrame(int& result) override;
		int step();
		void draw();

		// The player's avatar in this level (NULL: none, or no player), and
		// that of player `index` of the game.
		NVXLevelPlayer* getAvatar(const Player* player) const { return avatars.find(player); }
		NVXLevelPlayer* getAvatar(int index);
		// A new avatar at the grid cell (in place of the one the player had
		// here) with the bird the record brings along; it takes its
		// animations from the level by set, so anims is not used.
		void createAvatar(Player* player, Anim** anims, unsigned char gridX, unsigned char gridY) override;
		void respawnAvatar(Player* player, unsigned char gridX, unsigned char gridY) override;
		void coloursChanged(Player* player) override;
		void receiveAvatarAnims(Player* player, const PlayerAnims& message) override;
		void receiveAvatarState(Player* player, const PlayerState& state) override;
		void sendAvatarState(Player* player, PlayerState& state) override;
		// A player about to leave the game: its avatar is gone.
		void playerLeaving(Player* player) override;

		NVXModifier* getModifier(int gridX, int gridY) { return collisionMap.getModifier(gridX, gridY); }
		// The next level travels by name, not in the message: only the empty
		// form is the level's own.
		bool namesNext(unsigned char level, unsigned char world) const override { return !level && !world; }
		// An end modifier within EXIT_REACH_CELLS of the avatar, which has
		// energy.
		bool exitWithinReach(Player* player) override;
		Sprite* getSprite(int sprite) { return animLibrary.getSprite(sprite); }
		// NULL for a set or animation the library does not have.
		Anim* getAnim(int set, int anim, bool flipped) const { return animLibrary.getAnim(set, anim, flipped); }
		fixed getWaterLevel() const { return waterLevel; }
		fixed getWaterLevelTarget() const { return waterLevelTarget; }
		void setWaterLevel(unsigned char gridY, bool instant);
		void setFrame(int gridX, int gridY, unsigned char frame);
		void setNext(const char* fileName);
		// Puts the player on the first warp target cell with this identifier.
		void warp(NVXLevelPlayer* player, int id);
		bool hasWarpTarget(int id) const { return collisionMap.hasWarpTarget(id); }

		// Collision with the main layer's masks (see NVXCollisionMap).
		bool checkMaskUp(fixed x, fixed y) const { return collisionMap.checkMaskUp(x, y); }
		bool checkMaskDown(fixed x, fixed y, bool drop) const { return collisionMap.checkMaskDown(x, y, drop); }

		fixed getViewX() const { return viewX; }
		fixed getViewY() const { return viewY; }
		NVXLayer* getLayer(int index) { return index >= 0 && index < NVX_LAYERS ? layers[index] : NULL; }
		NVXEvent* getEvents() { return events.getFirst(); }
		// The avatars that things may touch in the current step.
		int getStepAvatars(NVXLevelPlayer**& avatars) {
			avatars = stepAvatars;
			return stepAvatarCount;
		}
		int getTiles() const { return tileSet.getTiles(); }
		bool hasLargeTileSet() const { return tileSet.isLarge(); }
		int getAnimSetCount() const { return animLibrary.getAnimSetCount(); }
		int getStartX() const { return startX; }
		int getStartY() const { return startY; }
		const char* getNextLevel() const { return nextLevel; }
		const char* getMusicFile() const { return musicFile; }
		unsigned char getDifficulty() const { return difficulty; }
		// The two player animation tables (unmirrored, mirrored); entries
		// are NULL when the library lacks set 54.
		Anim** getPlayerAnims() { return animLibrary.getPlayerAnims(); }
};

#endif
