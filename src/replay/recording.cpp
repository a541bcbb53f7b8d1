/*
 * Converts a recording between its text lines and the header and frame structs. The reader's
 * open() takes the mandatory header lines in fixed order, then loops over optional lines until it
 * meets one it does not recognise. That line stays in the shared buffer with `pending` set, so the
 * first next() parses it instead of reading on. The parse helpers advance a pointer along the
 * buffer, and lines of numbers must end exactly where parsing stops. The writer checks a header
 * against the same limits before it creates the file, then appends frames until close() commits or
 * discards the result.
 */
#include "replay/recording.h"

#include "io/file.h"
#include "util.h"

#include <string.h>

static const char* const SIGNATURE = "quillbox-replay";

// A header left with these flags is written as version 1, since neither slots nor a save is
// present.
RecordingHeader::RecordingHeader() : difficulty(1), canvasW(320), canvasH(200), hasColours(false), hasSlots(false), saveSize(0) {
	level[0] = 0;
	memset(colours, 0, sizeof(colours));
	memset(slots, 0, sizeof(slots));
	memset(save, 0, sizeof(save));
}

// The exact length also guarantees that the text fits `slots` in the header together with its
// terminator.
static bool validSlots(const char* text) {
	if (strlen(text) != RECORDING_SLOTS) return false;
	for (const char* c = text; *c; c++) {
		if (*c != '-' && *c != 'd' && *c != 's') return false;
	}
	return true;
}

bool validRecordingCanvas(int width, int height) {
	return width >= 1 && width <= RECORDING_MAX_CANVAS_W && height >= 1 && height <= RECORDING_MAX_CANVAS_H;
}

// A decimal number of at most `digits` digits, no sign, within [low, high].
// Moves `text` past it.
static bool parseDecimal(const char*& text, int digits, int low, int high, int& value) {
	int n = 0, count = 0;
	while (*text >= '0' && *text <= '9') {
		// Counting before multiplying keeps `n` within an int: callers allow nine digits at most.
		// Leading zeros count too, so with four digits "0016" passes and "00016" fails. On failure
		// `value` is untouched, though `text` may have moved.
		if (++count > digits) return false;
		n = n * 10 + (*text - '0');
		text++;
	}
	if (!count || n < low || n > high) return false;
	value = n;
	return true;
}

// Works like parseDecimal, but in base 16 with either letter case and no lower bound: "0010" gives
// 16, while "4000" exceeds a limit of 3FFF.
static bool parseHex(const char*& text, int digits, int high, int& value) {
	int n = 0, count = 0;
	while (true) {
		char c = *text;
		int d;
		if (c >= '0' && c <= '9') d = c - '0';
		else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
		else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
		else break;
		if (++count > digits) return false;
		n = n * 16 + d;
		text++;
	}
	if (!count || n > high) return false;
	value = n;
	return true;
}

// Moves past `word` and one space when the line starts with them.
static bool parseWord(const char*& text, const char* word) {
	size_t length = strlen(word);
	// Requiring the space keeps "levels X" from matching "level". `text` stays put on a mismatch,
	// so open() can try several words on the same line.
	if (strncmp(text, word, length) || text[length] != ' ') return false;
	text += length + 1;
	return true;
}

static bool parseSpace(const char*& text) {
	if (*text != ' ') return false;
	text++;
	return true;
}

RecordingReader::RecordingReader()
	: file(NULL), path(NULL), lineNumber(0), frames(0), failed(false), pending(false), ended(false) {
	error[0] = 0;
	line[0] = 0;
}

RecordingReader::~RecordingReader() {
	close();
}

// Clears both pointers, so calling it again does nothing. The error text has its own buffer and
// stays readable after the path is gone.
void RecordingReader::close() {
	if (file) fclose(file);
	file = NULL;
	delete[] path;
	path = NULL;
}

// Returns false in every case so that open() can report and leave in one statement. While
// `lineNumber` is 0 no line has been read, and the message names only the file.
bool RecordingReader::fail(const char* problem) {
	failed = true;
	if (lineNumber) snprintf(error, sizeof(error), "%s:%d: %s", path ? path : "", lineNumber, problem);
	else snprintf(error, sizeof(error), "%s: %s", path ? path : "", problem);
	return false;
}

int RecordingReader::readLine() {
	while (true) {
		int length = 0;
		int c;
		while ((c = fgetc(file)) != EOF && c != '\n') {
			if (length >= RECORDING_MAX_LINE) {
				// Lines are normally counted once complete, so this one must be counted here for
				// the message to name the right line.
				lineNumber++;
				fail("line too long");
				return -1;
			}
			line[length++] = (char)c;
		}
		if (c == EOF && ferror(file)) {
			fail("read error");
			return -1;
		}
		// Only an end of file with nothing before it ends the reading; a last line without a
		// newline is still delivered.
		if (c == EOF && length == 0) return 0;
		lineNumber++;
		if (length && line[length - 1] == '\r') length--;
		line[length] = 0;
		// The parsers stop at a zero byte, so one inside the line would hide whatever follows it.
		if (memchr(line, 0, length)) {
			fail("zero byte in the line");
			return -1;
		}
		if (length == 0 || line[0] == '#') {
			if (c == EOF) return 0;
			continue;
		}
		return 1;
	}
}

bool RecordingReader::open(const char* fileName, RecordingHeader& header) {
	// Resetting everything lets one reader open several files in turn. The header is filled as
	// lines are parsed, so after a failure it may hold a mix of old and new values.
	close();
	lineNumber = 0;
	frames = 0;
	failed = false;
	pending = false;
	ended = false;
	error[0] = 0;
	path = createString(fileName ? fileName : "");
	file = openRegularFile(path);
	if (!file) return fail("cannot be opened");

	int value;
	const char* text;

	// A fault inside readLine() has already set its own message, which must not be replaced; only
	// a plain end of file needs one here. The other mandatory lines follow the same pattern.
	if (readLine() <= 0) return failed ? false : fail("no header");
	text = line;
	// The wide number range is deliberate: version 3 gets past this test and is reported as
	// unsupported below, not as a file of another kind.
	if (!parseWord(text, SIGNATURE) || !parseDecimal(text, 9, 0, 999999999, value) || *text)
		return fail("not a recording (\"quillbox-replay 1\" or 2 expected)");
	if (value < RECORDING_PLAIN_VERSION || value > RECORDING_VERSION) return fail("unsupported recording version");
	int version = value;

	if (readLine() <= 0) return failed ? false : fail("the file ends before \"level NAME\"");
	text = line;
	if (!parseWord(text, "level")) return fail("\"level NAME\" expected");
	if (strlen(text) > RECORDING_MAX_NAME || !isPlainFileName(text) || strchr(text, ' '))
		return fail("the level must be a plain file name");
	copyString(header.level, text, sizeof(header.level));

	if (readLine() <= 0) return failed ? false : fail("the file ends before \"difficulty N\"");
	text = line;
	if (!parseWord(text, "difficulty") || !parseDecimal(text, 1, 0, 3, header.difficulty) || *text)
		return fail("\"difficulty N\" with N from 0 to 3 expected");

	if (readLine() <= 0) return failed ? false : fail("the file ends before \"canvas W H\"");
	text = line;
	if (!parseWord(text, "canvas") || !parseDecimal(text, 4, 1, RECORDING_MAX_CANVAS_W, header.canvasW) ||
		!parseSpace(text) || !parseDecimal(text, 4, 1, RECORDING_MAX_CANVAS_H, header.canvasH) || *text)
		return fail("\"canvas W H\" with W from 1 to 1920 and H from 1 to 1200 expected");

	// The optional lines come before the first frame, each at most once; any
	// other line is the first frame, kept for next().
	header.hasColours = false;
	header.hasSlots = false;
	header.saveSize = 0;
	while (true) {
		int more = readLine();
		if (more < 0) return false;
		if (more == 0) {
			// A recording without frames is valid; next() then returns 0 at once.
			ended = true;
			return true;
		}
		text = line;
		// A repeated "colours" line fails this test, ends the header as the supposed first frame,
		// and is refused by next(). Repeated "slots" and "save" lines go the same way, as do both
		// in a version 1 file.
		if (!header.hasColours && parseWord(text, "colours")) {
			for (int i = 0; i < 4; i++) {
				if ((i && !parseSpace(text)) || !parseDecimal(text, 3, 0, 255, value))
					return fail("\"colours A B C D\" with values from 0 to 255 expected");
				header.colours[i] = (unsigned char)value;
			}
			if (*text) return fail("\"colours A B C D\" with values from 0 to 255 expected");
			header.hasColours = true;
		} else if (version >= 2 && !header.hasSlots && parseWord(text, "slots")) {
			if (!validSlots(text)) return fail("\"slots\" with ten of '-', 'd' and 's' expected");
			copyString(header.slots, text, sizeof(header.slots));
			header.hasSlots = true;
		} else if (version >= 2 && !header.saveSize && parseWord(text, "save")) {
			size_t length = strlen(text);
			// Two characters make one byte, so the length must be even and at most 600 for 300
			// bytes.
			if (!length || length % 2 || length / 2 > RECORDING_MAX_SAVE)
				return fail("\"save\" with a saved game in hexadecimal expected");
			for (size_t i = 0; i < length / 2; i++) {
				const char* digits = text + 2 * i;
				// The terminated copy stops parseHex() from running into the next byte's digits.
				// In "4g" it stops after the 4, and the check of `*at` refuses the pair.
				char pair[3] = {digits[0], digits[1], 0};
				const char* at = pair;
				if (!parseHex(at, 2, 255, value) || *at) return fail("\"save\" with a saved game in hexadecimal expected");
				header.save[i] = (unsigned char)value;
			}
			header.saveSize = (int)(length / 2);
		} else {
			pending = true;
			return true;
		}
	}
}

int RecordingReader::next(RecordedFrame& frame) {
	if (failed) return -1;
	if (!file || ended) return 0;
	// The first call uses the line that open() left in the buffer; reading here would lose the
	// first frame.
	int more = pending ? 1 : readLine();
	pending = false;
	if (more <= 0) {
		ended = more == 0;
		return more;
	}
	if (frames >= RECORDING_MAX_FRAMES) {
		fail("too many frames");
		return -1;
	}
	const char* text = line;
	int ms, held;
	// "16 0010" gives 16 ms and a mask of 0x10. `frame` is written only after the whole line has
	// passed.
	if (!parseDecimal(text, 4, RECORDING_MIN_MS, RECORDING_MAX_MS, ms) || !parseSpace(text) ||
		!parseHex(text, 4, RECORDING_MASK_LIMIT, held) || *text) {
		fail("\"MS MASK\" expected: milliseconds from 1 to 1000, controls as hexadecimal up to 3FFF");
		return -1;
	}
	frame.ms = ms;
	frame.held = held;
	frames++;
	return 1;
}

RecordingWriter::RecordingWriter() : failed(false) {}

RecordingWriter::~RecordingWriter() {
	// A recording still open here is committed if its writes succeeded, not dropped.
	close();
}

bool RecordingWriter::open(const char* fileName, const RecordingHeader& header) {
	// Finishes any earlier recording first, committing it if it was written without a fault.
	close();
	failed = false;
	if (!isPlainFileName(header.level) || strlen(header.level) > RECORDING_MAX_NAME || strchr(header.level, ' ')) {
		logError("Cannot record a level of that name", header.level);
		return false;
	}
	if (header.difficulty < 0 || header.difficulty > 3 || !validRecordingCanvas(header.canvasW, header.canvasH) ||
		(header.hasSlots && !validSlots(header.slots)) || header.saveSize < 0 || header.saveSize > RECORDING_MAX_SAVE) {
		logError("Cannot record these settings", fileName);
		return false;
	}
	if (!file.open(fileName)) {
		logError("Could not create the recording", fileName);
		return false;
	}
	// The version follows from the content, because the reader accepts "slots" and "save" only
	// from version 2 on.
	bool extended = header.hasSlots || header.saveSize > 0;
	fprintf(file.stream(), "%s %d\nlevel %s\ndifficulty %d\ncanvas %d %d\n", SIGNATURE,
		extended ? RECORDING_VERSION : RECORDING_PLAIN_VERSION, header.level, header.difficulty, header.canvasW,
		header.canvasH);
	if (header.hasColours) {
		fprintf(file.stream(), "colours %d %d %d %d\n", header.colours[0], header.colours[1], header.colours[2],
			header.colours[3]);
	}
	if (header.hasSlots) fprintf(file.stream(), "slots %s\n", header.slots);
	if (header.saveSize > 0) {
		fputs("save ", file.stream());
		// Two digits for every byte, so 10 becomes "0a"; the reader relies on that fixed width.
		for (int i = 0; i < header.saveSize; i++) fprintf(file.stream(), "%02x", header.save[i]);
		fputc('\n', file.stream());
	}
	return true;
}

void RecordingWriter::write(unsigned int ms, unsigned int held) {
	// Callers may write without checking whether a recording is open.
	if (!file.isOpen()) return;
	if (ms < RECORDING_MIN_MS) ms = RECORDING_MIN_MS;
	if (ms > RECORDING_MAX_MS) ms = RECORDING_MAX_MS;
	// The mask drops bits above the known controls, which also keeps the number within the four
	// digits the reader allows. A failed write is remembered until close(), which then discards
	// the file.
	if (fprintf(file.stream(), "%u %04X\n", ms, held & RECORDING_MASK_LIMIT) < 0) failed = true;
}

bool RecordingWriter::close() {
	if (!file.isOpen()) return true;
	bool ok = !failed;
	failed = false;
	// Copied before the file is committed or discarded, as the message below still needs it.
	std::string path = file.getPath();
	if (ok) ok = file.commit();
	else file.discard();
	if (!ok) logError("Could not write the recording", path.c_str());
	return ok;
}
