#ifndef QUILLBOX_DATA_TOOL_H
#define QUILLBOX_DATA_TOOL_H

// The data tool's command line: info, export, build, demo, formats, help.
// Returns the exit status: 0 done, 1 the input is damaged or cannot be
// written as asked, 2 the command line is wrong.
int runTool(int argc, char** argv);

#define EXIT_BAD_DATA 1
#define EXIT_USAGE 2

#endif
