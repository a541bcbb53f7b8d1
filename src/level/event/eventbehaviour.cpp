// The behaviours of events: how each one moves and turns.

#include "level/event/event.h"

#include "level/event/eventrules.h"
#include "level/level.h"
#include "level/levelplayer.h"
#include "level/levelsession.h"
#include "player/player.h"
#include "runtime.h"
#include "util.h"

#include <stdlib.h>

LevelPlayer* localAvatar(Level* level) {
	LevelSession* game = level->getSession();
	Player* player = game ? game->getLocalPlayer() : NULL;
	return level->getAvatar(player);
}

// Writes only dx and dy; stepEvent then divides them by the slowness, moves the event and calls
// turn. A behaviour that breaks without writing a speed therefore keeps last step's value, already
// divided. Direction is read from animType, which turn changes, so poses such as shooting count as
// neither left nor right.
void Event::move(signed char* set, unsigned int ticks, int msps, fixed width, fixed height) {
	LevelPlayer* player = localAvatar(level);
	fixed playerX = player ? player->getX() : 0, playerY = player ? player->getY() : 0;
	bool playerRight = player ? player->getFacing() : false;
	int slow = eventSlowness(set, E_MOVEMENTSP);
	fixed originX = ITOF(gridX * 32), originY = ITOF(gridY * 32);
	bool left = animType == EA_LEFT, right = animType == EA_RIGHT;

	switch (set[E_BEHAVIOUR]) {
		case EB_FALLER:
			dy = FAST;
			break;

		case EB_WALKER:
			dx = left ? -FAST : (right ? FAST : 0);
			break;

		case EB_FOLLOWER:
			if (!player) break;
			// Between the two tests lies a band where it stands still. An event at x 100 px and 32
			// px wide runs left while the player is below 74 px, right while above 126 px, and
			// stops between; turn uses the same limits.
			if (playerX + ITOF(26) < x) dx = -FAST;
			else if (playerX + ITOF(6) > x + width) dx = FAST;
			else dx = 0;
			break;

		case EB_FALLING_WALKER:
		case EB_SCREEN_WALKER:
			// y is the bottom edge of the event, so this probes the ground under the middle of its
			// feet. In the air it loses its sideways speed and drops straight down.
			if (!level->checkMaskDown(x + width / 2, y)) {
				dx = 0;
				dy = FAST;
			} else {
				dy = 0;
				// In a pose that is neither left nor right the screen walker stops, while the
				// falling walker keeps the dx it already has.
				if (left) dx = -FAST;
				else if (right) dx = FAST;
				else if (set[E_BEHAVIOUR] == EB_SCREEN_WALKER) dx = 0;
			}
			break;

		case EB_PATH: {
			// A path number past the 16 paths names none: the event stays.
			if ((unsigned char)set[E_MULTIPURPOSE] >= LEVEL_PATHS) break;
			PathElement* path = level->getPath((unsigned char)set[E_MULTIPURPOSE]);
			// initLevel leaves both arrays NULL for a path that was never filled, and the event
			// then has no node to head for.
			if (!path->x || !path->y) break;
			// A node index beyond the path's length falls back to the first node, which keeps the
			// array reads below in range.
			int node = path->node < path->length ? path->node : 0;
			// Nodes are pixel offsets from the origin cell, and the event should arrive within
			// this one step. For 10 px with msps 16 and slowness 2 the speed is 10 * 1024 / 16 * 2
			// = 1280 px; stepEvent halves it to 640, and 640 * 16 / 1024 is 10 px again.
			dx = speedToReach(originX + ITOF(path->x[node]) - x, msps, slow);
			dy = speedToReach(originY + ITOF(path->y[node]) - y, msps, slow);
			break;
		}

		case EB_PATROLLER:
			// There is no final else: in other poses the patroller keeps its dx, where the walkers
			// set it to 0.
			if (left) dx = -SLOW;
			else if (right) dx = SLOW;
			break;

		case EB_SITTER:
			dy = level->checkMaskDown(x + width / 2, y) ? 0 : FAST;
			break;

		case EB_SLOW_WALKER:
			dx = left ? -SLOW : (right ? SLOW : 0);
			break;

		case EB_VERTICAL:
			dy = left ? -SLOW : (right ? SLOW : 0);
			break;

		case EB_DRIFTER:
			// The magnitude is signed, so -2 drifts left at 160 px per 1024 ms. Zero does not mean
			// standing still but drifting left at SLOW.
			dx = set[E_MAGNITUDE] ? ITOF(set[E_MAGNITUDE] * 80) : -SLOW;
			break;

		case EB_BREAKABLE: {
			// A strength of 0 is already met by a cell without hits, so the tile then changes on
			// the first step.
			unsigned char strength = (unsigned char)set[E_HITSTOKILL];
			unsigned char tile = (unsigned char)set[E_MULTIPURPOSE];
			// Set only on a change: in a network game every change is a message.
			if (cell->hits >= strength && cell->tile != tile) level->setTile(gridX, gridY, tile);
			break;
		}

		case EB_CIRCLER:
		case EB_BOUNCER: {
			// The product wraps as an unsigned number.
			unsigned int angle = (unsigned int)(int)set[E_MAGNITUDE] * ticks / 13;
			if (set[E_BEHAVIOUR] == EB_BOUNCER) angle += (unsigned int)(set[E_CHAINANGLE] * 4);
			int radius = set[E_BRIDGELENGTH] * set[E_CHAINLENGTH];
			fixed sine = fSin((fixed)(angle & 1023)), cosine = fCos((fixed)(angle & 1023));
			// Folding the cosine keeps the bouncer in the lower half of the circle: with a radius
			// of 64 px it swings between 64 and 128 px below the origin, where the circler covers
			// 0 to 128.
			if (set[E_BEHAVIOUR] == EB_BOUNCER) cosine = abs(cosine);
			dx = speedToReach(originX + radius * sine - x, msps, slow);
			dy = speedToReach(originY + radius * (cosine + 1024) - y, msps, slow);
			break;
		}

		case EB_FAST_WALKER:
		case EB_FAST_PATROLLER:
			// These two have no standstill: every pose other than EA_LEFT runs right.
			dx = left ? -FAST : FAST;
			break;

		case EB_FLYER:
			if (!player) break;
			// It moves only while the player looks away from it: behind a player facing right, or
			// beyond 32 px to the right of one facing left. Once the player turns round, it hangs
			// still.
			if ((playerRight && x + width < playerX) || (!playerRight && x > playerX + ITOF(32))) {
				dx = playerRight ? FAST : -FAST;
				if (y + height < playerY - ITOF(20)) dy = SLOW;
				else if (y > playerY) dy = -SLOW;
				else dy = 0;
			} else {
				dx = 0;
				dy = 0;
			}
			break;

		case EB_LEAPER: {
			// Waits at its rest height, then leaps 12 px per unit of property
			// 22 high, aiming 32 px beyond the turn so it never stalls there.
			fixed aim = originY - ITOF(16 + 12 * set[E_MULTIPURPOSE]);
			// With property 22 at 2 the rest is 16 px below the origin, the turn 8 px above it and
			// the aim 40 px above it. The rise starts at 10 * 56 = 560 px per 1024 ms and slows to
			// 320 at the turn; the fall starts at 320 and gains speed.
			if (ticks <= cell->time) dy = speedToReach(originY + ITOF(16) - y, msps, slow);
			else if (left) dy = clampSpeed(10 * ((int64_t)aim - y), slow);
			else dy = clampSpeed(10 * ((int64_t)y - aim), slow);
			break;
		}

		case EB_STALKER:
			if (!player) break;
			// Follows from behind like the flyer, but takes a step only if there is ground 4 px
			// below its leading edge and no wall 4 px ahead at half its height.
			if (playerRight && x + width < playerX + ITOF(2)) {
				dx = level->checkMaskDown(x + width, y + ITOF(4)) && !level->checkMaskDown(x + width + ITOF(4), y - height / 2) ? FAST : 0;
			} else if (!playerRight && x > playerX + ITOF(30)) {
				dx = level->checkMaskDown(x, y + ITOF(4)) && !level->checkMaskDown(x - ITOF(4), y - height / 2) ? -FAST : 0;
			} else {
				dx = 0;
			}
			break;

		case EB_SPRING:
		case EB_SPRING_FG:
			pushPlayers(set, width, height);
			break;

		case EB_SWIMMER:
			// y grows downwards, so it swims only while its lower edge is below the water line.
			if (y > level->getWaterLevel()) dx = left ? -SLOW : (right ? SLOW : 0);
			else dx = 0;
			break;

		default:
			break;
	}
}

// stepEvent calls this only in the EA_LEFT and EA_RIGHT poses, after the move, so the probes see
// the new position. The animType chosen here is the direction that the next move follows.
void Event::turn(signed char* set, unsigned int ticks, fixed width, fixed height) {
	LevelPlayer* player = localAvatar(level);
	fixed playerX = player ? player->getX() : 0;
	bool playerRight = player ? player->getFacing() : false;
	bool left = animType == EA_LEFT;
	fixed middle = y - height / 2;
	fixed originX = ITOF(gridX * 32), originY = ITOF(gridY * 32);

	switch (set[E_BEHAVIOUR]) {
		case EB_WALKER:
			if (left) {
				// Turns back at a ledge, where no ground lies 4 px below the leading foot, or at a
				// wall 4 px ahead at half height.
				if (!level->checkMaskDown(x, y + ITOF(4)) || level->checkMaskDown(x - ITOF(4), middle)) animType = EA_RIGHT;
			} else if (!level->checkMaskDown(x + width, y + ITOF(4)) || level->checkMaskDown(x + width + ITOF(4), middle)) {
				animType = EA_LEFT;
			}
			return;

		case EB_FOLLOWER:
			if (!player) return;
			if (playerX + ITOF(26) < x) animType = EA_LEFT;
			else if (playerX + ITOF(6) > x + width) animType = EA_RIGHT;
			return;

		case EB_FALLING_WALKER:
			// No turning in mid-air: move lets it drop straight down until there is ground.
			if (!level->checkMaskDown(x + width / 2, y)) return;
			if (left) {
				if (level->checkMaskDown(x - ITOF(4), middle - ITOF(12))) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width + ITOF(4), middle - ITOF(12))) {
				animType = EA_LEFT;
			}
			return;

		case EB_PATH: {
			if ((unsigned char)set[E_MULTIPURPOSE] >= LEVEL_PATHS) return;
			PathElement* path = level->getPath((unsigned char)set[E_MULTIPURPOSE]);
			int node = path->node < path->length ? path->node : 0;
			// Faces the way the path went over the last three nodes. Nodes 0 to 2 have no node
			// that far back and face left.
			animType = path->x && node > 2 && path->x[node] > path->x[node - 3] ? EA_RIGHT : EA_LEFT;
			return;
		}

		case EB_PATROLLER:
			// Walks between its origin and 100 px to the right of it, whatever the ground is like.
			if (left && x < originX) animType = EA_RIGHT;
			else if (!left && x > originX + ITOF(100)) animType = EA_LEFT;
			return;

		case EB_SLOW_WALKER:
		case EB_SWIMMER:
			// A swimmer out of the water does not move, so it does not turn either.
			if (set[E_BEHAVIOUR] == EB_SWIMMER && y <= level->getWaterLevel()) return;
			if (left) {
				if (level->checkMaskDown(x - ITOF(4), middle)) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width + ITOF(4), middle)) {
				animType = EA_LEFT;
			}
			return;

		case EB_VERTICAL:
			// For this behaviour left means up and right means down: it probes 4 px above its top,
			// then 4 px below its bottom.
			if (left) {
				if (level->checkMaskDown(x + width / 2, y - height - ITOF(4))) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width / 2, y + ITOF(4))) {
				animType = EA_LEFT;
			}
			return;

		case EB_SWITCH:
			// The pose is the switch's state: EA_LEFT while the local player touches its box,
			// EA_RIGHT otherwise, also when there is no player.
			animType = player && player->overlap(x, y - height, width, height) ? EA_LEFT : EA_RIGHT;
			return;

		case EB_FAST_WALKER:
			if (left) {
				if (level->checkMaskDown(x, middle)) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width, middle)) {
				animType = EA_LEFT;
			}
			return;

		// With a bridge length of 4 it turns 64 px left of the origin and 128 px right of it.
		case EB_FAST_PATROLLER:
			// The range reaches half as far to the left as to the right.
			if (x < originX - ITOF(set[E_BRIDGELENGTH] * 16)) animType = EA_RIGHT;
			else if (x > ITOF((gridX + set[E_BRIDGELENGTH]) * 32)) animType = EA_LEFT;
			return;

		case EB_FLYER:
			if (!player) return;
			if (playerRight && x + width < playerX) animType = EA_RIGHT;
			else if (!playerRight && x > playerX + ITOF(32)) animType = EA_LEFT;
			return;

		case EB_LEAPER: {
			fixed rest = originY + ITOF(16);
			if (ticks <= cell->time) {
				animType = EA_LEFT;
			} else if (y <= rest - ITOF(12 * set[E_MULTIPURPOSE])) {
				animType = EA_RIGHT;
			} else if (y >= rest) {
				animType = EA_LEFT;
				// cell->time holds the moment of the next leap; a property of 20 makes it rest for
				// 1000 ticks. stepEvent clears the time once it has passed, and 0 also counts as
				// leaping here and in move.
				cell->time = ticks + (unsigned char)set[E_YAXIS] * 50u;
			}
			return;
		}

		case EB_SCREEN_WALKER: {
			if (!level->checkMaskDown(x + width / 2, y)) return;
			fixed viewX = level->getViewX();
			if (left) {
				// Besides walls, the edges of the view turn it, so it paces within what is on
				// screen.
				if (level->checkMaskDown(x - ITOF(4), middle) || x - ITOF(4) < viewX) animType = EA_RIGHT;
			} else if (level->checkMaskDown(x + width + ITOF(4), middle) || x + width + ITOF(4) > viewX + ITOF(level->getRuntime().display.canvas.width)) {
				animType = EA_LEFT;
			}
			return;
		}

		// These keep the pose they have; without these cases the default would turn them to the
		// player.
		case EB_BREAKABLE:
		case EB_SPRING:
		case EB_SPRING_FG:
			return;

		default:
			// Face the player.
			if (player) animType = playerX + ITOF(16) < x + width / 2 ? EA_LEFT : EA_RIGHT;
			return;
	}
}

// Sets, not adds, the speed of every avatar touching the spring, not only the local one. The
// contact box is 8 px smaller at each side and 4 px at top and bottom.
void Event::pushPlayers(signed char* set, fixed width, fixed height) {
	LevelSession* game = level->getSession();
	if (!game) return;
	fixed pushX, pushY;
	// A non-zero E_YAXIS makes it an upward spring: negative y is up, so a value of 10 throws at
	// 200 px, with only 4 px of sideways push per unit of magnitude. Otherwise the push is purely
	// sideways, at 40 px per unit.
	if (set[E_YAXIS]) {
		pushX = set[E_MAGNITUDE] * 4096;
		pushY = -set[E_MULTIPURPOSE] * 20480;
	} else {
		pushX = set[E_MAGNITUDE] * 40960;
		pushY = 0;
	}
	int count = game->getPlayerCount();
	for (int i = 0; i < count; i++) {
		Player* player = game->getPlayer(i);
		LevelPlayer* avatar = level->getAvatar(player);
		if (avatar && avatar->overlap(x + ITOF(8), y + ITOF(4) - height, width - ITOF(16), height - ITOF(8)))
			avatar->setSpeed(pushX, pushY);
	}
}
