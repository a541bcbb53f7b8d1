#ifndef QUILLBOX_TESTS_HARNESS_DAMAGE_H
#define QUILLBOX_TESTS_HARNESS_DAMAGE_H

// Damaged copies of a good file, for the tests that readers refuse damage
// cleanly (and, in the sanitizer build, never leave their buffers): files cut
// short, bytes overwritten at pseudo-random places, and noise. The same seed
// gives the same copies, so a failure can be run again.

#include <stddef.h>
#include <stdint.h>

#include <vector>

typedef std::vector<unsigned char> ByteVector;

// The first `length` bytes (all of them when the file is shorter).
ByteVector cutTo(const ByteVector& bytes, size_t length);

// Lengths to cut a file of `size` bytes to: every length up to `dense`, then
// ever wider steps (each 1 + length / spread), always below `size`.
std::vector<size_t> cutLengths(size_t size, size_t dense = 0, size_t spread = 16);

class ByteDamage {
	public:
		explicit ByteDamage(uint32_t seed) : state(seed) {}

		// The next pseudo-random number (31 bits).
		unsigned int next();
		// 0 .. bound - 1 (0 for a bound of 0).
		size_t below(size_t bound) { return bound ? next() % bound : 0; }

		// A copy with `count` bytes overwritten by pseudo-random values, at
		// places in [from, from + span) (span 0: up to the end).
		ByteVector flipped(const ByteVector& bytes, int count, size_t from = 0, size_t span = 0);
		// `length` pseudo-random bytes.
		ByteVector noise(size_t length);

	private:
		uint32_t state;
};

#endif
