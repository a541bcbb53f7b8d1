#ifndef QUILLBOX_UTIL_H
#define QUILLBOX_UTIL_H

#include "types.h"

#include <stddef.h>

// Strings: every result is a new char array owned by the caller (delete[]).
char* createString(const char* string);
char* createString(const char* first, const char* second);
// A 33-byte buffer for texts the user may edit (at most 32 characters; longer
// input is cut).
char* createEditableString(const char* string);
// "BLOCKS", 3 -> "BLOCKS.003" (last three digits of extension).
char* createFileName(const char* type, int extension);
// "LEVEL", 2, 5 -> "LEVEL2.005" (last digit of level).
char* createFileName(const char* type, int level, int extension);
// "MENUSNG", "PSM" -> "MENUSNG.PSM".
char* createFileName(const char* type, const char* extension);

// Copies at most size - 1 bytes and always terminates (size > 0). Use instead
// of strcpy/strncpy.
void copyString(char* destination, const char* source, size_t size);

// True when name is a plain file name: not empty, no '/', '\\', no "..", no
// control bytes. Names read from data files must pass this before any open.
bool isPlainFileName(const char* name);

unsigned short createShort(const unsigned char* data);
int createInt(const unsigned char* data);

// Big-endian fields, as network messages carry them.
void storeBigShort(unsigned char* at, int value);
void storeBigInt(unsigned char* at, int value);
int loadBigShort(const unsigned char* at);
int loadBigInt(const unsigned char* at);

// Sine table: 1024 steps per turn, results in fixed. Built once, before
// main, and never written.
extern const fixed* const sinLut;
fixed fSin(fixed angle);
fixed fCos(fixed angle);

void log(const char* message);
void log(const char* message, const char* detail);
void log(const char* message, int number);
void logError(const char* message, const char* detail);

#endif
