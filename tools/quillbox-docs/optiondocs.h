#ifndef QUILLBOX_DOCS_OPTIONDOCS_H
#define QUILLBOX_DOCS_OPTIONDOCS_H

// The documents' parts that come from the option table: the man page's
// OPTIONS section and the README's option tables, spliced into the rest of
// each document as it is written by hand.

#include "options.h"

#include <string>

// The man page's OPTIONS section, its heading included.
std::string manOptions();
// One of the README's option tables (Markdown).
std::string readmeTable(ReadmeTable table);

// `page` with its OPTIONS section replaced by manOptions(); false when it
// has none.
bool spliceManPage(const std::string& page, std::string& out);
// `readme` with the table after each "<!-- options: NAME -->" line, up to
// the next "<!-- end of options -->" line, replaced by that table; false
// with `error` set when a marker is unknown or not closed.
bool spliceReadme(const std::string& readme, std::string& out, std::string& error);

#endif
