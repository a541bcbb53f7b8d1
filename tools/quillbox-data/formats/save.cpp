// Saved games ("auto.sav", "slot1.sav" .. "slot9.sav") and the high-score
// table ("highscores.dat"), read and written with the engine's
// decodeSave/encodeSave and decodeHighScores/encodeHighScores.

#include "../format.h"
#include "../output.h"

#include "io/bytewriter.h"
#include "records/highscores.h"
#include "records/savegame.h"
#include "util.h"

#include <string.h>

namespace {

// Indexed by SavedGame::kind, so the order must stay that of the stored values: 0 primary, 1
// second format, 2 bonus map. The same words are compared in build, so changing one makes
// manifests exported earlier fail.
const char* const KIND_NAMES[3] = {"primary", "second-format", "bonus-map"};

// Decodes the whole file in memory. Any status but SAVE_OK ends the command with the decoder's
// text, so callers get a save whose checksum and ranges have been tested.
SavedGame readSave(const Input& input) {
	std::vector<unsigned char> bytes = input.bytes();
	SavedGame save;
	SaveStatus status = decodeSave(bytes.data(), bytes.size(), save);
	if (status != SAVE_OK) fail("%s: %s", input.path.c_str(), saveStatusText(status));
	return save;
}

// Writes bytes that are already a finished file, with header and checksum, as they stand. Both
// build methods below end here and ignore their StoredBlocks argument.
void writeBytes(const std::vector<unsigned char>& bytes, const std::string& outFile) {
	ByteWriter writer;
	writer.putBlock(bytes);
	saveFile(writer, outFile);
}

// Maps a saved game to a manifest and back, without pictures. Range checks happen twice on the way
// in: by field, where the message can name the key, and then in encodeSave for what depends on the
// text itself.
class SaveHandler : public FormatHandler {
	public:
		const char* name() const override { return "save"; }
		const char* title() const override { return "saved game"; }
		const char* fileNames() const override { return "*.SAV"; }
		bool matches(const std::string& lowerName) const override { return globMatch("*.sav", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			SavedGame save = readSave(input);
			out << "Saved game, version " << SAVE_VERSION << "\n";
			// Using save.kind as an index is sound because decodeSave refuses values out of range.
			// The label for the planet is dropped when its text is empty; the text is then printed
			// as nothing.
			out << "Level: " << save.levelFile << " (" << KIND_NAMES[save.kind] << "), \"" << save.title << "\""
				<< (save.planet[0] ? ", planet " : "") << save.planet << "\n";
			out << "Difficulty: " << difficultyName(save.difficulty) << "\n";
			// With this flag set the stored checkpoint has no bearing on where the game starts, so
			// it is not shown.
			if (save.flags & SAVE_FLAG_FROM_START) out << "Starts: at the level's beginning\n";
			else out << "Starts: at the checkpoint " << save.checkX << ", " << save.checkY << "\n";
			out << "Lives " << save.lives << ", score " << save.score << ", rapid fire " << save.fireSpeed
				<< (save.bird ? ", with the bird" : ", no bird") << "\n";
			// The weapon is -1 for the blaster, which has no ammunition count, and otherwise 0 to
			// 3, an index into the four counts printed before it.
			out << "Ammunition: " << save.ammo[0] << " " << save.ammo[1] << " " << save.ammo[2] << " " << save.ammo[3]
				<< ", weapon " << (save.ammoType < 0 ? std::string("blaster") : std::to_string(save.ammoType)) << "\n";
			out << "Planet shown last: " << save.planetId << "\n";
			out << "Saved at: " << (long long)save.savedAt << " (seconds since 1970)\n";
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			SavedGame save = readSave(input);
			json::Value manifest = newManifest();
			manifest.set("level", save.levelFile);
			// Written for the reader and as a cross-check; build works the kind out from the level
			// name.
			manifest.set("kind", KIND_NAMES[save.kind]);
			manifest.set("difficulty", save.difficulty);
			// The flag goes out as a boolean, and build makes the flags from that boolean alone. A
			// further flag bit would need a key of its own here and there.
			manifest.set("fromStart", (save.flags & SAVE_FLAG_FROM_START) != 0);
			// The checkpoint is exported even if the game starts at the beginning, so that a round
			// trip keeps the stored cell.
			json::Value checkpoint = json::Value::array();
			checkpoint.push(save.checkX);
			checkpoint.push(save.checkY);
			manifest.set("checkpoint", checkpoint);
			manifest.set("lives", save.lives);
			manifest.set("score", (long long)save.score);
			json::Value ammo = json::Value::array();
			for (int i = 0; i < 4; i++) ammo.push(save.ammo[i]);
			manifest.set("ammo", ammo);
			manifest.set("weapon", save.ammoType);
			manifest.set("fireSpeed", save.fireSpeed);
			manifest.set("bird", save.bird);
			manifest.set("planetId", save.planetId);
			manifest.set("savedAt", (long long)save.savedAt);
			manifest.set("title", save.title);
			manifest.set("planet", save.planet);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks*) const override {
			Fields fields = manifest.fields();
			SavedGame save;
			// The limit given to fields.string refuses a long name with a message; the copy then
			// has to fit the fixed array, its ending zero included.
			copyString(save.levelFile, fields.string("level", SAVE_NAME_MAX).c_str(), sizeof(save.levelFile));
			std::string kind = fields.string("kind", 16);
			// Must follow the copy of levelFile, from which the kind is derived. A name ending in
			// .nxl gives "second-format", so a manifest that says "primary" for it is refused
			// below and not silently corrected.
			save.kind = saveKindOf(save.levelFile);
			if (kind != KIND_NAMES[save.kind])
				fields.error("kind", "the level's name makes it \"" + std::string(KIND_NAMES[save.kind]) + "\"");
			save.difficulty = fields.integer("difficulty", 0, 3);
			save.flags = fields.boolean("fromStart", false) ? SAVE_FLAG_FROM_START : 0;
			// The last two arguments are the least and greatest length, so exactly two numbers are
			// accepted. Each must fit the single byte it is stored in.
			std::vector<long> checkpoint = fields.integers("checkpoint", 0, 255, 2, 2);
			save.checkX = (int)checkpoint[0];
			save.checkY = (int)checkpoint[1];
			save.lives = fields.integer("lives", 1, 99);
			// The score is signed, so negative values pass; the limits make the narrowing to 32
			// bits lossless.
			save.score = (int32_t)fields.integer("score", INT32_MIN, INT32_MAX);
			// Exactly four counts, each within the two bytes the file gives it.
			std::vector<long> ammo = fields.integers("ammo", 0, 65535, 4, 4);
			for (int i = 0; i < 4; i++) save.ammo[i] = (int)ammo[i];
			save.ammoType = fields.integer("weapon", -1, 3);
			// From here on a last argument after the limits is the value used when the key is
			// absent, so a manifest written by hand may leave these keys out.
			save.fireSpeed = fields.integer("fireSpeed", 0, 255, 0);
			save.bird = fields.boolean("bird", false);
			save.planetId = fields.integer("planetId", -1, 32767, -1);
			// The upper limit is 2^53 - 1, the end of the range in which a double represents every
			// whole number exactly.
			save.savedAt = fields.integer("savedAt", 0, 9007199254740991L, 0);
			copyString(save.title, fields.string("title", SAVE_TEXT_MAX, "").c_str(), sizeof(save.title));
			copyString(save.planet, fields.string("planet", SAVE_TEXT_MAX, "").c_str(), sizeof(save.planet));
			std::vector<unsigned char> bytes;
			// The last check, for what the limits above cannot tell: whether the level is a plain
			// file name and the texts are printable. A refusal ends the build before the output
			// file is written.
			if (!encodeSave(save, bytes))
				fail("%s: the level must be a plain file name, the texts printable (the game would refuse this save)",
					manifest.path().c_str());
			writeBytes(bytes, outFile);
		}

		const char* help() const override {
			return "The file (little-endian): 8 bytes \"QBOXSAVE\", version (2 bytes, 1),\n"
				   "  payload length N (2 bytes), N payload bytes, then the CRC-32 (zlib's,\n"
				   "  4 bytes) of everything before it. A file cut short, with another magic,\n"
				   "  a newer version, a wrong checksum, a value out of range or bytes left\n"
				   "  over is refused (the game lists its slot as damaged).\n"
				   "  Payload: kind (0 primary, 1 second format, 2 bonus map), difficulty,\n"
				   "  flags (bit 0: from the level's beginning), checkpoint x, y, lives\n"
				   "  (1 byte each); score (4, signed); the rounds of weapons 0-3 (2 each);\n"
				   "  weapon + 1 (0 the blaster), rapid-fire items, bird 0/1 (1 each);\n"
				   "  the planet shown last (2, signed, -1 none); the time saved (8, seconds\n"
				   "  since 1970); then three strings of a length byte and that many bytes:\n"
				   "  the level file (1-64), its title and its planet (0-64, printable).\n"
				   "  Loading goes on as a retry from the checkpoint would: energy and the\n"
				   "  level's items and enemies start afresh.\n"
				   "info.json only (no pictures):\n"
				   "  level: the level file (a plain file name, at most 64 bytes)\n"
				   "  kind: \"primary\", \"second-format\" (a name ending in .nxl) or \"bonus-map\"\n"
				   "    (a name beginning with BONUSMAP); it must agree with the name\n"
				   "  difficulty: 0..3; fromStart: true to start at the level's beginning\n"
				   "  checkpoint: [x, y] grid cell 0..255 each\n"
				   "  lives: 1..99; score; ammo: 4 numbers 0..65535; weapon: -1 (blaster) .. 3\n"
				   "  fireSpeed: 0..255; bird: true or false; planetId: -1 (none) .. 32767\n"
				   "  savedAt: seconds since 1970; title, planet: printable text for the slot list\n";
		}
};

// Named apart from the other instance because this source defines two handlers in the same
// namespace.
SaveHandler saveHandler;

// Maps the high-score table to four lists in a manifest and back. The position of a list is its
// difficulty, and the position of an entry is its rank, so neither is stored by name.
class HighScoreHandler : public FormatHandler {
	public:
		const char* name() const override { return "highscores"; }
		const char* title() const override { return "high-score table"; }
		const char* fileNames() const override { return "HIGHSCORES.DAT"; }
		// HIGH_SCORE_FILE must be spelt in lower case for this to match, since the name compared
		// with it has been lowered.
		bool matches(const std::string& lowerName) const override { return lowerName == HIGH_SCORE_FILE; }

		// Shared by info and exportFile. A damaged table is an error here, whereas the game
		// replaces it with an empty one.
		static HighScoreTable read(const Input& input) {
			std::vector<unsigned char> bytes = input.bytes();
			HighScoreTable table;
			SaveStatus status = decodeHighScores(bytes.data(), bytes.size(), table);
			if (status != SAVE_OK) fail("%s: %s", input.path.c_str(), saveStatusText(status));
			return table;
		}

		void info(const Input& input, std::ostream& out) const override {
			HighScoreTable table = read(input);
			out << "High-score table, version " << HIGH_SCORE_VERSION << "\n";
			for (int d = 0; d < HIGH_SCORE_DIFFICULTIES; d++) {
				// An empty list says "none" on the same line; otherwise the line ends and the
				// entries follow, ranked from 1.
				out << difficultyName(d) << ":" << (table.count[d] ? "\n" : " none\n");
				for (int i = 0; i < table.count[d]; i++)
					out << "  " << (i + 1) << ". " << table.entries[d][i].name << " " << table.entries[d][i].score << "\n";
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			HighScoreTable table = read(input);
			json::Value manifest = newManifest();
			json::Value lists = json::Value::array();
			// An empty difficulty still gets its list, because build demands exactly
			// HIGH_SCORE_DIFFICULTIES of them and tells them apart by position.
			for (int d = 0; d < HIGH_SCORE_DIFFICULTIES; d++) {
				json::Value list = json::Value::array();
				for (int i = 0; i < table.count[d]; i++) {
					json::Value entry = json::Value::object();
					entry.set("name", table.entries[d][i].name);
					entry.set("score", (long long)table.entries[d][i].score);
					list.push(entry);
				}
				lists.push(list);
			}
			manifest.set("difficulties", lists);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks*) const override {
			Fields fields = manifest.fields();
			const json::Value& lists = fields.value("difficulties");
			// Checked before the loop indexes lists[d].
			if (!lists.isArray() || lists.size() != HIGH_SCORE_DIFFICULTIES)
				fields.error("difficulties", "an array of 4 lists (easy, medium, hard, turbo) expected");
			// The loop below uses table.count[d] as the next free place, so it depends on the
			// counts of a new table being zero.
			HighScoreTable table;
			for (int d = 0; d < HIGH_SCORE_DIFFICULTIES; d++) {
				std::string where = fields.where() + ".difficulties[" + std::to_string(d) + "]";
				// Fields looks values up by key in an object, but lists[d] is a bare array.
				// Wrapping it under "list" gives access to the same checks, and the path in where
				// lets a message point to, say, ".difficulties[2]".
				json::Value wrapper = json::Value::object();
				wrapper.set("list", lists[d]);
				Fields list(wrapper, where, manifest.directory());
				// The upper limit keeps n below HIGH_SCORES, and with it the writes to
				// entries[d][n] inside the list.
				for (const Fields& entry : list.objects("list", 0, HIGH_SCORES)) {
					std::string name = entry.string("name", HIGH_SCORE_NAME_MAX);
					long score = entry.integer("score", 1, INT32_MAX);
					int n = table.count[d];
					// The first entry has nothing before it to compare with. Equal scores are
					// accepted: 500, 500, 300 passes, while 300, 500 is refused at the second
					// entry.
					if (n && score > table.entries[d][n - 1].score) entry.error("score", "the list must be best first");
					copyString(table.entries[d][n].name, name.c_str(), sizeof(table.entries[d][n].name));
					table.entries[d][n].score = (int32_t)score;
					// Raised last, once the entry is filled in, so the next pass compares its
					// score with this one.
					table.count[d] = n + 1;
				}
			}
			std::vector<unsigned char> bytes;
			HighScoreTable check;
			// The encoded bytes are decoded again, so a table that the reader would refuse is
			// caught before it is saved. The order of the two tests matters: the bytes are
			// complete only after encoding has succeeded.
			if (!encodeHighScores(table, bytes) || decodeHighScores(bytes.data(), bytes.size(), check) != SAVE_OK)
				fail("%s: names must be printable text (the game would refuse this table)", manifest.path().c_str());
			writeBytes(bytes, outFile);
		}

		const char* help() const override {
			return "The file (little-endian): 8 bytes \"QBOXHISC\", version (2 bytes, 1),\n"
				   "  payload length N (2 bytes), N payload bytes, then the CRC-32 of\n"
				   "  everything before it. Payload, for easy, medium, hard and turbo: a count\n"
				   "  (0-10), then per entry, best first, a name length byte (0-32), the name\n"
				   "  (printable) and the score (4 bytes, 1 or more). A damaged table is\n"
				   "  replaced by an empty one when the game reads it.\n"
				   "info.json only (no pictures):\n"
				   "  difficulties: 4 lists (easy, medium, hard, turbo) of at most 10 objects,\n"
				   "    best first, each with \"name\" (at most 32 printable bytes) and\n"
				   "    \"score\" (1 .. 2147483647)\n";
		}
};

HighScoreHandler highScoreHandler;

}
