// Music files (tracker modules such as "menusng.psm"), read and written with
// the engine's readModule and writeModule. The game hands these files to
// libmodplug, which plays many kinds of module; the model covers the
// 31-sample kind with its 1- to 32-channel tags. A module of another kind is
// described from what libmodplug reports, and export and build refuse it.

#include "../format.h"
#include "../output.h"
#include "../wav.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "io/modulefile.h"

#include <libmodplug/modplug.h>
#include <stdio.h>

#include <memory>

namespace {

// The rate at which a sample sounds as C-2 (period 428) at finetune 0.
const int SAMPLE_RATE = 8363;

// Indexed by semitone within an octave, C at 0 to B at 11. Each name is exactly two characters,
// which keeps a note in cell text three wide and lets parseNote compare just the first two.
const char* const NOTE_NAMES[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};

// libmodplug's module type flags, for naming a kind the reader does not take.
const struct {
		// A single bit, so playerView tests it with & and not for equality.
		int type;
		const char* name;
} MODULE_TYPES[] = {
	{0x01, "MOD"},
	{0x02, "S3M"},
	{0x04, "XM"},
	{0x08, "MED"},
	{0x10, "MTM"},
	{0x20, "IT"},
	{0x40, "669"},
	{0x80, "ULT"},
	{0x100, "STM"},
	{0x200, "FAR"},
	{0x400, "WAV"},
	{0x800, "AMF"},
	{0x1000, "AMS"},
	{0x2000, "DSM"},
	{0x4000, "MDL"},
	{0x8000, "OKT"},
	{0x10000, "MID"},
	{0x20000, "DMF"},
	{0x40000, "PTM"},
	{0x80000, "DBM"},
	{0x100000, "MT2"},
	{0x200000, "AMF0"},
	{0x400000, "PSM"},
	{0x800000, "J2B"},
	{0x1000000, "ABC"},
	{0x2000000, "PAT"},
};

// What libmodplug makes of a file: whether it loads, and what it reports.
struct PlayerView {
		// Stays false for an empty or refused file; the fields below then keep their defaults and
		// say nothing about it.
		bool loads = false;
		std::string kind;
		std::string name;
		int lengthMs = 0;
		unsigned int channels = 0, patterns = 0, samples = 0, instruments = 0;
		// Entry 0 is libmodplug's sample 1. The list can be shorter than samples, because
		// playerView stops after 239 names.
		std::vector<std::string> sampleNames;
};

// Loads the bytes into libmodplug, copies out what it reports and unloads the module again. It
// doesn't fail the run: the caller looks at loads and decides.
PlayerView playerView(const std::vector<unsigned char>& bytes) {
	PlayerView view;
	if (bytes.empty()) return view;
	ModPlugFile* module = ModPlug_Load(bytes.data(), (int)bytes.size());
	if (!module) return view;
	view.loads = true;
	int type = ModPlug_GetModuleType(module);
	for (const auto& known : MODULE_TYPES) {
		// The loop doesn't stop at a match, so if several bits are set the last matching table
		// entry gives the name.
		if (type & known.type) view.kind = known.name;
	}
	if (view.kind.empty()) view.kind = "an unnamed kind";
	const char* name = ModPlug_GetName(module);
	// Copied into a std::string, because the pointer leads into the module and is gone after
	// ModPlug_Unload.
	if (name) view.name = name;
	view.lengthMs = ModPlug_GetLength(module);
	view.channels = ModPlug_NumChannels(module);
	view.patterns = ModPlug_NumPatterns(module);
	view.samples = ModPlug_NumSamples(module);
	view.instruments = ModPlug_NumInstruments(module);
	// libmodplug copies at most 32 bytes of a name.
	for (unsigned int i = 1; i <= view.samples && i < 240; i++) {
		char text[64] = "";
		ModPlug_SampleName(module, i, text);
		// Ends the text whatever the call wrote, so push_back reads no further than the buffer.
		text[sizeof(text) - 1] = 0;
		view.sampleNames.push_back(text);
	}
	ModPlug_Unload(module);
	return view;
}

// Minutes and seconds, rounded down, with no hours: 125999 ms is 125 s and gives "2:05", 3725000
// ms gives "62:05".
std::string duration(int ms) {
	char text[32];
	snprintf(text, sizeof(text), "%d:%02d", ms / 60000, ms / 1000 % 60);
	return text;
}

// Texts up to their first zero byte, for people.
std::string shown(const std::string& text) {
	// Without a zero byte find returns npos, and substr then keeps the whole text.
	return text.substr(0, text.find('\0'));
}

// Reads a module for export, or fails with a reason. It relies on fail not returning: the last
// line dereferences song, which must hold a value by then.
ModSong readSong(const Input& input) {
	ByteReader file = input.open();
	std::string error;
	std::optional<ModSong> song = readModule(file, &error);
	// Damage is told apart from a kind the reader doesn't take, so a broken 31-sample module gets
	// the reader's own reason and not the message about its kind.
	if (!song && file.isDamaged()) fail("%s: damaged module: %s", input.path.c_str(), error.c_str());
	if (!song) {
		PlayerView view = playerView(input.bytes());
		if (!view.loads) fail("%s: not a tracker module (libmodplug cannot load it either)", input.path.c_str());
		fail("%s: libmodplug reads it as a %s module; only 31-sample modules tagged \"M.K.\", \"M!K!\", \"M&K!\", "
			 "\"N.T.\", \"FLT4\", \"CD81\", \"OKTA\", \"OCTA\", \"nCHN\" or \"nnCH\" can be exported and built",
			input.path.c_str(), view.kind.c_str());
	}
	// Moves the song out of the optional, which spares a copy of its patterns and sample data.
	return std::move(*song);
}


// Pattern cells as text, one row a string: "C-2 01 A02 | --- 00 000 | ...":
// note (C-1..B-3, "---" for none, or a period no note has, in three hex
// digits), sample 00..31, effect and parameter in hex.

std::string cellText(const ModCell& cell) {
	// Ten characters for values in range, the fixed layout that parseCell expects. A note wins
	// over a period; the period is written just for cells whose note is negative.
	char text[16];
	if (cell.note >= 0) {
		// Note 13 is index 1 in octave 13 / 12 + 1 = 2, so "C#2".
		snprintf(text, sizeof(text), "%s%d", NOTE_NAMES[cell.note % 12], cell.note / 12 + 1);
	} else if (cell.period) {
		snprintf(text, sizeof(text), "%03X", cell.period);
	} else {
		snprintf(text, sizeof(text), "---");
	}
	char rest[16];
	// Sample in decimal, the rest in hex: sample 1, effect 10 and parameter 2 give " 01 A02".
	snprintf(rest, sizeof(rest), " %02d %X%02X", cell.sample, cell.effect, cell.parameter);
	return std::string(text) + rest;
}

// The inverse of parseRow. The separator goes before each cell but the first, so a row of n
// channels holds n - 1 bars, the number parseRow insists on.
std::string rowText(const ModPattern& pattern, int row, int channels) {
	std::string text;
	for (int channel = 0; channel < channels; channel++) {
		if (channel) text += " | ";
		text += cellText(pattern.cells[row][channel]);
	}
	return text;
}

// The digit's value, or -1 for a character that is no hex digit. Both letter cases are taken,
// though cellText writes capitals.
int hexDigit(char c) {
	if (c >= '0' && c <= '9') return c - '0';
	if (c >= 'A' && c <= 'F') return c - 'A' + 10;
	if (c >= 'a' && c <= 'f') return c - 'a' + 10;
	return -1;
}

// Fills in the cell's note or period from exactly three characters; parseCell checks the length
// first. For "---" the cell is left as it is, so it must come in with no note and no period.
bool parseNote(const std::string& text, ModCell& cell) {
	if (text == "---") return true;
	for (int semitone = 0; semitone < 12; semitone++) {
		// Names can be tried before hex without a clash: their second character is "-" or "#",
		// which no period has.
		if (text.compare(0, 2, NOTE_NAMES[semitone]) == 0) {
			if (text[2] < '1' || text[2] > '3') return false;
			// "D#2" gives (2 - 1) * 12 + 3 = 15, the number cellText turns back into "D#2".
			cell.note = (text[2] - '1') * 12 + semitone;
			return true;
		}
	}
	// Three hex digits, so at most 4095. "1AC" is 256 + 160 + 12 = 428, the period of C-2.
	int period = 0;
	for (char c : text) {
		if (hexDigit(c) < 0) return false;
		period = period * 16 + hexDigit(c);
	}
	// A period that a note stands for is that note.
	cell.note = modPeriodNote(period);
	// Kept as a raw period just when no note matches, so that a cell uses one form or the other
	// and exports the same way again.
	if (cell.note < 0) cell.period = period;
	return true;
}

// Reads by column: note at 0..2, sample at 4..5, effect at 7, parameter at 8..9. After a false
// result the cell may be partly filled; parseRow then gives up on the whole build.
bool parseCell(const std::string& text, ModCell& cell) {
	// The length is tested first, which keeps the fixed indexes below, and those in parseNote,
	// inside the text.
	if (text.size() != 10 || text[3] != ' ' || text[6] != ' ') return false;
	if (!parseNote(text.substr(0, 3), cell)) return false;
	if (text[4] < '0' || text[4] > '9' || text[5] < '0' || text[5] > '9') return false;
	cell.sample = (text[4] - '0') * 10 + text[5] - '0';
	int effect = hexDigit(text[7]), high = hexDigit(text[8]), low = hexDigit(text[9]);
	if (effect < 0 || high < 0 || low < 0) return false;
	cell.effect = effect;
	// "C40" gives effect 12 and parameter 4 * 16 + 0 = 64.
	cell.parameter = high * 16 + low;
	// Two decimal digits reach 99, so the sample number still needs its upper limit. 0 is allowed
	// and is what an empty cell shows.
	return cell.sample <= MOD_SAMPLES;
}

// Splits a row at its " | " separators into exactly `channels` cells.
void parseRow(const json::Value& value, int channels, ModPattern& pattern, int row, const std::string& where) {
	if (!value.isString()) fail("%s: must be a string of %d cells", where.c_str(), channels);
	const std::string& text = value.asString();
	size_t start = 0;
	for (int channel = 0; channel < channels; channel++) {
		size_t bar = text.find('|', start);
		// A bar must follow each cell but the last. With 4 channels, a row of 3 cells fails at
		// channel 2 for want of a bar, and a row of 5 fails at channel 3 because one is still
		// there.
		if ((bar == std::string::npos) != (channel == channels - 1)) {
			fail("%s: must hold %d cells separated by \"|\"", where.c_str(), channels);
		}
		std::string cell = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
		// Spaces around a cell don't matter, so "C-2 01 A02|--- 00 000" is read as well as the
		// spaced form export writes.
		size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
		// A blank cell becomes an empty string here, which parseCell refuses by its length; "---
		// 00 000" is the way to write an empty cell.
		cell = first == std::string::npos ? std::string() : cell.substr(first, last - first + 1);
		if (!parseCell(cell, pattern.cells[row][channel])) {
			fail("%s: channel %d: \"%s\" is not a cell like \"C-2 01 A02\" (note C-1..B-3, --- or a period in "
				 "three hex digits; sample 00..%d; effect and parameter in hex)",
				where.c_str(), channel, cell.c_str(), MOD_SAMPLES);
		}
		// After the last channel bar is npos and this wraps round to 0, but the loop ends before
		// start is used again.
		start = bar + 1;
	}
}

// Samples are signed; WAV's 8-bit samples are unsigned around 128.
std::vector<unsigned char> toWav(const std::vector<signed char>& data) {
	// Flipping the top bit adds 128 to the signed value: -128 becomes 0, 0 becomes 128 and 127
	// becomes 255.
	std::vector<unsigned char> samples(data.size());
	for (size_t i = 0; i < data.size(); i++) samples[i] = (unsigned char)(data[i] ^ 0x80);
	return samples;
}

// The same flip undoes toWav, so 128 becomes 0 and 255 becomes 127, and sample bytes survive an
// export and build unchanged.
std::vector<signed char> fromWav(const std::vector<unsigned char>& samples) {
	std::vector<signed char> data(samples.size());
	for (size_t i = 0; i < samples.size(); i++) data[i] = (signed char)(samples[i] ^ 0x80);
	return data;
}

// Adds no fields of its own: each call reads its input afresh and shares nothing with the next
// one.
class MusicHandler : public FormatHandler {
	public:
		const char* name() const override { return "music"; }
		const char* title() const override { return "tracker module (music)"; }
		const char* fileNames() const override { return "*.PSM, *.NXB, *.MOD"; }
		// The patterns are in small letters, so the name must have been lowered before it comes
		// here.
		bool matches(const std::string& lowerName) const override {
			return globMatch("*.psm", lowerName) || globMatch("*.nxb", lowerName) || globMatch("*.mod", lowerName);
		}

		// Describes the module from readModule's result when there is one, otherwise from
		// libmodplug's view alone. Damage, or a file neither can read, ends in fail.
		void info(const Input& input, std::ostream& out) const override {
			ByteReader file = input.open();
			std::string error;
			std::optional<ModSong> read = readModule(file, &error);
			if (!read && file.isDamaged()) fail("%s: damaged module: %s", input.path.c_str(), error.c_str());
			// Taken even when readModule succeeded, since the playing time comes from libmodplug
			// and the last line tells whether it accepts the file.
			PlayerView view = playerView(input.bytes());
			if (!read) {
				if (!view.loads) fail("%s: not a tracker module (libmodplug cannot load it either)", input.path.c_str());
				unknownInfo(view, out);
				return;
			}
			const ModSong& song = *read;
			out << "Tracker module, 31-sample kind, tag \"" << song.tag << "\" (" << song.channels() << " channels): \""
				<< shown(song.title) << "\"\n";
			out << "  order: " << song.order.size() << " entries:";
			for (int pattern : song.order) out << " " << pattern;
			out << " (restart byte " << song.restart << ")\n";
			out << "  patterns: " << song.patterns.size() << " of " << MOD_ROWS << " rows\n";
			out << "  samples: " << song.samples.size() << " (signed 8-bit, " << SAMPLE_RATE << " Hz at C-2)\n";
			for (size_t i = 0; i < song.samples.size(); i++) {
				const ModSample& sample = song.samples[i];
				// Numbered from 1, as pattern cells count their samples.
				out << "    " << i + 1 << " \"" << shown(sample.name) << "\": " << sample.data.size() << " bytes, volume "
					<< sample.volume << ", finetune " << sample.finetune;
				// Length 0 means no loop. The end shown is the first sample after it: start 100
				// and length 50 print as "100..150".
				if (sample.loopLength) out << ", loop " << sample.loopStart << ".." << sample.loopStart + sample.loopLength;
				out << "\n";
			}
			// readModule leaves the position after the last byte it took, so whatever remains is
			// surplus. Export doesn't keep those bytes.
			if (file.tell() < file.getSize()) {
				out << "  " << file.getSize() - file.tell() << " bytes after the last sample are not part of the module\n";
			}
			if (view.loads) out << "  plays for " << duration(view.lengthMs) << " (libmodplug)\n";
			else out << "  libmodplug does not load it: the game plays no music from it\n";
		}

		// readSong comes first, so a module that can't be exported fails before a file is written.
		// The sounds follow, and info.json, which names them, comes last.
		void exportFile(const Input& input, const std::string& outDir) const override {
			ModSong song = readSong(input);
			json::Value manifest = newManifest();
			// Stored whole and not cut by shown, so that bytes after a zero survive the way back
			// through build.
			manifest.set("title", song.title);
			manifest.set("tag", song.tag);
			manifest.set("restart", song.restart);
			json::Value order = json::Value::array();
			for (int pattern : song.order) order.push(pattern);
			manifest.set("order", order);
			if (!song.unusedOrder.empty()) {
				json::Value unused = json::Value::array();
				for (int entry : song.unusedOrder) unused.push(entry);
				manifest.set("unusedOrder", unused);
			}
			json::Value samples = json::Value::array();
			for (size_t i = 0; i < song.samples.size(); i++) {
				const ModSample& sample = song.samples[i];
				json::Value item = json::Value::object();
				item.set("name", sample.name);
				// A sample without data still gets its entry, just without "sound". Leaving the
				// entry out would shift the numbers of the samples after it, which pattern cells
				// refer to.
				if (!sample.data.empty()) {
					std::string fileName = numberedName("sample", (int)i + 1, 2, "wav");
					writeWav(joinPath(outDir, fileName), toWav(sample.data), SAMPLE_RATE);
					item.set("sound", fileName);
				}
				item.set("volume", sample.volume);
				item.set("finetune", sample.finetune);
				item.set("loopStart", sample.loopStart);
				item.set("loopLength", sample.loopLength);
				samples.push(item);
			}
			manifest.set("samples", samples);
			json::Value patterns = json::Value::array();
			for (const ModPattern& pattern : song.patterns) {
				json::Value rows = json::Value::array();
				for (int row = 0; row < MOD_ROWS; row++) rows.push(rowText(pattern, row, song.channels()));
				patterns.push(rows);
			}
			manifest.set("patterns", patterns);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		// Turns the manifest into a ModSong and writes it through a buffer. The tag has to be read
		// before the patterns, since it sets how many cells a row must have; the output file is
		// saved last, when nothing is left to refuse.
		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			ModSong song;
			song.title = fields.string("title", 20);
			song.tag = fields.string("tag", 4);
			// An unknown tag gives a count of 0, with which no row could be parsed.
			if (!song.channels()) fields.error("tag", "names no channel count (\"M.K.\", \"6CHN\", \"16CH\", ...)");
			song.restart = fields.integer("restart", 0, 255, 127);
			std::vector<long> order = fields.integers("order", 0, MOD_ORDERS - 1, 1, MOD_ORDERS);
			song.order.assign(order.begin(), order.end());
			if (fields.has("unusedOrder")) {
				// Both lists share one table of MOD_ORDERS entries, so the unused ones may fill
				// just what order left: with 100 played entries, 28 of 128.
				std::vector<long> unused = fields.integers("unusedOrder", 0, 255, 0, MOD_ORDERS - song.order.size());
				song.unusedOrder.assign(unused.begin(), unused.end());
			}
			for (const Fields& item : fields.objects("samples", 0, MOD_SAMPLES)) {
				ModSample sample;
				sample.name = item.string("name", 22);
				if (item.has("sound")) {
					std::vector<unsigned char> samples;
					// The reader's message is passed on through item.error, which ties it to this
					// sample's "sound" field.
					try {
						samples = readWav(item.path("sound"), SAMPLE_RATE);
					} catch (const ToolError& e) {
						item.error("sound", e.what());
					}
					if (samples.size() & 1) item.error("sound", "holds an odd number of samples; modules store them in words");
					// 131070 is 2 * 65535, the most bytes a 16-bit count of words can give.
					if (samples.size() > 131070) item.error("sound", "holds more than 131070 samples");
					sample.data = fromWav(samples);
				}
				sample.volume = item.integer("volume", 0, 64);
				sample.finetune = item.integer("finetune", -8, 7, 0);
				sample.loopStart = item.integer("loopStart", 0, 131070, 0);
				sample.loopLength = item.integer("loopLength", 0, 131070, 0);
				song.samples.push_back(sample);
			}
			const json::Value& patterns = fields.value("patterns");
			std::string where = fields.where() + ".patterns";
			// Checked by hand because rows are arrays of strings, not objects that Fields could
			// walk. isArray is asked first, so size is used on an array alone.
			if (!patterns.isArray() || patterns.size() < 1 || patterns.size() > MOD_ORDERS) {
				fail("%s: must be an array of 1..%d patterns", where.c_str(), MOD_ORDERS);
			}
			// Sized up front, so parseRow can write straight into fresh cells.
			song.patterns.resize(patterns.size());
			for (size_t p = 0; p < patterns.size(); p++) {
				const json::Value& rows = patterns[p];
				std::string at = where + "[" + std::to_string(p) + "]";
				if (!rows.isArray() || rows.size() != MOD_ROWS) fail("%s: must be an array of %d rows", at.c_str(), MOD_ROWS);
				for (int row = 0; row < MOD_ROWS; row++) {
					// The place counts from 0 in both indexes: a bad row 17 of pattern 3 is
					// reported as ".patterns[3][17]".
					parseRow(rows[row], song.channels(), song.patterns[p], row, at + "[" + std::to_string(row) + "]");
				}
			}
			std::string problem;
			ByteWriter writer(reused);
			// The song can still be refused as a whole here, with the reason in problem. fail then
			// comes before saveFile, and an existing output file stays as it was.
			if (!writeModule(song, writer, problem)) fail("%s: %s", manifest.path().c_str(), problem.c_str());
			saveFile(writer, outFile);
		}

		// The limits in this text repeat those that build checks, and 8363 repeats SAMPLE_RATE;
		// change them together.
		const char* help() const override {
			return "Modules of the 31-sample kind (tags \"M.K.\", \"M!K!\", \"FLT4\", \"OKTA\", \"8CHN\", \"16CH\", ...).\n"
				   "A module of another kind (libmodplug plays many) has info only.\n"
				   "sample-NN.wav: sample NN (the number pattern cells use, from 01), 8-bit mono\n"
				   "  at 8363 Hz (how it sounds as C-2); the stored signed bytes plus 128\n"
				   "info.json:\n"
				   "  title (up to 20 bytes; like sample names it may hold bytes after a zero),\n"
				   "  tag (4 bytes, names the channel count),\n"
				   "  restart (the byte after the song length; 127 as most trackers write it)\n"
				   "  order: the pattern numbers played, 1..128 entries\n"
				   "  unusedOrder: order entries stored after the song's end, when not all zero\n"
				   "  samples: up to 31, each name (up to 22 bytes), sound (absent: no data;\n"
				   "    an even number of samples), volume 0..64, finetune -8..7, loopStart and\n"
				   "    loopLength in samples (0: no loop, else at least 4; even)\n"
				   "  patterns: as many as the highest order entry names; each 64 rows, a row a\n"
				   "    string of one cell per channel separated by \" | \", a cell \"C-2 01 A02\":\n"
				   "    note C-1..B-3 (\"---\" none, or a period no note has, as three hex digits),\n"
				   "    sample 00..31, effect (one hex digit) and parameter (two)\n";
		}

	private:
		// Works from libmodplug's report alone, for kinds that have no ModSong. The sample count
		// can exceed the names listed, as playerView caps those.
		static void unknownInfo(const PlayerView& view, std::ostream& out) {
			out << "Tracker module of a kind this tool does not read (libmodplug: " << view.kind << "): \"" << view.name << "\"\n";
			out << "  channels: " << view.channels << ", patterns: " << view.patterns << ", samples: " << view.samples
				<< ", instruments: " << view.instruments << "\n";
			for (size_t i = 0; i < view.sampleNames.size(); i++) {
				out << "    " << i + 1 << " \"" << view.sampleNames[i] << "\"\n";
			}
			out << "  plays for " << duration(view.lengthMs) << " (libmodplug)\n";
		}
};

MusicHandler handler;

}
