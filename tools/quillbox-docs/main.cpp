// quillbox-docs: writes the man page and the README with the parts that come
// from the option table made again, for the build to compare with the
// checked-in copies.
//
//   quillbox-docs man IN OUT
//   quillbox-docs readme IN OUT

#include "io/atomicfile.h"
#include "quillbox-docs/optiondocs.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
	if (argc != 4 || (strcmp(argv[1], "man") && strcmp(argv[1], "readme"))) {
		fprintf(stderr, "Usage: quillbox-docs man|readme IN OUT\n");
		return 2;
	}
	std::ifstream in(argv[2], std::ios::binary);
	if (!in) {
		fprintf(stderr, "quillbox-docs: cannot read %s\n", argv[2]);
		return 1;
	}
	std::stringstream text;
	text << in.rdbuf();
	std::string out, error = "no OPTIONS section";
	bool spliced = !strcmp(argv[1], "man") ? spliceManPage(text.str(), out) : spliceReadme(text.str(), out, error);
	if (!spliced) {
		fprintf(stderr, "quillbox-docs: %s: %s\n", argv[2], error.c_str());
		return 1;
	}
	if (!writeFileAtomically(argv[3], (const unsigned char*)out.data(), out.size())) {
		fprintf(stderr, "quillbox-docs: cannot write %s\n", argv[3]);
		return 1;
	}
	return 0;
}
