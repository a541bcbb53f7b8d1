#ifndef QUILLBOX_GLOBALS_H
#define QUILLBOX_GLOBALS_H

// Bridge, to be removed: the old global names of the program state, now
// names of the members of the one Runtime start-up uses (runtime.h says what
// each piece owns). Bound at compile time, so reaching one costs what the old
// global did. Code that is handed its Runtime or its pieces does not include
// this.

#include "io/sound.h"
#include "runtime.h"
#include "types.h"
#include "util.h"

#include <SDL.h>

inline constexpr FrameClock& frameClock = transitionalRuntime.clock;
inline constexpr unsigned int& globalTicks = transitionalRuntime.clock.ticks;
inline constexpr char*& netAddress = transitionalRuntime.network.address;
inline constexpr Network*& net = transitionalRuntime.network.net;
inline constexpr SDL_Color (&menuPalette)[256] = transitionalRuntime.menuPalette;
inline constexpr Controls& controls = transitionalRuntime.controls;
inline constexpr Font*& font2 = transitionalRuntime.fonts.font2;
inline constexpr Font*& fontbig = transitionalRuntime.fonts.fontbig;
inline constexpr Font*& fontiny = transitionalRuntime.fonts.fontiny;
inline constexpr Font*& fontmn1 = transitionalRuntime.fonts.fontmn1;
inline constexpr Font*& fontmn2 = transitionalRuntime.fonts.fontmn2;
inline constexpr Font*& panelBigFont = transitionalRuntime.fonts.panelBigFont;
inline constexpr Font*& panelSmallFont = transitionalRuntime.fonts.panelSmallFont;
inline constexpr SDL_Surface*& canvas = transitionalRuntime.display.canvas.surface;
inline constexpr int& canvasW = transitionalRuntime.display.canvas.width;
inline constexpr int& canvasH = transitionalRuntime.display.canvas.height;
inline constexpr Video& video = transitionalRuntime.display.video;
inline constexpr char*& characterName = transitionalRuntime.character.name;
inline constexpr unsigned char (&characterCols)[4] = transitionalRuntime.character.colours;

#endif
