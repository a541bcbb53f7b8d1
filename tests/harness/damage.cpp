/*
 * Makes damaged copies of byte data, cut short, overwritten or pure noise; the same starting state
 * gives the same damage again.
 */
#include "harness/damage.h"

ByteVector cutTo(const ByteVector& bytes, size_t length) {
	return ByteVector(bytes.begin(), bytes.begin() + (length < bytes.size() ? length : bytes.size()));
}

std::vector<size_t> cutLengths(size_t size, size_t dense, size_t spread) {
	std::vector<size_t> lengths;
	// Steps by one below `dense`, then ever wider: size 12, dense 4 and spread 2 give 0, 1, 2, 3,
	// 4, 7, 11.
	for (size_t length = 0; length < size; length += length < dense ? 1 : 1 + length / (spread ? spread : 1)) {
		lengths.push_back(length);
	}
	return lengths;
}

unsigned int ByteDamage::next() {
	// xorshift: every bit is usable, unlike the low bits of a congruential one.
	if (!state) state = 0x9E3779B9u;
	state ^= state << 13;
	state ^= state >> 17;
	state ^= state << 5;
	return state & 0x7FFFFFFF;
}

ByteVector ByteDamage::flipped(const ByteVector& bytes, int count, size_t from, size_t span) {
	ByteVector copy = bytes;
	if (from >= copy.size()) return copy;
	size_t room = copy.size() - from;
	// A span of 0 means up to the end.
	if (span == 0 || span > room) span = room;
	for (int i = 0; i < count; i++) {
		size_t at = from + below(span);
		copy[at] = (unsigned char)next();
	}
	return copy;
}

ByteVector ByteDamage::noise(size_t length) {
	ByteVector bytes(length);
	for (unsigned char& b : bytes) b = (unsigned char)next();
	return bytes;
}
