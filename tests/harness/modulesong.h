#ifndef QUILLBOX_TESTS_HARNESS_MODULESONG_H
#define QUILLBOX_TESTS_HARNESS_MODULESONG_H

#include "io/modulefile.h"

// A six-channel module that uses every field the format keeps: a title and a
// sample name with bytes after a zero, negative and positive finetunes, a
// loop that starts inside its sample, a named sample without data, periods
// that no note has, order entries after the song's end (one naming the last
// pattern, one above 127), a pattern that no played entry names.
ModSong richModule();

#endif
