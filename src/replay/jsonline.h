#ifndef QUILLBOX_REPLAY_JSONLINE_H
#define QUILLBOX_REPLAY_JSONLINE_H

// Writes one JSON object as one line, straight to a stream (nothing is
// allocated): fields, nested objects and arrays, commas where they belong.

#include <stdio.h>

#define JSON_MAX_DEPTH 8

class JsonLine {
	private:
		FILE* out;
		int depth;
		bool empty[JSON_MAX_DEPTH]; // nothing written yet at this level
		char closer[JSON_MAX_DEPTH];

		void separate();
		void name(const char* key);
		void string(const char* text);
		void open(char bracket, char closing);
		void close();

	public:
		// Starts the object.
		explicit JsonLine(FILE* stream);
		// Ends the object and the line.
		~JsonLine();

		// A field of the object being written (key NULL: an array element).
		void field(const char* key, long long value);
		void field(const char* key, int value) { field(key, (long long)value); }
		void field(const char* key, unsigned int value) { field(key, (long long)value); }
		void field(const char* key, bool value);
		// NULL writes null.
		void field(const char* key, const char* value);
		void beginObject(const char* key = NULL);
		void endObject();
		void beginArray(const char* key = NULL);
		void endArray();
};

#endif
