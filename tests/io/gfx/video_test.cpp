#include "io/gfx/video.h"

#include "clock.h"
#include "io/controls.h"
#include "io/gfx/paletteeffects.h"
#include "runtime.h"

#include "harness/harness.h"
#include "harness/testruntime.h"

#include <dirent.h>
#include <memory>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

// Records what it was handed and paints entry 1 red, so a test sees both
// what the chain started from and that its result reached the display.
class RecordingEffect : public PaletteEffect {
	public:
		SDL_Color seen[256];
		int calls = 0;
		int lastMspf = -1;
		FrameView lastView = {-1, -1, -1, true, -1};
		RecordingEffect() : PaletteEffect(NULL) {}
		void apply(Video& video, SDL_Color* shownPalette, bool direct, int mspf, const FrameView& view) override {
			PaletteEffect::apply(video, shownPalette, direct, mspf, view);
			memcpy(seen, shownPalette, sizeof(seen));
			calls++;
			lastMspf = mspf;
			lastView = view;
			shownPalette[1].r = 255;
			shownPalette[1].g = 0;
			shownPalette[1].b = 0;
		}
};

void fillPalette(SDL_Color* palette, int seed) {
	for (int i = 0; i < 256; i++) {
		palette[i].r = (i + seed) & 255;
		palette[i].g = (i * 2 + seed) & 255;
		palette[i].b = (i * 3 + seed) & 255;
		palette[i].unused = 0;
	}
}

// The runtime's display, under the names these tests read.
class VideoTest : public RuntimeTest {
	protected:
		Video& video = runtime.display.video;
		SDL_Surface*& canvas = runtime.display.canvas.surface;
		Controls& controls = runtime.controls;
};

TEST_F(VideoTest, CanvasIsAlways320By240) {
	ASSERT_NE(canvas, nullptr);
	EXPECT_EQ(canvas->w, 320);
	EXPECT_EQ(canvas->h, 240);
	EXPECT_EQ(canvas->format->BitsPerPixel, 8);
	EXPECT_EQ(runtime.display.canvas.width, 320);
	EXPECT_EQ(runtime.display.canvas.height, 200);
	EXPECT_EQ(video.getWidth(), 320);
	EXPECT_EQ(video.getHeight(), 200);

	// clearScreen covers all 240 rows whatever the canvas size.
	fillCanvas(9);
	video.clearScreen(3);
	EXPECT_EQ(countPixels(0, 0, 320, 240, 3), 320 * 240);

	drawRect(runtime.display.canvas, 10, 190, 20, 100, 5);
	EXPECT_EQ(countPixels(0, 0, 320, 240, 5), 20 * 50);
	EXPECT_EQ(pixelAt(10, 239), 5);
	EXPECT_EQ(pixelAt(30, 239), 3);
}

TEST_F(VideoTest, PalettesAndEffects) {
	SDL_Color installed[256], changed[256];
	fillPalette(installed, 7);
	fillPalette(changed, 100);

	fillCanvas(8);
	video.setPalette(installed);
	EXPECT_EQ(memcmp(video.getPalette(), installed, sizeof(installed)), 0);
	// The picture is blanked so it never shows in the new colours.
	EXPECT_EQ(countPixels(0, 0, 320, 240, 0), 320 * 240);
	EXPECT_EQ(memcmp(video.getShownPalette(), installed, sizeof(installed)), 0);

	video.changePalette(changed + 10, 10, 5);
	video.flip(20, NULL, NULL);
	// No effects: the display keeps what setPalette and changePalette left.
	EXPECT_EQ(video.getShownPalette()[12].r, changed[12].r);
	EXPECT_EQ(video.getShownPalette()[9].r, installed[9].r);
	EXPECT_EQ(video.getShownPalette()[15].r, installed[15].r);

	// Effects start from the installed palette every frame, not the shown one.
	RecordingEffect effect;
	video.flip(16, &effect, NULL);
	EXPECT_EQ(memcmp(effect.seen, installed, sizeof(installed)), 0);
	EXPECT_EQ(effect.lastMspf, 16);
	EXPECT_EQ(video.getShownPalette()[1].r, 255);
	EXPECT_EQ(video.getShownPalette()[1].g, 0);
	EXPECT_EQ(video.getPalette()[1].r, installed[1].r);
}

TEST_F(VideoTest, ThePaletteSetIsCopiedSoItsOwnerMayGo) {
	std::unique_ptr<SDL_Color[]> owned(new SDL_Color[256]);
	fillPalette(owned.get(), 40);
	SDL_Color expected[256];
	memcpy(expected, owned.get(), sizeof(expected));
	video.setPalette(owned.get());
	owned.reset();
	// Everything that reads the set palette later reads the copy.
	RecordingEffect effect;
	video.flip(16, &effect, NULL);
	EXPECT_EQ(memcmp(effect.seen, expected, sizeof(expected)), 0);
	EXPECT_EQ(memcmp(video.getPalette(), expected, sizeof(expected)), 0);
	video.expose();
	EXPECT_EQ(memcmp(video.getShownPalette(), expected, sizeof(expected)), 0);
}

TEST_F(VideoTest, EffectsSeeTheViewTheFrameIsGiven) {
	SDL_Color installed[256];
	fillPalette(installed, 3);
	video.setPalette(installed);
	RecordingEffect effect;
	FrameView view = {ITOF(300), -ITOF(20), 168, true, ITOF(7)};
	video.flip(16, &effect, &view);
	EXPECT_EQ(ITOF(300), effect.lastView.viewX);
	EXPECT_EQ(-ITOF(20), effect.lastView.viewY);
	EXPECT_EQ(168, effect.lastView.viewH);
	EXPECT_TRUE(effect.lastView.hasWaterDepth);
	EXPECT_EQ(ITOF(7), effect.lastView.waterDepth);

	// The frame function passes it on; without one the effects see zeros.
	view.viewX = ITOF(5);
	runtime.loop(NORMAL_LOOP, &effect, &view);
	EXPECT_EQ(ITOF(5), effect.lastView.viewX);
	runtime.loop(NORMAL_LOOP, &effect);
	EXPECT_EQ(0, effect.lastView.viewX);
	EXPECT_EQ(0, effect.lastView.viewY);
	EXPECT_EQ(0, effect.lastView.viewH);
	EXPECT_FALSE(effect.lastView.hasWaterDepth);
	EXPECT_EQ(3, effect.calls);
}

TEST_F(VideoTest, SurfacesCarryTheIdentityPalette) {
	const unsigned char pixels[6] = {1, 2, 3, 4, 5, 6};
	SDL_Surface* surface = createSurface(video, pixels, 3, 2);
	ASSERT_NE(surface, nullptr);
	EXPECT_EQ(((unsigned char*)surface->pixels)[surface->pitch + 2], 6);
	SDL_Surface* blank = createSurface(video, NULL, 5, 5);
	for (int i = 0; i < 256; i++) {
		EXPECT_EQ(blank->format->palette->colors[i].r, i);
		EXPECT_EQ(blank->format->palette->colors[i].b, i);
	}

	// Blits copy indices unchanged; a logical remap changes them.
	fillCanvas(0);
	SDL_Rect at = {40, 40, 0, 0};
	SDL_BlitSurface(surface, NULL, canvas, &at);
	EXPECT_EQ(pixelAt(41, 41), 5);
	SDL_Color grey = {77, 77, 77, 0};
	SDL_SetPalette(surface, SDL_LOGPAL, &grey, 5, 1);
	at.x = 40;
	at.y = 40;
	SDL_BlitSurface(surface, NULL, canvas, &at);
	EXPECT_EQ(pixelAt(41, 41), 77);
	video.restoreSurfacePalette(surface);
	at.x = 40;
	at.y = 40;
	SDL_BlitSurface(surface, NULL, canvas, &at);
	EXPECT_EQ(pixelAt(41, 41), 5);
	SDL_FreeSurface(surface);
	SDL_FreeSurface(blank);
}

TEST(Scaling, WholeFactorsInAWindowAndThePicturesShapeInFullScreen) {
	struct {
			int w, h, pictureW, pictureH, scale;
	} windows[] = {
		{1920, 1080, 320, 240, 4},
		{1366, 768, 320, 240, 3},
		{1280, 720, 320, 240, 2},
		{1024, 768, 320, 240, 3},
		{640, 480, 320, 240, 1},
		{320, 240, 320, 240, 1},
		{100, 100, 320, 240, 1},
		{7680, 4320, 320, 240, 16},
		// Square pixels: a 320 x 200 picture fits more often.
		{1920, 1080, 320, 200, 5},
		{1366, 768, 320, 200, 3},
		{1280, 720, 320, 200, 3},
		{0, 0, 0, 0, 1},
	};
	for (const auto& c : windows) {
		EXPECT_EQ(fittingScale(c.w, c.h, c.pictureW, c.pictureH), c.scale) << c.w << " x " << c.h << " " << c.pictureH;
	}

	struct {
			int w, h, pictureH;
			SDL_Rect area;
	} screens[] = {
		{1920, 1080, 240, {240, 0, 1440, 1080}}, // wide: bars left and right
		{1280, 1024, 240, {0, 32, 1280, 960}},   // tall: bars above and below
		{640, 480, 240, {0, 0, 640, 480}},
		{1366, 768, 240, {171, 0, 1024, 768}},
		{1920, 1080, 200, {96, 0, 1728, 1080}}, // 16:10 in 16:9
		{1280, 1024, 200, {0, 112, 1280, 800}},
		{1920, 1200, 200, {0, 0, 1920, 1200}},
	};
	for (const auto& c : screens) {
		SDL_Rect area = fullscreenArea(c.w, c.h, 320, c.pictureH);
		EXPECT_EQ(area.x, c.area.x) << c.w << " x " << c.h;
		EXPECT_EQ(area.y, c.area.y) << c.w << " x " << c.h;
		EXPECT_EQ(area.w, c.area.w) << c.w << " x " << c.h;
		EXPECT_EQ(area.h, c.area.h) << c.w << " x " << c.h;
	}
}

// A canvas whose every pixel tells its place: index (x + 3 * y) % 251 + 1,
// and the rows below the 200-line picture all 0.
void fillNumberedCanvas(SDL_Surface* canvas) {
	unsigned char* pixels = (unsigned char*)canvas->pixels;
	for (int y = 0; y < canvas->h; y++) {
		for (int x = 0; x < canvas->w; x++) pixels[y * canvas->pitch + x] = y < 200 ? (x + 3 * y) % 251 + 1 : 0;
	}
}

// The canvas row that a display row of the picture shows (-1: none fits),
// found from the row's first and second pixels.
int canvasRowOf(const unsigned char* row, int scale) {
	for (int y = 0; y < 200; y++) {
		if (row[0] == (3 * y) % 251 + 1 && row[scale] == (1 + 3 * y) % 251 + 1) return y;
	}
	return -1;
}

// The window is the picture times the scale (4:3 with aspect correction);
// every canvas pixel shows as a sharp block: `scale` columns wide and, with
// aspect correction, rows repeated 5 to 6, nearest neighbour, in order.
TEST_F(VideoTest, TheDisplayShowsThePictureScaledWithSharpPixels) {
	for (bool aspect : {true, false}) {
		for (int scale = 1; scale <= 4; scale++) {
			SCOPED_TRACE(testing::Message() << "scale " << scale << (aspect ? " with" : " without") << " aspect");
			ASSERT_TRUE(video.setAspect(aspect));
			ASSERT_TRUE(video.setScale(scale));
			SDL_Surface* display = video.getDisplay();
			ASSERT_NE(display, nullptr);
			int height = aspect ? 240 * scale : 200 * scale;
			ASSERT_EQ(display->w, 320 * scale);
			ASSERT_EQ(display->h, height);
			fillNumberedCanvas(canvas);
			video.flip(16, NULL, NULL);
			const unsigned char* pixels = (const unsigned char*)display->pixels;
			int previous = -1, repeats = 0, longest = 0, shortest = height;
			for (int y = 0; y < height; y++) {
				const unsigned char* row = pixels + y * display->pitch;
				int source = canvasRowOf(row, scale);
				ASSERT_GE(source, 0) << "display row " << y << " shows no canvas row";
				const unsigned char* canvasRow = (const unsigned char*)canvas->pixels + source * canvas->pitch;
				for (int x = 0; x < display->w; x++) {
					ASSERT_EQ(row[x], canvasRow[x / scale]) << x << ", " << y;
				}
				if (source == previous) {
					repeats++;
					continue;
				}
				// Each canvas row once, top to bottom, none left out.
				ASSERT_EQ(source, previous + 1) << "display row " << y;
				if (previous >= 0) {
					if (repeats > longest) longest = repeats;
					if (repeats < shortest) shortest = repeats;
				}
				previous = source;
				repeats = 1;
			}
			EXPECT_EQ(previous, 199);
			if (aspect) {
				// 6/5 of the scale in rows: the two whole numbers around it.
				EXPECT_EQ(shortest, scale * 6 / 5);
				EXPECT_EQ(longest, (scale * 6 + 4) / 5);
			} else {
				EXPECT_EQ(shortest, scale);
				EXPECT_EQ(longest, scale);
			}
		}
	}
	// At scale 1 the pattern is one row repeated in every five.
	ASSERT_TRUE(video.setAspect(true));
	ASSERT_TRUE(video.setScale(1));
	fillNumberedCanvas(canvas);
	video.flip(16, NULL, NULL);
	SDL_Surface* display = video.getDisplay();
	for (int block = 0; block < 40; block++) {
		int rows[6];
		for (int i = 0; i < 6; i++) {
			rows[i] = canvasRowOf((const unsigned char*)display->pixels + (block * 6 + i) * display->pitch, 1);
		}
		EXPECT_EQ(rows[0], block * 5);
		EXPECT_EQ(rows[5], block * 5 + 4);
	}

	// Full screen: the desktop's size, the picture 4:3 in the middle.
	ASSERT_TRUE(video.setFullscreen(true));
	display = video.getDisplay();
	SDL_Rect area = video.getArea();
	EXPECT_EQ(area.w * 3, area.h * 4);
	EXPECT_TRUE(area.w == display->w || area.h == display->h);
	EXPECT_EQ(area.x, (display->w - area.w) / 2);
	EXPECT_EQ(area.y, (display->h - area.h) / 2);
	fillNumberedCanvas(canvas);
	video.flip(16, NULL, NULL);
	const unsigned char* pixels = (const unsigned char*)display->pixels;
	EXPECT_EQ(pixels[(area.y + area.h - 1) * display->pitch + area.x + area.w - 1], (319 + 3 * 199) % 251 + 1);
	EXPECT_EQ(pixels[area.y * display->pitch + area.x], 1);
	// Without correction the picture keeps its 16:10.
	ASSERT_TRUE(video.setAspect(false));
	area = video.getArea();
	EXPECT_EQ(area.w * 10, area.h * 16);
	// The canvas and what is drawn on it are untouched by the mode.
	EXPECT_EQ(canvas->w, 320);
	EXPECT_EQ(canvas->h, 240);
	ASSERT_TRUE(video.setFullscreen(false));
	ASSERT_TRUE(video.setAspect(true));
	ASSERT_TRUE(video.setScale(1));
	EXPECT_EQ(video.getDisplay()->w, 320);
	EXPECT_EQ(video.getDisplay()->h, 240);
}

// Without a display to show them, frames are drawn but never presented:
// the display surface is left alone while the colours a frame has (which
// snapshots read) still follow the effects.
TEST_F(VideoTest, WithoutPresentingNothingReachesTheDisplay) {
	SDL_Color installed[256];
	fillPalette(installed, 5);
	video.setPalette(installed);
	SDL_Surface* display = video.getDisplay();
	SDL_FillRect(display, NULL, 0);
	video.setPresenting(false);
	fillCanvas(6);
	RecordingEffect effect;
	video.flip(16, &effect, NULL);
	EXPECT_EQ(1, effect.calls);
	EXPECT_EQ(255, video.getShownPalette()[1].r);
	const unsigned char* pixels = (const unsigned char*)display->pixels;
	int shown = 0;
	for (int y = 0; y < display->h; y++)
		for (int x = 0; x < display->w; x++) shown += pixels[y * display->pitch + x] != 0;
	EXPECT_EQ(0, shown);
	video.setPresenting(true);
	video.flip(16, NULL, NULL);
	EXPECT_EQ(6, pixels[0]);
}

// A 240-line canvas already has the monitor's shape: shown with square
// pixels, aspect correction or not.
class TallCanvasTest : public VideoTest {
	protected:
		int canvasHeight() override { return 240; }
};

TEST_F(TallCanvasTest, IsShownWithSquarePixels) {
	for (bool aspect : {true, false}) {
		ASSERT_TRUE(video.setAspect(aspect));
		ASSERT_TRUE(video.setScale(2));
		EXPECT_EQ(video.getDisplay()->w, 640);
		EXPECT_EQ(video.getDisplay()->h, 480);
		fillCanvas(0);
		drawRect(runtime.display.canvas, 319, 239, 1, 1, 9);
		video.flip(16, NULL, NULL);
		SDL_Surface* display = video.getDisplay();
		EXPECT_EQ(((const unsigned char*)display->pixels)[479 * display->pitch + 639], 9);
		EXPECT_EQ(((const unsigned char*)display->pixels)[477 * display->pitch + 637], 0);
	}
	video.setAspect(true);
	video.setScale(1);
}

using LoopTest = VideoTest;

TEST_F(LoopTest, AltEnterSwitchesTheDisplayAndIsNoEnter) {
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = SDL_KEYDOWN;
	event.key.keysym.sym = SDLK_RETURN;
	event.key.keysym.mod = KMOD_LALT;
	SDL_PushEvent(&event);
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), 0);
	EXPECT_TRUE(video.isFullscreen());
	EXPECT_FALSE(controls.getState(CTRL_ENTER));
	SDL_PushEvent(&event);
	// Also where keys are set up: it is never a key to assign.
	EXPECT_EQ(runtime.loop(SET_KEY_LOOP, NULL), 0);
	EXPECT_FALSE(video.isFullscreen());
	// Enter on its own is still Enter.
	pushKey(SDLK_RETURN, true);
	runtime.loop(NORMAL_LOOP, NULL);
	EXPECT_TRUE(controls.getState(CTRL_ENTER));
}

TEST_F(LoopTest, F12SavesTheScreenAsAnIndexedPictureAndTellsWhere) {
	std::string pictures = makeTempDir();
	std::string saved = getenv("XDG_PICTURES_DIR") ? getenv("XDG_PICTURES_DIR") : "";
	setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
	fillCanvas(4);
	testing::internal::CaptureStdout();
	pushKey(SDLK_F12, true);
	EXPECT_EQ(runtime.loop(SET_KEY_LOOP, NULL), 0) << "F12 is no key to assign";
	pushKey(SDLK_F12, true);
	runtime.loop(NORMAL_LOOP, NULL);
	std::string out = testing::internal::GetCapturedStdout();
	setenv("XDG_PICTURES_DIR", saved.c_str(), 1);

	std::vector<std::string> names;
	DIR* folder = opendir((pictures + "/quillbox").c_str());
	ASSERT_NE(folder, nullptr);
	while (dirent* entry = readdir(folder)) {
		if (entry->d_name[0] != '.') names.push_back(entry->d_name);
	}
	closedir(folder);
	ASSERT_EQ(names.size(), 2u) << out;
	for (const std::string& name : names) {
		EXPECT_EQ(name.rfind("quillbox-", 0), 0u) << name;
		EXPECT_NE(out.find("Screenshot saved: " + pictures + "/quillbox/" + name + "\n"), std::string::npos) << out;
		std::vector<unsigned char> png = readBytes(pictures + "/quillbox/" + name);
		ASSERT_GT(png.size(), 26u);
		EXPECT_EQ(png[1], 'P');
		EXPECT_EQ(png[24], 8); // bit depth
		EXPECT_EQ(png[25], 3); // indexed colour
		// The canvas itself, not the corrected picture.
		EXPECT_EQ(png[18] * 256 + png[19], 320);
		EXPECT_EQ(png[22] * 256 + png[23], 200);
	}
}

TEST_F(LoopTest, QuitEndsTheFrameAndLeavesLaterEventsQueued) {
	pushQuit();
	pushKey(SDLK_SPACE, true);
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), ERR_QUIT);
	// The key after the quit is still waiting for the next frame.
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), 0);
	EXPECT_TRUE(controls.getState(CTRL_JUMP));
}

TEST_F(LoopTest, FrameClockComesFromTheClockSeam) {
	RecordingEffect effect;
	setTicks(5000);
	runtime.clock.ticks = 4950;
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, &effect), 0);
	EXPECT_EQ(runtime.clock.ticks, 5000u);
	EXPECT_EQ(effect.lastMspf, 50);
	advanceTicks(17);
	runtime.loop(NORMAL_LOOP, &effect);
	EXPECT_EQ(effect.lastMspf, 17);

	// Delays on the manual clock advance it instead of sleeping.
	delayTicks(20);
	EXPECT_EQ(getTicks(), 5037u);
}

TEST_F(LoopTest, SetUpCodeStopsTheFrameAtOnce) {
	pushKey(SDLK_a, true);
	pushKey(SDLK_SPACE, true);
	EXPECT_EQ(runtime.loop(SET_KEY_LOOP, NULL), SDLK_a);
	EXPECT_EQ(runtime.loop(NORMAL_LOOP, NULL), 0);
	EXPECT_TRUE(controls.getState(CTRL_JUMP));
}

} // namespace
