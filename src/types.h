#ifndef QUILLBOX_TYPES_H
#define QUILLBOX_TYPES_H

#include <stdint.h>

// Signed fixed point with 10 fractional bits: 1.0 is 1024.
typedef int32_t fixed;

#define FTOI(x) ((x) >> 10)
#define ITOF(x) ((fixed)((x) << 10))
#define FH 1024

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
	ERR_DATA = -14
};

// What a frame's input handling should report (see Controls::update).
enum LoopType {
	NORMAL_LOOP = 0,
	TYPING_LOOP = 1,
	SET_KEY_LOOP = 2,
	SET_JOYSTICK_LOOP = 3
};

#endif
