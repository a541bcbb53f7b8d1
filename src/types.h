#ifndef QUILLBOX_TYPES_H
#define QUILLBOX_TYPES_H

#include <stdint.h>

// Signed fixed point with 10 fractional bits: 1.0 is 1024.
typedef int32_t fixed;

#define FH 1024

// The conversions behave as the plain shifts do on two's complement (a left
// shift wraps, a right shift rounds towards minus infinity), written without
// shifting negative values, which is undefined or implementation-defined.
namespace fixedpoint {

// Wraps a 64-bit value into 32 bits as two's complement does.
inline constexpr int32_t wrap(int64_t value) {
	uint32_t low = (uint32_t)(uint64_t)value;
	return low <= 0x7FFFFFFFu ? (int32_t)low : (int32_t)(low - 0x80000000u) - 0x7FFFFFFF - 1;
}

// value / 1024, rounded towards minus infinity (an arithmetic shift by 10).
inline constexpr int64_t floorShift(int64_t value) {
	return value / 1024 - (value % 1024 < 0 ? 1 : 0);
}

} // namespace fixedpoint

// Integer to fixed point: x * 1024.
inline constexpr fixed ITOF(int x) {
	return fixedpoint::wrap((int64_t)((uint32_t)x * 1024u));
}

// Fixed point to integer, rounded down (-1 for -0.5).
inline constexpr int FTOI(fixed x) {
	return (int)fixedpoint::floorShift(x);
}

// Product of two fixed-point numbers, rounded down.
inline constexpr fixed MUL(fixed a, fixed b) {
	return fixedpoint::wrap(fixedpoint::floorShift((int64_t)a * b));
}

// Quotient of two fixed-point numbers, rounded towards zero; 0 when dividing by
// zero, where the plain division would be undefined.
inline constexpr fixed DIV(fixed a, fixed b) {
	return b ? fixedpoint::wrap((int64_t)a * 1024 / b) : 0;
}

// Result codes. 0 is success; positive values are results of their own.
enum {
	ERR_QUIT = -1,
	ERR_BACK = -2,
	ERR_VIDEO = -3,
	ERR_FILE = -4,
	ERR_DEMO_TYPE = -5,
	ERR_SOCKET = -6,
	ERR_BIND = -7,
	ERR_LISTEN = -8,
	ERR_ADDRESS = -9,
	ERR_CONNECT = -10,
	ERR_DISCONNECTED = -11,
	ERR_TIMEOUT = -12,
	ERR_VERSION = -13,
	ERR_DATA = -14,
	// A level that a network game cannot carry: too large for the transfer,
	// or of a kind the clients cannot play (a bonus stage).
	ERR_LEVEL_SIZE = -15,
	ERR_LEVEL_KIND = -16
};

// What a frame's input handling should report (see Controls::update).
enum LoopType {
	NORMAL_LOOP = 0,
	TYPING_LOOP = 1,
	SET_KEY_LOOP = 2,
	SET_JOYSTICK_LOOP = 3
};

#endif
