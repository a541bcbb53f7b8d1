/*
 * Converts 31-sample tracker modules between their byte layout and ModSong. readModule recognizes
 * the tag first, then parses the header into raw records and order entries, derives the pattern
 * count from the order table, and takes cells and sample data in file order, each step relying on
 * the position the one before left. writeModule lets moduleProblem vet the whole song and then
 * emits the same layout without further checks. Both directions share the period table and
 * modTagChannels, so a change to either affects reading and writing alike.
 */
#include "io/modulefile.h"

#include "io/bytereader.h"
#include "io/bytewriter.h"

#include <stdarg.h>
#include <stdio.h>

#define MOD_SAMPLE_RECORD 30
#define MOD_MAX_SAMPLE_BYTES 131070
#define MOD_MAX_PERIOD 4095

// Amiga periods of C-1 .. B-3 at finetune 0.
static const unsigned short periods[MOD_NOTES] = {
	856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
	428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
	214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// The 0 for a note out of range doubles as moduleProblem's validity test, which works because no
// table entry is 0.
int modNotePeriod(int note) {
	return note >= 0 && note < MOD_NOTES ? periods[note] : 0;
}

// Only an exact match counts: 428 gives note 12, while 429 gives -1 and readModule keeps the raw
// number in the cell instead.
int modPeriodNote(int period) {
	for (int note = 0; note < MOD_NOTES; note++) {
		if (periods[note] == period) return note;
	}
	return -1;
}

static bool isDigit(char c) {
	return c >= '0' && c <= '9';
}

int modTagChannels(const std::string& tag) {
	// The indexing further down relies on there being four characters.
	if (tag.size() != 4) return 0;
	for (const char* four : {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4"}) {
		if (tag == four) return 4;
	}
	for (const char* eight : {"CD81", "OKTA", "OCTA"}) {
		if (tag == eight) return 8;
	}
	if (tag[0] >= '1' && tag[0] <= '9' && tag.compare(1, 3, "CHN") == 0) return tag[0] - '0';
	if (isDigit(tag[0]) && isDigit(tag[1]) && tag.compare(2, 2, "CH") == 0) {
		// "16CH" gives 1 * 10 + 6 = 16. "08CH" and "33CH" fall outside 10..32 and end as unknown
		// tags.
		int channels = (tag[0] - '0') * 10 + tag[1] - '0';
		if (channels >= 10 && channels <= MOD_MAX_CHANNELS) return channels;
	}
	return 0;
}

int ModSong::channels() const {
	return modTagChannels(tag);
}

bool ModSample::operator==(const ModSample& other) const {
	return name == other.name && data == other.data && finetune == other.finetune && volume == other.volume &&
		loopStart == other.loopStart && loopLength == other.loopLength;
}

bool ModCell::operator==(const ModCell& other) const {
	return note == other.note && sample == other.sample && effect == other.effect && parameter == other.parameter &&
		period == other.period;
}

bool ModPattern::operator==(const ModPattern& other) const {
	for (int row = 0; row < MOD_ROWS; row++) {
		// All 32 columns are compared, even those beyond the song's channel count. A song with
		// data there differs from its own copy written and read back.
		for (int channel = 0; channel < MOD_MAX_CHANNELS; channel++) {
			if (!(cells[row][channel] == other.cells[row][channel])) return false;
		}
	}
	return true;
}

bool ModSong::operator==(const ModSong& other) const {
	return title == other.title && tag == other.tag && restart == other.restart && samples == other.samples &&
		patterns == other.patterns && order == other.order && unusedOrder == other.unusedOrder;
}


// Reading

namespace {

// Declared apart from its definition because GCC takes the attribute only on a declaration; with
// it the compiler checks the arguments against the format text.
std::string format(const char* text, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* text, ...) {
	char buffer[256];
	va_list args;
	va_start(args, text);
	// Text past 255 bytes is cut, so a long message loses its end.
	vsnprintf(buffer, sizeof(buffer), text, args);
	va_end(args);
	return buffer;
}

// Returning nullopt_t lets readModule mark the file, report and give up in one statement. The
// caller may have passed no error string.
std::nullopt_t damage(ByteReader& file, std::string* error, const std::string& message) {
	file.markDamaged();
	if (error) *error = message;
	return std::nullopt;
}

int loadBigShort(ByteReader& file) {
	// The high byte is read in a statement of its own because C++ does not fix the order in which
	// the operands of | are evaluated. Bytes 1 and 2 give 258.
	int high = file.loadChar();
	return (high << 8) | file.loadChar();
}

// A fixed-size text field without its trailing zero bytes.
std::string loadText(ByteReader& file, int size) {
	std::string text;
	// The whole field is consumed even after a zero byte, so that the next field starts in the
	// right place. A zero between other characters stays in the text.
	for (int i = 0; i < size; i++) text.push_back((char)file.loadChar());
	while (!text.empty() && !text.back()) text.pop_back();
	return text;
}

// A sample record as stored, lengths in words.
struct SampleRecord {
		std::string name;
		int words;
		int finetune;
		int volume;
		int loopStartWords;
		int loopWords;
};

// The record as players take it: the volume at most 64, a loop of more than
// one word that lies inside the sample (cut to it), the finetune's low bits.
ModSample sampleOf(const SampleRecord& record) {
	ModSample sample;
	sample.name = record.name;
	// Reads the low four bits as a signed number: 7 stays 7, 8 becomes -8 and 15 becomes -1.
	sample.finetune = (record.finetune & 0x0F) >= 8 ? (record.finetune & 0x0F) - 16 : record.finetune & 0x0F;
	sample.volume = record.volume > 64 ? 64 : record.volume;
	int size = record.words * 2;
	int start = record.loopStartWords * 2;
	int length = record.loopWords * 2;
	// A sample of 200 bytes with a loop of 40 from 180 keeps a loop of 20. A loop starting at or
	// after the end is dropped.
	if (record.loopWords > 1 && start < size) {
		if (length > size - start) length = size - start;
		// The cut can leave a single word, which means no loop. The start then stays 0 as well,
		// since moduleProblem refuses a start without a loop.
		if (length > 2) {
			sample.loopStart = start;
			sample.loopLength = length;
		}
	}
	return sample;
}

// What the writer stores in a slot after the song's samples.
bool isEmptySlot(const ModSample& sample, const SampleRecord& record) {
	// A nameless slot without data still counts as used when its volume or finetune is not 0,
	// because the writer stores zeros there for a slot left out.
	return sample.name.empty() && !record.words && !sample.finetune && !sample.volume && !sample.loopLength;
}

}

std::optional<ModSong> readModule(ByteReader& file, std::string* error) {
	std::optional<ModSong> read(std::in_place);
	ModSong& song = *read;
	if (file.getSize() < MOD_HEADER_SIZE) return std::nullopt;
	// The tag is the header's last four bytes and decides whether this is a module at all, so it
	// is read before the rest.
	file.seek(MOD_HEADER_SIZE - 4, true);
	std::string tag;
	for (int i = 0; i < 4; i++) tag.push_back((char)file.loadChar());
	int channels = modTagChannels(tag);
	if (!channels) return std::nullopt;
	song.tag = tag;

	file.seek(0, true);
	song.title = loadText(file, 20);
	SampleRecord records[MOD_SAMPLES];
	for (SampleRecord& record : records) {
		record.name = loadText(file, 22);
		record.words = loadBigShort(file);
		record.finetune = file.loadChar();
		record.volume = file.loadChar();
		record.loopStartWords = loadBigShort(file);
		record.loopWords = loadBigShort(file);
	}
	int songLength = file.loadChar();
	song.restart = file.loadChar();
	int entries[MOD_ORDERS];
	for (int& entry : entries) entry = file.loadChar();
	// Steps over the tag, already read above, to the first pattern.
	file.seek(4, false);
	if (file.isDamaged()) return damage(file, error, "the header is cut short");

	// The length is checked before it serves as a bound within entries below.
	if (songLength < 1 || songLength > MOD_ORDERS) {
		return damage(file, error, format("the song length is %d (must be 1..%d)", songLength, MOD_ORDERS));
	}
	int patternCount = 0;
	for (int i = 0; i < MOD_ORDERS; i++) {
		if (i < songLength && entries[i] >= MOD_ORDERS) {
			return damage(file, error, format("order entry %d names pattern %d (pattern numbers are below %d)", i, entries[i], MOD_ORDERS));
		}
		// Entries after the song's end count too, unless they are 128 or more: played entries 0
		// and 2 followed by an unplayed 5 make six patterns.
		if (entries[i] < MOD_ORDERS && entries[i] >= patternCount) patternCount = entries[i] + 1;
	}
	song.order.assign(entries, entries + songLength);
	int lastUsed = MOD_ORDERS;
	while (lastUsed > songLength && !entries[lastUsed - 1]) lastUsed--;
	// Only the zeros at the very end are dropped. With a song length of 2, the entries 0, 1, 0, 5
	// and then zeros leave 0 and 5 here.
	song.unusedOrder.assign(entries + songLength, entries + lastUsed);

	// Check the size before allocating anything for the patterns.
	int patternBytes = MOD_ROWS * channels * 4;
	// Four channels make 1024 bytes a pattern. The most possible, 128 patterns of 32 channels, is
	// 1048576 bytes, so the product fits an int in the calls below.
	if ((long)patternCount * patternBytes > file.remaining()) {
		return damage(file, error, format("the file ends inside the patterns (%d patterns of %d bytes, %d bytes left)", patternCount, patternBytes, file.remaining()));
	}
	const unsigned char* cells = file.viewBlock(patternCount * patternBytes);
	if (!cells) return damage(file, error, "the file ends inside the patterns");
	int highestSample = 0;
	song.patterns.resize(patternCount);
	for (int p = 0; p < patternCount; p++) {
		for (int row = 0; row < MOD_ROWS; row++) {
			for (int channel = 0; channel < channels; channel++) {
				const unsigned char* at = cells + p * patternBytes + (row * channels + channel) * 4;
				ModCell& cell = song.patterns[p].cells[row][channel];
				// The bytes 11 AC 2C 20 (hex) give sample 0x12 = 18, period 0x1AC = 428 (note 12),
				// effect 12 and parameter 32.
				cell.sample = (at[0] & 0xF0) | (at[2] >> 4);
				int period = ((at[0] & 0x0F) << 8) | at[1];
				cell.note = modPeriodNote(period);
				// The period is kept only when no note has it, so a cell read here does not hold
				// both, which moduleProblem would refuse. An empty cell ends with note -1 and
				// period 0.
				if (cell.note < 0) cell.period = period;
				cell.effect = at[2] & 0x0F;
				cell.parameter = at[3];
				if (cell.sample > highestSample) highestSample = cell.sample;
			}
		}
	}
	// A cell can name samples up to 255, more than there are slots. Testing the highest one covers
	// every cell.
	if (highestSample > MOD_SAMPLES) {
		return damage(file, error, format("a pattern cell names sample %d (there are %d)", highestSample, MOD_SAMPLES));
	}

	// Starting from the highest sample a cell names keeps that slot in the list even when it is
	// empty. If cells name sample 5 and the last filled slot is 3, five are kept.
	int used = highestSample;
	for (int i = 0; i < MOD_SAMPLES; i++) {
		const SampleRecord& record = records[i];
		ModSample sample = sampleOf(record);
		int size = record.words * 2;
		// The samples lie one after another with no offsets stored, so a short one cannot be
		// skipped to reach the next.
		if (size > file.remaining()) {
			return damage(file, error, format("sample %d (\"%s\") is cut short: %d of %d bytes", i + 1, sample.name.c_str(), file.remaining(), size));
		}
		const unsigned char* data = file.viewBlock(size);
		if (!data) return damage(file, error, format("sample %d is cut short", i + 1));
		sample.data.assign((const signed char*)data, (const signed char*)data + size);
		if (!isEmptySlot(sample, record) && i + 1 > used) used = i + 1;
		song.samples.push_back(sample);
	}
	song.samples.resize(used);
	if (file.isDamaged()) return damage(file, error, "the file is cut short");
	return read;
}


// Writing

std::string moduleProblem(const ModSong& song) {
	// Reports the first problem found. The order matters: the channel count bounds the cell loop,
	// and the sample and pattern lists are vetted before cells are checked against them.
	if (song.title.size() > 20) return "title: longer than 20 bytes";
	int channels = song.channels();
	if (!channels) return "tag \"" + song.tag + "\": names no channel count (\"M.K.\", \"6CHN\", \"16CH\", ...)";
	if (song.restart < 0 || song.restart > 255) return format("restart: %d is not a byte", song.restart);
	if (song.samples.size() > MOD_SAMPLES) return format("samples: %zu, at most %d", song.samples.size(), MOD_SAMPLES);
	for (size_t i = 0; i < song.samples.size(); i++) {
		const ModSample& sample = song.samples[i];
		std::string item = format("sample %zu: ", i + 1);
		long size = (long)sample.data.size();
		if (sample.name.size() > 22) return item + "name longer than 22 bytes";
		// The limit is 65535 words, the most the 16-bit length field holds.
		if (size > MOD_MAX_SAMPLE_BYTES) return item + format("%ld bytes, at most %d", size, MOD_MAX_SAMPLE_BYTES);
		if (size & 1) return item + format("%ld bytes, an odd length (samples are stored in words)", size);
		if (sample.volume < 0 || sample.volume > 64) return item + format("volume %d is outside 0..64", sample.volume);
		if (sample.finetune < -8 || sample.finetune > 7) return item + format("finetune %d is outside -8..7", sample.finetune);
		if (sample.loopStart < 0 || sample.loopLength < 0 || (sample.loopStart & 1) || (sample.loopLength & 1)) {
			return item + "loop start and length must be even and not negative";
		}
		// The reader sets the start to 0 when there is no loop, so a lone start would not survive
		// being written and read back.
		if (!sample.loopLength && sample.loopStart) return item + "a loop start without a loop";
		// One word is how the format says "no loop".
		if (sample.loopLength == 2) return item + "a loop of 2 samples is stored as no loop (make it 0 or at least 4)";
		if ((long)sample.loopStart + sample.loopLength > size) return item + "the loop runs past the end";
	}

	if (song.order.empty() || song.order.size() > MOD_ORDERS) return format("order: %zu entries, must be 1..%d", song.order.size(), MOD_ORDERS);
	if (song.order.size() + song.unusedOrder.size() > MOD_ORDERS) {
		return format("unusedOrder: %zu entries after %zu played ones, %d at most together", song.unusedOrder.size(), song.order.size(), MOD_ORDERS);
	}
	int needed = 0;
	for (size_t i = 0; i < song.order.size(); i++) {
		int pattern = song.order[i];
		if (pattern < 0 || pattern >= (int)song.patterns.size()) return format("order[%zu]: pattern %d does not exist", i, pattern);
		if (pattern >= needed) needed = pattern + 1;
	}
	for (size_t i = 0; i < song.unusedOrder.size(); i++) {
		int entry = song.unusedOrder[i];
		if (entry < 0 || entry > 255) return format("unusedOrder[%zu]: %d is not a byte", i, entry);
		// Entries of 128 and more are plain bytes that name no pattern, so they neither need one
		// nor raise the count.
		if (entry < MOD_ORDERS && entry >= (int)song.patterns.size()) return format("unusedOrder[%zu]: pattern %d does not exist", i, entry);
		if (entry < MOD_ORDERS && entry >= needed) needed = entry + 1;
	}
	// The file stores as many patterns as the order table names.
	if ((int)song.patterns.size() > needed) {
		// With patterns 0 to 2 and a highest entry of 1, needed is 2 and the message names pattern
		// 2. A pattern below the highest entry may go unnamed, as it is stored anyway.
		return format("pattern %d: no order entry names it or a later one, so it cannot be stored", needed);
	}
	for (size_t p = 0; p < song.patterns.size(); p++) {
		for (int row = 0; row < MOD_ROWS; row++) {
			for (int channel = 0; channel < channels; channel++) {
				const ModCell& cell = song.patterns[p].cells[row][channel];
				std::string item = format("pattern %zu, row %d, channel %d: ", p, row, channel);
				if (cell.note != -1 && !modNotePeriod(cell.note)) return item + format("note %d is outside 0..%d", cell.note, MOD_NOTES - 1);
				if (cell.period < 0 || cell.period > MOD_MAX_PERIOD) return item + format("period %d is outside 0..%d", cell.period, MOD_MAX_PERIOD);
				if (cell.note != -1 && cell.period) return item + "both a note and a period";
				// Sample numbers start at 1, so one equal to the list's size is still valid.
				if (cell.sample < 0 || cell.sample > (int)song.samples.size()) {
					return item + format("sample %d does not exist (there are %zu)", cell.sample, song.samples.size());
				}
				if (cell.effect < 0 || cell.effect > 15) return item + format("effect %d is outside 0..15", cell.effect);
				if (cell.parameter < 0 || cell.parameter > 255) return item + format("effect parameter %d is not a byte", cell.parameter);
			}
		}
	}
	return "";
}

static void putBigShort(ByteWriter& out, int value) {
	out.putChar((value >> 8) & 0xFF);
	out.putChar(value & 0xFF);
}

static void putText(ByteWriter& out, const std::string& text, size_t size) {
	// Pads with zero bytes up to the fixed field size.
	for (size_t i = 0; i < size; i++) out.putChar(i < text.size() ? text[i] : 0);
}

bool writeModule(const ModSong& song, ByteWriter& out, std::string& error) {
	// Everything below relies on this check: the masks and casts lose nothing because each value
	// is already known to fit its field.
	error = moduleProblem(song);
	if (!error.empty()) return false;
	int channels = song.channels();

	putText(out, song.title, 20);
	for (int i = 0; i < MOD_SAMPLES; i++) {
		if (i < (int)song.samples.size()) {
			const ModSample& sample = song.samples[i];
			putText(out, sample.name, 22);
			putBigShort(out, (int)sample.data.size() / 2);
			// The reverse of sampleOf: -1 is stored as 15 and -8 as 8.
			out.putChar(sample.finetune & 0x0F);
			out.putChar(sample.volume);
			// A loop length of one word means no loop.
			putBigShort(out, sample.loopStart / 2);
			putBigShort(out, sample.loopLength ? sample.loopLength / 2 : 1);
		} else {
			// Read back, these values satisfy isEmptySlot, so the slot is left out of the list
			// again.
			putText(out, "", 22);
			putBigShort(out, 0);
			out.putChar(0);
			out.putChar(0);
			putBigShort(out, 0);
			putBigShort(out, 1);
		}
	}

	out.putChar((unsigned char)song.order.size());
	out.putChar(song.restart);
	for (int i = 0; i < MOD_ORDERS; i++) {
		size_t at = (size_t)i;
		int entry = 0;
		if (at < song.order.size()) entry = song.order[at];
		else if (at - song.order.size() < song.unusedOrder.size()) entry = song.unusedOrder[at - song.order.size()];
		out.putChar(entry);
	}
	putText(out, song.tag, 4);

	// No pattern count is stored. The reader works it out from the order table, and moduleProblem
	// has made sure that it equals the size of this list; otherwise the sample data would be read
	// from the wrong place.
	for (const ModPattern& pattern : song.patterns) {
		for (int row = 0; row < MOD_ROWS; row++) {
			for (int channel = 0; channel < channels; channel++) {
				const ModCell& cell = pattern.cells[row][channel];
				int period = cell.note >= 0 ? modNotePeriod(cell.note) : cell.period;
				// Packs the cell as readModule unpacks it: sample 18 with period 428 starts with
				// 11 AC (hex), and the sample's low bits share the third byte with the effect.
				out.putChar((cell.sample & 0xF0) | ((period >> 8) & 0x0F));
				out.putChar(period & 0xFF);
				out.putChar(((cell.sample & 0x0F) << 4) | cell.effect);
				out.putChar(cell.parameter);
			}
		}
	}

	// Slots after the list were given length 0 in the header, so they have no bytes here.
	for (const ModSample& sample : song.samples) {
		out.putBlock((const unsigned char*)sample.data.data(), sample.data.size());
	}
	return true;
}
