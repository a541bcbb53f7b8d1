#include "globals.h"

#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/video.h"

unsigned int globalTicks = 0;
char* netAddress = NULL;
Network* net = NULL;
Path* firstPath = NULL;
SDL_Color menuPalette[256];
Controls controls;
Font* font2 = NULL;
Font* fontbig = NULL;
Font* fontiny = NULL;
Font* fontmn1 = NULL;
Font* fontmn2 = NULL;
Font* panelBigFont = NULL;
Font* panelSmallFont = NULL;
SDL_Surface* canvas = NULL;
int canvasW = 320, canvasH = 200;
Video video;
SoundEffect* sounds = NULL;
int nSounds = 0;
std::atomic<signed char> soundsVolume(25);
char* characterName = NULL;
unsigned char characterCols[4] = {4, 3, 2, 8};
fixed sinLut[1024];
