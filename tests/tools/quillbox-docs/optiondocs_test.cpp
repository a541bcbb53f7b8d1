// The documents made from the option table: every option the table
// describes is one the parser takes and is in each document.

#include "options.h"
#include "quillbox-docs/optiondocs.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// Takes each entry of OPTION_TABLE through the real parser, then looks for it in the usage text,
// the manual page options and the README rows; SCOPED_TRACE puts the option's name on a failure.
// The second test gives spliceReadme and spliceManPage short texts and checks what they replace
// and what they refuse.
TEST(OptionDocs, EveryDocumentedOptionIsParsedAndDescribedEverywhere) {
	for (size_t i = 0; i < OPTION_COUNT; i++) {
		const OptionSpec& option = OPTION_TABLE[i];
		SCOPED_TRACE(option.name);
		std::string argument = std::string(option.name) + (option.value ? "=x" : "");
		char* argv[] = {(char*)"quillbox", &argument[0]};
		RunOptions parsed;
		char error[256] = "";
		// The value x may not suit an option, so other parse errors are let through and only an
		// unrecognised name fails.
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
	// The old line between the markers is replaced, but the markers stay, so the text can be
	// spliced again.
	EXPECT_EQ(out, "text\n<!-- options: network -->\n" + readmeTable(README_NETWORK) + "<!-- end of options -->\nmore\n");
	EXPECT_FALSE(spliceReadme("x\n<!-- options: sounds -->\n<!-- end of options -->\n", out, error));
	EXPECT_NE(error.find("unknown option table: \"sounds\""), std::string::npos) << error;
	EXPECT_FALSE(spliceReadme("x\n<!-- options: display -->\n| a |\n", out, error));
	EXPECT_NE(error.find("not closed"), std::string::npos) << error;
	EXPECT_FALSE(spliceManPage(".TH X\n.SH NAME\nx\n", out));
}

} // namespace
