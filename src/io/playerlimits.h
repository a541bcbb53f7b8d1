#ifndef QUILLBOX_IO_PLAYERLIMITS_H
#define QUILLBOX_IO_PLAYERLIMITS_H

// What a player can be, as the level files and the messages of network games
// both count it, so it lives below both.

// The animations a primary level file names for the player, which is also
// how many a player's animations message carries.
#define PLAYER_ANIMS 38
// Entries of the colour tables a character's colours index.
#define PLAYER_COLOURS 14
// The most energy a primary level's avatar has, and the most shield.
#define ENERGY_MAX 4
#define SHIELD_MAX 6
// The weapons a player collects ammunition for (besides the blaster).
#define PLAYER_WEAPONS 4

#endif
