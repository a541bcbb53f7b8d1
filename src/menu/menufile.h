#ifndef QUILLBOX_MENU_MENUFILE_H
#define QUILLBOX_MENU_MENUFILE_H

// The menu data files as plain data, with their one reader and one writer
// (used by the menus, the data tool and the tests).
//
// "MENU.000", in order (pictures are run-length blocks of width x height
// bytes, top row first; palettes are run-length blocks of 256 6-bit colours):
//   title set: palette, background 320 x 200, highlight 320 x 200
//   a second title set (the December one), present exactly when the file is
//     larger than MENU_SECOND_SET_SIZE bytes
//   menu palette, difficulty picture 320 x 200, episode palette, then up to 11
//     episode pictures of 134 x 110 up to the end of the file
// "quillbox.000": one run-length picture of 64 x 40, the title logo.
//
// Writing, for example a demo file with one title set and two episodes:
//   MenuData* data = new MenuData();   // every picture and colour zero
//   ... fill data->titleSets[0], data->menuPalette, data->difficulty,
//       data->episodePalette, data->episodes[0..1] ...
//   data->nTitleSets = 1;
//   data->nEpisodes = 2;
//   ByteWriter out;
//   std::string error;
//   if (!writeMenuData(*data, out, error)) ...;
//   if (!problem) out.save("MENU.000");
// Colours are 8-bit; the files keep the top six bits of each component.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

class ByteWriter;
class ByteReader;

#define MENU_PICTURE_W 320
#define MENU_PICTURE_H 200
#define MENU_PICTURE_SIZE (MENU_PICTURE_W * MENU_PICTURE_H)
#define EPISODE_PICTURE_W 134
#define EPISODE_PICTURE_H 110
#define EPISODE_PICTURE_SIZE (EPISODE_PICTURE_W * EPISODE_PICTURE_H)
#define MAX_EPISODES 11
#define MENU_SECOND_SET_SIZE 200000
#define LOGO_W 64
#define LOGO_H 40
#define LOGO_SIZE (LOGO_W * LOGO_H)

struct MenuTitleSet {
		SDL_Color palette[256];
		unsigned char background[MENU_PICTURE_SIZE];
		unsigned char highlight[MENU_PICTURE_SIZE]; // the picture with every entry lit
};

// About 480 KB: allocate it with new.
struct MenuData {
		MenuTitleSet titleSets[2];
		int nTitleSets; // 1, or 2 with the December set second
		SDL_Color menuPalette[256];
		unsigned char difficulty[MENU_PICTURE_SIZE]; // 2 x 2 pictures of 160 x 100
		SDL_Color episodePalette[256];
		unsigned char episodes[MAX_EPISODES][EPISODE_PICTURE_SIZE];
		int nEpisodes; // 0..MAX_EPISODES

		MenuData();
};

struct LogoData {
		unsigned char pixels[LOGO_SIZE];
};

// Reads the whole of "MENU.000". Nothing when the file ends early or a block
// does not hold what it should.
std::unique_ptr<MenuData> readMenuData(ByteReader& file);

// Encodes the data as "MENU.000". False, with a short description in error,
// when the format cannot hold it (the writer's bytes are then unspecified):
// nTitleSets or nEpisodes out of range, or a file with one title set that
// would come out larger than MENU_SECOND_SET_SIZE (it would read as two). A
// file with two title sets is padded inside its title blocks to exceed that
// size.
bool writeMenuData(const MenuData& data, ByteWriter& out, std::string& error);

// "quillbox.000"; empty when the picture is cut short.
std::optional<LogoData> readLogoData(ByteReader& file);
void writeLogoData(const LogoData& data, ByteWriter& out);

// The title set the main menu shows: the second one in December when the
// file has it.
const MenuTitleSet& chooseTitleSet(const MenuData& data, bool december);

// Whether the local month is December.
bool isDecember();

#endif
