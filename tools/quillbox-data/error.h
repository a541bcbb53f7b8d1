#ifndef QUILLBOX_DATA_ERROR_H
#define QUILLBOX_DATA_ERROR_H

#include <stdexcept>
#include <string>

// What the data tool throws for anything wrong with its input: a damaged data
// file, a manifest field out of range, a picture the format cannot hold. The
// message names the file or item; main prints it and exits non-zero.
class ToolError : public std::runtime_error {
	public:
		explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

// printf-style: throws ToolError with the formatted message.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
