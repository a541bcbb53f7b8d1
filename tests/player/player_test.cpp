/*
 * These tests cover the player's record, which outlasts a level, and its avatar, which is built
 * anew on that record for each level. They check the starting values, the limits on lives, the
 * choice of weapon and what the avatar hands back to the record. A state message is put together
 * by both objects filling one PlayerState before it is encoded, and is taken apart by decoding it
 * once and giving the result to both. Damaged messages must be dropped or have their values
 * brought into range.
 */
#include "game/protocol.h"
#include "io/controls.h"
#include "level/levelplayer.h"
#include "player/player.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

TEST(Player, InitGivesAFreshRecord) {
	Player player;
	unsigned char cols[4] = {1, 2, 3, 4};
	player.init("alpha", cols, 2);
	player.addScore(500);
	player.addAmmo(1, 3);
	// A second init without a deinit between must wipe the score and ammunition of the first. NULL
	// for the colours selects the defaults compared below.
	player.init("beta", NULL, 0);
	EXPECT_STREQ("beta", player.getName());
	EXPECT_EQ(3, player.getLives());
	EXPECT_EQ(0, player.getScore());
	// -1 means that no weapon is selected.
	EXPECT_EQ(-1, player.getAmmo(false));
	EXPECT_EQ(0, player.getAmmoCount(1));
	EXPECT_EQ(0, player.getTeam());
	const unsigned char defaults[4] = {4, 3, 2, 8};
	EXPECT_EQ(0, memcmp(defaults, player.getCols(), 4));
	player.deinit();
	// Calling deinit again must do no harm; the name stays NULL.
	player.deinit();
	EXPECT_EQ(NULL, player.getName());
}

TEST(Player, LivesStopAt99) {
	Player player;
	player.init("p", NULL, 0);
	// A new record has 3 lives, and i runs from 3 to 97, which is 95 calls: 3 + 95 = 98.
	for (int i = 3; i < 98; i++) player.addLife();
	EXPECT_EQ(98, player.getLives());
	player.addLife();
	EXPECT_EQ(99, player.getLives());
	player.addLife();
	EXPECT_EQ(99, player.getLives());
}

TEST(Player, PickingUpANewWeaponSelectsIt) {
	Player player;
	player.init("p", NULL, 0);
	player.addAmmo(1, 15);
	// With false the call gives the selected weapon's number, with true the ammunition left for
	// it.
	EXPECT_EQ(1, player.getAmmo(false));
	EXPECT_EQ(15, player.getAmmo(true));
	player.addAmmo(2, 2);
	EXPECT_EQ(2, player.getAmmo(false));
	// Weapon 1 already has ammunition, so this only adds to it, 15 + 2 = 17, and weapon 2 stays
	// selected.
	player.addAmmo(1, 2);
	EXPECT_EQ(2, player.getAmmo(false));
	EXPECT_EQ(17, player.getAmmoCount(1));
	// Weapon numbers outside the four are ignored.
	player.addAmmo(4, 5);
	player.addAmmo(-1, 5);
	EXPECT_EQ(2, player.getAmmo(false));
}

// The record's and its avatar's share of a player-state message, as the
// game puts them together and takes them apart.
int encodeState(unsigned char* message, Player& record, LevelPlayer& avatar) {
	// Value-initialised, so that a field neither object fills is sent as zero.
	PlayerState state = PlayerState();
	record.send(state);
	avatar.send(state);
	return encodePlayerState(message, 0, state);
}

void receiveState(const unsigned char* message, int length, Player& record, LevelPlayer& avatar) {
	PlayerState state;
	// A message that does not decode leaves both objects as they were.
	if (!decodePlayerState(message, length, state)) return;
	record.receiveState(state);
	avatar.receiveState(state);
}

TEST(Player, TheBirdStaysWithTheRecordAndControlsClear) {
	Player player;
	player.init("p", NULL, 0);
	{
		LevelPlayer first(&player, NULL, NULL, 2, 3, player.hasBird());
		EXPECT_FALSE(first.hasBird());

		// A bird collected in a level (a player-state message sets it here).
		unsigned char message[PLAYER_STATE_LENGTH] = {PLAYER_STATE_LENGTH, MSG_PLAYER_STATE, 0};
		message[9] = 1;
		message[23] = 4;
		first.receive(message, sizeof(message));
		ASSERT_TRUE(first.hasBird());
		// The avatar passes the bird on to its record, which is what lets it outlive the avatar.
		EXPECT_TRUE(player.hasBird());
	}

	// The avatar is gone with its level (a bonus stage comes between); the
	// next level's avatar brings the bird along.
	player.setControl(CTRL_JUMP, true);
	player.releaseControls();
	EXPECT_FALSE(player.getControl(CTRL_JUMP));
	LevelPlayer next(&player, NULL, NULL, 0, 0, player.hasBird());
	EXPECT_TRUE(next.hasBird());
}

TEST(Player, StateMessageCarriesControlsAmmunitionAndAvatar) {
	Player sender, receiver;
	sender.init("s", NULL, 0);
	receiver.init("r", NULL, 0);
	// The position is given in tiles of 32: 2 and 3 become 64 and 96, as checked on the receiver,
	// which starts elsewhere at 9, 9.
	LevelPlayer sent(&sender, NULL, NULL, 2, 3, false);
	LevelPlayer received(&receiver, NULL, NULL, 9, 9, false);
	sender.addScore(123456);
	sender.addAmmo(3, 300);
	sender.addLife();
	sender.setControl(CTRL_LEFT, true);
	sender.setControl(CTRL_SWIM, true);
	sender.setControl(CTRL_WEAPON, true);
	// Held beforehand, so the check below shows that receiving a message clears this control
	// instead of leaving it alone.
	receiver.setControl(CTRL_WEAPON, true);

	unsigned char message[MESSAGE_MAX];
	ASSERT_EQ(PLAYER_STATE_LENGTH, encodeState(message, sender, sent));
	EXPECT_EQ(0, message[3]);
	EXPECT_EQ(1, message[5]);
	EXPECT_EQ(1, message[45]);
	// Ammunition travels high byte first: 300 is sent as 1 and 44, since 1 * 256 + 44 = 300.
	EXPECT_EQ(300 >> 8, message[16]);
	EXPECT_EQ(300 & 255, message[17]);
	// The weapon is sent as its number plus one, so weapon 3 goes out as 4.
	EXPECT_EQ(4, message[18]);

	receiveState(message, PLAYER_STATE_LENGTH, receiver, received);
	EXPECT_TRUE(receiver.getControl(CTRL_LEFT));
	EXPECT_TRUE(receiver.getControl(CTRL_SWIM));
	// Weapon changes never come from a message.
	EXPECT_FALSE(receiver.getControl(CTRL_WEAPON));
	EXPECT_EQ(123456, receiver.getScore());
	EXPECT_EQ(4, receiver.getLives());
	EXPECT_EQ(3, receiver.getAmmo(false));
	EXPECT_EQ(300, receiver.getAmmo(true));
	EXPECT_EQ(ITOF(64), received.getX());
	EXPECT_EQ(ITOF(96), received.getY());
	EXPECT_EQ(4, received.getEnergy());
}

TEST(Player, DamagedStateMessagesStayInRange) {
	Player receiver;
	receiver.init("r", NULL, 0);
	LevelPlayer avatar(&receiver, NULL, NULL, 9, 9, false);
	unsigned char message[PLAYER_STATE_LENGTH];
	memset(message, 0xFF, sizeof(message));
	// The length and type are made right again, so that the decoder accepts the message and the
	// bad values behind them are what is tested.
	message[0] = PLAYER_STATE_LENGTH;
	message[1] = MSG_PLAYER_STATE;

	// Too short for its type: ignored.
	receiveState(message, PLAYER_STATE_LENGTH - 1, receiver, avatar);
	EXPECT_EQ(-1, receiver.getAmmo(false));
	EXPECT_EQ(ITOF(9 * 32), avatar.getX());

	message[18] = 9; // weapon 8 does not exist
	receiveState(message, sizeof(message), receiver, avatar);
	EXPECT_EQ(-1, receiver.getAmmo(false));
	// 0xFF is far beyond either range, so energy is cut to 4 and shield to 6.
	EXPECT_EQ(4, avatar.getEnergy());
	EXPECT_EQ(6, avatar.getShield());
	// All bytes 0xFF: the values -1 (x, y) and so on, kept within reach.
	EXPECT_EQ(-1, avatar.getX());
	// 0x7F in place of 0xFF clears the sign bit, which turns -1 into a huge positive number. The
	// position and the jump height must then stop at their upper limits.
	message[37] = 0x7F;
	message[33] = 0x7F;
	receiveState(message, sizeof(message), receiver, avatar);
	EXPECT_EQ(ITOF(16384), avatar.getX());
	EXPECT_EQ(ITOF(4096), avatar.getJumpY());
}

} // namespace
