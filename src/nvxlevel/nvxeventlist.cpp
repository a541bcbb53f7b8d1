/*
 * Keeps things in a singly linked list that owns them, deleting each when its step returns true.
 * tail points at the link that ends the list, so append needs no walk.
 */
#include "nvxlevel/nvxeventlist.h"

#include "nvxlevel/nvxevent/nvxevent.h"

#include <stddef.h>

NVXEventList::NVXEventList() : first(NULL), tail(&first) {}

NVXEventList::~NVXEventList() {
	clear();
}

void NVXEventList::clear() {
	while (first) {
		NVXEvent* next = first->next;
		delete first;
		first = next;
	}
	tail = &first;
}

void NVXEventList::append(NVXEvent* event) {
	*tail = event;
	tail = &event->next;
}

void NVXEventList::step(NVXLevel& level, unsigned int ticks, int msps) {
	NVXEvent** link = &first;
	while (*link) {
		NVXEvent* event = *link;
		if (event->step(level, ticks, msps)) {
			*link = event->next;
			delete event;
		} else {
			link = &event->next;
		}
	}
	// The last thing may just have been deleted together with the link tail pointed to.
	tail = link;
}

void NVXEventList::draw(NVXLevel& level, const Canvas& canvas, unsigned int ticks, int change) {
	for (NVXEvent* event = first; event; event = event->next) event->draw(level, canvas, ticks, change);
}
