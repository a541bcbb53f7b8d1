#ifndef QUILLBOX_DATA_JSON_H
#define QUILLBOX_DATA_JSON_H

// A small JSON value, writer and parser for the data tool's info.json files
// and build manifests.
//
// Strings are byte strings: every character U+0000..U+00FF stands for one
// byte, so texts from data files (which may hold any byte) survive a write and
// a parse unchanged. The writer escapes bytes outside printable ASCII as
// \u00XX; the parser accepts UTF-8 and escapes but refuses characters above
// U+00FF, which no data file can hold.

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace json {

class Parser;

// A value takes 16 bytes; a string, array or object keeps its contents apart
// (so that a parsed file takes memory in proportion to its size).
class Value {
	public:
		enum Type { NUL,
			BOOLEAN,
			NUMBER,
			STRING,
			ARRAY,
			OBJECT };

		Value() : type(NUL), flag(false), number(0) {}
		Value(bool value) : type(BOOLEAN), flag(value), number(0) {}
		Value(int value) : type(NUMBER), flag(false), number(value) {}
		Value(unsigned int value) : type(NUMBER), flag(false), number(value) {}
		Value(long value) : type(NUMBER), flag(false), number((double)value) {}
		Value(unsigned long value) : type(NUMBER), flag(false), number((double)value) {}
		Value(long long value) : type(NUMBER), flag(false), number((double)value) {}
		Value(double value) : type(NUMBER), flag(false), number(value) {}
		Value(const char* value);
		Value(const std::string& value);
		Value(const Value& other);
		Value(Value&& other) noexcept;
		Value& operator=(const Value& other);
		Value& operator=(Value&& other) noexcept;
		~Value();

		static Value array();
		static Value object();
		// An array of the numbers 0..255.
		static Value bytes(const unsigned char* data, size_t length);
		static Value bytes(const std::vector<unsigned char>& data) { return bytes(data.data(), data.size()); }

		Type getType() const { return type; }
		bool isNull() const { return type == NUL; }
		bool isBool() const { return type == BOOLEAN; }
		bool isNumber() const { return type == NUMBER; }
		bool isString() const { return type == STRING; }
		bool isArray() const { return type == ARRAY; }
		bool isObject() const { return type == OBJECT; }
		// True for a number without a fractional part.
		bool isInteger() const;

		bool asBool() const { return flag; }
		double asNumber() const { return type == NUMBER ? number : 0; }
		long long asInteger() const { return (long long)asNumber(); }
		const std::string& asString() const;

		// Arrays.
		size_t size() const;
		const Value& operator[](size_t index) const { return elements()[index]; }
		Value& push(const Value& value);
		const std::vector<Value>& elements() const;

		// Objects keep their members in insertion order; set replaces an existing
		// member of the same name.
		Value& set(const std::string& key, const Value& value);
		// Adds a member without looking for one of the same name.
		Value& append(const std::string& key, const Value& value);
		const Value* find(const std::string& key) const;
		const std::vector<std::pair<std::string, Value>>& fields() const;

		bool operator==(const Value& other) const;
		bool operator!=(const Value& other) const { return !(*this == other); }

	private:
		struct Contents {
				std::string text;
				std::vector<Value> items;
				std::vector<std::pair<std::string, Value>> members;
		};

		Type type;
		bool flag;
		union {
				double number;      // NUL, BOOLEAN, NUMBER
				Contents* contents; // STRING, ARRAY, OBJECT (owned)
		};

		bool hasContents() const { return type == STRING || type == ARRAY || type == OBJECT; }
		Contents& own();

		friend class Parser;
};

// Indented text ending in a newline; arrays of plain values are packed into
// lines of about 100 characters.
std::string write(const Value& value);
// One line, no spaces.
std::string writeCompact(const Value& value);

// Parses a whole text (one value, then only white space). On failure returns
// false and sets error to a message with the line and column. What the
// result takes is bounded (about 8 bytes a byte of text, and 16 megabytes);
// a text that would take more is refused. With `keep`, members of other
// names are checked and skipped, at any depth, never stored.
bool parse(const std::string& text, Value& result, std::string& error, const std::set<std::string>* keep = NULL);

}

#endif
