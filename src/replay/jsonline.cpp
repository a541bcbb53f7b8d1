/*
 * Writes JSON to the stream as the calls come in, so nothing can be taken back. A stack indexed by
 * depth remembers for each level whether a comma is due and which bracket ends it. Values go
 * through name(), which places comma and key first; open() and close() move the depth.
 */
#include "replay/jsonline.h"

JsonLine::JsonLine(FILE* stream) : out(stream), depth(0) {
	empty[0] = true;
	fputc('{', out);
}

// Levels still open are closed first, so a caller that leaves early still gets balanced brackets.
JsonLine::~JsonLine() {
	while (depth > 0) close();
	fputs("}\n", out);
}

void JsonLine::separate() {
	if (!empty[depth]) fputc(',', out);
	empty[depth] = false;
}

void JsonLine::string(const char* text) {
	fputc('"', out);
	// Read as unsigned, bytes from 128 up miss the control range and pass through unchanged, so
	// UTF-8 text survives.
	for (const unsigned char* c = (const unsigned char*)text; *c; c++) {
		if (*c == '"' || *c == '\\') fprintf(out, "\\%c", *c);
		else if (*c < 32 || *c == 127) fprintf(out, "\\u%04x", *c);
		else fputc(*c, out);
	}
	fputc('"', out);
}

void JsonLine::name(const char* key) {
	separate();
	if (key) {
		string(key);
		fputc(':', out);
	}
}

void JsonLine::open(char bracket, char closing) {
	// Nesting deeper than the line has room for is a fault of the caller:
	// what it writes there is flattened into the level above.
	if (depth >= JSON_MAX_DEPTH - 1) return;
	fputc(bracket, out);
	depth++;
	empty[depth] = true;
	closer[depth] = closing;
}

void JsonLine::close() {
	if (depth == 0) return;
	fputc(closer[depth], out);
	depth--;
}

void JsonLine::field(const char* key, long long value) {
	name(key);
	fprintf(out, "%lld", value);
}

void JsonLine::field(const char* key, bool value) {
	name(key);
	fputs(value ? "true" : "false", out);
}

void JsonLine::field(const char* key, const char* value) {
	name(key);
	if (value) string(value);
	else fputs("null", out);
}

void JsonLine::beginObject(const char* key) {
	name(key);
	open('{', '}');
}

void JsonLine::endObject() {
	close();
}

void JsonLine::beginArray(const char* key) {
	name(key);
	open('[', ']');
}

void JsonLine::endArray() {
	close();
}
