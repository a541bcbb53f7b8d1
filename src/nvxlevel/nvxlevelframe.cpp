// The per-frame code of a second-format level: the play loop, the logic
// step, the drawing and the tally at its end.

#include "nvxlevel/nvxlevel.h"

#include "io/controls.h"
#include "io/gfx/font.h"
#include "io/gfx/video.h"
#include "io/sound.h"
#include "level/levelrules.h"
#include "level/levelsession.h"
#include "nvxlevel/nvxevent/nvxevent.h"
#include "nvxlevel/nvxlevelplayer.h"
#include "nvxlevel/nvxpanel.h"
#include "player/player.h"
#include "runtime.h"

// Water speed gained per millisecond; the speed itself is in 1/1024 pixel per 1024 ms.
#define WATER_ACCELERATION 100
#define WATER_MAX_SPEED 40000
#define WATER_COLOUR 72
#define TALLY_SOUND 6

void NVXLevel::beginPlay() {
	BaseLevel::beginPlay();
	Display& display = runtime.display;
	viewH = display.canvas.height;
	display.video.setPalette(palette);
	if (musicFile) playMusic(runtime.searchPath, musicFile);
}

// Runs one frame and returns true once the level is over, with `result` set: the loop's own value
// when that is 0 or less, a negative error from setLevel(), 1 for a finished level, or what step()
// returned.
bool NVXLevel::playFrame(int& result) {
	int ret = loop(menu, option, message);
	if (ret <= 0) {
		result = ret;
		return true;
	}

	// Zero means no end is scheduled; drawTally() sets the time.
	if (returnTime && returnTime < ticks) {
		// Without a game there is no next level to name: the level just ends.
		ret = game ? game->setLevel(nextLevel) : 0;
		result = ret < 0 ? ret : 1;
		return true;
	}

	// Logic runs only once LEVEL_STEP_MS has passed, while drawing happens every frame. The local
	// player's controls are copied just before the step that uses them.
	if (!paused && ticks >= prevStepTicks + LEVEL_STEP_MS) {
		Player* local = game ? game->getLocalPlayer() : NULL;
		if (local) {
			Controls& controls = runtime.controls;
			for (int c = CTRL_UP; c <= CTRL_WEAPON; c++) local->setControl(c, controls.getState(c));
		}
		ret = step();
		if (ret) {
			result = ret;
			return true;
		}
	}

	draw();
	if (message && !menu && font) {
		const Canvas& canvas = runtime.display.canvas;
		font->showString(canvas, "pause", canvas.width / 2 - 44, 32);
	}
	drawStats(0);
	if (stage == LS_END) drawTally();
	if (menu) drawPauseMenu();
	return false;
}

// Advances the logic by the time since the last step. The order matters: avatars take their
// controls, events then act with the avatar list rebuilt for this step, and only afterwards do the
// avatars move and the water follow. Deaths are handled last. Returns 0 to go on, or 2 when a
// death ends the level.
int NVXLevel::step() {
	int msps = ticks - prevStepTicks;
	prevStepTicks = ticks;

	int count = getPlayerCount();
	stepAvatarCount = 0;
	for (int i = 0; i < count; i++) {
		NVXLevelPlayer* avatar = getAvatar(i);
		if (!avatar) continue;
		avatar->control(ticks, msps);
		// Avatars beyond the array's size are still controlled and moved, but are not listed.
		if (stepAvatarCount < NVX_MAX_AVATARS) stepAvatars[stepAvatarCount++] = avatar;
	}

	events.step(*this, ticks, msps);

	for (int i = 0; i < count; i++) {
		NVXLevelPlayer* avatar = getAvatar(i);
		if (avatar) avatar->move(ticks, msps);
	}

	stepWater(msps);

	for (int i = 0; i < count; i++) {
		NVXLevelPlayer* avatar = getAvatar(i);
		if (!avatar || avatar->reacted(ticks) != NVXPR_KILLED) continue;
		// Outside a multiplayer game the first death ends the step at once; otherwise the player
		// is reset and the loop goes on to the others.
		if (!multiplayer || !game) return 2;
		game->resetPlayer(getPlayer(i));
	}
	return 0;
}

void NVXLevel::stepWater(int msps) {
	// The surface swings around its target.
	if (waterLevel < waterLevelTarget) waterLevelSpeed += WATER_ACCELERATION * msps;
	else waterLevelSpeed -= WATER_ACCELERATION * msps;
	if (waterLevelSpeed > WATER_MAX_SPEED) waterLevelSpeed = WATER_MAX_SPEED;
	else if (waterLevelSpeed < -WATER_MAX_SPEED) waterLevelSpeed = -WATER_MAX_SPEED;
	// At full speed a 20 ms step moves the surface 40000 x 20 / 1024 = 781 units, about three
	// quarters of a pixel.
	waterLevel += (fixed)(((int64_t)waterLevelSpeed * msps) >> 10);
}

void NVXLevel::updateView(int mspf) {
	const Canvas& canvas = runtime.display.canvas;
	if (game && stage == LS_END) {
		// The camera glides toward the checkpoint while the level shows its end.
		game->view((fixed)mspf * 160, viewX, viewY);
	} else {
		NVXLevelPlayer* avatar = getLocalAvatar();
		if (avatar) avatar->view(canvas, ticks, mspf, viewX, viewY);
	}
	// Kept on the main layer; one smaller than the canvas shows from 0.
	int64_t maxX = ITOF(32 * layer->getWidth()) - (int64_t)ITOF(canvas.width);
	int64_t maxY = ITOF(32 * layer->getHeight()) - (int64_t)ITOF(canvas.height);
	// The upper limit must come before the zero limit. A layer 320 pixels wide on a 640-pixel
	// canvas gives a maximum of -320, which the later test brings back to 0.
	if (viewX > maxX) viewX = (fixed)maxX;
	if (viewY > maxY) viewY = (fixed)maxY;
	if (viewX < 0) viewX = 0;
	if (viewY < 0) viewY = 0;
}

void NVXLevel::draw() {
	const Canvas& canvas = runtime.display.canvas;
	if (!canvas.surface || !layer) return;
	// Events and avatars are given the time since the last logic step, the camera the time since
	// the last frame. Both are 0 while paused.
	int change = paused ? 0 : (int)(ticks - prevStepTicks);
	updateView(paused ? 0 : (int)(ticks - prevTicks));

	// Nothing else covers every pixel: no old frame may show through.
	SDL_FillRect(canvas.surface, NULL, 0);
	// Higher layers lie further back. The main layer and those behind it come first, then events
	// and avatars, then the lower-numbered layers over them.
	for (int i = NVX_LAYERS - 1; i >= NVX_MAIN_LAYER; i--) {
		layers[i]->draw(canvas, tileSet, viewX, viewY, layers[i] == layer || layers[i]->scrollsWithView());
	}
	events.draw(*this, canvas, ticks, change);
	int count = getPlayerCount();
	Font* nameFont = runtime.fonts.panelBigFont;
	for (int i = 0; i < count; i++) {
		NVXLevelPlayer* avatar = getAvatar(i);
		if (avatar) avatar->draw(canvas, nameFont, ticks, change);
	}
	for (int i = NVX_MAIN_LAYER - 1; i >= 0; i--) {
		layers[i]->draw(canvas, tileSet, viewX, viewY, layers[i]->scrollsWithView());
	}
	drawWater(canvas);
	drawCounters(canvas);
}

void NVXLevel::drawWater(const Canvas& canvas) {
	// From level units to a canvas row, 1024 units to a pixel: water at pixel 300 with the view at
	// 200 gives row 100, and lines at 100, 101, 103, 106 and 110.
	int64_t surface = ((int64_t)waterLevel - viewY) / 1024;
	static const int lines[5] = {0, 1, 3, 6, 10};
	for (int i = 0; i < 5; i++) {
		int64_t y = surface + lines[i];
		// Each line is clipped by itself, so the deeper ones can still show when the surface is
		// just above the canvas.
		if (y >= 0 && y < canvas.height) drawRect(canvas, 0, (int)y, canvas.width, 1, WATER_COLOUR);
	}
}

void NVXLevel::drawCounters(const Canvas& canvas) {
	Player* local = game ? game->getLocalPlayer() : NULL;
	NVXLevelPlayer* avatar = getAvatar(local);
	if (multiplayer) {
		if (game && game->getRules() && font) game->getRules()->drawScore(font);
	}
	NVXPanelCounters counters;
	// Without a local player the panel gets no record, zero counters and ammo type -1.
	counters.hasRecord = local != NULL;
	counters.showScore = !multiplayer;
	counters.score = local ? local->getScore() : 0;
	counters.energy = avatar ? avatar->getEnergy() : 0;
	counters.lives = local ? local->getLives() : 0;
	counters.ammoType = local ? local->getAmmo(false) : -1;
	counters.ammo = local ? local->getAmmo(true) : 0;
	drawNVXPanel(canvas, counters, runtime.fonts.panelSmallFont);
}

void NVXLevel::drawTally() {
	// Called each frame of the end stage, but only the first call sets the time and plays the
	// sound. This comes before the font test, so the level ends even when no text can be drawn.
	if (!returnTime) {
		returnTime = ticks + NVX_TALLY_MS;
		::playSound(TALLY_SOUND);
	}
	if (!font) return;
	const Canvas& canvas = runtime.display.canvas;
	NVXLevelPlayer* avatar = getLocalAvatar();
	static const char* const names[3] = {"red gems", "green gems", "blue gems"};
	for (int i = 0; i < 3; i++) {
		int y = canvas.height / 2 - 60 + 20 * i;
		font->showString(canvas, names[i], canvas.width / 2 - 152, y);
		font->showNumber(canvas, avatar ? avatar->getGems(i) : 0, canvas.width / 2 + 124, y);
	}
}

void NVXLevel::drawPauseMenu() {
	Font* menuFont = runtime.fonts.fontmn2;
	if (!menuFont) return;
	const Canvas& canvas = runtime.display.canvas;
	drawRect(canvas, canvas.width / 4 - 8, canvas.height / 2 - 46, 144, 92, 0);
	for (int i = 0; i < PAUSE_MENU_OPTIONS; i++) {
		// Remapped for each entry, so that the chosen option stands out.
		menuFont->mapPalette(240, 8, i == option ? 31 : 71, -8);
		menuFont->showString(canvas, pauseMenuEntry(i), canvas.width / 4, canvas.height / 2 - 38 + 16 * i);
	}
	// The font is shared through the runtime, so the remapping must not outlast the menu.
	menuFont->restorePalette(runtime.display.video);
}
