// Drawing a primary-format level's frame: the camera, the sky or
// background, the two tile layers and the water surface.

#include "level/level.h"

#include "io/gfx/video.h"
#include "level/bullet.h"
#include "level/event/event.h"
#include "level/levelplayer.h"
#include "level/levelrules.h"
#include "level/levelsession.h"
#include "level/tilesetfile.h"
#include "player/player.h"
#include "runtime.h"

#define LEVEL_WIDTH_PX (LEVEL_COLUMNS * TILE_SIZE)
#define LEVEL_HEIGHT_PX (LEVEL_ROWS * TILE_SIZE)

bool Level::isForeground(const GridElement& cell) const {
	if (cell.event == EVENT_FG_TILE || cell.event == EVENT_FG_TILE2) return true;
	return cell.event && cell.event < EVENT_SETS && events.properties(cell.event)[E_BEHAVIOUR] == BEHAVIOUR_FOREGROUND;
}

int Level::defaultViewHeight() const {
	// Room for the panel unless the canvas is wider than it.
	const Canvas& canvas = runtime.display.canvas;
	int canvasW = canvas.width, canvasH = canvas.height;
	int height = canvasW > 320 ? canvasH : canvasH - LEVEL_PANEL_HEIGHT;
	if (height > canvasH) height = canvasH;
	return height < 1 ? 1 : height;
}

void Level::draw() {
	SDL_Surface* canvas = runtime.display.canvas.surface;
	if (!canvas) return;
	int mspf = paused ? 0 : (int)(ticks - prevTicks);
	updateView(mspf);
	clampView();

	SDL_Rect view;
	view.x = 0;
	view.y = 0;
	view.w = (Uint16)runtime.display.canvas.width;
	view.h = (Uint16)viewH;
	SDL_SetClipRect(canvas, &view);

	drawBackground();
	drawBackgroundTiles();

	// Moving things are drawn ahead of their stepped position by the time
	// since the last step: the events, the players, then the bullets.
	int change = paused ? 0 : (int)(ticks - prevStepTicks);
	events.draw(ticks, change);
	int count = getPlayerCount();
	for (int i = 0; i < count; i++) {
		Player* player = getPlayer(i);
		LevelPlayer* avatar = getAvatar(player);
		if (avatar) avatar->draw(ticks, change, viewX, viewY);
	}
	if (bullets) bullets->draw(runtime.display.canvas, change, viewX, viewY);

	drawForegroundTiles();
	drawWater();
	events.drawEnergy(ticks);
	if (multiplayer && game && game->getRules()) game->getRules()->drawScore(font);

	SDL_SetClipRect(canvas, NULL);
	drawPanel();
}

void Level::updateView(int mspf) {
	if (game && stage == LS_END) {
		panToCheckpoint((fixed)mspf * 160);
	} else {
		LevelPlayer* avatar = getLocalAvatar();
		if (avatar) avatar->view(ticks, mspf, viewX, viewY, viewH);
	}
	// A canvas too small for the panel still has a view one row high.
	if (viewH < 1 || viewH > runtime.display.canvas.height) viewH = defaultViewHeight();
}

void Level::panToCheckpoint(fixed change) {
	// The camera glides toward the checkpoint (about 156 px/s) while the
	// level shows its end; the camera stays the level's.
	game->view(change, viewX, viewY);
}

void Level::clampView() {
	// The lower bound last: a canvas larger than the level shows it from 0.
	fixed maxX = ITOF(LEVEL_WIDTH_PX - runtime.display.canvas.width);
	fixed maxY = ITOF(LEVEL_HEIGHT_PX - viewH);
	if (viewX > maxX) viewX = maxX;
	if (viewX < 0) viewX = 0;
	if (viewY > maxY) viewY = maxY;
	if (viewY < 0) viewY = 0;
}

void Level::drawBackground() {
	const Canvas& screen = runtime.display.canvas;
	SDL_Surface* canvas = screen.surface;
	int canvasW = screen.width, canvasH = screen.height;
	if (!sky) {
		SDL_FillRect(canvas, NULL, LEVEL_BG_COLOUR);
		return;
	}
	int bandHeight = (canvasW > 320 ? canvasH - 1 : canvasH - 34) / 100 + 1;
	if (bandHeight < 1) bandHeight = 1;
	for (int k = 0; k * bandHeight < viewH; k++) {
		int colour = LEVEL_SKY_FIRST + (k < LEVEL_SKY_COLOURS ? k : LEVEL_SKY_COLOURS - 1);
		drawRect(screen, 0, k * bandHeight, canvasW, bandHeight, colour);
	}
	if (skyOrb && tileLayer.begin(canvas, &canvas->clip_rect)) {
		tileLayer.drawTile(skyOrb, canvasW * 4 / 5, viewH * 3 / 25);
		tileLayer.end();
	}
}

void Level::drawBackgroundTiles() {
	drawTilePass(false);
}

void Level::drawForegroundTiles() {
	drawTilePass(true);
}

void Level::drawTilePass(bool foregroundPass) {
	SDL_Surface* canvas = runtime.display.canvas.surface;
	int canvasW = runtime.display.canvas.width;
	if (!tileLayer.begin(canvas, &canvas->clip_rect)) return;
	// Tile numbers from the animated tile's properties are bytes like any tile.
	const signed char* animated = events.properties(EVENT_ANIM_TILE);
	unsigned char animatedTile = (unsigned char)((ticks & 64) ? animated[E_YAXIS] : animated[E_MULTIPURPOSE]);
	// Floor division, so that the cells stay right of any camera.
	int left = FTOI(viewX), top = FTOI(viewY);
	int offsetX = left & (TILE_SIZE - 1), offsetY = top & (TILE_SIZE - 1);
	int firstColumn = (left - offsetX) / TILE_SIZE, firstRow = (top - offsetY) / TILE_SIZE;
	int columns = (canvasW - 1) / TILE_SIZE + 1, rows = (viewH - 1) / TILE_SIZE + 1;
	for (int row = 0; row <= rows; row++) {
		int gridY = firstRow + row;
		if (gridY < 0) continue;
		if (gridY >= LEVEL_ROWS) break;
		int y = TILE_SIZE * row - offsetY;
		for (int column = 0; column <= columns; column++) {
			int gridX = firstColumn + column;
			if (gridX < 0) continue;
			if (gridX >= LEVEL_COLUMNS) break;
			const GridElement& cell = collisionMap.row(gridY)[gridX];
			int x = TILE_SIZE * column - offsetX;
			bool foreground = cell.event && isForeground(cell);
			if (foregroundPass) {
				if (cell.event == EVENT_ANIM_TILE) tileLayer.drawTile(animatedTile, x, y);
				if (foreground) tileLayer.drawTile(cell.tile, x, y);
			} else {
				// An opaque tile covers the square anyway.
				bool box = cell.bg && (foreground || !tileLayer.isOpaque(cell.tile));
				if (box && !foreground) tileLayer.drawTileOnColour(cell.tile, x, y, LEVEL_BOX_COLOUR);
				else if (box) tileLayer.fillSquare(x, y, LEVEL_BOX_COLOUR);
				else if (!foreground) tileLayer.drawTile(cell.tile, x, y);
			}
		}
	}
	tileLayer.end();
}

void Level::drawWater() {
	// Worked out in 64 bits and drawn row by row only inside the view, so a
	// surface far off screen never wraps into it.
	int64_t surface = ((int64_t)waterLevel - viewY) >> 10;
	const Canvas& canvas = runtime.display.canvas;
	static const int rows[] = {0, 1, 3, 6, 10};
	for (int row : rows) {
		int64_t y = surface + row;
		if (y >= 0 && y < viewH) drawRect(canvas, 0, (int)y, canvas.width, 1, LEVEL_WATER_COLOUR);
	}
}
