#ifndef QUILLBOX_LEVEL_PANELFILE_H
#define QUILLBOX_LEVEL_PANELFILE_H

// The in-level panel file PANEL.000 as plain data: one run-length block of
// 46272 bytes holding the 320 x 32 panel image, the two panel fonts and the
// five ammunition icons. One reader and one writer.

#include <memory>
#include <string>

class ByteWriter;
class ByteReader;

#define PANEL_BYTES 46272
#define PANEL_W 320
#define PANEL_H 32
#define PANEL_ICONS 5
#define PANEL_ICON_W 64
#define PANEL_ICON_H 27
// Where the two panel fonts start (rows of 320 bytes).
#define PANEL_BIG_FONT_AT 12800
#define PANEL_SMALL_FONT_AT 15360

struct PanelFile {
		unsigned char data[PANEL_BYTES];

		PanelFile();
		// The panel image, rows of 320 bytes.
		const unsigned char* image() const { return data; }
		// Icon n (0 the basic gun, 1-4 the ammunition types) as 64 x 27 linear
		// pixels, and back. Within a stored row the icon is kept in four planes.
		void getIcon(int n, unsigned char* pixels) const;
		void setIcon(int n, const unsigned char* pixels);
};

extern const int panelIconOffsets[PANEL_ICONS];

// Nothing when the file is short or damaged (on the heap: 46 KB).
std::unique_ptr<PanelFile> readPanel(ByteReader& file);
void writePanel(const PanelFile& panel, ByteWriter& out);

#endif
