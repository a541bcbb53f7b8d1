#include "level/avatarlist.h"

#include "player/player.h"

#include <gtest/gtest.h>

namespace {

// An avatar that counts how many of its kind are alive.
struct CountedAvatar {
		static int alive;
		Player* player;
		explicit CountedAvatar(Player* owner) : player(owner) { alive++; }
		~CountedAvatar() { alive--; }
		Player* getPlayer() { return player; }
};
int CountedAvatar::alive = 0;

TEST(AvatarList, OneAvatarPerRecordFoundByTheRecord) {
	Player a, b;
	{
		AvatarList<CountedAvatar> avatars;
		EXPECT_EQ(NULL, avatars.find(&a));
		EXPECT_EQ(NULL, avatars.find(NULL));

		CountedAvatar* first = new CountedAvatar(&a);
		avatars.put(&a, std::unique_ptr<CountedAvatar>(first));
		CountedAvatar* other = new CountedAvatar(&b);
		avatars.put(&b, std::unique_ptr<CountedAvatar>(other));
		EXPECT_EQ(first, avatars.find(&a));
		EXPECT_EQ(other, avatars.find(&b));

		// A new avatar of the same record replaces (and deletes) the old one.
		CountedAvatar* again = new CountedAvatar(&a);
		avatars.put(&a, std::unique_ptr<CountedAvatar>(again));
		EXPECT_EQ(2, CountedAvatar::alive);
		EXPECT_EQ(again, avatars.find(&a));
		EXPECT_EQ(other, avatars.find(&b));

		avatars.remove(&a);
		avatars.remove(&a); // nothing left to remove
		EXPECT_EQ(1, CountedAvatar::alive);
		EXPECT_EQ(NULL, avatars.find(&a));
		EXPECT_EQ(other, avatars.find(&b));
	}
	// The list owns what it holds.
	EXPECT_EQ(0, CountedAvatar::alive);
}

} // namespace
