/*
 * Checks the JSON reader and writer against each other and against hand-written texts. Values
 * built in memory are written, parsed back and compared; good texts must give exact values, and
 * bad, oversized or overly nested ones must fail with a message that tells why. The parser returns
 * success as a bool and fills a value and an error string passed by reference. Strings hold one
 * byte per character, so a text may carry code points 0 to 255 and nothing above.
 */
#include "quillbox-data/json.h"

#include <gtest/gtest.h>

namespace {

json::Value parsed(const std::string& text) {
	json::Value value;
	std::string error;
	EXPECT_TRUE(json::parse(text, value, error)) << error;
	return value;
}

TEST(ToolJson, WriteThenParseGivesTheSameValue) {
	json::Value root = json::Value::object();
	root.set("format", "level");
	root.set("count", 42);
	root.set("negative", -7);
	root.set("ratio", 0.125);
	root.set("flag", true);
	root.set("nothing", json::Value());
	unsigned char bytes[] = {0, 127, 128, 255};
	root.set("bytes", json::Value::bytes(bytes, 4));
	// Every byte value survives as one character.
	std::string text;
	// Starts at 0, so the string holds a NUL in its middle and must travel by length, not as a C
	// string.
	for (int i = 0; i < 256; i++) text += (char)i;
	root.set("text", text);
	json::Value list = json::Value::array();
	for (int i = 0; i < 300; i++) list.push(i);
	root.set("list", list);
	json::Value nested = json::Value::object();
	nested.set("inner", json::Value::array());
	root.set("nested", nested);

	EXPECT_EQ(parsed(json::write(root)), root);
	EXPECT_EQ(parsed(json::writeCompact(root)), root);
	// The written text is plain ASCII.
	for (char c : json::write(root)) EXPECT_LT((unsigned char)c, 128);
}

TEST(ToolJson, ObjectsKeepTheirOrderAndSetReplaces) {
	json::Value object = json::Value::object();
	object.set("b", 1);
	object.set("a", 2);
	// Setting "b" again changes its value in place: the size stays 2 and "b" stays ahead of "a".
	object.set("b", 3);
	ASSERT_EQ(object.size(), 2u);
	EXPECT_EQ(object.fields()[0].first, "b");
	EXPECT_EQ(object.find("b")->asInteger(), 3);
	EXPECT_EQ(object.find("c"), nullptr);
}

TEST(ToolJson, ParsesUtf8AndEscapesAsBytes) {
	// The first string holds é as two UTF-8 bytes, the second as an escape; both must come out as
	// the single byte E9.
	json::Value value = parsed("[\"caf\xc3\xa9\", \"\\u00e9\\n\\t\\\"\", 1e3, -0.5]");
	EXPECT_EQ(value[0].asString(), "caf\xe9");
	EXPECT_EQ(value[1].asString(), "\xe9\n\t\"");
	EXPECT_EQ(value[2].asNumber(), 1000);
	// The value decides, not the spelling: 1e3 is 1000 and counts as an integer.
	EXPECT_TRUE(value[2].isInteger());
	EXPECT_FALSE(value[3].isInteger());
}

TEST(ToolJson, RefusesBadTextWithItsPlace) {
	const char* cases[] = {
		"",
		"{",
		"[1,]",
		"{\"a\" 1}",
		"[1 2]",
		"\"open",
		"tru",
		"01x",
		"{\"a\":1,\"a\":2}",
		"\"\\u0100\"",
		"\"\xe2\x82\xac\"",
		"\"\x01\"",
		"[1] 2",
		"-",
		"1.",
		"[\"\\q\"]",
	};
	for (const char* text : cases) {
		json::Value value;
		std::string error;
		EXPECT_FALSE(json::parse(text, value, error)) << text;
		EXPECT_NE(error.find("line 1, column"), std::string::npos) << text << ": " << error;
	}
	json::Value value;
	std::string error;
	EXPECT_FALSE(json::parse("{\n  \"a\": [1,\n  x]}", value, error));
	EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

// What a parsed text takes is bounded by its size: a file of tiny strings
// that would take far more is refused; numbers fit; members a reader does
// not use are checked and dropped.
TEST(ToolJson, MemoryIsBoundedByTheTextsSize) {
	std::string strings = "[";
	// Three characters of text per empty string, against two per number below: about 6 MB is
	// refused where about 4 MB of numbers passes.
	for (int i = 0; i < 2000000; i++) strings += "\"\",";
	strings += "\"\"]";
	json::Value value;
	std::string error;
	EXPECT_FALSE(json::parse(strings, value, error));
	EXPECT_NE(error.find("holds more than a file of its size may"), std::string::npos) << error;

	std::string numbers = "[";
	for (int i = 0; i < 2000000; i++) numbers += "7,";
	numbers += "7]";
	ASSERT_TRUE(json::parse(numbers, value, error)) << error;
	EXPECT_EQ(value.size(), 2000001u);

	std::set<std::string> keep = {"used", "inner"};
	std::string text = "{\"used\": {\"inner\": 1, \"other\": [1, {\"x\": 2}]}, \"unused\": " + strings +
		", \"unused\": 3}";
	// The names to keep apply inside kept objects as well, so "other" goes while "inner" stays.
	// The strings refused above pass here because their member is dropped.
	ASSERT_TRUE(json::parse(text, value, error, &keep)) << error;
	EXPECT_EQ(value, parsed("{\"used\": {\"inner\": 1}}"));
	// Skipped members are still checked.
	EXPECT_FALSE(json::parse("{\"unused\": [1, 2,], \"used\": 1}", value, error, &keep));
	EXPECT_NE(error.find("column"), std::string::npos) << error;
}

TEST(ToolJson, DeepNestingIsRefusedNotRecursedThrough) {
	std::string text(100000, '[');
	json::Value value;
	std::string error;
	// No bracket is closed, yet the error must be about depth, not about the text ending early.
	EXPECT_FALSE(json::parse(text, value, error));
	EXPECT_NE(error.find("nested too deeply"), std::string::npos);
}

}
