/*
 * Turns decoded font images into SDL surfaces and draws text and numbers with them. The loaders
 * and constructors all end in build, which fills the surface table and the map from character code
 * to image index. Strings and numbers go through that map, while scene strings hold image indices
 * directly. Palette and colour key changes are made on the font's own surfaces, so they last for
 * later drawing until restorePalette undoes them.
 */
#include "io/gfx/font.h"

#include "io/file.h"
#include "io/gfx/fontfile.h"
#include "io/gfx/video.h"
#include "types.h"

#include <string.h>

std::unique_ptr<Font> Font::load(Video& video, const SearchPath& searchPath, const char* fileName) {
	FontFileData data;
	{
		std::optional<ByteReader> file = openFile(searchPath, fileName);
		if (!file) return NULL;
		std::optional<FontFileData> read = readFontFile(*file);
		if (!read) {
			// The file opened but could not be decoded; this is reported through the reader, while
			// a file that did not open returned above.
			file->damaged();
			return NULL;
		}
		data = std::move(*read);
	}
	return std::unique_ptr<Font>(new Font(video, fontFileImages(data)));
}

Font::Font(Video& video, unsigned char* pixels, bool big) {
	build(video, panelFontImages(pixels, big));
}

std::unique_ptr<Font> Font::loadSprites(Video& video, const SearchPath& searchPath, bool bonus) {
	SpriteFontData data;
	{
		std::optional<ByteReader> file = openFile(searchPath, bonus ? "BONUS.000" : "FONTS.000");
		if (!file) return NULL;
		std::optional<SpriteFontData> read = readSpriteFont(*file, bonus);
		if (!read) {
			file->damaged();
			return NULL;
		}
		data = std::move(*read);
	}
	return std::unique_ptr<Font>(new Font(video, spriteFontImages(data)));
}

Font::Font(Video& video, const FontImages& images) {
	build(video, images);
}

Font::~Font() {
	for (int i = 0; i < nCharacters; i++) {
		// A slot is NULL where makeImage refused the image or the surface could not be made.
		if (characters[i]) SDL_FreeSurface(characters[i]);
	}
}

static SDL_Surface* makeImage(Video& video, const FontImage& image, int key) {
	// An image with fewer pixels than its dimensions claim is refused, since the surface is made
	// from width * height bytes. A negative key leaves the surface without a transparent colour.
	if (image.width <= 0 || image.height <= 0 || (long)image.pixels.size() < (long)image.width * image.height) return NULL;
	SDL_Surface* surface = createSurface(video, image.pixels.data(), image.width, image.height);
	if (surface && key >= 0) SDL_SetColorKey(surface, SDL_SRCCOLORKEY, key);
	return surface;
}

// Sets codes first..last to consecutive images from image.
void Font::build(Video& video, const FontImages& images) {
	bool sprite = images.kind == FONT_SPRITE || images.kind == FONT_BONUS;
	// Sprite kinds give up one slot so that the blank added below still fits in the table.
	int limit = sprite ? FONT_MAX_CHARACTERS - 1 : FONT_MAX_CHARACTERS;
	nCharacters = (int)images.images.size() < limit ? (int)images.images.size() : limit;
	lineHeight = images.lineHeight;
	key = images.key;
	for (int i = 0; i < nCharacters; i++) characters[i] = makeImage(video, images.images[i], images.key);

	// Codes that the kind does not map show image 0, or for the sprite kinds
	// the invisible blank added after the images read.
	unmapped = 0;
	if (sprite) {
		FontImage blank;
		blank.width = 3;
		blank.height = 1;
		blank.pixels.assign(3, images.key);
		unmapped = nCharacters;
		characters[nCharacters++] = makeImage(video, blank, images.key);
	}
	for (int i = nCharacters; i < FONT_MAX_CHARACTERS; i++) characters[i] = NULL;
	// Start with every code unmapped; fillCharacterMap then overwrites the codes that this kind
	// has.
	memset(map, unmapped, sizeof(map));

	fillCharacterMap(images.kind, map);

	// Every mapped index must name an image that exists.
	for (int c = 0; c < FONT_MAX_CHARACTERS; c++) {
		if (map[c] >= nCharacters) map[c] = 0;
	}
	if (unmapped >= nCharacters) unmapped = 0;
}

int Font::getImageIndex(unsigned char code) const {
	return code < FONT_MAX_CHARACTERS ? map[code] : unmapped;
}

// Width of an image; a font without any image has nothing to draw.
static int widthOf(SDL_Surface* image) {
	return image ? image->w : 0;
}

static void blit(const Canvas& canvas, SDL_Surface* image, int x, int y) {
	if (!image || !canvas.surface) return;
	SDL_Rect dst;
	dst.x = x;
	dst.y = y;
	SDL_BlitSurface(image, NULL, canvas.surface, &dst);
}

SDL_Surface* Font::imageOf(unsigned char code) {
	// With no images the map still holds 0, so the count is checked before the table is used.
	return nCharacters ? characters[getImageIndex(code)] : NULL;
}

int Font::showString(const Canvas& canvas, const char* string, int x, int y) {
	int penX = x;
	int penY = y;
	for (const char* c = string; *c; c++) {
		if (*c == '\n') {
			penX = x;
			penY += lineHeight;
			continue;
		}
		SDL_Surface* image = imageOf((unsigned char)*c);
		blit(canvas, image, penX, penY);
		// Two pixels separate characters, and the gap after the last one is included in the
		// result: widths 8 and 6 from x 10 return 28. getStringWidth adds up the same way but
		// stops at the first line break.
		penX += widthOf(image) + 2;
	}
	return penX;
}

int Font::showSceneString(const Canvas& canvas, const unsigned char* string, int x, int y) {
	// Without this check each byte would still move x by the one-pixel gap.
	if (!nCharacters) return x;
	for (const unsigned char* b = string; *b; b++) {
		// The byte is an image index, not a character code, and one past the last image shows
		// image 0. Zero ends the string, so it cannot ask for image 0 itself.
		SDL_Surface* image = characters[*b < nCharacters ? *b : 0];
		blit(canvas, image, x, y);
		x += widthOf(image) + 1;
	}
	return x;
}

void Font::showNumber(const Canvas& canvas, int n, int x, int y) {
	// Widened so that the most negative int has a magnitude too.
	long long magnitude = n < 0 ? -(long long)n : n;
	// x is the right edge: digits are taken from the last one and placed leftwards, so -47 draws
	// 7, 4 and then the sign. The loop body runs once before the test so that 0 still shows a
	// digit.
	do {
		SDL_Surface* image = imageOf('0' + magnitude % 10);
		x -= widthOf(image);
		blit(canvas, image, x, y);
		magnitude /= 10;
	} while (magnitude);
	if (n < 0) {
		SDL_Surface* image = imageOf('-');
		x -= widthOf(image);
		blit(canvas, image, x, y);
	}
}

int Font::getStringWidth(const char* string) {
	int width = 0;
	for (const char* c = string; *c && *c != '\n'; c++) width += widthOf(imageOf((unsigned char)*c)) + 2;
	return width;
}

int Font::getSceneStringWidth(const unsigned char* string) {
	if (!nCharacters) return 0;
	int width = 0;
	for (const unsigned char* b = string; *b; b++) width += widthOf(characters[*b < nCharacters ? *b : 0]) + 1;
	return width;
}

int Font::getHeight() {
	return lineHeight;
}

void Font::mapPalette(int start, int length, int newStart, int newLength) {
	if (length <= 0 || start < 0 || start >= 256) return;
	// Clipped to the end of the 256-entry palette, which also keeps the writes inside colours. The
	// ramp below is then spread over the clipped length.
	if (length > 256 - start) length = 256 - start;
	SDL_Color colours[256];
	for (int k = 0; k < length; k++) {
		// Spreads newLength grey levels over length entries: newStart 16, newLength 32 and length
		// 8 give 16, 20, 24 up to 44. Results wrap at 256, and negative ones are brought back into
		// 0..255.
		int v = (newStart + k * newLength / length) % 256;
		if (v < 0) v += 256;
		colours[k].r = colours[k].g = colours[k].b = v;
		colours[k].unused = 0;
	}
	for (int i = 0; i < nCharacters; i++) {
		if (characters[i]) SDL_SetPalette(characters[i], SDL_LOGPAL, colours, start, length);
	}
}

void Font::setSeeThrough(int index) {
	for (int i = 0; i < nCharacters; i++) {
		if (!characters[i]) continue;
		// A negative index turns transparency off, matching the meaning of a negative key in
		// makeImage.
		if (index >= 0) SDL_SetColorKey(characters[i], SDL_SRCCOLORKEY, (Uint32)index);
		else SDL_SetColorKey(characters[i], 0, 0);
	}
}

void Font::restorePalette(Video& video) {
	for (int i = 0; i < nCharacters; i++) {
		if (characters[i]) video.restoreSurfacePalette(characters[i]);
	}
	// The colour key is separate from the palette, so the one stored by build is put back as well.
	setSeeThrough(key);
}
