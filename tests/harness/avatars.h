#ifndef QUILLBOX_TESTS_AVATARS_H
#define QUILLBOX_TESTS_AVATARS_H

// A player's avatar in the level its session plays now, of each level kind:
// NULL when the session plays no level of that kind or the player has no
// avatar in it.

#include "bonus/bonus.h"
#include "level/level.h"
#include "level/levelsession.h"
#include "nvxlevel/nvxlevel.h"

inline LevelPlayer* levelAvatarOf(LevelSession& session, const Player* player) {
	Level* level = dynamic_cast<Level*>(session.getCurrentLevel());
	return level ? level->getAvatar(player) : NULL;
}

inline NVXLevelPlayer* nvxAvatarOf(LevelSession& session, const Player* player) {
	NVXLevel* level = dynamic_cast<NVXLevel*>(session.getCurrentLevel());
	return level ? level->getAvatar(player) : NULL;
}

inline BonusPlayer* bonusAvatarOf(LevelSession& session, const Player* player) {
	Bonus* bonus = dynamic_cast<Bonus*>(session.getCurrentLevel());
	return bonus ? bonus->getAvatar(player) : NULL;
}

#endif
