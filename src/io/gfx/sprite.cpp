/*
 * Holds one 8-bit image in an SDL surface and draws it to the shared canvas in two ways. The plain
 * draw is an SDL blit, so it honours the surface's logical palette and colour key. The scaled draw
 * copies indices by hand and checks the key itself. Without an image, drawing and palette calls do
 * nothing and the size is 0.
 */
#include "io/gfx/sprite.h"

#include "io/gfx/video.h"

Sprite::Sprite() : pixels(NULL), xOffset(0), yOffset(0) {}

Sprite::~Sprite() {
	if (pixels) SDL_FreeSurface(pixels);
}

void Sprite::setPixels(const unsigned char* data, int width, int height, unsigned char key) {
	if (pixels) SDL_FreeSurface(pixels);
	// Reset before the size check, so an empty size or a failed creation leaves no pointer to the
	// freed surface.
	pixels = NULL;
	if (width <= 0 || height <= 0) return;
	pixels = createSurface(data, width, height);
	if (pixels) SDL_SetColorKey(pixels, SDL_SRCCOLORKEY, key);
}

void Sprite::clearPixels() {
	unsigned char data = 0;
	setPixels(&data, 1, 1, 0);
}

int Sprite::getWidth() {
	return pixels ? pixels->w : 0;
}

int Sprite::getHeight() {
	return pixels ? pixels->h : 0;
}

void Sprite::draw(int x, int y, bool includeOffsets) {
	if (!pixels || !canvas) return;
	SDL_Rect dst;
	dst.x = includeOffsets ? x + xOffset : x;
	dst.y = includeOffsets ? y + yOffset : y;
	SDL_BlitSurface(pixels, NULL, canvas, &dst);
}

void Sprite::drawScaled(int x, int y, fixed scale) {
	if (!pixels || !canvas || scale <= 0) return;

	int w = pixels->w;
	int h = pixels->h;
	int fullWidth = (w * scale) >> 10;
	int halfWidth = (w * scale) >> 11;
	int fullHeight = (h * scale) >> 10;
	int halfHeight = (h * scale) >> 11;

	// The image lies wholly left of or above the canvas. One past the right or bottom edge gets an
	// end no greater than its start, so the loops do not run.
	if (x < -halfWidth || y < -halfHeight) return;

	// The canvas may be configured larger than its surface: clip to both.
	int clipW = canvasW < canvas->w ? canvasW : canvas->w;
	int clipH = canvasH < canvas->h ? canvasH : canvas->h;

	// Ends are counted in scaled image pixels: with x 310, halfWidth 16 and clipW 320, 26 of the
	// 32 columns are drawn.
	int endX = (x + halfWidth > clipW) ? clipW - x + halfWidth : fullWidth;
	int endY = (y + halfHeight > clipH) ? clipH - y + halfHeight : fullHeight;

	int startX, dstStartX, startY, dstY;
	if (x < halfWidth) {
		// Skips the columns left of the canvas: x 5 with halfWidth 16 starts at column 11.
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

	bool keyed = (pixels->flags & SDL_SRCCOLORKEY) != 0;
	unsigned char key = pixels->format->colorkey;

	if (SDL_MUSTLOCK(canvas)) SDL_LockSurface(canvas);
	if (SDL_MUSTLOCK(pixels)) SDL_LockSurface(pixels);

	// The source pixel of screen pixel i is i * 1024 / scale: stepped as a
	// quotient and remainder instead of divided out for every pixel.
	int rowFrom = startY * 1024 / scale, rowRest = startY * 1024 % scale;
	int columnFrom = startX * 1024 / scale, columnRest = startX * 1024 % scale;
	for (int srcY = startY; srcY < endY; srcY++, dstY++) {
		const unsigned char* srcRow = (const unsigned char*)pixels->pixels + rowFrom * pixels->pitch;
		unsigned char* dstRow = (unsigned char*)canvas->pixels + dstY * canvas->pitch;
		int dstX = dstStartX;
		int column = columnFrom, rest = columnRest;
		for (int srcX = startX; srcX < endX; srcX++, dstX++) {
			unsigned char pixel = srcRow[column];
			if (!keyed || pixel != key) dstRow[dstX] = pixel;
			// Below 1024 the scale can skip source columns: 256 advances 4 per screen pixel. At
			// 1536 the columns run 0, 0, 1, 2, 2, 3.
			for (rest += 1024; rest >= scale; rest -= scale) column++;
		}
		for (rowRest += 1024; rowRest >= scale; rowRest -= scale) rowFrom++;
	}

	if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
	if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
}

void Sprite::setPalette(SDL_Color* palette, int start, int amount) {
	if (!pixels || start < 0 || amount <= 0 || start >= 256) return;
	// Cuts the range at entry 255: start 200 with amount 100 sets 56 entries.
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
		// The canvas's logical palette is a grey ramp with entry i at grey i, so grey index makes
		// the blit write that index for every opaque pixel.
		flash[i].r = flash[i].g = flash[i].b = index;
		flash[i].unused = 0;
	}
	SDL_SetPalette(pixels, SDL_LOGPAL, flash, 0, 256);
}

void Sprite::restorePalette() {
	// Puts the grey ramp back, so that blits copy indices unchanged again.
	if (pixels) video.restoreSurfacePalette(pixels);
}
