/*
 * Runs the title screen, from loading its files to starting the chosen entry or the idle demo.
 * MainMenu::load reads both files before it builds anything, so a menu object exists only when its
 * data was complete. main() then loops: runtime.loop shows the last drawn frame and collects
 * input, released controls move or confirm the option, and draw() prepares the next frame.
 * Submenus and scenes run inside that loop and change the palette, so it is set again when they
 * return.
 */
#include "menu/mainmenu.h"

#include "clock.h"
#include "io/controls.h"
#include "io/file.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "menu/gamemenu.h"
#include "menu/gamestarter.h"
#include "menu/menufile.h"
#include "menu/setupmenu.h"
#include "runtime.h"
#include "scene/scene.h"

#include <string.h>

#define MAIN_OPTIONS 6
#define QUIT_OPTION 5
// In milliseconds, the unit of the clock's ticks.
#define IDLE_TIME 20000
#define MENU_MUSIC "menusng.psm"

// Where each entry lies in the title picture.
static const SDL_Rect optionRects[MAIN_OPTIONS] = {
	{92, 35, 136, 22},
	{92, 57, 140, 22},
	{88, 83, 144, 22},
	{86, 109, 150, 23},
	{82, 137, 156, 26},
	{78, 166, 166, 29}};

// Pixels of the key colour are left out when the surface is drawn. The result may be NULL, and the
// caller owns it.
static SDL_Surface* keyedSurface(Video& video, const unsigned char* pixels, int width, int height, int key) {
	SDL_Surface* surface = createSurface(video, pixels, width, height);
	if (surface) SDL_SetColorKey(surface, SDL_SRCCOLORKEY, key);
	return surface;
}

// 0, or ERR_FILE once the missing or damaged file is logged.
static int readMenuFiles(const SearchPath& searchPath, std::unique_ptr<MenuData>& data, std::optional<LogoData>& logoData) {
	// Stops at the first file that fails, so the logo is not looked for when the menu file is
	// missing or damaged.
	std::optional<ByteReader> menuFile = openFile(searchPath, "MENU.000");
	if (!menuFile) return ERR_FILE;
	data = readMenuData(*menuFile);
	if (!data) return menuFile->damaged();
	std::optional<ByteReader> logoFile = openFile(searchPath, "quillbox.000");
	if (!logoFile) return ERR_FILE;
	logoData = readLogoData(*logoFile);
	if (!logoData) return logoFile->damaged();
	return 0;
}

MainMenu::MainMenu(Runtime& menuRuntime, const MenuData& data, const LogoData& logoData, GameStarter& games)
	: Menu(menuRuntime), starter(games) {
	Video& video = runtime.display.video;
	const MenuTitleSet& titles = chooseTitleSet(data, isDecember());
	// Copied because `data` lives only until load returns, while main() sets this palette again
	// and again.
	memcpy(palette, titles.palette, sizeof(palette));
	background = keyedSurface(video, titles.background, MENU_PICTURE_W, MENU_PICTURE_H, 0);
	highlight = keyedSurface(video, titles.highlight, MENU_PICTURE_W, MENU_PICTURE_H, 0);
	logo = keyedSurface(video, logoData.pixels, LOGO_W, LOGO_H, 28);
	// Building the game menu also fills the runtime's menu palette, which message() needs on this
	// screen too.
	gameMenu = new GameMenu(runtime, data, games);
}

std::unique_ptr<MainMenu> MainMenu::load(Runtime& runtime, GameStarter& games) {
	std::unique_ptr<MenuData> data;
	std::optional<LogoData> logoData;
	// Any code other than 0 means that one of the two results is empty, so they may be
	// dereferenced only after this test.
	if (readMenuFiles(runtime.searchPath, data, logoData)) return NULL;
	return std::unique_ptr<MainMenu>(new MainMenu(runtime, *data, *logoData, games));
}

MainMenu::~MainMenu() {
	if (background) SDL_FreeSurface(background);
	if (highlight) SDL_FreeSurface(highlight);
	if (logo) SDL_FreeSurface(logo);
	delete gameMenu;
}

static int playScene(Runtime& runtime, const char* fileName) {
	std::unique_ptr<Scene> scene = Scene::load(fileName, runtime);
	if (!scene) return ERR_FILE;
	int result = scene->play();
	// Only a closed window matters to the menu; other results just end the scene.
	return result == ERR_QUIT ? ERR_QUIT : 0;
}

// Draws from back to front. Colour 0 of the title picture is transparent, so the plasma and the
// logo show through it and must be drawn before it.
void MainMenu::draw(int option) {
	const Canvas& canvas = runtime.display.canvas;
	plasma.draw(canvas);

	SDL_Rect dst;
	dst.x = (canvas.width >> 2) - 72;
	dst.y = canvas.height - (canvas.height >> 2);
	SDL_BlitSurface(logo, NULL, canvas.surface, &dst);

	int x = (canvas.width - MENU_PICTURE_W) >> 1;
	int y = (canvas.height - MENU_PICTURE_H) >> 1;
	dst.x = x;
	dst.y = y;
	SDL_BlitSurface(background, NULL, canvas.surface, &dst);

	// Only the chosen entry's rectangle is taken from the lit picture and laid over the same place
	// in the plain one. On a canvas 80 pixels wider than the picture, x is 40 and entry 0 lands at
	// 40 + 92 = 132.
	SDL_Rect src = optionRects[option];
	dst.x = x + src.x;
	dst.y = y + src.y;
	SDL_BlitSurface(highlight, &src, canvas.surface, &dst);
}

int MainMenu::main() {
	Video& video = runtime.display.video;
	Controls& controls = runtime.controls;
	// A reference, so the ticks read below are the current ones after each runtime.loop.
	const FrameClock& clock = runtime.clock;
	video.setPalette(palette);
	playMusic(runtime.searchPath, MENU_MUSIC);

	unsigned int idleDeadline = clock.ticks + IDLE_TIME;
	int option = 0;

	while (true) {
		if (runtime.loop(NORMAL_LOOP, NULL) == ERR_QUIT) return ERR_QUIT;

		// Any menu action starts the idle count again.
		bool acted = false;
		// Escape only moves to the quit entry; leaving still takes Enter.
		if (controls.release(CTRL_ESCAPE)) {
			option = QUIT_OPTION;
			acted = true;
		}
		if (controls.release(CTRL_UP)) {
			// Adding one less than the count steps back without going negative: 0 becomes 5.
			option = (option + MAIN_OPTIONS - 1) % MAIN_OPTIONS;
			acted = true;
		}
		if (controls.release(CTRL_DOWN)) {
			option = (option + 1) % MAIN_OPTIONS;
			acted = true;
		}

		if (controls.release(CTRL_ENTER)) {
			playSound(MENU_CONFIRM_SOUND);
			int result = 0;
			switch (option) {
				case 0:
					result = gameMenu->newGame();
					break;
				case 1:
					result = gameMenu->loadGame();
					break;
				case 2:
					result = playScene(runtime, "INSTRUCT.0SC");
					// message() gives ERR_QUIT when the window is closed and otherwise 0, so a
					// scene that failed to load leads back to the title.
					if (result < 0 && result != ERR_QUIT) result = message("COULD NOT LOAD INSTRUCTIONS");
					break;
				case 3: {
					SetupMenu setupMenu(runtime);
					result = setupMenu.setup();
					break;
				}
				case 4:
					result = playScene(runtime, "ORDER.0SC");
					if (result < 0 && result != ERR_QUIT) result = message("COULD NOT LOAD ORDER INFO");
					break;
				default:
					return 0;
			}
			if (result == ERR_QUIT) return ERR_QUIT;
			video.setPalette(palette);
			acted = true;
		}

		// Set after a submenu has returned, so the time spent there does not count as idle.
		if (acted) idleDeadline = clock.ticks + IDLE_TIME;

		// Wrap-safe: the deadline counts as reached once it lies in the past.
		if ((int)(clock.ticks - idleDeadline) >= 0) {
			if (starter.playDemo() == ERR_QUIT) return ERR_QUIT;
			// Whether the demo ran or could not be built, the title screen stays.
			playMusic(runtime.searchPath, MENU_MUSIC);
			video.setPalette(palette);
			// Without a new deadline the old one would still be past and the demo would start
			// again on the next pass.
			idleDeadline = clock.ticks + IDLE_TIME;
		}

		delayTicks(20);
		// Drawn after the input was handled, so the frame that the next runtime.loop shows already
		// has the new option lit.
		draw(option);
	}
}
