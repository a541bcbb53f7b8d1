#ifndef QUILLBOX_MENU_PLASMA_H
#define QUILLBOX_MENU_PLASMA_H

struct Canvas;

// The moving background of the title screen, in palette indices 0..15.
class Plasma {
	private:
		// A pixel is a column term plus a row term; the column terms of a frame
		// are worked out once, also in the order the wide loop takes them.
		static const int MAX_SIDE = 2048; // longest row or column drawn
		unsigned short columns[MAX_SIDE];
		unsigned short interleaved[MAX_SIDE];

		int loopKind;

	public:
		// The row loops that give the same pixels: the fastest this processor
		// runs, or one chosen (so that each can be checked on any machine).
		enum Loop { FASTEST,
			PLAIN,
			SSE2,
			AVX2 };

		int p0, p1, p2, p3; // phases, advanced every frame

		Plasma();
		// Draws with that loop from now on; false (and no change) when this
		// processor or build has no such loop.
		bool useLoop(Loop loop);
		// Draws one frame over the whole canvas surface and advances the phases.
		int draw(const Canvas& canvas);
};

#endif
