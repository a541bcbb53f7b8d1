// The cutscenes: STARTUP.0SC (title card, then the hero walking across a
// meadow), END.0SC, INSTRUCT.0SC (controls, items, enemies) and ORDER.0SC.

#include "art.h"
#include "demo.h"
#include "fonts.h"
#include "music.h"
#include "sprites.h"

#include "../error.h"

#include "io/bytewriter.h"
#include "scene/scenefile.h"

#include <string.h>

namespace {

// Scene font ids.
enum { F_BIG = 0,
	F_TEXT = 1,
	F_TINY = 2 };

// Draws a sprite enlarged, leaving its see-through pixels alone.
void pasteSprite(Image& picture, const Image& sprite, int x, int y, int scale) {
	// Each sprite pixel becomes a square of scale by scale, with x, y as the top left corner: at
	// scale 2 and x 14, sprite column 3 covers columns 20 and 21. Indices are copied unmapped, so
	// the colours shown are those of the picture's own palette.
	for (int sy = 0; sy < sprite.height; sy++) {
		for (int sx = 0; sx < sprite.width; sx++) {
			unsigned char p = sprite.at(sx, sy);
			if (p != C_KEY_SPRITE) fillRect(picture, x + sx * scale, y + sy * scale, scale, scale, p);
		}
	}
}

// The layers are painted from back to front, as later ones cover earlier ones. The specks, clouds
// and grass marks draw from one Random in turn, so an extra draw early on shifts everything
// scattered after it. The ground starts at row 176, and the code that places the hero relies on
// that number.
Image meadow(unsigned int seed) {
	Image picture(SCENE_WIDTH, SCENE_HEIGHT, 0);
	cutscenePalette(picture.palette);
	verticalGradient(picture, 0, 0, SCENE_WIDTH, 150, C_SKY, 20);
	Random random(seed);
	for (int i = 0; i < 40; i++) picture.at(random.below(SCENE_WIDTH), random.below(60)) = C_GREY + 12 + random.below(4);
	shadedDisc(picture, 250, 40, 22, C_YELLOW, 5);
	for (int c = 0; c < 4; c++) {
		int x = random.below(300), y = 30 + random.below(50);
		fillEllipse(picture, x, y, 24, 6, C_GREY + 14);
		fillEllipse(picture, x + 10, y - 4, 14, 6, C_GREY + 15);
	}
	hills(picture, 140, 14, 170, (int)seed, C_DGREEN + 3);
	hills(picture, 165, 8, 110, (int)seed * 3, C_GREEN + 6);
	fillRect(picture, 0, 176, SCENE_WIDTH, 24, C_GREEN + 9);
	fillRect(picture, 0, 176, SCENE_WIDTH, 2, C_GREEN + 13);
	for (int i = 0; i < 60; i++) picture.at(random.below(SCENE_WIDTH), 178 + random.below(22)) = C_GREEN + 5;
	return picture;
}

// A framed board for text pages.
Image board(int accent) {
	// The accent is the start of a colour ramp, of which entries up to accent + 4 are used. The
	// line at row 34 parts the heading, which pages put at row 12, from the text below.
	Image picture(SCENE_WIDTH, SCENE_HEIGHT, 0);
	cutscenePalette(picture.palette);
	verticalGradient(picture, 0, 0, SCENE_WIDTH, SCENE_HEIGHT, C_DUSK, 8);
	frameRect(picture, 6, 6, 308, 188, accent + 4);
	frameRect(picture, 8, 8, 304, 184, accent + 1);
	fillRect(picture, 10, 34, 300, 1, accent + 3);
	return picture;
}

// A text line as image indices of the set's ".0FN" fonts.
SceneCommand textBytes(const char* text) {
	return sceneText(text);
}

// "page N of M" with the placeholders the player fills in.
SceneCommand pageNumber() {
	SceneCommand command = textBytes("page ");
	// The placeholders are raw byte values, 139 for N and 138 for M, so they are added after
	// sceneText has converted the words around them.
	command.bytes.push_back(139);
	SceneCommand rest = textBytes(" of ");
	command.bytes.insert(command.bytes.end(), rest.bytes.begin(), rest.bytes.end());
	command.bytes.push_back(138);
	return command;
}

// Collects the commands of one page in the order of the calls. Each text line sets font, alignment
// and position again before its words, so it does not depend on the line before it. Alignment 2
// goes with x 0 for centred lines; the lists pass 0 and an x of their own.
struct Page {
		SceneScript script;
		void text(int font, int x, int y, const char* line, int align = 2) {
			script.commands.push_back(sceneCommand(ESceneFontIndex, font));
			script.commands.push_back(sceneCommand(ESceneTextAlign, align));
			script.commands.push_back(sceneCommand(ESceneTextPosition, x, y));
			script.commands.push_back(textBytes(line));
		}
		// "page N of M", centred at the foot of the page.
		void footer() {
			script.commands.push_back(sceneCommand(ESceneFontIndex, F_TINY));
			script.commands.push_back(sceneCommand(ESceneTextAlign, 2));
			script.commands.push_back(sceneCommand(ESceneTextPosition, 0, 178));
			script.commands.push_back(pageNumber());
		}
		// Comes last on a page: text added afterwards would land behind the breaker.
		void finish(int seconds) {
			script.commands.push_back(sceneCommand(ESceneTime, seconds));
			script.commands.push_back(sceneCommand(ESceneBreaker, 0));
		}
};

// Gathers data items and pages for one scene file. Commands refer to items by their index in
// scene.items, so items are only ever appended. Pages stay apart in their own list until save
// copies their scripts into the scene in order; what is added to a page after that is not written,
// and a second save would append the scripts again.
class SceneBuilder {
	public:
		SceneFile scene;
		std::vector<Page> pages;

		SceneBuilder() {
			memcpy(scene.signature, "Quillbox demo scene", ESignatureLength);
			SDL_Color palette[256];
			cutscenePalette(palette);
			scene.items.push_back(scenePalette(palette)); // data item 0
		}
		// Returns the index for use in commands. The first picture gets 1, since the constructor
		// has put the palette at 0.
		int addImage(const Image& image) {
			scene.items.push_back(sceneImage(image.width, image.height, image.pixels));
			return (int)scene.items.size() - 1;
		}
		// Pass -1 for a page without a background picture. The reference points into the pages
		// vector, so the next call may leave it dangling: finish one page before starting another.
		Page& page(int background) {
			Page page;
			page.script = sceneScript(0);
			// Only the first page defines the fonts; later pages select them by the same ids.
			if (pages.empty()) {
				page.script.commands.push_back(sceneString(ESceneFontDefine, F_BIG, "FONTBIG"));
				page.script.commands.push_back(sceneString(ESceneFontDefine, F_TEXT, "FONT2"));
				page.script.commands.push_back(sceneString(ESceneFontDefine, F_TINY, "FONTTINY"));
			}
			if (background >= 0) page.script.commands.push_back(sceneCommand(ESceneBackground, 0, 0, background));
			pages.push_back(page);
			return pages.back();
		}
		void save(DemoContext& context, const char* name) {
			for (Page& page : pages) scene.scripts.push_back(page.script);
			ByteWriter out;
			std::string error;
			if (!writeSceneFile(scene, out, error)) fail("demo %s: %s", name, error.c_str());
			context.save(name, out);
		}
};

void makeStartup(DemoContext& context, const std::vector<Image>& sprites) {
	SceneBuilder builder;
	Image title = meadow(3);
	TextStyle big;
	big.scale = 5;
	big.face = C_TEXT + 1;
	big.faceCount = 7;
	big.reversed = true;
	big.outline = C_DUSK;
	big.shadow = C_DUSK + 2;
	drawTextCentred(title, "QUILLBOX", 160, 58, big);
	// Puts the hero's feet on the ground: a height of 36 at scale 2 is 72, so the top goes to row
	// 104.
	pasteSprite(title, sprites[S_HERO_RIGHT], 14, 176 - 36 * 2, 2);
	pasteSprite(title, sprites[S_GEM], 270, 150, 1);
	context.preview("scene-startup", title);
	Page& first = builder.page(builder.addImage(title));
	first.script.commands.push_back(sceneString(ESceneMusic, 0, DEMO_STARTUP_MUSIC));
	first.text(F_TEXT, 0, 104, "a little platform adventure");
	first.text(F_TINY, 0, 186, "free demo data, made by code");
	first.finish(4);

	// The hero walks across the meadow: an animation of FF frames over the
	// picture without him.
	Image ground = meadow(8);
	// Holds the picture the next frame is encoded against, so it has to be updated after every
	// frame added.
	std::vector<unsigned char> previous = ground.pixels;
	SceneItem walk = sceneAnimation(ground.palette, ground.pixels, true);
	for (int f = 0; f < 24; f++) {
		// Starting from the empty meadow each time leaves no trail of earlier poses. The hero
		// moves 11 pixels a frame, from x 20 to x 273, and cycles through four walking sprites.
		Image frame = ground;
		pasteSprite(frame, sprites[S_HERO_RIGHT + 1 + f % 4], 20 + f * 11, 176 - 36 * 2, 2);
		addAnimationFrame(walk, previous, frame.pixels, EFFAniHeader);
		previous = frame.pixels;
	}
	// Back to the empty meadow so that the next round starts clean.
	addAnimationFrame(walk, previous, ground.pixels, EFFAniHeader);
	// The item is copied into the scene, so all frames have to be in it by now. Its index is 2,
	// after the palette and the title picture.
	builder.scene.items.push_back(walk);
	int walkIndex = (int)builder.scene.items.size() - 1;
	// No background is set, because the animation was created with the meadow as its starting
	// picture.
	Page& second = builder.page(-1);
	second.script.commands.push_back(sceneCommand(ESceneAnimation, 1, 0x0C00, walkIndex));
	second.text(F_BIG, 0, 30, "Get ready!");
	second.text(F_TEXT, 0, 56, "gems, apples and a long way home");
	second.finish(4);
	builder.save(context, "STARTUP.0SC");
}

void makeEnd(DemoContext& context, const std::vector<Image>& sprites) {
	SceneBuilder builder;
	Image picture = meadow(21);
	pasteSprite(picture, sprites[S_HERO_LEFT], 200, 176 - 36 * 2, 2);
	Page& page = builder.page(builder.addImage(picture));
	page.text(F_BIG, 0, 60, "Thanks for playing!");
	page.text(F_TEXT, 0, 88, "see you next time");
	page.finish(3);
	builder.save(context, "END.0SC");
}

void makeInstructions(DemoContext& context, const std::vector<Image>& sprites) {
	SceneBuilder builder;

	Image controls = board(C_BLUE);
	pasteSprite(controls, sprites[S_HERO_RIGHT + 7], 250, 80, 2);
	context.preview("scene-instructions", controls);
	Page& first = builder.page(builder.addImage(controls));
	first.text(F_BIG, 0, 12, "How to play");
	const char* lines[] = {
		"cursor keys: walk and look",
		"space: jump",
		"alt: fire",
		"right ctrl: change weapon",
		"p: pause   escape: menu",
		"f9: statistics",
	};
	for (int i = 0; i < 6; i++) first.text(F_TEXT, 24, 48 + 16 * i, lines[i], 0);
	first.footer();
	first.finish(0);

	Image items = board(C_GREEN);
	// The order must match itemLines below, as the sprites are painted into the picture while the
	// words are separate text commands. Both use a step of 26 rows, with the text 4 rows lower:
	// the last pair sits at 148 and 152, clear of the footer at 178.
	const int itemSprites[5] = {S_GEM, S_APPLE, S_CARROT, S_AMMO, S_LIFE};
	for (int i = 0; i < 5; i++) pasteSprite(items, sprites[itemSprites[i]], 26, 44 + 26 * i, 1);
	Page& second = builder.page(builder.addImage(items));
	second.text(F_BIG, 0, 12, "Things to find");
	const char* itemLines[] = {
		"gems: the more the better",
		"apples: points and energy",
		"carrots: a full energy bar",
		"ammunition: for the blaster",
		"hearts: an extra life",
	};
	for (int i = 0; i < 5; i++) second.text(F_TEXT, 56, 48 + 26 * i, itemLines[i], 0);
	second.footer();
	second.finish(0);

	Image enemies = board(C_RED);
	// Same pairing as on the page before, with enemyLines and a step of 40 rows. The last line of
	// text is at 132, which leaves room for the closing advice at 156.
	const int enemySprites[3] = {S_SLIME, S_BEE_RIGHT, S_SPIKY};
	for (int i = 0; i < 3; i++) pasteSprite(enemies, sprites[enemySprites[i]], 22, 44 + 40 * i, 1);
	Page& third = builder.page(builder.addImage(enemies));
	third.text(F_BIG, 0, 12, "Watch out");
	const char* enemyLines[] = {"slimes creep along the ground", "bees fly in circles", "spiky balls hurt to touch"};
	for (int i = 0; i < 3; i++) third.text(F_TEXT, 60, 52 + 40 * i, enemyLines[i], 0);
	third.text(F_TEXT, 0, 156, "keep clear of them or shoot them!");
	third.footer();
	third.finish(0);
	builder.save(context, "INSTRUCT.0SC");
}

void makeOrder(DemoContext& context) {
	SceneBuilder builder;
	Image picture = board(C_ORANGE);
	Page& page = builder.page(builder.addImage(picture));
	page.text(F_BIG, 0, 12, "Free to share");
	const char* lines[] = {
		"This data set is made by code.",
		"Copy it, change it, give it away.",
		"",
		"Make your own levels and pictures",
		"with the quillbox-data tool:",
		"export, edit the PNG files, build.",
	};
	// The alignment is left at its default of 2, so x 0 centres these lines. The rows run from 52
	// to 132.
	for (int i = 0; i < 6; i++) page.text(F_TEXT, 0, 52 + 16 * i, lines[i]);
	page.finish(0);
	builder.save(context, "ORDER.0SC");
}

void make(DemoContext& context) {
	std::vector<Image> sprites;
	std::vector<bool> mainchar;
	// The sprites are drawn once in memory and shared by the scenes, which pick them by their S_
	// index, so no sprite file has to be read back.
	makeDemoSprites(sprites, mainchar);
	makeStartup(context, sprites);
	makeEnd(context, sprites);
	makeInstructions(context, sprites);
	makeOrder(context);
}

DemoPiece piece("scenes", 80, make);

}
