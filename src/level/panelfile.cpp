/*
 * Loads and saves the panel block whole, and converts its icons between stored four-plane rows and
 * linear pixels.
 */
#include "level/panelfile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <string.h>

const int panelIconOffsets[PANEL_ICONS] = {17600, 19520, 21760, 23680, 27520};

PanelFile::PanelFile() {
	memset(data, 0, sizeof(data));
}

static int iconByte(int n, int x, int y) {
	// Each plane holds every fourth pixel in 16 bytes of the 64-byte row: x = 5 gives 1 + 16 * 1 =
	// 17.
	return panelIconOffsets[n] + PANEL_ICON_W * y + x / 4 + 16 * (x % 4);
}

void PanelFile::getIcon(int n, unsigned char* pixels) const {
	for (int y = 0; y < PANEL_ICON_H; y++) deinterleave(data + iconByte(n, 0, y), pixels + y * PANEL_ICON_W, PANEL_ICON_W);
}

void PanelFile::setIcon(int n, const unsigned char* pixels) {
	for (int y = 0; y < PANEL_ICON_H; y++) {
		for (int x = 0; x < PANEL_ICON_W; x++) data[iconByte(n, x, y)] = pixels[y * PANEL_ICON_W + x];
	}
}

std::unique_ptr<PanelFile> readPanel(ByteReader& file) {
	std::unique_ptr<PanelFile> panel(new PanelFile);
	// On failure the partly filled panel is freed on return, so the caller gets a complete block
	// or nullptr.
	if (!file.loadRLE(panel->data, PANEL_BYTES) || file.isDamaged()) return nullptr;
	return panel;
}

void writePanel(const PanelFile& panel, ByteWriter& out) {
	// 46272 bytes never encode to more than the 16-bit size can hold.
	out.putRLE(panel.data, PANEL_BYTES);
}
