/*
 * Turns palette pictures into PNG bytes and back through libpng, and checks or rearranges their
 * palette indices. Writing runs from writePng through encodePng into a byte vector that is saved
 * at the end; reading runs from readPng through decodePng and readPngData into an Image. The two
 * functions that drive libpng return false after an error, and their callers, which own the
 * buffers and the message text, then throw. The size, index and palette functions work on a
 * finished Image and need no libpng.
 */
#include "png.h"

#include "error.h"
#include "output.h"

#include <png.h>
#include <stdio.h>
#include <string.h>

// Pictures larger than this are not anything a data file can hold (the
// largest is a level's tile layer, 8192 x 2048); refusing them bounds memory.
static const long MAX_PIXELS = 8192L * 8192L;

Image::Image() : width(0), height(0), transparent(-1) {
	memset(palette, 0, sizeof(palette));
}

Image::Image(int newWidth, int newHeight, unsigned char fill)
	: width(newWidth), height(newHeight), pixels((size_t)newWidth * newHeight, fill), transparent(-1) {
	memset(palette, 0, sizeof(palette));
}

void Image::setPalette(const SDL_Color* colours, int count) {
	// Clearing first makes the entries from count up black, so nothing of an earlier palette
	// stays. `colours` must not point at this picture's own palette, which is already zero when
	// the copying starts.
	memset(palette, 0, sizeof(palette));
	for (int i = 0; i < count && i < 256; i++) palette[i] = colours[i];
}


// Copies indices alone, so a pasted pixel takes the colour its index has in this picture's
// palette. With x = -4, source columns 0 to 3 are skipped and column 4 lands in column 0.
void Image::paste(const Image& source, int x, int y) {
	for (int row = 0; row < source.height; row++) {
		if (y + row < 0 || y + row >= height) continue;
		for (int col = 0; col < source.width; col++) {
			if (x + col < 0 || x + col >= width) continue;
			at(x + col, y + row) = source.at(col, row);
		}
	}
}

int Image::maxIndex() const {
	int highest = -1;
	for (unsigned char p : pixels)
		if (p > highest) highest = p;
	return highest;
}


// libpng reports errors through longjmp; these keep the message for the
// ToolError thrown once the C code has unwound.
struct PngErrorState {
		char message[200];
};

// libpng requires that an error handler does not return, so this jumps back to the setjmp of the
// function at work. The message, cut to 199 characters, goes into the caller's state, which
// outlives the jump.
static void pngError(png_structp png, png_const_charp message) {
	PngErrorState* state = (PngErrorState*)png_get_error_ptr(png);
	snprintf(state->message, sizeof(state->message), "%s", message);
	png_longjmp(png, 1);
}

static void pngWarning(png_structp, png_const_charp) {}

static void appendBytes(png_structp png, png_bytep data, png_size_t length) {
	std::vector<unsigned char>* out = (std::vector<unsigned char>*)png_get_io_ptr(png);
	out->insert(out->end(), data, data + length);
}

static void flushNothing(png_structp) {}

// The picture as PNG bytes into `out` (owned by the caller, as libpng leaves
// this function by longjmp); false with the message in `state`.
static bool encodePng(const Image& image, std::vector<unsigned char>* out, PngErrorState* state) {
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, pngError, pngWarning);
	png_infop info = png ? png_create_info_struct(png) : NULL;
	// Errors in the libpng calls below come back here as a nonzero setjmp. png and info do not
	// change after it, so both can still be released. png_destroy_write_struct accepts null
	// pointers, so a failed creation takes the same way out.
	if (!png || !info || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return false;
	}
	png_set_write_fn(png, out, appendBytes, flushNothing);
	// Level layers are large and mostly flat; the fastest level still packs
	// them well and keeps export quick.
	png_set_compression_level(png, 3);
	png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_color colours[256];
	for (int i = 0; i < 256; i++) {
		colours[i].red = image.palette[i].r;
		colours[i].green = image.palette[i].g;
		colours[i].blue = image.palette[i].b;
	}
	png_set_PLTE(png, info, colours, 256);
	png_byte alpha[256];
	// The table need reach no further than the key, as PNG takes missing entries as opaque. Key 3
	// gives four bytes: 255, 255, 255, 0.
	if (image.transparent >= 0 && image.transparent < 256) {
		memset(alpha, 255, sizeof(alpha));
		alpha[image.transparent] = 0;
		png_set_tRNS(png, info, alpha, image.transparent + 1, NULL);
	}
	png_write_info(png, info);
	for (int y = 0; y < image.height; y++) {
		png_write_row(png, (png_const_bytep)&image.pixels[(size_t)y * image.width]);
	}
	png_write_end(png, NULL);
	png_destroy_write_struct(&png, &info);
	return true;
}

void writePng(const std::string& path, const Image& image) {
	// encodePng computes row addresses from width and height, so pixels must hold exactly that
	// many bytes.
	if (image.width <= 0 || image.height <= 0 || image.pixels.size() != (size_t)image.width * image.height) {
		fail("%s: picture has no pixels", path.c_str());
	}
	PngErrorState state;
	state.message[0] = 0;
	std::vector<unsigned char> bytes;
	// The whole PNG is built in memory first, so a libpng error leaves no half-written file.
	if (!encodePng(image, &bytes, &state)) fail("%s: cannot be written (%s)", path.c_str(), state.message);
	writeFileBytes(path, bytes);
}

// The libpng part of reading, with every resource in the struct so that the
// caller can release it whatever point a longjmp left from.
struct PngReader {
		const unsigned char* bytes;
		size_t size;
		size_t position;
		png_structp png;
		png_infop info;
		png_bytep* rows;
		Image* image;
		int colourCount;
		// Tells two failures apart: false means a sound header of the wrong colour type or without
		// a palette, true with a failed read means damage.
		bool indexed;
		PngErrorState state;
};

static void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
	PngReader* reader = (PngReader*)png_get_io_ptr(png);
	// The subtraction cannot wrap: position starts at 8 in at least 8 bytes and moves only after
	// this test. png_error does not return, so the copy never runs past the end.
	if (length > reader->size - reader->position) png_error(png, "file ends early");
	memcpy(out, reader->bytes + reader->position, length);
	reader->position += length;
}

static bool readPngData(PngReader* reader) {
	reader->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader->state, pngError, pngWarning);
	if (!reader->png) return false;
	reader->info = png_create_info_struct(reader->png);
	if (!reader->info) return false;
	// A longjmp skips the rest of this function, so nothing is released here. Whatever exists by
	// then hangs on reader, which lives in decodePng and is cleaned up there.
	if (setjmp(png_jmpbuf(reader->png))) return false;
	png_set_read_fn(reader->png, reader, readFromMemory);
	// decodePng has already checked the 8 signature bytes and set position past them, so libpng
	// must not expect them again.
	png_set_sig_bytes(reader->png, 8);
	png_set_user_limits(reader->png, 16384, 16384);
	png_read_info(reader->png, reader->info);

	png_uint_32 width, height;
	int depth, colourType, interlace;
	png_get_IHDR(reader->png, reader->info, &width, &height, &depth, &colourType, &interlace, NULL, NULL);
	png_colorp colours = NULL;
	if (colourType != PNG_COLOR_TYPE_PALETTE ||
		!png_get_PLTE(reader->png, reader->info, &colours, &reader->colourCount) || !colours) {
		reader->indexed = false;
		return false;
	}
	// The side limits alone would let 16384 x 16384 through, four times MAX_PIXELS. This has to
	// come before the pixels are allocated.
	if ((long)width * height > MAX_PIXELS) {
		snprintf(reader->state.message, sizeof(reader->state.message), "picture too large (%ux%u)",
			(unsigned)width, (unsigned)height);
		return false;
	}
	// Gives one index per byte at depths 1, 2 and 4, which the row pointers below rely on.
	// Transformations must be set before png_read_update_info.
	if (depth < 8) png_set_packing(reader->png);
	if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(reader->png);
	png_read_update_info(reader->png, reader->info);

	Image* image = reader->image;
	image->width = (int)width;
	image->height = (int)height;
	image->pixels.assign((size_t)width * height, 0);
	for (int i = 0; i < reader->colourCount && i < 256; i++) {
		image->palette[i].r = colours[i].red;
		image->palette[i].g = colours[i].green;
		image->palette[i].b = colours[i].blue;
	}
	png_bytep trans = NULL;
	int transCount = 0;
	if (png_get_valid(reader->png, reader->info, PNG_INFO_tRNS)) {
		png_get_tRNS(reader->png, reader->info, &trans, &transCount, NULL);
	}
	// The first fully transparent entry becomes the key; partly transparent ones are passed over.
	// Alphas 255, 128, 0, 0 give index 2.
	for (int i = 0; i < transCount; i++) {
		if (trans[i] == 0) {
			image->transparent = i;
			break;
		}
	}
	// Kept in reader so that decodePng can free it after a longjmp too. The rows point straight
	// into pixels, which must not be resized until reading is done.
	reader->rows = new png_bytep[height];
	for (png_uint_32 y = 0; y < height; y++) reader->rows[y] = &image->pixels[(size_t)y * width];
	png_read_image(reader->png, reader->rows);
	png_read_end(reader->png, NULL);
	return true;
}

Image readPng(const std::string& path) {
	return decodePng(readFileBytes(path), path);
}

Image decodePng(const std::vector<unsigned char>& bytes, const std::string& name) {
	const char* path = name.c_str();
	if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) fail("%s: not a PNG file", path);

	Image image;
	PngReader reader;
	reader.bytes = bytes.data();
	reader.size = bytes.size();
	reader.position = 8;
	reader.png = NULL;
	reader.info = NULL;
	reader.rows = NULL;
	reader.image = &image;
	reader.colourCount = 0;
	reader.indexed = true;
	reader.state.message[0] = 0;
	bool read = readPngData(&reader);
	png_destroy_read_struct(&reader.png, &reader.info, NULL);
	delete[] reader.rows;
	// Tested before the general failure, because readPngData returns false here as well but leaves
	// no message.
	if (!reader.indexed) {
		fail("%s: not an indexed (palette) picture; the data files keep palette indices", path);
	}
	if (!read) fail("%s: damaged PNG file (%s)", path, reader.state.message);

	int highest = image.maxIndex();
	// With 4 colours, indices 0 to 3 pass and 4 is refused.
	if (highest >= reader.colourCount) {
		fail("%s: uses colour %d but its palette has only %d colours", path, highest, reader.colourCount);
	}
	return image;
}

void requireSize(const Image& image, int width, int height, const std::string& item) {
	if (image.width != width || image.height != height) {
		fail("%s: picture is %dx%d, must be %dx%d", item.c_str(), image.width, image.height, width, height);
	}
}

void requireMaxIndex(const Image& image, int maxIndex, const std::string& item) {
	int highest = image.maxIndex();
	if (highest > maxIndex) {
		fail("%s: uses colour %d, the format holds only colours 0..%d", item.c_str(), highest, maxIndex);
	}
}

bool samePalette(const SDL_Color* a, const SDL_Color* b) {
	for (int i = 0; i < 256; i++) {
		// Dropping the low two bits makes 252 and 255 equal (both 63), while 251 differs (62).
		if ((a[i].r >> 2) != (b[i].r >> 2) || (a[i].g >> 2) != (b[i].g >> 2) || (a[i].b >> 2) != (b[i].b >> 2)) {
			return false;
		}
	}
	return true;
}

static bool sameColour(const SDL_Color& a, const SDL_Color& b) {
	return (a.r >> 2) == (b.r >> 2) && (a.g >> 2) == (b.g >> 2) && (a.b >> 2) == (b.b >> 2);
}

void mapToPalette(Image& image, const SDL_Color* palette, int transparent, const std::string& item) {
	bool keyed = image.transparent >= 0 && transparent >= 0;
	// With equal palettes and no two differing keys, the indices already fit, so the pixels stay
	// untouched.
	if (samePalette(image.palette, palette) && (!keyed || image.transparent == transparent)) {
		image.transparent = transparent;
		return;
	}
	// Colours that no pixel uses need no match, so leftover palette entries cannot cause a
	// refusal.
	bool used[256] = {false};
	for (unsigned char index : image.pixels) used[index] = true;
	unsigned char map[256];
	for (int i = 0; i < 256; i++) {
		map[i] = (unsigned char)i;
		if (!used[i]) continue;
		// Key pixels move by index, whatever colour the editor gave the key.
		if (keyed && i == image.transparent) {
			map[i] = (unsigned char)transparent;
			continue;
		}
		const SDL_Color& colour = image.palette[i];
		// An opaque pixel never becomes the see-through index by chance.
		if (sameColour(colour, palette[i]) && i != transparent) continue;
		// The lowest matching index wins when the palette holds a colour twice. A refusal is
		// thrown before any pixel has changed.
		int found = -1;
		for (int j = 0; j < 256 && found < 0; j++) {
			if (j != transparent && sameColour(colour, palette[j])) found = j;
		}
		if (found < 0) {
			fail("%s: colour %d (#%02x%02x%02x) is not in the file's palette, so the picture cannot be mapped back "
				 "to it",
				item.c_str(), i, colour.r, colour.g, colour.b);
		}
		map[i] = (unsigned char)found;
	}
	// Mapping through a finished table keeps swaps apart: with 3 to 5 and 5 to 3, no pixel is
	// moved twice.
	for (unsigned char& index : image.pixels) index = map[index];
	image.setPalette(palette);
	image.transparent = transparent;
}

void keepTransparentIndex(Image& image, int transparent) {
	int moved = image.transparent;
	if (moved < 0 || transparent < 0 || moved == transparent) return;
	SDL_Color entry = image.palette[moved];
	image.palette[moved] = image.palette[transparent];
	image.palette[transparent] = entry;
	// The colours have swapped places, so the indices must swap too for the picture to look the
	// same. One pass with else keeps a moved pixel from being moved back.
	for (unsigned char& index : image.pixels) {
		if (index == moved) index = (unsigned char)transparent;
		else if (index == transparent) index = (unsigned char)moved;
	}
	image.transparent = transparent;
}

Image paletteSwatch(const SDL_Color* palette) {
	// 16 x 16 gives exactly the 256 pixels that the loop fills; index 42 lands in row 2, column
	// 10.
	Image image(16, 16);
	for (int i = 0; i < 256; i++) image.pixels[i] = (unsigned char)i;
	image.setPalette(palette);
	return image;
}
