#ifndef QUILLBOX_GLOBALS_H
#define QUILLBOX_GLOBALS_H

// The state that every part of the program shares: configuration, display,
// sound, fonts, controls and network. All of it is defined in globals.cpp; a
// pointer is NULL while its object does not exist. Games, levels, players and
// the camera are not here: the game session owns them (src/game/).

#include "types.h"

#include <SDL.h>

#include <atomic>

class Controls;
class Font;
class Network;
class Path;
class Video;
struct SoundEffect;

extern unsigned int globalTicks;
extern char* netAddress;
extern Network* net;
extern Path* firstPath;
extern SDL_Color menuPalette[256];
extern Controls controls;
extern Font* font2;
extern Font* fontbig;
extern Font* fontiny;
extern Font* fontmn1;
extern Font* fontmn2;
extern Font* panelBigFont;
extern Font* panelSmallFont;
extern SDL_Surface* canvas;
extern int canvasW, canvasH;
extern Video video;
extern SoundEffect* sounds;
extern int nSounds;
// Written by the menu, read by the audio callback on its own thread.
extern std::atomic<signed char> soundsVolume;
extern char* characterName;
extern unsigned char characterCols[4];
extern fixed sinLut[1024];

#endif
