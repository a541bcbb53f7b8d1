#ifndef QUILLBOX_IO_PLAYERANIMS_H
#define QUILLBOX_IO_PLAYERANIMS_H

// How many animations a primary level file names for the player, which is
// also how many a player's animations message carries: shared by the level
// file and the messages of network games, below both.
#define PLAYER_ANIMS 38

#endif
