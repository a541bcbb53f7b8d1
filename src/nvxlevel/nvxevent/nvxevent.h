#ifndef QUILLBOX_NVXLEVEL_NVXEVENT_NVXEVENT_H
#define QUILLBOX_NVXLEVEL_NVXEVENT_NVXEVENT_H

// The things that sit in cells of a second-format level's main layer and
// react when a player touches them: ammunition, coins and gems, food, and
// every other kind, shown as a numbered box. A touched thing is collected:
// it lingers, untouchable, for half a second with its collection animation,
// then leaves the list. The level owns the list (oldest first) and walks it
// itself; what a touch does to the player is the avatar's (touchEvent).

#include "level/movable.h"

class Anim;
class NVXLevel;
struct Canvas;

// How long a collected thing stays in the list.
#define NVX_COLLECT_MS 500

class NVXEvent : public Movable {
	protected:
		unsigned char type;
		int properties;
		unsigned int endTime; // 0 while untouched, else when it leaves the list
		bool flipped;         // the mirrored animations (never set by the level)

		// The common part of step: true when the event is to be removed now.
		bool prepareStep(NVXLevel& level, unsigned int ticks, int msps);
		// True when the event lies too far outside the view to be drawn.
		bool prepareDraw(const NVXLevel& level, const Canvas& canvas) const;
		// An animation of the level, drawn at (a, b) pixels from the event's
		// drawing position, frame by frame every 60 ms; nothing without one.
		void drawAnim(const Canvas& canvas, Anim* anim, unsigned int ticks, fixed drawX, fixed drawY, int a, int b) const;

	public:
		NVXEvent* next; // the list, oldest first; owned by the level

		NVXEvent(int gridX, int gridY, unsigned char newType, int newProperties);
		virtual ~NVXEvent() {}

		// One step; true when the event is to be removed (the level deletes it).
		virtual bool step(NVXLevel& level, unsigned int ticks, int msps) = 0;
		// On the canvas; change: the time since the last step.
		virtual void draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) = 0;

		// Marks the event collected at ticks.
		void destroy(unsigned int ticks) { endTime = ticks + NVX_COLLECT_MS; }
		bool isCollected() const { return endTime != 0; }
		unsigned char getType() const { return type; }
		unsigned int getEndTime() const { return endTime; }
};

class PickupNVXEvent : public NVXEvent {
	protected:
		bool floating;

	public:
		PickupNVXEvent(int gridX, int gridY, unsigned char newType);
		bool step(NVXLevel& level, unsigned int ticks, int msps) override;
};

class AmmoNVXEvent : public PickupNVXEvent {
	public:
		AmmoNVXEvent(int gridX, int gridY, unsigned char newType) : PickupNVXEvent(gridX, gridY, newType) {}
		void draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) override;
};

class CoinGemNVXEvent : public PickupNVXEvent {
	private:
		// Gems recolour the item's animation: palette entries 128 + k become
		// start - k / 16, 240 to 255 white.
		static void mapPalette(Anim* anim, int start);

	public:
		CoinGemNVXEvent(int gridX, int gridY, unsigned char newType) : PickupNVXEvent(gridX, gridY, newType) {}
		void draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) override;
};

class FoodNVXEvent : public PickupNVXEvent {
	public:
		FoodNVXEvent(int gridX, int gridY, unsigned char newType) : PickupNVXEvent(gridX, gridY, newType) {}
		void draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) override;
};

class OtherNVXEvent : public NVXEvent {
	public:
		OtherNVXEvent(int gridX, int gridY, unsigned char newType, int newProperties)
			: NVXEvent(gridX, gridY, newType, newProperties) {}
		bool step(NVXLevel& level, unsigned int ticks, int msps) override;
		void draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) override;
};

// Whether a cell's event type is a modifier (kept in the level's modifier
// grid) rather than a thing.
bool isNVXModifierType(unsigned char type);
// The thing for a cell's event type (NULL for modifier types).
NVXEvent* createNVXEvent(int gridX, int gridY, unsigned char type, int properties);

// Animation tables: the ammunition animation of types 33 to 40 (in set 0, the
// entry plus one) and the item animation of types 0 to 221 (in set 67; 0 =
// none). Outside their ranges both give 0.
int nvxAmmoAnim(unsigned char type);
int nvxPickupAnim(unsigned char type);

// Animation sets and numbers the things are drawn with.
#define NVXA_AMMO_SET 0
#define NVXA_ITEM_SET 67
#define NVXA_SPRING_SET 92
#define NVXA_SPARKLE 86

#endif
