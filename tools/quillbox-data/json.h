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

#include <string>
#include <utility>
#include <vector>

namespace json {

class Value {
	public:
		enum Type { NUL, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT };

		Value() : type(NUL), flag(false), number(0) {}
		Value(bool value) : type(BOOLEAN), flag(value), number(0) {}
		Value(int value) : type(NUMBER), flag(false), number(value) {}
		Value(unsigned int value) : type(NUMBER), flag(false), number(value) {}
		Value(long value) : type(NUMBER), flag(false), number((double)value) {}
		Value(unsigned long value) : type(NUMBER), flag(false), number((double)value) {}
		Value(long long value) : type(NUMBER), flag(false), number((double)value) {}
		Value(double value) : type(NUMBER), flag(false), number(value) {}
		Value(const char* value) : type(STRING), flag(false), number(0), text(value) {}
		Value(const std::string& value) : type(STRING), flag(false), number(0), text(value) {}

		static Value array() { Value v; v.type = ARRAY; return v; }
		static Value object() { Value v; v.type = OBJECT; return v; }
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
		double asNumber() const { return number; }
		long long asInteger() const { return (long long)number; }
		const std::string& asString() const { return text; }

		// Arrays.
		size_t size() const { return type == OBJECT ? members.size() : items.size(); }
		const Value& operator[](size_t index) const { return items[index]; }
		Value& push(const Value& value);
		const std::vector<Value>& elements() const { return items; }

		// Objects keep their members in insertion order; set replaces an existing
		// member of the same name.
		Value& set(const std::string& key, const Value& value);
		// Adds a member without looking for one of the same name.
		Value& append(const std::string& key, const Value& value);
		const Value* find(const std::string& key) const;
		const std::vector<std::pair<std::string, Value> >& fields() const { return members; }

		bool operator==(const Value& other) const;
		bool operator!=(const Value& other) const { return !(*this == other); }

	private:
		Type type;
		bool flag;
		double number;
		std::string text;
		std::vector<Value> items;
		std::vector<std::pair<std::string, Value> > members;
};

// Indented text ending in a newline; arrays of plain values are packed into
// lines of about 100 characters.
std::string write(const Value& value);
// One line, no spaces.
std::string writeCompact(const Value& value);

// Parses a whole text (one value, then only white space). On failure returns
// false and sets error to a message with the line and column.
bool parse(const std::string& text, Value& result, std::string& error);

}

#endif
