/*
 * Keeps 8-bit images on SDL surfaces and draws them on a canvas, through SDL's blitter or with a
 * scaling loop of its own. makeSpriteSheet packs many images into one surface and gives each
 * sprite its rectangle through useSheet, falling back to setPixels for an image without a place.
 * The draw methods rely on pixels, area and shared agreeing, so code that replaces the image has
 * to set all three. Palette changes act on the whole surface.
 */
#include "io/gfx/sprite.h"

#include "io/gfx/video.h"

#include <string.h>

#include <vector>

Sprite::Sprite() : pixels(NULL), shared(false), xOffset(0), yOffset(0) {
	area.x = area.y = 0;
	area.w = area.h = 0;
}

Sprite::~Sprite() {
	// A sheet has one owner outside the sprites; freeing it here would free it once for each
	// sprite on it.
	if (pixels && !shared) SDL_FreeSurface(pixels);
}

void Sprite::setPixels(Video& video, const unsigned char* data, int width, int height, unsigned char key) {
	if (pixels && !shared) SDL_FreeSurface(pixels);
	pixels = NULL;
	shared = false;
	area.x = area.y = 0;
	// The area stays empty until a surface exists, so a size of 0 or a failed allocation leaves a
	// sprite that reports 0 x 0 and draws nothing.
	area.w = area.h = 0;
	if (width <= 0 || height <= 0) return;
	pixels = createSurface(video, data, width, height);
	if (!pixels) return;
	SDL_SetColorKey(pixels, SDL_SRCCOLORKEY, key);
	area.w = (Uint16)width;
	area.h = (Uint16)height;
}

void Sprite::useSheet(SDL_Surface* sheet, const SDL_Rect& where) {
	if (pixels && !shared) SDL_FreeSurface(pixels);
	pixels = sheet;
	shared = true;
	area = where;
}

// Sheets are this wide, or as wide as their widest sprite.
#define SHEET_WIDTH 1024
// Rectangles on a surface reach no further than this.
#define SHEET_MAX_HEIGHT 32767

SDL_Surface* makeSpriteSheet(Video& video, Sprite* const* sprites, int count, const unsigned char* const* images,
	const int* widths, const int* heights, unsigned char key) {
	if (count <= 0) return NULL;
	// Shelves, left to right, each as tall as its tallest sprite.
	int sheetWidth = SHEET_WIDTH;
	// A sprite wider than 4096 does not widen the sheet; the packing loop passes over it and it
	// gets its own surface at the end.
	for (int i = 0; i < count; i++)
		if (images[i] && widths[i] > sheetWidth && widths[i] <= 4096) sheetWidth = widths[i];
	std::vector<SDL_Rect> places((size_t)count);
	std::vector<bool> placed((size_t)count, false);
	int x = 0, y = 0, shelf = 0;
	for (int i = 0; i < count; i++) {
		int w = images[i] ? widths[i] : 1, h = images[i] ? heights[i] : 1;
		if (w <= 0 || h <= 0 || w > sheetWidth || h > SHEET_MAX_HEIGHT) continue;
		// On a sheet 1024 wide with x at 1000, a sprite 40 wide starts a new shelf: y moves down
		// by the tallest height on the old one and x returns to 0.
		if (x + w > sheetWidth) {
			y += shelf;
			x = shelf = 0;
		}
		// A sprite too tall for the rest of the sheet is passed over; a later, shorter one may
		// still fit.
		if (y + h > SHEET_MAX_HEIGHT) continue;
		places[i].x = (Sint16)x;
		places[i].y = (Sint16)y;
		places[i].w = (Uint16)w;
		places[i].h = (Uint16)h;
		placed[i] = true;
		x += w;
		if (h > shelf) shelf = h;
	}
	// y is the top of the last shelf, whose own height is still to be added; a sum of 0 means
	// nothing was placed.
	int sheetHeight = y + shelf;
	SDL_Surface* sheet = sheetHeight > 0 ? createSurface(video, NULL, sheetWidth, sheetHeight) : NULL;
	if (sheet) {
		SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, key);
		if (SDL_MUSTLOCK(sheet)) SDL_LockSurface(sheet);
		// What lies between the sprites is never drawn.
		unsigned char* to = (unsigned char*)sheet->pixels;
		for (int i = 0; i < count; i++) {
			if (!placed[i]) continue;
			if (!images[i]) {
				to[(size_t)places[i].y * sheet->pitch + places[i].x] = key;
				continue;
			}
			for (int row = 0; row < places[i].h; row++) {
				memcpy(to + (size_t)(places[i].y + row) * sheet->pitch + places[i].x, images[i] + (size_t)row * widths[i],
					places[i].w);
			}
		}
		if (SDL_MUSTLOCK(sheet)) SDL_UnlockSurface(sheet);
	}
	// When the sheet could not be created, every sprite takes the fallback.
	for (int i = 0; i < count; i++) {
		if (sheet && placed[i]) sprites[i]->useSheet(sheet, places[i]);
		else if (images[i]) sprites[i]->setPixels(video, images[i], widths[i], heights[i], key);
		else sprites[i]->clearPixels(video);
	}
	return sheet;
}

void Sprite::clearPixels(Video& video) {
	unsigned char data = 0;
	setPixels(video, &data, 1, 1, 0);
}

int Sprite::getWidth() {
	return pixels ? area.w : 0;
}

int Sprite::getHeight() {
	return pixels ? area.h : 0;
}

void Sprite::draw(const Canvas& target, int x, int y, bool includeOffsets) {
	SDL_Surface* canvas = target.surface;
	if (!pixels || !canvas) return;
	SDL_Rect dst;
	dst.x = includeOffsets ? x + xOffset : x;
	dst.y = includeOffsets ? y + yOffset : y;
	SDL_Rect from = area;
	SDL_BlitSurface(pixels, shared ? &from : NULL, canvas, &dst);
}

void Sprite::drawScaled(const Canvas& target, int x, int y, fixed scale) {
	SDL_Surface* canvas = target.surface;
	if (!pixels || !canvas || scale <= 0) return;

	int w = area.w;
	int h = area.h;
	int fullWidth = (w * scale) >> 10;
	int halfWidth = (w * scale) >> 11;
	int fullHeight = (h * scale) >> 10;
	int halfHeight = (h * scale) >> 11;

	if (x < -halfWidth || y < -halfHeight) return;

	// The canvas may be configured larger than its surface: clip to both.
	int clipW = target.width < canvas->w ? target.width : canvas->w;
	int clipH = target.height < canvas->h ? target.height : canvas->h;

	int endX = (x + halfWidth > clipW) ? clipW - x + halfWidth : fullWidth;
	int endY = (y + halfHeight > clipH) ? clipH - y + halfHeight : fullHeight;

	int startX, dstStartX, startY, dstY;
	// With x at 10 and a half width of 24, the first 14 scaled columns lie left of the canvas and
	// are skipped, and drawing begins at canvas column 0.
	if (x < halfWidth) {
		startX = halfWidth - x;
		dstStartX = 0;
	} else {
		startX = 0;
		dstStartX = x - halfWidth;
	}
	if (y < halfHeight) {
		startY = halfHeight - y;
		dstY = 0;
	} else {
		startY = 0;
		dstY = y - halfHeight;
	}

	// The loop below copies indices itself, so SDL's colour key has no effect there and has to be
	// tested for each pixel.
	bool keyed = (pixels->flags & SDL_SRCCOLORKEY) != 0;
	unsigned char key = pixels->format->colorkey;

	if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
	if (SDL_MUSTLOCK(pixels)) SDL_LockSurface(pixels);

	// The source pixel of screen pixel i is i * 1024 / scale: stepped as a
	// quotient and remainder instead of divided out for every pixel.
	int rowFrom = startY * 1024 / scale, rowRest = startY * 1024 % scale;
	// At scale 1536 and startX 0 the remainder runs 0, 1024, 512, 0, so successive screen columns
	// read source columns 0, 0, 1, 2.
	int columnFrom = startX * 1024 / scale, columnRest = startX * 1024 % scale;
	for (int srcY = startY; srcY < endY; srcY++, dstY++) {
		const unsigned char* srcRow =
			(const unsigned char*)pixels->pixels + (area.y + rowFrom) * pixels->pitch + area.x;
		unsigned char* dstRow = (unsigned char*)canvas->pixels + dstY * canvas->pitch;
		int dstX = dstStartX;
		int column = columnFrom, rest = columnRest;
		for (int srcX = startX; srcX < endX; srcX++, dstX++) {
			unsigned char pixel = srcRow[column];
			if (!keyed || pixel != key) dstRow[dstX] = pixel;
			for (rest += 1024; rest >= scale; rest -= scale) column++;
		}
		for (rowRest += 1024; rowRest >= scale; rowRest -= scale) rowFrom++;
	}

	if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
	if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
}

void Sprite::setPalette(SDL_Color* palette, int start, int amount) {
	if (!pixels || start < 0 || amount <= 0 || start >= 256) return;
	// The range ends at entry 255: start 250 with amount 10 sets 6 entries.
	if (amount > 256 - start) amount = 256 - start;
	// Every palette change rebuilds the blit map: drawers that set the same
	// colours each frame cost nothing once they are in.
	SDL_Palette* current = pixels->format->palette;
	if (current && current->ncolors >= start + amount) {
		bool same = true;
		for (int i = start; i < start + amount && same; i++) {
			const SDL_Color& a = current->colors[i];
			const SDL_Color& b = palette[i];
			same = a.r == b.r && a.g == b.g && a.b == b.b;
		}
		if (same) return;
	}
	SDL_SetPalette(pixels, SDL_LOGPAL, palette + start, start, amount);
}

void Sprite::flashPalette(int index) {
	if (!pixels) return;
	SDL_Color flash[256];
	for (int i = 0; i < 256; i++) {
		// The video's logical palette holds grey i at entry i, so a blit to its canvas maps this
		// grey to the canvas index of the same number.
		flash[i].r = flash[i].g = flash[i].b = index;
		flash[i].unused = 0;
	}
	SDL_SetPalette(pixels, SDL_LOGPAL, flash, 0, 256);
}

void Sprite::restorePalette(Video& video) {
	if (pixels) video.restoreSurfacePalette(pixels);
}
