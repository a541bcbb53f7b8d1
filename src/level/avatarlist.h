#ifndef QUILLBOX_LEVEL_AVATARLIST_H
#define QUILLBOX_LEVEL_AVATARLIST_H

// The avatars a level kind owns: at most one per player record, found by
// the record. Games hold at most a few dozen players, so a search is as
// quick as an index; nothing is allocated except when an avatar is made.

#include <memory>
#include <vector>

class Player;

template <class Avatar> class AvatarList {
	private:
		std::vector<std::unique_ptr<Avatar> > avatars;

	public:
		// NULL when the player has no avatar here (or is NULL).
		Avatar* find(const Player* player) const {
			if (!player) return NULL;
			for (const std::unique_ptr<Avatar>& avatar : avatars) {
				if (avatar->getPlayer() == player) return avatar.get();
			}
			return NULL;
		}
		// Takes a new avatar; one of the same player before it is deleted.
		void put(std::unique_ptr<Avatar> made) {
			for (std::unique_ptr<Avatar>& avatar : avatars) {
				if (avatar->getPlayer() != made->getPlayer()) continue;
				avatar = std::move(made);
				return;
			}
			avatars.push_back(std::move(made));
		}
		// Deletes the player's avatar, if it has one.
		void remove(const Player* player) {
			for (size_t i = 0; i < avatars.size(); i++) {
				if (avatars[i]->getPlayer() != player) continue;
				avatars.erase(avatars.begin() + i);
				return;
			}
		}
		void clear() { avatars.clear(); }
};

#endif
