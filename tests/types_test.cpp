#include "types.h"

#include <gtest/gtest.h>

#include <climits>

// Usable in constant expressions, as the macros were.
static_assert(ITOF(3) == 3072, "ITOF is constexpr");
static_assert(FTOI(-1) == -1, "FTOI is constexpr");

TEST(FixedPoint, ConversionsMatchTwosComplementShifts) {
	// Right shifts round towards minus infinity: -0.5 is -1, not 0.
	const struct {
			fixed value;
			int integer;
	} down[] = {
		{0, 0},
		{1023, 0},
		{1024, 1},
		{-1, -1},
		{-512, -1},
		{-1024, -1},
		{-1025, -2},
		{-2048, -2},
		{INT32_MAX, INT32_MAX / 1024},
		{INT32_MIN, INT32_MIN / 1024},
		{INT32_MIN + 1, INT32_MIN / 1024},
	};
	for (const auto& c : down) EXPECT_EQ(FTOI(c.value), c.integer) << c.value;

	// Left shifts keep the low 32 bits, so out-of-range integers wrap.
	const struct {
			int integer;
			fixed value;
	} up[] = {
		{0, 0},
		{1, 1024},
		{-1, -1024},
		{-632, -647168},
		{2097151, 2147482624},
		{-2097152, INT32_MIN},
		{2097152, INT32_MIN},
		{-2097153, 2147482624},
		{INT_MAX, -1024},
		{INT_MIN, 0},
	};
	for (const auto& c : up) EXPECT_EQ(ITOF(c.integer), c.value) << c.integer;

	for (int i = -5000; i <= 5000; i += 7) EXPECT_EQ(FTOI(ITOF(i)), i);
}

TEST(FixedPoint, ProductsAndQuotientsUseWideIntermediates) {
	const struct {
			fixed a, b, product, quotient;
	} cases[] = {
		{ITOF(3), ITOF(4), ITOF(12), 768},
		{ITOF(-3), ITOF(4), ITOF(-12), -768},
		{ITOF(-3), ITOF(-4), ITOF(12), 768},
		{FH / 2, FH / 2, FH / 4, FH},
		// A product below one unit rounds down, as the shift does.
		{-1, 1, -1, -1024},
		{1, 1, 0, 1024},
		// Would overflow 32 bits before the shift.
		{ITOF(40000), ITOF(2), ITOF(80000), ITOF(20000)},
		{ITOF(-40000), ITOF(2), ITOF(-80000), ITOF(-20000)},
		// Quotients round towards zero.
		{-1, 3, -1, -341},
		{INT32_MIN, FH, INT32_MIN, INT32_MIN},
		{INT32_MAX, -FH, -INT32_MAX, -INT32_MAX},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(MUL(c.a, c.b), c.product) << c.a << " * " << c.b;
		EXPECT_EQ(DIV(c.a, c.b), c.quotient) << c.a << " / " << c.b;
	}

	// Results that leave the range wrap, as the 32-bit truncation of the
	// 64-bit result always did.
	EXPECT_EQ(MUL(INT32_MAX, INT32_MAX), -4194304);
	EXPECT_EQ(MUL(INT32_MIN, INT32_MIN), 0);
	EXPECT_EQ(DIV(INT32_MIN, 1), 0);
	// Nothing defined to give for a division by zero: 0, not a trap.
	EXPECT_EQ(DIV(ITOF(5), 0), 0);
}
