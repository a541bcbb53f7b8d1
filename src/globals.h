#ifndef QUILLBOX_GLOBALS_H
#define QUILLBOX_GLOBALS_H

// Bridge, to be removed: the old global names of the program state, now
// references to the members of the one Runtime start-up uses (runtime.h
// says what each piece owns). Code that is handed its Runtime or its pieces
// does not include this.

#include "io/sound.h"
#include "types.h"
#include "util.h"

#include <SDL.h>

class Controls;
class Font;
class Network;
class Path;
class Runtime;
class Video;
struct FrameClock;

extern Runtime transitionalRuntime;

extern FrameClock& frameClock;
extern unsigned int& globalTicks;
extern char*& netAddress;
extern Network*& net;
extern SDL_Color (&menuPalette)[256];
extern Controls& controls;
extern Font*& font2;
extern Font*& fontbig;
extern Font*& fontiny;
extern Font*& fontmn1;
extern Font*& fontmn2;
extern Font*& panelBigFont;
extern Font*& panelSmallFont;
extern SDL_Surface*& canvas;
extern int& canvasW;
extern int& canvasH;
extern Video& video;
extern char*& characterName;
extern unsigned char (&characterCols)[4];

#endif
