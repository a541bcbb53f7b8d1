/*
 * String building, bounded copying, a file name check, byte order conversion, table-based sine and
 * cosine, and line logging for the rest of the program. Functions that return char* hand over
 * new[] memory, which the caller releases with delete[]. The only lasting state is the sine table,
 * filled once during static initialization and only read afterwards.
 */
#include "util.h"

#include <math.h>
#include <stdio.h>
#include <string.h>


char* createString(const char* string) {
	size_t length = strlen(string);
	char* copy = new char[length + 1];
	memcpy(copy, string, length + 1);
	return copy;
}

char* createString(const char* first, const char* second) {
	size_t firstLength = strlen(first);
	size_t secondLength = strlen(second);
	char* joined = new char[firstLength + secondLength + 1];
	memcpy(joined, first, firstLength);
	memcpy(joined + firstLength, second, secondLength + 1);
	return joined;
}

// The buffer is 33 bytes however short the text, leaving room to edit in place up to 32
// characters; longer text is cut.
char* createEditableString(const char* string) {
	char* buffer = new char[33];
	copyString(buffer, string, 33);
	return buffer;
}

// The six extra bytes hold the level digit, the dot, three extension digits and the terminator.
// Only the last level digit is kept: "MAP", level 12 and extension 7 give "MAP2.007".
static char* fileNameWithDigits(const char* type, int level, bool withLevel, int extension) {
	size_t typeLength = strlen(type);
	char* name = new char[typeLength + 6];
	memcpy(name, type, typeLength);
	char* out = name + typeLength;
	// Negative numbers have no meaning in file names; use their magnitude so
	// the digits stay digits.
	if (withLevel) *out++ = '0' + ((level < 0 ? -(level % 10) : level % 10));
	int digits = extension < 0 ? -(extension % 1000) : extension % 1000;
	*out++ = '.';
	*out++ = '0' + digits / 100;
	*out++ = '0' + (digits / 10) % 10;
	*out++ = '0' + digits % 10;
	*out = 0;
	return name;
}

char* createFileName(const char* type, int extension) {
	return fileNameWithDigits(type, 0, false, extension);
}

char* createFileName(const char* type, int level, int extension) {
	return fileNameWithDigits(type, level, true, extension);
}

char* createFileName(const char* type, const char* extension) {
	size_t typeLength = strlen(type);
	size_t extensionLength = strlen(extension);
	char* name = new char[typeLength + extensionLength + 2];
	memcpy(name, type, typeLength);
	name[typeLength] = '.';
	memcpy(name + typeLength + 1, extension, extensionLength + 1);
	return name;
}

// Copies at most size - 1 bytes and then terminates, so long text is cut; with size 0 nothing is
// written.
void copyString(char* destination, const char* source, size_t size) {
	if (!size) return;
	size_t length = strnlen(source, size - 1);
	memcpy(destination, source, length);
	destination[length] = 0;
}

// Two dots are refused anywhere, so "a..b" fails too, while bytes from 128 up pass.
bool isPlainFileName(const char* name) {
	if (!name || !name[0]) return false;
	if (strstr(name, "..")) return false;
	for (const unsigned char* c = (const unsigned char*)name; *c; c++) {
		if (*c < 32 || *c == 127 || *c == '/' || *c == '\\') return false;
	}
	return true;
}

unsigned short createShort(const unsigned char* data) {
	return data[0] | (data[1] << 8);
}

// Least significant byte first; the unsigned casts keep a high top byte from being shifted into an
// int's sign bit.
int createInt(const unsigned char* data) {
	return (int)((uint32_t)data[0] | ((uint32_t)data[1] << 8) | ((uint32_t)data[2] << 16) | ((uint32_t)data[3] << 24));
}

void storeBigShort(unsigned char* at, int value) {
	at[0] = (unsigned char)(value >> 8);
	at[1] = (unsigned char)value;
}

void storeBigInt(unsigned char* at, int value) {
	uint32_t v = (uint32_t)value;
	at[0] = (unsigned char)(v >> 24);
	at[1] = (unsigned char)(v >> 16);
	at[2] = (unsigned char)(v >> 8);
	at[3] = (unsigned char)v;
}

// The result is 0 to 65535, so -1 stored by storeBigShort comes back as 65535.
int loadBigShort(const unsigned char* at) {
	return (at[0] << 8) | at[1];
}

int loadBigInt(const unsigned char* at) {
	return (int)(((uint32_t)at[0] << 24) | ((uint32_t)at[1] << 16) | ((uint32_t)at[2] << 8) | at[3]);
}

static const fixed* sineTable() {
	static const struct Table {
			fixed values[1024];
			Table() {
				values[0] = 0;
				for (int i = 1; i < 1024; i++) {
					// Single precision throughout, products in this order, as the
					// table has always been built.
					volatile float angle = (float)i * 6.283184f;
					angle = angle * 0.0009765625f;
					volatile float value = sinf(angle) * 1024.0f;
					// The cast truncates towards zero. Entry 256, a quarter turn, is 1024, which
					// is 1.0.
					values[i] = (fixed)value;
				}
			}
	} table;
	return table.values;
}

const fixed* const sinLut = sineTable();

// 1024 units make a full turn, and the mask wraps negative angles too: -1 reads entry 1023.
fixed fSin(fixed angle) {
	return sinLut[angle & 1023];
}

// Cosine is sine a quarter turn ahead, so angle 0 reads entry 256.
fixed fCos(fixed angle) {
	return sinLut[(angle + 256) & 1023];
}

void log(const char* message) {
	printf("%s\n", message);
	fflush(stdout);
}

void log(const char* message, const char* detail) {
	printf("%s: %s\n", message, detail);
	fflush(stdout);
}

void log(const char* message, int number) {
	printf("%s: %d\n", message, number);
	fflush(stdout);
}

// Goes to stderr, apart from results printed on stdout.
void logError(const char* message, const char* detail) {
	fprintf(stderr, "%s: %s\n", message, detail);
	fflush(stderr);
}
