#ifndef QUILLBOX_SCENE_SCENEFILE_H
#define QUILLBOX_SCENE_SCENEFILE_H

// The ".0SC" cutscene file as it is stored: scripts of codes and data items
// (images, palettes, animations). One reader (File -> SceneFile) and one
// writer (SceneFile -> ByteWriter), shared by the game's Scene, the data tool
// and the tests. The Scene class interprets the scripts; this model keeps
// them as they are, so a file can be read, inspected and written again.
//
// Writing a scene (for example demo data):
//
//     SceneFile scene;
//     scene.items.push_back(scenePalette(colours));          // data item 0
//     scene.items.push_back(sceneImage(320, 200, pixels));   // data item 1
//     SceneScript page = sceneScript(0);                     // palette: item 0
//     page.commands.push_back(sceneCommand(ESceneBackground, 0, 0, 1));
//     page.commands.push_back(sceneString(ESceneFontDefine, 0, "FONT2"));
//     page.commands.push_back(sceneText("hello"));
//     page.commands.push_back(sceneCommand(ESceneTime, 5));
//     scene.scripts.push_back(page);
//     ByteWriter out;
//     std::string error;
//     if (!writeSceneFile(scene, out, &error)) ...;
//     out.save(path);
//
// Animations: sceneAnimation(palette, firstPicture, compacted) then
// addAnimationFrame(item, previous, next, tag) per frame and
// addAnimationSound(item, n) to tie sound name n (1-based) to the frame
// added last.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

class ByteWriter;
class ByteReader;

#define ESignatureLength 19
#define EScriptStartTag 80
#define EAnimationData 20033

// The picture every animation frame is decoded into.
#define SCENE_WIDTH 320
#define SCENE_HEIGHT 200
#define SCENE_PIXELS (SCENE_WIDTH * SCENE_HEIGHT)

// Block tags of an animation item (two ASCII bytes, the first one low).
enum SceneAnimationTag {
	ESoundListAniHeader = 19539, // S L
	EPlayListAniHeader = 19536,  // P L
	E11AniHeader = 12593,        // 1 1: full background, run-length coded
	E1LAniHeader = 19505,        // 1 L: compacted background
	EFFAniHeader = 17990,        // F F: frame
	ESquareAniHeader = 23389,    // ] [: compacted frame
	ERCAniHeader = 17234,        // R C: frame holding the picture
	ESTAniHeader = 21587,        // S T: sound of the last frame
	ERRAniHeader = 21074,        // R R: reverse flag
	ERBAniHeader = 16978,
	ERLAniHeader = 19538,
	ERNAniHeader = 20050,
	EMXAniHeader = 22605,
	EPBAniHeader = 16976 // P B: ends the animation (as any unknown tag)
};

// Script codes. The operands of each are listed in scenefile.cpp.
enum SceneScriptCode {
	ESceneYesNo = 35,
	ESceneMusic = 42,
	ESceneStopMusic = 45,
	ESceneEnd = 62,
	ESceneFadeType = 63,
	ESceneTextBlock = 64,
	ESceneTextColour = 65,
	ESceneFontFun = 69,
	ESceneFontIndex = 70,
	ESceneTextPosition = 71,
	ESceneTextAlign = 74,
	ESceneTextAlign2 = 75,
	ESceneBackground = 76,
	ESceneBreaker = 80,
	ESceneSomethingElse = 81,
	ESceneTextRect = 87,
	ESceneFontDefine = 88,
	ESceneTime = 93,
	ESceneTextLine = 94,
	ESceneTextVAdjust = 95,
	ESceneAnimation = 166,
	ESceneAnimationPlayAndContinue = 167,
	ESceneTextSetting = 177,
	ESceneTextSomething = 217,
	ESceneTextShadow = 219
};

// One script code with its operands: up to four numbers in file order
// (8-, 16- or 32-bit as the code has them) and, for the text codes 64 and
// 94 and the string codes 42 and 88, the bytes of the text or string.
struct SceneCommand {
		unsigned char code;
		long values[4];
		std::vector<unsigned char> bytes;
};

// The number of numeric operands of a code, and whether it carries a text
// (8-bit length, bytes) or a string (short string); -1 for a code the
// format does not have.
int sceneCodeValues(unsigned char code);
bool sceneCodeHasText(unsigned char code);
bool sceneCodeHasString(unsigned char code);

struct SceneScript {
		bool valid; // begins with the P tag; any other script gives an empty page
		unsigned short id;
		unsigned short paletteIndex; // data index of the page's palette
		// In file order; a code that ended the script (80, 62) is the last one.
		std::vector<SceneCommand> commands;
};

// A frame (F F, ] [, R C: its bytes), a frame's sound (S T: sound index,
// note, offset) or the reverse flag (R R, no bytes).
struct SceneAnimationBlock {
		unsigned short tag;
		std::vector<unsigned char> data;
};

enum SceneItemKind { SI_PALETTE,
	SI_IMAGE,
	SI_ANIMATION };

struct SceneItem {
		SceneItemKind kind;
		// SI_IMAGE: type 3 (8-bit height) or 4..6 (16-bit height).
		int imageType;
		int width, height;
		std::vector<unsigned char> pixels; // width x height, top row first
		// SI_PALETTE, and SI_ANIMATION when hasPalette (its P L block).
		SDL_Color palette[256];
		bool hasPalette;
		// SI_ANIMATION: the names of its last S L block; its background (the
		// last 1 1 or 1 L block: backgroundTag is that tag, or 0 for none, and
		// background the decoded 320 x 200 picture); the frames, sounds and
		// reverse flag of its frame list in order (padding, ignored blocks and
		// the ending block are not kept).
		std::vector<std::string> soundNames;
		unsigned short backgroundTag;
		std::vector<unsigned char> background;
		std::vector<SceneAnimationBlock> blocks;

		SceneItem();
};

struct SceneFile {
		unsigned char signature[ESignatureLength];
		std::vector<SceneScript> scripts;
		std::vector<SceneItem> items; // by data index

		SceneFile();
};

// Reads a whole file. Empty when the file is short, an offset or length
// points outside it, or its scripts overlap so much that reading them would
// take far more than the file itself (a hostile file).
std::optional<SceneFile> readSceneFile(ByteReader& file);

// Writes the file: header, scripts, then the data items and their table.
// False (with the reason in error) when the model cannot
// be stored: more than 65535 scripts or items, an image or text too large
// for its fields, a background that is not 320 x 200, an empty string.
bool writeSceneFile(const SceneFile& scene, ByteWriter& out, std::string& error);

// Building blocks for writers.
SceneCommand sceneCommand(unsigned char code, long v0 = 0, long v1 = 0, long v2 = 0, long v3 = 0);
// ESceneTextLine with the text mapped to a ".0FN" font's image indices
// (letters, digits and the punctuation such fonts have, a space as the blank
// FONT_FILE_SPACE_IMAGE; other characters are left out).
SceneCommand sceneText(const char* text);
// ESceneMusic (value unused) or ESceneFontDefine (value = font id).
SceneCommand sceneString(unsigned char code, long value, const char* text);
// A valid script whose page uses the given palette item.
SceneScript sceneScript(unsigned short paletteIndex);
SceneItem scenePalette(const SDL_Color* colours);
// Type 4 (16-bit height).
SceneItem sceneImage(int width, int height, const std::vector<unsigned char>& pixels);
// An animation with its palette and background (320 x 200 pixels), stored
// compacted (1 L) or run-length coded (1 1).
SceneItem sceneAnimation(const SDL_Color* colours, const std::vector<unsigned char>& background, bool compacted);
// A frame that turns picture `previous` into `next` (both 320 x 200):
// EFFAniHeader, ESquareAniHeader or ERCAniHeader (which changes nothing).
void addAnimationFrame(SceneItem& animation, const std::vector<unsigned char>& previous,
	const std::vector<unsigned char>& next, unsigned short tag);
void addAnimationSound(SceneItem& animation, int soundId);

// The two frame encodings. The decoders work on a 320 x 200 picture and
// never touch anything outside it or outside the data, whatever the data.
void decodeCompacted(const unsigned char* data, int size, unsigned char* pixels);
void decodeFF(const unsigned char* data, int size, unsigned char* pixels);
// Encoders: the commands that turn `previous` (the picture the frame is
// decoded onto) into `next`. Decoding the result onto a copy of `previous`
// gives `next` exactly.
std::vector<unsigned char> encodeCompacted(const unsigned char* previous, const unsigned char* next);
std::vector<unsigned char> encodeFF(const unsigned char* previous, const unsigned char* next);

#endif
