#include "menu/menufile.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "types.h"

#include <string.h>
#include <time.h>

#include <vector>

MenuData::MenuData() {
	memset(titleSets, 0, sizeof(titleSets));
	nTitleSets = 1;
	memset(menuPalette, 0, sizeof(menuPalette));
	memset(difficulty, 0, sizeof(difficulty));
	memset(episodePalette, 0, sizeof(episodePalette));
	memset(episodes, 0, sizeof(episodes));
	nEpisodes = 0;
}

// Decodes one run-length picture into its place; false when the block is
// missing or cut short.
static bool readPicture(File& file, unsigned char* pixels, int size) {
	unsigned char* block = file.loadRLE(size);
	if (!block) return false;
	memcpy(pixels, block, size);
	delete[] block;
	return !file.isDamaged();
}

static bool readTitleSet(File& file, MenuTitleSet& set) {
	file.loadPalette(set.palette, true);
	return !file.isDamaged() && readPicture(file, set.background, MENU_PICTURE_SIZE) &&
		readPicture(file, set.highlight, MENU_PICTURE_SIZE);
}

int readMenuData(File& file, MenuData& data) {
	data.nTitleSets = file.getSize() > MENU_SECOND_SET_SIZE ? 2 : 1;
	for (int i = 0; i < data.nTitleSets; i++) {
		if (!readTitleSet(file, data.titleSets[i])) return file.damaged();
	}

	file.loadPalette(data.menuPalette, true);
	if (file.isDamaged() || !readPicture(file, data.difficulty, MENU_PICTURE_SIZE)) return file.damaged();
	file.loadPalette(data.episodePalette, true);
	if (file.isDamaged()) return file.damaged();

	data.nEpisodes = 0;
	while (data.nEpisodes < MAX_EPISODES && file.remaining() > 0) {
		if (!readPicture(file, data.episodes[data.nEpisodes], EPISODE_PICTURE_SIZE)) return file.damaged();
		data.nEpisodes++;
	}
	return 0;
}

// A run-length block whose size field also covers `padding` extra bytes after
// the codes; the reader skips them, as it always goes on at the block's end.
static void putPaddedRLE(ByteWriter& out, const std::vector<unsigned char>& codes, size_t padding) {
	out.putShort((unsigned short)(codes.size() + padding));
	out.putBlock(codes);
	out.bytes.insert(out.bytes.end(), padding, 0);
}

const char* writeMenuData(const MenuData& data, ByteWriter& out) {
	if (data.nTitleSets < 1 || data.nTitleSets > 2) return "a menu file holds one or two title sets";
	if (data.nEpisodes < 0 || data.nEpisodes > MAX_EPISODES) return "a menu file holds at most 11 episode pictures";

	// Every picture of 320 x 200 encodes to well under 64 KB (at most one
	// code byte per 127 copied bytes), so the blocks always fit.
	std::vector<unsigned char> titleCodes[2][2];
	for (int i = 0; i < data.nTitleSets; i++) {
		titleCodes[i][0] = encodeRLE(data.titleSets[i].background, MENU_PICTURE_SIZE);
		titleCodes[i][1] = encodeRLE(data.titleSets[i].highlight, MENU_PICTURE_SIZE);
	}

	ByteWriter rest;
	rest.putPalette(data.menuPalette, true);
	rest.putRLE(data.difficulty, MENU_PICTURE_SIZE);
	rest.putPalette(data.episodePalette, true);
	for (int i = 0; i < data.nEpisodes; i++) rest.putRLE(data.episodes[i], EPISODE_PICTURE_SIZE);

	size_t size = rest.size();
	for (int i = 0; i < data.nTitleSets; i++) {
		ByteWriter palette;
		palette.putPalette(data.titleSets[i].palette, true);
		size += palette.size() + 4 + titleCodes[i][0].size() + titleCodes[i][1].size();
	}

	// Whether a second title set is present follows from the file size alone.
	size_t padding = 0;
	if (data.nTitleSets == 1 && size > MENU_SECOND_SET_SIZE)
		return "a menu file with one title set must not be larger than 200000 bytes";
	if (data.nTitleSets == 2 && size <= MENU_SECOND_SET_SIZE) padding = MENU_SECOND_SET_SIZE + 1 - size;

	out.bytes.clear();
	for (int i = 0; i < data.nTitleSets; i++) {
		out.putPalette(data.titleSets[i].palette, true);
		for (int j = 0; j < 2; j++) {
			// The four title pictures can take far more padding than is ever needed.
			size_t room = 0xFFFF - titleCodes[i][j].size();
			size_t here = padding < room ? padding : room;
			putPaddedRLE(out, titleCodes[i][j], here);
			padding -= here;
		}
	}
	out.putBlock(rest.bytes);
	return NULL;
}

int readLogoData(File& file, LogoData& data) {
	if (!readPicture(file, data.pixels, LOGO_SIZE)) return file.damaged();
	return 0;
}

void writeLogoData(const LogoData& data, ByteWriter& out) {
	out.putRLE(data.pixels, LOGO_SIZE);
}

const MenuTitleSet& chooseTitleSet(const MenuData& data, bool december) {
	return data.titleSets[december && data.nTitleSets > 1 ? 1 : 0];
}

bool isDecember() {
	time_t now = time(NULL);
	struct tm local;
	if (!localtime_r(&now, &local)) return false;
	return local.tm_mon == 11;
}
