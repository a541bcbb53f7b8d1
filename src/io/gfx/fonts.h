#ifndef QUILLBOX_IO_GFX_FONTS_H
#define QUILLBOX_IO_GFX_FONTS_H

class Font;

// The program's seven fonts: the five font files and the two the panel file
// carries. Owned: release deletes them (NULL while not loaded).
struct Fonts {
		Font* font2 = nullptr;
		Font* fontbig = nullptr;
		Font* fontiny = nullptr;
		Font* fontmn1 = nullptr;
		Font* fontmn2 = nullptr;
		Font* panelBigFont = nullptr;
		Font* panelSmallFont = nullptr;

		Fonts() = default;
		Fonts(const Fonts&) = delete;
		Fonts& operator=(const Fonts&) = delete;

		void release();
};

#endif
