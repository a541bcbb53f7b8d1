/*
 * Holds JSON values in memory, writes them as text and parses text back. A Value keeps a number or
 * an owned Contents pointer in one union, and hasContents() judges from type which of the two is
 * live, so type and union must change together. Both writers share the recursive writeValue.
 * Parsing runs one Parser per text, whose functions call each other down the nesting, fill Values
 * in place and charge the memory they use against a budget. The first failure stores a message
 * with its position and returns false up through every level.
 */
#include "json.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <set>

namespace json {

// Deeper nesting than this is no manifest of ours; refusing it keeps the
// recursive parser's stack bounded on hostile input.
static const int MAX_DEPTH = 64;

// Shared empties for the accessors that return references: a value without contents can still hand
// out something that outlives the call.
static const std::string noText;
static const std::vector<Value> noItems;
static const std::vector<std::pair<std::string, Value>> noMembers;

// A string literal needs this overload: without it the pointer would convert to bool and give a
// BOOLEAN. The pointer must lead to a terminated string.
Value::Value(const char* value) : type(STRING), flag(false), contents(new Contents) {
	contents->text = value;
}

Value::Value(const std::string& value) : type(STRING), flag(false), contents(new Contents) {
	contents->text = value;
}

// A deep copy: copying Contents copies its vectors and so every nested Value. The number is set
// first only so that the union has a defined state before one side is chosen.
Value::Value(const Value& other) : type(other.type), flag(other.flag), number(0) {
	if (other.hasContents()) contents = new Contents(*other.contents);
	else number = other.number;
}

// Takes over the pointer and turns the source into NUL, or both destructors would delete the same
// Contents. Being noexcept lets a growing vector move its Values instead of deep copying them.
Value::Value(Value&& other) noexcept : type(other.type), flag(other.flag), number(0) {
	if (other.hasContents()) {
		contents = other.contents;
		other.type = NUL;
		other.number = 0;
	} else {
		number = other.number;
	}
}

Value& Value::operator=(const Value& other) {
	// The copy is complete before the old contents go, so a value can be assigned from one of its
	// own children, and a failed allocation leaves the target as it was.
	if (this != &other) *this = Value(other);
	return *this;
}

Value& Value::operator=(Value&& other) noexcept {
	if (this == &other) return *this;
	if (hasContents()) delete contents;
	type = other.type;
	flag = other.flag;
	if (other.hasContents()) {
		contents = other.contents;
		other.type = NUL;
		other.number = 0;
	} else {
		number = other.number;
	}
	return *this;
}

// Deleting Contents destroys its vectors, which brings the destructor to every nested Value in
// turn.
Value::~Value() {
	if (hasContents()) delete contents;
}

Value Value::array() {
	Value v;
	v.type = ARRAY;
	v.contents = new Contents;
	return v;
}

Value Value::object() {
	Value v;
	v.type = OBJECT;
	v.contents = new Contents;
	return v;
}

Value::Contents& Value::own() {
	// Something added to a plain value makes it the container it is used as.
	if (!hasContents()) {
		type = ARRAY;
		contents = new Contents;
	}
	// The reference stays good only while this value keeps its Contents; assigning to the value
	// replaces them.
	return *contents;
}

const std::string& Value::asString() const {
	return type == STRING ? contents->text : noText;
}

// A string has size 0 here, not the length of its text.
size_t Value::size() const {
	if (type == OBJECT) return contents->members.size();
	if (type == ARRAY) return contents->items.size();
	return 0;
}

// operator[] indexes straight into this vector without a range check, so an index must be compared
// with size() first.
const std::vector<Value>& Value::elements() const {
	return hasContents() ? contents->items : noItems;
}

const std::vector<std::pair<std::string, Value>>& Value::fields() const {
	return hasContents() ? contents->members : noMembers;
}

Value Value::bytes(const unsigned char* data, size_t length) {
	Value result = array();
	// The final count is known, so one allocation serves the whole loop.
	result.contents->items.reserve(length);
	for (size_t i = 0; i < length; i++) result.contents->items.push_back(Value((int)data[i]));
	return result;
}

// Infinity equals its own floor, hence the test for a finite number. 3.0 passes and 2.5 does not,
// but 1e300 passes too, so a true result does not mean that the number fits asInteger().
bool Value::isInteger() const {
	return type == NUMBER && isfinite(number) && floor(number) == number;
}

// Returns the stored copy, not the argument. The reference holds until the next push, which may
// move the items.
Value& Value::push(const Value& value) {
	std::vector<Value>& items = own().items;
	items.push_back(value);
	return items.back();
}

// Searches all members before adding, so building an object of n members this way takes about n *
// n / 2 comparisons. A replaced member keeps its place in the order.
Value& Value::set(const std::string& key, const Value& value) {
	std::vector<std::pair<std::string, Value>>& members = own().members;
	for (auto& member : members) {
		if (member.first == key) {
			member.second = value;
			return member.second;
		}
	}
	members.push_back(std::make_pair(key, value));
	return members.back().second;
}

// Meant for names known to be new: if a name is appended twice, both members are written, and
// find() sees only the first.
Value& Value::append(const std::string& key, const Value& value) {
	std::vector<std::pair<std::string, Value>>& members = own().members;
	members.push_back(std::make_pair(key, value));
	return members.back().second;
}

// The pointer leads into the member vector and may dangle once another member is added. A plain
// value has no fields, so the answer is NULL.
const Value* Value::find(const std::string& key) const {
	for (const auto& member : fields()) {
		if (member.first == key) return &member.second;
	}
	return NULL;
}

bool Value::operator==(const Value& other) const {
	// Equal types also guarantee that both sides have Contents before the cases below follow the
	// pointers.
	if (type != other.type) return false;
	switch (type) {
		case NUL: return true;
		case BOOLEAN: return flag == other.flag;
		case NUMBER: return number == other.number;
		case STRING: return contents->text == other.contents->text;
		case ARRAY: return contents->items == other.contents->items;
		// Members compare as an ordered list: {"a":1,"b":2} differs from {"b":2,"a":1}.
		case OBJECT: return contents->members == other.contents->members;
	}
	return false;
}


// Writing

static void writeString(std::string& out, const std::string& text) {
	out += '"';
	for (unsigned char c : text) {
		switch (c) {
			case '"': out += "\\\""; break;
			case '\\': out += "\\\\"; break;
			case '\n': out += "\\n"; break;
			case '\t': out += "\\t"; break;
			case '\r': out += "\\r"; break;
			default:
				if (c < 0x20 || c >= 0x7F) {
					char escape[8];
					snprintf(escape, sizeof(escape), "\\u%04x", c);
					out += escape;
				} else {
					out += (char)c;
				}
		}
	}
	out += '"';
}

static void writeNumber(std::string& out, double number) {
	char buffer[32];
	// JSON has no notation for infinity or NaN. The value therefore parses back as NUL, not as a
	// number.
	if (!isfinite(number)) {
		out += "null";
		return;
	}
	// Whole numbers below 1e15 print as plain digits, at most 15 and a sign. For the rest, 17
	// significant digits are enough to read back the same double, so 0.1 is written as
	// 0.10000000000000001.
	if (floor(number) == number && fabs(number) < 1e15) {
		snprintf(buffer, sizeof(buffer), "%.0f", number);
	} else {
		snprintf(buffer, sizeof(buffer), "%.17g", number);
	}
	out += buffer;
}

// An empty array or object is not plain either, so an array that holds one is written with one
// item to a line.
static bool isPlain(const Value& value) {
	return !value.isArray() && !value.isObject();
}

// The caller has already written whatever stands before the value, such as the line break or
// member name. indent is the depth of the line the value starts on: children go one tab deeper,
// and the closing bracket returns to indent.
static void writeValue(std::string& out, const Value& value, int indent, bool pretty) {
	std::string pad = pretty ? std::string(indent + 1, '\t') : std::string();
	std::string closePad = pretty ? std::string(indent, '\t') : std::string();
	switch (value.getType()) {
		case Value::NUL: out += "null"; break;
		case Value::BOOLEAN: out += value.asBool() ? "true" : "false"; break;
		case Value::NUMBER: writeNumber(out, value.asNumber()); break;
		case Value::STRING: writeString(out, value.asString()); break;
		case Value::ARRAY: {
			if (value.size() == 0) {
				out += "[]";
				break;
			}
			bool packed = true;
			for (const Value& item : value.elements()) packed = packed && isPlain(item);
			out += '[';
			if (packed && pretty) {
				// Lines of plain values: a picture's worth of numbers stays readable.
				size_t lineStart = out.size();
				std::string line;
				bool first = true;
				out += '\n' + pad;
				lineStart = out.size();
				for (const Value& item : value.elements()) {
					line.clear();
					// Each item is written to a scratch string first, because its length must be
					// known before choosing between a space and a new line.
					writeValue(line, item, indent + 1, pretty);
					if (!first) {
						out += ',';
						// With 97 characters on the line, comma included, an item of 4 makes 101
						// and moves to a new line. The tabs are not counted, as lineStart lies
						// after them. An item longer than the limit is never split.
						if (out.size() - lineStart + line.size() > 100) {
							out += '\n' + pad;
							lineStart = out.size();
						} else {
							out += ' ';
						}
					}
					out += line;
					first = false;
				}
				out += '\n' + closePad + ']';
				break;
			}
			// Reached by compact output and by arrays with nested containers; only the pretty form
			// breaks the line before each item.
			for (size_t i = 0; i < value.size(); i++) {
				if (i) out += ',';
				if (pretty) out += '\n' + pad;
				writeValue(out, value[i], indent + 1, pretty);
			}
			if (pretty) out += '\n' + closePad;
			out += ']';
			break;
		}
		case Value::OBJECT: {
			if (value.size() == 0) {
				out += "{}";
				break;
			}
			out += '{';
			bool first = true;
			for (const auto& member : value.fields()) {
				if (!first) out += ',';
				if (pretty) out += '\n' + pad;
				writeString(out, member.first);
				out += pretty ? ": " : ":";
				writeValue(out, member.second, indent + 1, pretty);
				first = false;
			}
			if (pretty) out += '\n' + closePad;
			out += '}';
			break;
		}
	}
}

std::string write(const Value& value) {
	std::string out;
	writeValue(out, value, 0, true);
	out += '\n';
	return out;
}

std::string writeCompact(const Value& value) {
	std::string out;
	writeValue(out, value, 0, false);
	return out;
}


// Parsing

// What a parsed value may take: this many bytes for every byte of the text,
// and this much more (small files and the containers' own bookkeeping).
static const size_t MEMORY_PER_BYTE = 8;
// 16 << 20 is 16777216, so a text of 1000 bytes may take 8000 + 16777216 = 16785216 bytes.
static const size_t MEMORY_BASE = 16 << 20;

// All functions share position as their cursor: each value function starts on the first character
// of its value and, on success, leaves position just past the last. The text is held by reference
// and must outlive the parser. A NULL result means check only: the same grammar applies, but no
// value is stored or charged.
class Parser {
	public:
		Parser(const std::string& newText, const std::set<std::string>* keepNames)
			: text(newText), position(0), keep(keepNames), used(0),
			  budget(newText.size() * MEMORY_PER_BYTE + MEMORY_BASE) {}

		// On failure result may already hold part of the tree, so only a true return makes it
		// usable.
		bool parseAll(Value& result, std::string& error) {
			if (!parseValue(&result, 0)) {
				error = message;
				return false;
			}
			skipSpace();
			if (position < text.size()) {
				fail("unexpected text after the value");
				error = message;
				return false;
			}
			return true;
		}

	private:
		const std::string& text;
		size_t position;
		std::string message;
		// NULL keeps every member.
		const std::set<std::string>* keep;
		size_t used, budget;

		// Line and column are found by scanning again from the start, so successful parsing never
		// pays for tracking them. Columns count bytes: a two-byte UTF-8 character advances the
		// column by two. The constant false lets callers fail and return in one statement.
		bool fail(const char* what) {
			int line = 1, column = 1;
			for (size_t i = 0; i < position && i < text.size(); i++) {
				if (text[i] == '\n') {
					line++;
					column = 1;
				} else {
					column++;
				}
			}
			char buffer[160];
			snprintf(buffer, sizeof(buffer), "line %d, column %d: %s", line, column, what);
			message = buffer;
			return false;
		}

		// Counts memory the result takes; false once it is more than allowed.
		bool take(size_t bytes) {
			// A running total that is never lowered; callers charge a growing vector only for the
			// added capacity.
			used += bytes;
			if (used <= budget) return true;
			return fail("holds more than a file of its size may (refused to keep memory bounded)");
		}

		void skipSpace() {
			while (position < text.size() && (text[position] == ' ' || text[position] == '\t' || text[position] == '\n' || text[position] == '\r')) position++;
		}

		bool literal(const char* word) {
			size_t length = strlen(word);
			// Near the end of the text compare() sees only what remains, so "tru" is a mismatch
			// and not a read past the end. Letters after a matched word are left for the caller,
			// which refuses them.
			if (text.compare(position, length, word) != 0) return fail("unknown word");
			position += length;
			return true;
		}

		// One value into `result`, or only checked when result is NULL.
		bool parseValue(Value* result, int depth) {
			// The outermost value has depth 0, so 65 arrays inside one another pass and the 66th
			// is refused. Skipped members count as well, since checking them recurses just the
			// same.
			if (depth > MAX_DEPTH) return fail("nested too deeply");
			skipSpace();
			if (position >= text.size()) return fail("unexpected end of text");
			char c = text[position];
			if (c == '{') return parseObject(result, depth);
			if (c == '[') return parseArray(result, depth);
			if (c == '"') {
				if (!result) return parseString(NULL);
				std::string s;
				if (!parseString(&s)) return false;
				// Charged by capacity, which is what the string really occupies, and before the
				// value is stored.
				if (!take(sizeof(Value::Contents) + s.capacity())) return false;
				*result = Value(s);
				return true;
			}
			if (c == 't') {
				if (result) *result = Value(true);
				return literal("true");
			}
			if (c == 'f') {
				if (result) *result = Value(false);
				return literal("false");
			}
			if (c == 'n') {
				if (result) *result = Value();
				return literal("null");
			}
			if (c == '-' || (c >= '0' && c <= '9')) return parseNumber(result);
			return fail("unexpected character");
		}

		bool parseNumber(Value* result) {
			size_t start = position;
			if (text[position] == '-') position++;
			// Passes over a run of digits and tells whether there was at least one, which is what
			// refuses "-", "1." and "1e+".
			auto digits = [&]() {
				size_t first = position;
				while (position < text.size() && text[position] >= '0' && text[position] <= '9') position++;
				return position > first;
			};
			if (!digits()) return fail("bad number");
			if (position < text.size() && text[position] == '.') {
				position++;
				if (!digits()) return fail("bad number");
			}
			if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
				position++;
				if (position < text.size() && (text[position] == '+' || text[position] == '-')) position++;
				if (!digits()) return fail("bad number");
			}
			if (result) {
				// The copy ends strtod's input exactly where the checked number ends. A number too
				// large for a double, such as 1e999, becomes infinity.
				std::string number = text.substr(start, position - start);
				*result = Value(strtod(number.c_str(), NULL));
			}
			return true;
		}

		// Expects position just after the u. Each digit shifts the earlier ones up by four bits:
		// 00e9 gives 0, 0, 0xe, then 0xe9.
		bool hex4(unsigned int& code) {
			if (position + 4 > text.size()) return fail("bad \\u escape");
			code = 0;
			for (int i = 0; i < 4; i++) {
				char c = text[position++];
				code <<= 4;
				if (c >= '0' && c <= '9') code |= c - '0';
				else if (c >= 'a' && c <= 'f') code |= c - 'a' + 10;
				else if (c >= 'A' && c <= 'F') code |= c - 'A' + 10;
				else return fail("bad \\u escape");
			}
			return true;
		}

		// A string into `out`, or only checked when out is NULL.
		bool parseString(std::string* out) {
			position++; // the opening quote
			while (true) {
				if (position >= text.size()) return fail("unterminated string");
				// Unsigned, so that bytes from 0x80 up do not look like control characters in the
				// comparisons below.
				unsigned char c = text[position];
				if (c == '"') {
					position++;
					return true;
				}
				if (c < 0x20) return fail("control character in string");
				char byte;
				if (c == '\\') {
					position++;
					if (position >= text.size()) return fail("unterminated string");
					char e = text[position++];
					switch (e) {
						case '"': byte = '"'; break;
						case '\\': byte = '\\'; break;
						case '/': byte = '/'; break;
						case 'b': byte = '\b'; break;
						case 'f': byte = '\f'; break;
						case 'n': byte = '\n'; break;
						case 'r': byte = '\r'; break;
						case 't': byte = '\t'; break;
						case 'u': {
							unsigned int code;
							if (!hex4(code)) return false;
							// This also refuses surrogate pairs, whose halves start at 0xD800.
							if (code > 0xFF) return fail("character above \\u00ff cannot be stored");
							byte = (char)code;
							break;
						}
						default: return fail("bad escape");
					}
				} else if (c < 0x80) {
					byte = (char)c;
					position++;
				} else if ((c == 0xC2 || c == 0xC3) && position + 1 < text.size() &&
					((unsigned char)text[position + 1] & 0xC0) == 0x80) {
					// UTF-8: only the two-byte forms of U+0080..U+00FF are one byte.
					byte = (char)(((c & 0x1F) << 6) | ((unsigned char)text[position + 1] & 0x3F));
					// For example C3 A9 gives (3 << 6) | 0x29 = 0xE9: two bytes read, one stored.
					position += 2;
				} else {
					return fail("character above U+00FF (or bad UTF-8) cannot be stored");
				}
				if (out) *out += byte;
			}
		}

		bool parseArray(Value* result, int depth) {
			position++;
			if (result && !take(sizeof(Value::Contents))) return false;
			if (result) *result = Value::array();
			// Elements are parsed straight into this vector. The pointer stays good because the
			// nested calls write to the last element and never to *result itself.
			std::vector<Value>* items = result ? &result->contents->items : NULL;
			skipSpace();
			// An empty array is accepted only here. After a comma a value must follow, so [1,]
			// fails in parseValue.
			if (position < text.size() && text[position] == ']') {
				position++;
				return true;
			}
			while (true) {
				if (items) {
					size_t before = items->capacity();
					items->emplace_back();
					// Capacity grows in steps, and each step is charged once for its new slots,
					// used or not; the charges add up to the final capacity.
					if (items->capacity() != before && !take((items->capacity() - before) * sizeof(Value))) return false;
				}
				if (!parseValue(items ? &items->back() : NULL, depth + 1)) return false;
				skipSpace();
				if (position >= text.size()) return fail("unterminated array");
				if (text[position] == ',') {
					position++;
					continue;
				}
				if (text[position] == ']') {
					position++;
					return true;
				}
				return fail("expected , or ]");
			}
		}

		bool parseObject(Value* result, int depth) {
			position++;
			if (result && !take(sizeof(Value::Contents))) return false;
			if (result) *result = Value::object();
			// Names kept so far: a set keeps the duplicate check linear enough
			// for objects of any size.
			std::set<std::string> names;
			skipSpace();
			if (position < text.size() && text[position] == '}') {
				position++;
				return true;
			}
			while (true) {
				skipSpace();
				if (position >= text.size() || text[position] != '"') return fail("expected a member name");
				std::string key;
				if (!parseString(&key)) return false;
				skipSpace();
				if (position >= text.size() || text[position] != ':') return fail("expected :");
				position++;
				// A member the reader has no use for is checked, not kept.
				bool kept = result && (!keep || keep->count(key));
				// keep applies at every level: a kept object still loses those inner members whose
				// names are not in the set.
				if (kept) {
					std::vector<std::pair<std::string, Value>>& members = result->contents->members;
					size_t before = members.capacity();
					// The name is stored twice, in names and in the member, and is charged before
					// either copy is made.
					if (!take(2 * key.capacity() + 64)) return false;
					// Only kept names enter the set, so a repeated name among skipped members is
					// not reported.
					if (!names.insert(key).second) return fail("member given twice");
					// A NUL placeholder goes in first so that the value can be parsed in place,
					// without building it elsewhere and moving it.
					members.emplace_back(key, Value());
					if (members.capacity() != before &&
						!take((members.capacity() - before) * sizeof(std::pair<std::string, Value>)))
						return false;
					if (!parseValue(&members.back().second, depth + 1)) return false;
				} else if (!parseValue(NULL, depth + 1)) {
					return false;
				}
				skipSpace();
				if (position >= text.size()) return fail("unterminated object");
				if (text[position] == ',') {
					position++;
					continue;
				}
				if (text[position] == '}') {
					position++;
					return true;
				}
				return fail("expected , or }");
			}
		}
};

// A new Parser each time means that no position, message or memory count carries over between
// texts.
bool parse(const std::string& text, Value& result, std::string& error, const std::set<std::string>* keep) {
	Parser parser(text, keep);
	return parser.parseAll(result, error);
}

}
