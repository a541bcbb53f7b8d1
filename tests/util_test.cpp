/*
 * Tests the string, file name, byte order and sine helpers against fixed expected values. The
 * helpers that build strings return new[] arrays that the caller frees, so those tests copy or
 * compare the text and then delete it.
 */
#include "util.h"

#include <gtest/gtest.h>

#include <string>

TEST(Util, FileNamesKeepTheLastDigits) {
	struct Case {
			std::string made;
			const char* expected;
	};
	// Copies the text before freeing the array, so a Case owns its string and nothing in the table
	// dangles.
	auto take = [](char* name) {
		std::string result(name);
		delete[] name;
		return result;
	};
	const Case cases[] = {
		{take(createFileName("BLOCKS", 3)), "BLOCKS.003"},
		{take(createFileName("BLOCKS", 7)), "BLOCKS.007"},
		{take(createFileName("LEVEL", 2, 5)), "LEVEL2.005"},
		{take(createFileName("LEVEL", 12, 1234)), "LEVEL2.234"},
		{take(createFileName("MENUSNG", "PSM")), "MENUSNG.PSM"},
	};
	for (const Case& c : cases) EXPECT_EQ(c.made, c.expected);
}

TEST(Util, StringsAreFreshCopies) {
	char* joined = createString("LEVEL", "0.001");
	EXPECT_STREQ(joined, "LEVEL0.001");
	delete[] joined;

	// An editable string always has room for 32 characters and a terminator.
	char* editable = createEditableString("brio");
	EXPECT_STREQ(editable, "brio");
	for (int i = 0; i < 32; i++) editable[i] = 'x';
	editable[32] = 0;
	EXPECT_EQ(std::string(editable).size(), 32u);
	delete[] editable;
}

TEST(Util, ByteOrderIsLittleEndianAtAnyAlignment) {
	unsigned char bytes[] = {0xAA, 0x34, 0x12, 0xFF, 0xFF, 0xFF};
	// The odd and even starts cannot both be aligned for an int. From bytes + 2 the value is
	// 0xFFFFFF12, which is -238.
	EXPECT_EQ(createShort(bytes + 1), 0x1234);
	EXPECT_EQ(createInt(bytes + 1), (int)0xFFFF1234);
	EXPECT_EQ(createInt(bytes + 2), -238);
}

TEST(Util, SineTableTurnsIn1024Steps) {
	EXPECT_EQ(fCos(0), 1024);
	EXPECT_EQ(fSin(256), 1024);
	EXPECT_EQ(fSin(0), 0);
	EXPECT_EQ(fSin(1024), fSin(0));
	EXPECT_EQ(fSin(768), -1024);
	// Angles wrap modulo 1024 for negatives too: -256 + 1024 is 768.
	EXPECT_EQ(fSin(-256), fSin(768));
	// Truncated toward zero from the single-precision sine.
	EXPECT_EQ(fSin(1), 6);
	EXPECT_EQ(fSin(512), 0);
}

TEST(Util, PlainFileNamesOnly) {
	EXPECT_TRUE(isPlainFileName("BLOCKS.003"));
	EXPECT_TRUE(isPlainFileName("menusng.psm"));
	const char* unsafe[] = {"", "../etc/passwd", "a/b", "..", "dir\\name", "bad\nname", "/abs"};
	for (const char* name : unsafe) EXPECT_FALSE(isPlainFileName(name)) << name;
	EXPECT_FALSE(isPlainFileName(NULL));
}

TEST(Util, CopyStringAlwaysTerminates) {
	char small[5];
	// Five bytes leave room for four characters and the terminator.
	copyString(small, "LONGNAME", sizeof(small));
	EXPECT_STREQ(small, "LONG");
}
