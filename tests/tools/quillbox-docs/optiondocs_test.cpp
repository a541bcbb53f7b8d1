// The documents made from the option table: the checked-in man page and
// README carry what the table makes of them, and every option the table
// describes is one the parser takes.

#include "options.h"
#include "quillbox-docs/optiondocs.h"

#include <gtest/gtest.h>

#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string fileText(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// Where two texts first part, line by line.
std::string firstDifference(const std::string& expected, const std::string& actual) {
	std::istringstream a(expected), b(actual);
	std::string x, y;
	for (int line = 1;; line++) {
		bool more = (bool)std::getline(a, x), other = (bool)std::getline(b, y);
		if (!more && !other) return "the same";
		if (!more || !other || x != y) {
			return "line " + std::to_string(line) + ":\n  written by the build: " + (more ? x : "(end)") +
				"\n  checked in:           " + (other ? y : "(end)");
		}
	}
}

// The build writes the documents into its docs/ folder; after an intended
// change they are copied over the checked-in ones.
TEST(OptionDocs, TheCheckedInDocumentsAreWhatTheBuildWrites) {
	struct {
		const char* name; // in the sources
		const char* built; // in the build's docs/ folder
	} documents[] = {{"docs/quillbox.6", "quillbox.6"}, {"README.md", "README.md"}};
	for (const auto& document : documents) {
		const char* name = document.name;
		std::string source = std::string(QUILLBOX_SOURCE_DIR) + "/" + name;
		std::string built = std::string(QUILLBOX_DOCS_DIR) + "/" + document.built;
		std::string made = fileText(built), checkedIn = fileText(source);
		ASSERT_FALSE(made.empty()) << built << " was not written";
		EXPECT_TRUE(made == checkedIn) << name << " differs from " << built << " at " << firstDifference(made, checkedIn)
			<< "\n(copy " << built << " over it after an intended change)";
	}
}

TEST(OptionDocs, EveryDocumentedOptionIsParsedAndDescribedEverywhere) {
	for (size_t i = 0; i < OPTION_COUNT; i++) {
		const OptionSpec& option = OPTION_TABLE[i];
		SCOPED_TRACE(option.name);
		std::string argument = std::string(option.name) + (option.value ? "=x" : "");
		char* argv[] = {(char*)"quillbox", &argument[0]};
		RunOptions parsed;
		char error[256] = "";
		parseRunOptions(2, argv, parsed, error, sizeof(error));
		EXPECT_EQ(strstr(error, "unknown option"), nullptr) << error;
		std::string manName; // troff writes every dash escaped
		for (const char* c = option.name; *c; c++) manName += *c == '-' ? std::string("\\-") : std::string(1, *c);
		EXPECT_NE(std::string(option.man).find(manName), std::string::npos);
		EXPECT_NE(std::string(usageText()).find(std::string("  ") + option.name), std::string::npos);
		EXPECT_NE(manOptions().find(option.man), std::string::npos);
		bool inReadme = false;
		for (const ReadmeRow& row : option.readme) inReadme = inReadme || row.table != README_NONE;
		EXPECT_TRUE(inReadme);
	}
}

TEST(OptionDocs, AReadmeTableMarkerMustBeKnownAndClosed) {
	std::string out, error;
	EXPECT_TRUE(spliceReadme("text\n<!-- options: network -->\nold\n<!-- end of options -->\nmore\n", out, error));
	EXPECT_EQ(out, "text\n<!-- options: network -->\n" + readmeTable(README_NETWORK) + "<!-- end of options -->\nmore\n");
	EXPECT_FALSE(spliceReadme("x\n<!-- options: sounds -->\n<!-- end of options -->\n", out, error));
	EXPECT_NE(error.find("unknown option table: \"sounds\""), std::string::npos) << error;
	EXPECT_FALSE(spliceReadme("x\n<!-- options: display -->\n| a |\n", out, error));
	EXPECT_NE(error.find("not closed"), std::string::npos) << error;
	EXPECT_FALSE(spliceManPage(".TH X\n.SH NAME\nx\n", out));
}

}  // namespace
