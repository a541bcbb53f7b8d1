#ifndef QUILLBOX_IO_GFX_FONT_H
#define QUILLBOX_IO_GFX_FONT_H

// Bitmap fonts. (Placeholder until the font system lands: constructing a
// font fails with ERR_FILE.)
class Font {
	public:
		explicit Font(const char* fileName);
		Font(unsigned char* pixels, bool big);
		explicit Font(bool bonus);
		~Font();
};

#endif
