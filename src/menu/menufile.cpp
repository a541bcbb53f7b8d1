#include "menu/menufile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"
#include "io/storedblocks.h"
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
static bool readPicture(ByteReader& file, unsigned char* pixels, int size) {
	return file.loadRLE(pixels, size) && !file.isDamaged();
}

static bool readTitleSet(ByteReader& file, MenuTitleSet& set) {
	file.loadPalette(set.palette, true);
	return !file.isDamaged() && readPicture(file, set.background, MENU_PICTURE_SIZE) &&
		readPicture(file, set.highlight, MENU_PICTURE_SIZE);
}

std::unique_ptr<MenuData> readMenuData(ByteReader& file) {
	std::unique_ptr<MenuData> read(new MenuData());
	MenuData& data = *read;
	data.nTitleSets = file.getSize() > MENU_SECOND_SET_SIZE ? 2 : 1;
	for (int i = 0; i < data.nTitleSets; i++) {
		if (!readTitleSet(file, data.titleSets[i])) return nullptr;
	}

	file.loadPalette(data.menuPalette, true);
	if (file.isDamaged() || !readPicture(file, data.difficulty, MENU_PICTURE_SIZE)) return nullptr;
	file.loadPalette(data.episodePalette, true);
	if (file.isDamaged()) return nullptr;

	data.nEpisodes = 0;
	while (data.nEpisodes < MAX_EPISODES && file.remaining() > 0) {
		if (!readPicture(file, data.episodes[data.nEpisodes], EPISODE_PICTURE_SIZE)) return nullptr;
		data.nEpisodes++;
	}
	return read;
}

// A run-length block whose size field also covers `padding` extra bytes after
// the codes; the reader skips them, as it always goes on at the block's end.
static void putPaddedRLE(ByteWriter& out, const std::vector<unsigned char>& codes, size_t padding) {
	out.putShort((unsigned short)(codes.size() + padding));
	out.putBlock(codes);
	out.bytes.insert(out.bytes.end(), padding, 0);
}

static bool refuse(std::string& error, const char* reason) {
	error = reason;
	return false;
}

bool writeMenuData(const MenuData& data, ByteWriter& out, std::string& error) {
	if (data.nTitleSets < 1 || data.nTitleSets > 2) return refuse(error, "a menu file holds one or two title sets");
	if (data.nEpisodes < 0 || data.nEpisodes > MAX_EPISODES) return refuse(error, "a menu file holds at most 11 episode pictures");

	// Every picture of 320 x 200 encodes to well under 64 KB (at most one
	// code byte per 127 copied bytes), so the blocks always fit.
	// A reused block keeps the padding it was stored with.
	std::vector<unsigned char> titleCodes[2][2];
	ByteWriter titlePalettes[2] = {ByteWriter(out.reused), ByteWriter(out.reused)};
	for (int i = 0; i < data.nTitleSets; i++) {
		titlePalettes[i].putPalette(data.titleSets[i].palette, true);
		const unsigned char* pictures[2] = {data.titleSets[i].background, data.titleSets[i].highlight};
		for (int j = 0; j < 2; j++) {
			const std::vector<unsigned char>* stored = reusedEncoding(out.reused, SB_RLE, pictures[j], MENU_PICTURE_SIZE);
			titleCodes[i][j] = stored ? std::vector<unsigned char>(stored->begin() + 2, stored->end())
									  : encodeRLE(pictures[j], MENU_PICTURE_SIZE);
		}
	}

	ByteWriter rest(out.reused);
	rest.putPalette(data.menuPalette, true);
	rest.putRLE(data.difficulty, MENU_PICTURE_SIZE);
	rest.putPalette(data.episodePalette, true);
	for (int i = 0; i < data.nEpisodes; i++) rest.putRLE(data.episodes[i], EPISODE_PICTURE_SIZE);

	size_t size = rest.size();
	for (int i = 0; i < data.nTitleSets; i++) size += titlePalettes[i].size() + 4 + titleCodes[i][0].size() + titleCodes[i][1].size();

	// Whether a second title set is present follows from the file size alone.
	size_t padding = 0;
	if (data.nTitleSets == 1 && size > MENU_SECOND_SET_SIZE)
		return refuse(error, "a menu file with one title set must not be larger than 200000 bytes");
	if (data.nTitleSets == 2 && size <= MENU_SECOND_SET_SIZE) padding = MENU_SECOND_SET_SIZE + 1 - size;

	out.bytes.clear();
	for (int i = 0; i < data.nTitleSets; i++) {
		out.putBlock(titlePalettes[i].bytes);
		for (int j = 0; j < 2; j++) {
			// The four title pictures can take far more padding than is ever needed.
			size_t room = 0xFFFF - titleCodes[i][j].size();
			size_t here = padding < room ? padding : room;
			putPaddedRLE(out, titleCodes[i][j], here);
			padding -= here;
		}
	}
	out.putBlock(rest.bytes);
	return true;
}

std::optional<LogoData> readLogoData(ByteReader& file) {
	LogoData data;
	if (!readPicture(file, data.pixels, LOGO_SIZE)) return std::nullopt;
	return data;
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
