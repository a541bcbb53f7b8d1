// PANEL.000: the in-level panel (image, panel fonts, ammunition icons), read
// and written with the engine's readPanel/writePanel.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "level/panelfile.h"
#include "level/tilesetfile.h"

#include <string.h>

#include <memory>

namespace {

// The whole decoded block as a picture 320 wide (the last row padded).
#define BLOCK_ROWS ((PANEL_BYTES + PANEL_W - 1) / PANEL_W)

// The panel is drawn in the level palette; the file has none. BLOCKS.000
// beside it gives one, else grey.
void panelPalette(const SearchPath& searchPath, SDL_Color* palette) {
	// The grey ramp is filled in first, so the palette is complete even if BLOCKS.000 is absent or
	// cannot be parsed.
	for (int i = 0; i < 256; i++) palette[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
	std::optional<ByteReader> file = openFile(searchPath, "BLOCKS.000");
	std::optional<TileSetFile> tiles = file ? readTileSet(*file) : std::nullopt;
	if (tiles) memcpy(palette, tiles->palette, sizeof(tiles->palette));
}

// A null result from readPanel means the block was too short. Callers can use the returned pointer
// without a test, as long as fail does not return.
std::unique_ptr<PanelFile> readPanelFile(const Input& input) {
	ByteReader file = input.open();
	std::unique_ptr<PanelFile> panel = readPanel(file);
	if (!panel) fail("%s: damaged panel file (its block ends early)", input.path.c_str());
	return panel;
}

// Wraps raw 8-bit pixels in a picture. The source must hold at least width x height bytes; they
// are copied, so its buffer may be reused afterwards.
Image picture(const unsigned char* pixels, int width, int height, const SDL_Color* palette) {
	Image image(width, height);
	memcpy(image.pixels.data(), pixels, (size_t)width * height);
	image.setPalette(palette);
	return image;
}

// Exports the panel block twice over: whole, as block.png, and as separate pictures of the panel
// and icons that can be edited in comfort. Building lays these over the whole block again, so the
// parts without a picture of their own, such as the fonts, come from block.png.
class PanelHandler : public FormatHandler {
	public:
		const char* name() const override { return "panel"; }
		const char* title() const override { return "in-level panel"; }
		const char* fileNames() const override { return "PANEL.000"; }
		bool matches(const std::string& lowerName) const override { return lowerName == "panel.000"; }

		void info(const Input& input, std::ostream& out) const override {
			// Called for its check alone: a damaged file ends the command here. What follows is
			// printed from the constants of the format, not from the file.
			readPanelFile(input);
			out << "In-level panel: one block of " << PANEL_BYTES << " bytes\n";
			out << "Panel image 320 x 32 at 0, big font at " << PANEL_BIG_FONT_AT << ", small font at "
				<< PANEL_SMALL_FONT_AT << " (rows of 320)\n";
			out << "Ammunition icons 64 x 27 at";
			for (int i = 0; i < PANEL_ICONS; i++) out << " " << panelIconOffsets[i];
			out << "\n";
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<PanelFile> panel = readPanelFile(input);
			SDL_Color palette[256];
			// The palette is just for viewing. Building copies pixel indices and ignores the
			// colours in the pictures.
			panelPalette(input.searchPath, palette);
			json::Value manifest = newManifest();

			// The picture needs full rows, and BLOCK_ROWS rounds up: 641 bytes at a width of 320
			// would give (641 + 319) / 320 = 3 rows. The surplus pixels stay zero, because the
			// copy stops at PANEL_BYTES.
			std::vector<unsigned char> block(BLOCK_ROWS * PANEL_W, 0);
			memcpy(block.data(), panel->data, PANEL_BYTES);
			writePng(joinPath(outDir, "block.png"), picture(block.data(), PANEL_W, BLOCK_ROWS, palette));
			writePng(joinPath(outDir, "panel.png"), picture(panel->image(), PANEL_W, PANEL_H, palette));
			json::Value icons = json::Value::array();
			unsigned char icon[PANEL_ICON_W * PANEL_ICON_H];
			for (int i = 0; i < PANEL_ICONS; i++) {
				// Icons are stored in four planes, so they look scrambled in block.png; getIcon
				// puts them into plain row order. The one buffer serves all icons, since picture
				// copies it before the next pass.
				panel->getIcon(i, icon);
				std::string fileName = "icon-" + std::to_string(i) + ".png";
				writePng(joinPath(outDir, fileName), picture(icon, PANEL_ICON_W, PANEL_ICON_H, palette));
				icons.push(fileName);
			}
			manifest.set("block", "block.png");
			manifest.set("panel", "panel.png");
			manifest.set("icons", icons);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			std::unique_ptr<PanelFile> panel(new PanelFile);
			// The block has to go in first. The panel image and the icons are written over it
			// afterwards, so edits made to those areas in block.png are lost, while edits to the
			// fonts remain.
			if (fields.has("block")) {
				Image block = fields.image("block");
				requireSize(block, PANEL_W, BLOCK_ROWS, fields.where() + ".block");
				// Copies PANEL_BYTES and not the whole picture, which drops the padding at the end
				// of the last row.
				memcpy(panel->data, block.pixels.data(), PANEL_BYTES);
			}
			Image image = fields.image("panel");
			requireSize(image, PANEL_W, PANEL_H, fields.where() + ".panel");
			memcpy(panel->data, image.pixels.data(), PANEL_W * PANEL_H);
			const json::Value& icons = fields.value("icons");
			// The exact count is tested before the loop, so that icons[i] exists for each index up
			// to PANEL_ICONS.
			if (!icons.isArray() || icons.size() != PANEL_ICONS) fields.error("icons", "5 pictures expected");
			for (int i = 0; i < PANEL_ICONS; i++) {
				if (!icons[i].isString()) fields.error("icons", "file names expected");
				// The names sit in an array, not under keys of their own, so the picture is loaded
				// by path, relative to the manifest's directory, and not through fields.image.
				Image icon = readPng(joinPath(manifest.directory(), icons[i].asString()));
				// setIcon gets a bare pointer without a size, so the picture must be known to be
				// 64 x 27 before the call.
				requireSize(icon, PANEL_ICON_W, PANEL_ICON_H, fields.where() + ".icons[" + std::to_string(i) + "]");
				panel->setIcon(i, icon.pixels.data());
			}
			ByteWriter writer(reused);
			writePanel(*panel, writer);
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "block.png: the whole decoded block, 320 wide, 145 rows (the last row\n"
				   "  padded): the panel fonts at rows 40..47 and 48..54, the icons as\n"
				   "  stored (four planes of 16 bytes per row)\n"
				   "panel.png: the panel image, 320 x 32 (rows 0..31 of the block)\n"
				   "icon-0.png .. icon-4.png: the ammunition icons, 64 x 27 (0 the basic gun,\n"
				   "  1..4 the ammunition types)\n"
				   "Pictures use the palette of BLOCKS.000 beside the file (grey without it).\n"
				   "build starts from block.png (zeros without it), then puts the panel and\n"
				   "the icons in.\n";
		}
};

// Lives as long as the program and holds no data of its own; its methods are const and keep their
// working data local.
PanelHandler handler;

}
