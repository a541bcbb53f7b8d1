/*
 * Writes the canvas to a PNG through libpng, palette indices and colours unchanged.
 * writeSnapshot() checks and clips the canvas, opens the output and holds the surface lock while
 * writeIndexed() encodes the rows. An encoding error comes back from writeIndexed() as false, and
 * the file is committed only after a complete encoding.
 */
#include "replay/snapshot.h"

#include "io/atomicfile.h"
#include "io/gfx/display.h"
#include "util.h"

#include <png.h>
#include <stdio.h>

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// writeIndexed().
static void pngError(png_structp png, png_const_charp) {
	png_longjmp(png, 1);
}

static void pngWarning(png_structp, png_const_charp) {}

// Only plain C data lives in this function, as libpng leaves it by longjmp.
static bool writeIndexed(FILE* stream, SDL_Surface* surface, int width, int height, const SDL_Color* palette) {
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, pngError, pngWarning);
	png_infop info = png ? png_create_info_struct(png) : NULL;
	// Reached first in normal flow, where setjmp gives 0, and again with 1 after any later libpng
	// error. Testing `png` and `info` first avoids a jump buffer in a NULL struct. Neither pointer
	// changes after setjmp, so both are still valid for the cleanup.
	if (!png || !info || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return false;
	}
	png_init_io(png, stream);
	png_set_compression_level(png, 3);
	png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
		PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_color colours[256];
	for (int i = 0; i < 256; i++) {
		colours[i].red = palette[i].r;
		colours[i].green = palette[i].g;
		colours[i].blue = palette[i].b;
	}
	// All 256 entries are written, so any 8-bit pixel value has a colour.
	png_set_PLTE(png, info, colours, 256);
	png_write_info(png, info);
	for (int y = 0; y < height; y++) {
		// Rows are stepped by the pitch because a surface may pad them or be wider than the
		// clipped width.
		png_write_row(png, (png_const_bytep)surface->pixels + y * surface->pitch);
	}
	png_write_end(png, NULL);
	png_destroy_write_struct(&png, &info);
	return true;
}

bool writeSnapshot(Display& display, const char* fileName) {
	SDL_Surface* canvas = display.canvas.surface;
	// Pixel bytes go into the file as palette indices, which only works with one byte per pixel.
	if (!canvas || canvas->format->BitsPerPixel != 8) {
		logError("No canvas to write", fileName);
		return false;
	}
	// Takes the smaller size in each direction, so no read goes past the surface: a display width
	// of 320 on a surface of 400 writes 320 columns.
	int width = display.canvas.width < canvas->w ? display.canvas.width : canvas->w;
	int height = display.canvas.height < canvas->h ? display.canvas.height : canvas->h;
	if (width <= 0 || height <= 0) {
		logError("No canvas to write", fileName);
		return false;
	}
	AtomicFile file;
	if (!file.open(fileName)) {
		logError("Could not write the snapshot", fileName);
		return false;
	}
	if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
	bool ok = writeIndexed(file.stream(), canvas, width, height, display.video.getShownPalette());
	// libpng errors end inside writeIndexed(), so this unlock is reached on failure too.
	if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
	if (ok) ok = file.commit();
	if (!ok) logError("Could not write the snapshot", fileName);
	return ok;
}
