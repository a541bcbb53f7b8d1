#include "io/gfx/font.h"

#include "io/file.h"
#include "types.h"

Font::Font(const char* fileName) {
	File file(fileName, false);
	throw (int)ERR_FILE;
}

Font::Font(unsigned char*, bool) {}

Font::Font(bool) {
	throw (int)ERR_FILE;
}

Font::~Font() {}
