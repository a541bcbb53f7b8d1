#ifndef QUILLBOX_DATA_EVENTLABEL_H
#define QUILLBOX_DATA_EVENTLABEL_H

// Events that show nothing in play (exits, checkpoints, springs drawn by
// their tiles, ...) get a labelled box in the exported events tileset, so
// that a level maker sees where they are.

#include <string>
#include <vector>

struct Image;

// What an event is, from its behaviour (property 4) and kind (property 10),
// as the lines of its label: short lower-case words, at most
// EVENT_LABEL_CHARACTERS each. Empty when there is no name for it.
#define EVENT_LABEL_CHARACTERS 7
std::vector<std::string> eventLabel(int behaviour, int kind);

// A 32 x 32 box at (left, top) with the lines in it, in a small font, and
// the event number under them.
void drawLabelBox(Image& image, int left, int top, const std::vector<std::string>& lines, int number, int ink, int fill);

#endif
