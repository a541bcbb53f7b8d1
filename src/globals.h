#ifndef QUILLBOX_GLOBALS_H
#define QUILLBOX_GLOBALS_H

// The state that every part of the program shares. All of it is defined in
// globals.cpp; a pointer is NULL while its object does not exist.

#include "types.h"

#include <SDL.h>

class BaseLevel;
class Controls;
class Font;
class Game;
class Level;
class Network;
class NVXLevel;
class Path;
class Player;
class Video;
struct SoundEffect;

extern unsigned int globalTicks;
extern char* netAddress;
extern Network* net;
extern Path* firstPath;
extern SDL_Color menuPalette[256];
extern BaseLevel* baseLevel;
extern Level* level;
extern NVXLevel* nvxLevel;
extern fixed viewX, viewY;
extern int viewH;
extern Game* game;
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
extern signed char soundsVolume;
extern Player* players;
extern Player* localPlayer;
extern int nPlayers;
extern char* characterName;
extern unsigned char characterCols[4];
extern fixed sinLut[1024];

#endif
