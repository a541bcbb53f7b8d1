#ifndef QUILLBOX_SCENE_SCENE_H
#define QUILLBOX_SCENE_SCENE_H

// A cutscene: the pages of a ".0SC" file with their pictures, animations and
// texts, built by the constructor (sceneload.cpp, through the file reader of
// scenefile.h) and shown by play() (scene.cpp).

#include <SDL.h>

#include <memory>

class Font;
class PaletteEffect;
class Runtime;
struct SceneFile;
struct SceneItem;
struct SceneScript;
struct SceneTextState;

#define SCENE_MAX_BACKGROUNDS 30
#define SCENE_MAX_TEXTS 100
#define SCENE_MAX_FONTS 5
#define SCENE_MAX_SOUNDS 16
#define SCENE_SOUND_NAME_LENGTH 10

class SceneFrame {
	public:
		int soundId;              // -1 none, else 1-based into the animation's soundNames
		unsigned int frameType;   // EFFAniHeader, ESquareAniHeader or ERCAniHeader
		unsigned char* frameData; // owned
		int frameSize;
		SceneFrame* next;
		SceneFrame* prev;

		SceneFrame(unsigned int newType, unsigned char* newData, int newSize);
		~SceneFrame();
};

class SceneAnimation {
	public:
		SDL_Surface* background; // 320 x 200, owned; frames are decoded into it
		SceneAnimation* next;
		int id; // data index
		int noSounds;
		char soundNames[SCENE_MAX_SOUNDS][SCENE_SOUND_NAME_LENGTH];
		SceneFrame* sceneFrames; // first frame
		SceneFrame* lastFrame;
		int frames;
		int reverseAnimation;

		explicit SceneAnimation(SceneAnimation* newNext);
		~SceneAnimation(); // frees its frames and background, not the list
		void addFrame(int frameType, unsigned char* frameData, int frameSize);
};

class SceneImage {
	public:
		SceneImage* next;
		SDL_Surface* image; // owned
		int id;

		explicit SceneImage(SceneImage* newNext);
		~SceneImage();
};

class ScenePalette {
	public:
		ScenePalette* next;
		SDL_Color palette[256];
		int id;

		explicit ScenePalette(ScenePalette* newNext);
};

class SceneFont {
	public:
		Font* font; // one of the shared fonts, not owned
		int id;
};

class SceneText {
	public:
		unsigned char* text; // owned, zero-terminated glyph indices
		int alignment;       // 0 left, 1 right, 2 centre
		int fontId;
		int x, y;            // -1: not given
		SDL_Rect textRect;   // x -1: not given
		int extraLineHeight; // -1: not given
		int shadowColour;    // -1: none

		SceneText();
		~SceneText();
};

class ScenePage {
	public:
		int backgrounds;
		int bgIndex[SCENE_MAX_BACKGROUNDS];
		unsigned short bgX[SCENE_MAX_BACKGROUNDS];
		unsigned short bgY[SCENE_MAX_BACKGROUNDS];
		int animLoops;
		int animSpeed; // high byte: frames per second
		int animIndex; // -1: none
		int nextPageAfterAnim;
		int pageTime; // seconds; 0: until a key
		// The page's texts: an array of exactly nTexts entries (at most
		// SCENE_MAX_TEXTS), so that pages without texts cost nothing.
		SceneText* texts;
		int nTexts;
		char* musicFile; // owned, or NULL
		int paletteIndex;
		int askForYesNo;
		int stopMusic;

		ScenePage();
		~ScenePage();
};

class Scene {
	private:
		// What the scene is loaded for and shown on.
		Runtime& runtime;
		SceneAnimation* animations;
		SceneImage* images;
		ScenePalette* palettes;
		SceneFont fonts[SCENE_MAX_FONTS];
		int nFonts;
		unsigned short scriptItems;
		unsigned short dataItems;
		ScenePage* pages;

		// Playback state (play()).
		int pageIndex;
		int pageTime;
		unsigned int pageStart;
		SceneAnimation* playingAnimation;
		SceneFrame* pendingFrame;
		int frameDelay;
		PaletteEffect* paletteEffect;
		bool continueFlag;
		SDL_Rect textRect;

		void loadData(const SceneFile& file);
		void loadAni(const SceneItem& item, int dataIndex);
		void loadScripts(const SceneFile& file);
		void loadScript(const SceneScript& script, int index, SceneTextState& state);

		void enterPage();
		void drawPicture();
		void drawTexts();
		void showFrame();
		void playFrameSound(const SceneFrame* frame);
		int finish(int result);
		// Installs a copy of the colours, so the display never points into a
		// scene that has been deleted.
		void installPalette(const SDL_Color* colours);

		explicit Scene(Runtime& runtime);
		Scene(const Scene&);
		Scene& operator=(const Scene&);

	public:
		// Loads the file for this runtime (its fonts; it is shown on its
		// display); nothing when it is missing or damaged (the reason is
		// logged with the file's name).
		static std::unique_ptr<Scene> load(const char* fileName, Runtime& runtime);
		~Scene();

		// Shows the scene. 0 when it ran past its last page or the user left
		// it (escape, or "no" on a yes/no page), ERR_QUIT when the window was
		// closed.
		int play();

		static void loadCompactedMem(int size, unsigned char* frameData, unsigned char* pixels);
		static void loadFFMem(int size, unsigned char* frameData, unsigned char* pixels);

		// Read access to the model, for tests and tools.
		const ScenePage* getPage(int index) const { return index >= 0 && index < scriptItems ? pages + index : NULL; }
		const SceneAnimation* getAnimations() const { return animations; }
		const SceneImage* getImages() const { return images; }
		const ScenePalette* getPalettes() const { return palettes; }
		int getFontCount() const { return nFonts; }
		const SceneFont* getFont(int index) const { return index >= 0 && index < nFonts ? fonts + index : NULL; }
};

#endif
