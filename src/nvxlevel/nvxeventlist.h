#ifndef QUILLBOX_NVXLEVEL_NVXEVENTLIST_H
#define QUILLBOX_NVXLEVEL_NVXEVENTLIST_H

// The things of a second-format level, oldest first, with their step and
// drawing. Walked in loops, never by recursion: a level may hold very many.

class NVXEvent;
class NVXLevel;
struct Canvas;

class NVXEventList {
	private:
		NVXEvent* first;
		NVXEvent** tail; // the link the next appended thing goes into

		NVXEventList(const NVXEventList&);
		NVXEventList& operator=(const NVXEventList&);

	public:
		NVXEventList();
		~NVXEventList();

		// Deletes every thing.
		void clear();
		// Takes the thing, after every other.
		void append(NVXEvent* event);
		NVXEvent* getFirst() { return first; }

		// Steps every thing in order, deleting those that go.
		void step(NVXLevel& level, unsigned int ticks, int msps);
		void draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change);
};

#endif
