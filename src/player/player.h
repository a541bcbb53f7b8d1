#ifndef QUILLBOX_PLAYER_PLAYER_H
#define QUILLBOX_PLAYER_PLAYER_H

// The record of one participant of a game, kept for the whole game: name,
// colours, the eight game control states, ammunition, score, lives, fire
// rate, team and team score, and whether the companion bird comes along.
// Each level kind makes the player's avatar in it; the avatar works on this
// record.

#include "game/protocol.h"
#include "io/playerlimits.h"

#define PCONTROLS 8
#define PLAYER_ANIM_SLOTS 38
#define PLAYER_MAX_LIVES 99

class Player {
	private:
		char* name;
		bool pcontrols[PCONTROLS];
		unsigned char cols[4]; // PlayerColour values as given; the avatar checks them
		int ammo[PLAYER_WEAPONS];
		int ammoType; // -1 the blaster, 0-3 a collected weapon
		int score;
		int lives;
		int fireSpeed; // rapid-fire items; 0 = one shot per press
		bool bird;     // kept current by the avatar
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
		// A new avatar starts with no control held.
		void releaseControls();

		// What a saved game brings back: lives (1 .. PLAYER_MAX_LIVES), score,
		// the rounds of each weapon, the selected weapon, the rapid-fire
		// items and the bird (the avatar is made later, by its level).
		void restore(int newLives, int newScore, const int* newAmmo, int newAmmoType, int newFireSpeed, bool newBird);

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

		// The record's share of a player-state message (the avatar, if any,
		// writes its own after it, the bird's flag included).
		void send(PlayerState& state);
		// The record's share of a received player state.
		void receiveState(const PlayerState& state);

		char* getName() { return name; }
		unsigned char* getCols() { return cols; }
		// New colours (the avatar's level has it wear them).
		void setCols(const unsigned char* newCols);
		int getScore() const { return score; }
		int getLives() const { return lives; }
		void loseLife() { lives--; }
		bool hasBird() const { return bird; }
		// The avatar gained or lost the bird.
		void setBird(bool hasBird) { bird = hasBird; }
		unsigned char getTeam() const { return team; }
		int getTeamScore() const { return teamScore; }
};

#endif
