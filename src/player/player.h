#ifndef QUILLBOX_PLAYER_PLAYER_H
#define QUILLBOX_PLAYER_PLAYER_H

// The record of one participant of a game, kept for the whole game: name,
// colours, the eight game control states, ammunition, score, lives, fire
// rate, team and team score, whether the companion bird comes along, and
// the avatar of the current level.

#include "game/protocol.h"
#include "level/baselevel.h"

class Anim;
class BaseLevel;
class BonusPlayer;
class LevelPlayer;
class NVXLevelPlayer;

#define PCONTROLS 8
#define PLAYER_ANIM_SLOTS 38
#define PLAYER_WEAPONS 4
#define PLAYER_MAX_LIVES 99

class Player : public PlayerMessageHandler {
	private:
		LevelPlayer* levelPlayer; // owned
		BonusPlayer* bonusPlayer; // owned
		NVXLevelPlayer* nvxLevelPlayer; // owned; at most one avatar exists
		char* name;
		bool pcontrols[PCONTROLS];
		unsigned char cols[4];    // PlayerColour values as given; the avatar checks them
		int ammo[PLAYER_WEAPONS];
		int ammoType;             // -1 the blaster, 0-3 a collected weapon
		int score;
		int lives;
		int fireSpeed;            // rapid-fire items; 0 = one shot per press
		bool bird;
		unsigned char team;
		int teamScore;

		// Firing and weapon changes work on the ammunition directly.
		friend class LevelPlayer;
		friend class NVXLevelPlayer;

		Player(const Player&);
		Player& operator=(const Player&);

	public:
		Player();
		~Player();

		void init(const char* playerName, const unsigned char* playerCols, unsigned char newTeam);
		void deinit();
		// A new avatar in `level` (of the kind levelType), at grid cell
		// (gridX, gridY).
		void reset(BaseLevel* level, LevelType levelType, Anim** anims, unsigned char gridX, unsigned char gridY);
		// The avatar back to a start cell.
		void reset(unsigned char x, unsigned char y);

		// What a saved game brings back: lives (1 .. PLAYER_MAX_LIVES), score,
		// the rounds of each weapon, the selected weapon, the rapid-fire
		// items and the bird (the avatar is made later, by reset).
		void restore(int newLives, int newScore, const int* newAmmo, int newAmmoType, int newFireSpeed, bool newBird);
		// Whether the bird comes along now: the avatar's, else the record's.
		bool birdNow() const;

		void addScore(int addedScore);
		void addLife();
		void addAmmo(int type, int amount);
		void addFireSpeed() { fireSpeed++; }
		void addTeamScore() { teamScore++; }
		// The selected weapon (false) or its rounds (true; 0 for the blaster).
		int getAmmo(bool amount);
		int getAmmoCount(int type) const { return type >= 0 && type < PLAYER_WEAPONS ? ammo[type] : 0; }
		// -1 (the blaster) for anything but a weapon number.
		void setAmmoType(int type);
		int getFireSpeed() const { return fireSpeed; }

		void setControl(int control, bool state);
		bool getControl(int control);

		// The player's share of a player-state message, then the avatar's.
		void send(PlayerState& state);
		// A player message of `length` bytes; shorter ones than their type
		// needs are ignored.
		void receive(const unsigned char* data, int length);
		// The record's fields, then the avatar's.
		void receiveAnims(const PlayerAnims& message) override;
		void receiveState(const PlayerState& state) override;

		char* getName() { return name; }
		unsigned char* getCols() { return cols; }
		// New colours, worn at once by the avatar.
		void setCols(const unsigned char* newCols);
		int getScore() const { return score; }
		int getLives() const { return lives; }
		void loseLife() { lives--; }
		bool hasBird() const { return bird; }
		unsigned char getTeam() const { return team; }
		int getTeamScore() const { return teamScore; }
		LevelPlayer* getLevelPlayer() { return levelPlayer; }
		BonusPlayer* getBonusPlayer() { return bonusPlayer; }
		NVXLevelPlayer* getNVXLevelPlayer() { return nvxLevelPlayer; }
};

#endif
