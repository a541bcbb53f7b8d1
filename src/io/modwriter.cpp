/*
 * Computes test tones as signed bytes, with the amplitude held to 0..127 so that its negative fits
 * too.
 */
#include "io/modwriter.h"

#include <math.h>

// Samples are signed bytes.
static int clampAmplitude(int amplitude) {
	return amplitude < 0 ? 0 : (amplitude > 127 ? 127 : amplitude);
}

std::vector<signed char> squareWave(int length, int period, int amplitude) {
	amplitude = clampAmplitude(amplitude);
	std::vector<signed char> wave(length > 0 ? length : 0);
	if (period < 2) period = 2;
	// With an odd period the low part is one sample longer: period 5 gives two high and three low.
	for (int i = 0; i < length; i++) wave[i] = (signed char)((i % period) < period / 2 ? amplitude : -amplitude);
	return wave;
}

std::vector<signed char> sineWave(int length, int period, int amplitude) {
	amplitude = clampAmplitude(amplitude);
	std::vector<signed char> wave(length > 0 ? length : 0);
	if (period < 1) period = 1;
	for (int i = 0; i < length; i++) wave[i] = (signed char)lrint(amplitude * sin(2 * M_PI * i / period));
	return wave;
}
