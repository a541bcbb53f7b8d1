// The documents the build writes into its docs/ folder (the man page and
// the README's option tables from the option table, docs/formats.md from the
// data tool) are the checked-in ones.

#include <gtest/gtest.h>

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
TEST(GeneratedDocuments, TheCheckedInCopiesAreWhatTheBuildWrites) {
	struct {
			const char* name;  // in the sources
			const char* built; // in the build's docs/ folder
	} documents[] = {{"docs/quillbox.6", "quillbox.6"}, {"README.md", "README.md"}, {"docs/formats.md", "formats.md"}};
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

} // namespace
