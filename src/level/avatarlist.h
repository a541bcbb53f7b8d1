#ifndef QUILLBOX_LEVEL_AVATARLIST_H
#define QUILLBOX_LEVEL_AVATARLIST_H

// The avatars a level kind owns: at most one per player record, found by
// the record. Games hold at most a few dozen players, so a search through
// the records is as quick as an index; nothing is allocated except when an
// avatar is made. Finding needs no complete Avatar type, so it stays inline
// in the level kinds' headers (events and bullets ask it every step).

#include <memory>
#include <utility>
#include <vector>

class Player;

template <class Avatar>
class AvatarList {
	private:
		struct Entry {
				const Player* player;
				std::unique_ptr<Avatar> avatar;
		};
		std::vector<Entry> entries;

	public:
		// NULL when the player has no avatar here (or is NULL).
		Avatar* find(const Player* player) const {
			if (!player) return NULL;
			for (const Entry& entry : entries) {
				if (entry.player == player) return entry.avatar.get();
			}
			return NULL;
		}
		// Takes the player's new avatar; the one it had here is deleted.
		void put(const Player* player, std::unique_ptr<Avatar> made) {
			for (Entry& entry : entries) {
				if (entry.player != player) continue;
				entry.avatar = std::move(made);
				return;
			}
			entries.push_back(Entry{player, std::move(made)});
		}
		// Deletes the player's avatar, if it has one.
		void remove(const Player* player) {
			for (size_t i = 0; i < entries.size(); i++) {
				if (entries[i].player != player) continue;
				entries.erase(entries.begin() + i);
				return;
			}
		}
		void clear() { entries.clear(); }
};

#endif
