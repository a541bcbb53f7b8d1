// MENU.000 (title pictures, menu palette, difficulty and episode pictures) and
// quillbox.000 (the title logo), read and written with the engine's
// readMenuData/writeMenuData and readLogoData/writeLogoData.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "menu/menufile.h"

#include <string.h>

#include <memory>

namespace {

// Wraps raw pixels, one byte each and without padding between rows, as an image that owns a copy.
// The value of transparent is a colour number; -1 lies outside 0..255, so it matches no pixel.
Image picture(const unsigned char* pixels, int width, int height, const SDL_Color* palette, int transparent) {
	Image image(width, height);
	memcpy(image.pixels.data(), pixels, (size_t)width * height);
	image.setPalette(palette);
	image.transparent = transparent;
	return image;
}

// Takes the 256 colours from the palette of the swatch and not from its pixels, so a colour is
// changed by editing the palette entry. The 16 x 16 size check catches another picture named here
// by mistake.
void readPalette(const Fields& fields, const char* key, SDL_Color* palette) {
	Image image = fields.image(key);
	requireSize(image, 16, 16, fields.where() + "." + key);
	memcpy(palette, image.palette, sizeof(SDL_Color) * 256);
}

// A picture of the given size drawn with the given palette (mapped back to
// it by colour), into pixels.
void readPicture(const Fields& fields, const char* key, int width, int height, const SDL_Color* palette,
	int transparent, unsigned char* pixels) {
	// The palette has to be filled in before this call, because the colours of the picture are
	// looked up in it. Export and build must also agree on the transparent colour.
	Image image = fields.image(key, palette, transparent);
	std::string item = fields.where() + "." + key;
	requireSize(image, width, height, item);
	memcpy(pixels, image.pixels.data(), (size_t)width * height);
}

// Callers use the result without testing it for NULL, so fail must not come back here.
std::unique_ptr<MenuData> readMenu(const Input& input) {
	ByteReader file = input.open();
	std::unique_ptr<MenuData> data = readMenuData(file);
	if (!data) {
		fail("%s: damaged menu file (a block is cut short or its picture incomplete)", input.path.c_str());
	}
	return data;
}

// File name stems by position: the first title set is always "title", the second "december". The
// two entries match the limit of two sets in build.
const char* const SET_NAMES[2] = {"title", "december"};

// Exports each group of pictures together with a swatch of the palette it is drawn in, and builds
// by reading the swatch first and then mapping the pictures back to it. There are three kinds of
// group: the title sets, the difficulty picture with the menu palette, and the episodes, which
// share one palette.
class MenuHandler : public FormatHandler {
	public:
		const char* name() const override { return "menu"; }
		const char* title() const override { return "menu pictures"; }
		const char* fileNames() const override { return "MENU.000"; }
		bool matches(const std::string& lowerName) const override { return lowerName == "menu.000"; }

		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<MenuData> data = readMenu(input);
			out << "Menu pictures\n";
			out << "Title sets: " << data->nTitleSets
				<< (data->nTitleSets > 1 ? " (the second is shown in December)" : "") << ", 320 x 200 each\n";
			out << "Difficulty picture: 320 x 200 (four of 160 x 100)\n";
			out << "Episode pictures: " << data->nEpisodes << ", 134 x 110 each\n";
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<MenuData> data = readMenu(input);
			json::Value manifest = newManifest();

			json::Value sets = json::Value::array();
			for (int i = 0; i < data->nTitleSets; i++) {
				// Each title set has its own palette, and both of its pictures are drawn in it.
				const MenuTitleSet& set = data->titleSets[i];
				std::string stem = SET_NAMES[i];
				json::Value entry = json::Value::object();
				writePng(joinPath(outDir, stem + "-palette.png"), paletteSwatch(set.palette));
				writePng(joinPath(outDir, stem + "-background.png"),
					picture(set.background, MENU_PICTURE_W, MENU_PICTURE_H, set.palette, 0));
				writePng(joinPath(outDir, stem + "-highlight.png"),
					picture(set.highlight, MENU_PICTURE_W, MENU_PICTURE_H, set.palette, 0));
				entry.set("palette", stem + "-palette.png");
				entry.set("background", stem + "-background.png");
				entry.set("highlight", stem + "-highlight.png");
				sets.push(entry);
			}
			manifest.set("titleSets", sets);

			writePng(joinPath(outDir, "menu-palette.png"), paletteSwatch(data->menuPalette));
			writePng(joinPath(outDir, "difficulty.png"),
				picture(data->difficulty, MENU_PICTURE_W, MENU_PICTURE_H, data->menuPalette, 0));
			manifest.set("menuPalette", "menu-palette.png");
			manifest.set("difficulty", "difficulty.png");

			writePng(joinPath(outDir, "episode-palette.png"), paletteSwatch(data->episodePalette));
			manifest.set("episodePalette", "episode-palette.png");
			json::Value episodes = json::Value::array();
			for (int i = 0; i < data->nEpisodes; i++) {
				// Numbered from 0 with two digits, so that the names sort in order. build goes by
				// the order of the list in info.json and not by the numbers in the names.
				std::string fileName = numberedName("episode", i, 2, "png");
				writePng(joinPath(outDir, fileName),
					picture(data->episodes[i], EPISODE_PICTURE_W, EPISODE_PICTURE_H, data->episodePalette, -1));
				json::Value entry = json::Value::object();
				entry.set("picture", fileName);
				episodes.push(entry);
			}
			manifest.set("episodes", episodes);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			std::unique_ptr<MenuData> data(new MenuData());

			// At least one title set is required and two are the most; the count becomes
			// nTitleSets, so leaving out the second entry drops the December set.
			std::vector<Fields> sets = fields.objects("titleSets", 1, 2);
			data->nTitleSets = (int)sets.size();
			for (int i = 0; i < data->nTitleSets; i++) {
				MenuTitleSet& set = data->titleSets[i];
				// The palette comes first, since both pictures below are matched against it.
				readPalette(sets[i], "palette", set.palette);
				readPicture(sets[i], "background", MENU_PICTURE_W, MENU_PICTURE_H, set.palette, 0, set.background);
				readPicture(sets[i], "highlight", MENU_PICTURE_W, MENU_PICTURE_H, set.palette, 0, set.highlight);
			}

			readPalette(fields, "menuPalette", data->menuPalette);
			readPicture(fields, "difficulty", MENU_PICTURE_W, MENU_PICTURE_H, data->menuPalette, 0, data->difficulty);

			readPalette(fields, "episodePalette", data->episodePalette);
			// The upper limit keeps the loop inside the episode array; an empty list is accepted.
			std::vector<Fields> episodes = fields.objects("episodes", 0, MAX_EPISODES);
			data->nEpisodes = (int)episodes.size();
			for (int i = 0; i < data->nEpisodes; i++) {
				// Episode pictures have no transparent colour, so -1 is passed here as in the
				// export, where the other pictures use 0.
				readPicture(episodes[i], "picture", EPISODE_PICTURE_W, EPISODE_PICTURE_H, data->episodePalette,
					-1, data->episodes[i]);
			}

			ByteWriter writer(reused);
			std::string problem;
			// The data can still be refused while it is encoded, with the reason in problem.
			// Nothing has been written to outFile by then.
			if (!writeMenuData(*data, writer, problem)) fail("%s: %s", manifest.path().c_str(), problem.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "Palettes are 16 x 16 swatches (pixel i shows colour i); every picture\n"
				   "is drawn in the palette of its group (build maps a re-ordered palette\n"
				   "back by colour).\n"
				   "  title-palette.png, title-background.png, title-highlight.png: the title\n"
				   "    set (pictures 320 x 200; the highlight shows every entry lit)\n"
				   "  december-palette.png, december-background.png, december-highlight.png:\n"
				   "    the second title set, shown in December (only when the file has one;\n"
				   "    such a file is padded to more than 200000 bytes, and a file with one\n"
				   "    set must stay at or below that size)\n"
				   "  menu-palette.png, difficulty.png: the menus' palette and the difficulty\n"
				   "    picture (320 x 200: four of 160 x 100, easy, medium / hard, turbo)\n"
				   "  episode-palette.png, episode-NN.png: up to 11 episode pictures of\n"
				   "    134 x 110 (with more than six, the last one is the bonus stage's)\n"
				   "info.json: \"titleSets\" (1 or 2 objects with \"palette\", \"background\",\n"
				   "  \"highlight\"), \"menuPalette\", \"difficulty\", \"episodePalette\", and\n"
				   "  \"episodes\" (0..11 objects with \"picture\").\n";
		}
};

// The logo has no palette of its own: it is shown with the title palette of
// the MENU.000 beside it when there is one, else as greys.
void logoPalette(const SearchPath& searchPath, SDL_Color* palette) {
	// The greys are filled in first, so both an absent menu file and one that cannot be read leave
	// a usable palette.
	for (int i = 0; i < 256; i++) {
		palette[i].r = palette[i].g = palette[i].b = (Uint8)i;
		palette[i].unused = 0;
	}
	std::optional<ByteReader> file = openFile(searchPath, "MENU.000");
	if (!file) return;
	// Calls readMenuData directly and not readMenu, which would fail on a damaged file: the menu
	// only lends its colours, and the logo can be exported without them.
	std::unique_ptr<MenuData> data = readMenuData(*file);
	// The first title set is used even when the menu has a second one.
	if (data) memcpy(palette, data->titleSets[0].palette, sizeof(SDL_Color) * 256);
}

// Fills logo or ends in fail; the optional is dereferenced right after the test, so fail must not
// come back.
void readLogo(const Input& input, LogoData& logo) {
	ByteReader file = input.open();
	std::optional<LogoData> read = readLogoData(file);
	if (!read) fail("%s: damaged logo file (the picture is cut short)", input.path.c_str());
	logo = *read;
}

// Converts the logo, a single picture stored without a palette. The colours in logo.png are
// borrowed for viewing, and build writes just the pixel numbers.
class LogoHandler : public FormatHandler {
	public:
		const char* name() const override { return "logo"; }
		const char* title() const override { return "title logo"; }
		const char* fileNames() const override { return "QUILLBOX.000"; }
		bool matches(const std::string& lowerName) const override { return lowerName == "quillbox.000"; }

		void info(const Input& input, std::ostream& out) const override {
			LogoData logo;
			// The printed line is fixed; the file is read so that a damaged logo is reported.
			readLogo(input, logo);
			out << "Title logo: 64 x 40, colour 28 transparent\n";
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			LogoData logo;
			readLogo(input, logo);
			SDL_Color palette[256];
			logoPalette(input.searchPath, palette);
			writePng(joinPath(outDir, "logo.png"), picture(logo.pixels, LOGO_W, LOGO_H, palette, 28));
			json::Value manifest = newManifest();
			manifest.set("logo", "logo.png");
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			// No palette is passed, unlike in readPicture, because there is none in the file to
			// match against: the pixel numbers are taken as the picture gives them.
			Image image = fields.image("logo");
			requireSize(image, LOGO_W, LOGO_H, fields.where() + ".logo");
			LogoData logo;
			// The size check above guarantees the 64 * 40 = 2560 pixels that are copied here.
			memcpy(logo.pixels, image.pixels.data(), LOGO_SIZE);
			ByteWriter writer(reused);
			writeLogoData(logo, writer);
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "  logo.png: 64 x 40, colour 28 is transparent (shown with the title\n"
				   "    palette of the MENU.000 beside it, else as greys; the palette is not\n"
				   "    stored)\n"
				   "info.json: \"logo\".\n";
		}
};

MenuHandler menuHandler;
LogoHandler logoHandler;

}
