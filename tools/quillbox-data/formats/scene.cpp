// ".0SC" cutscenes, read and written with the engine's readSceneFile and
// writeSceneFile. Pictures become PNG files, the scripts and everything
// else info.json.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "scene/scenefile.h"

#include <string.h>

#include <memory>
#include <sstream>

namespace {

// Parses the whole scene and moves it to the heap for the caller to own. The dereference relies on
// fail not returning.
std::unique_ptr<SceneFile> readScene(const Input& input) {
	ByteReader file = input.open();
	std::optional<SceneFile> scene = readSceneFile(file);
	if (!scene)
		fail("%s: damaged cutscene (an offset or length points outside the file, or a record is cut short)",
			input.path.c_str());
	return std::unique_ptr<SceneFile>(new SceneFile(std::move(*scene)));
}

// Labels for the manifest's reader. Building goes by the number in "code" and ignores the name, so
// a label can be reworded without harm to existing manifests; a code not listed becomes "?".
const char* codeName(unsigned char code) {
	switch (code) {
		case ESceneYesNo: return "yes/no";
		case ESceneMusic: return "music";
		case ESceneStopMusic: return "stop music";
		case ESceneEnd: return "end";
		case ESceneFadeType: return "fade type";
		case ESceneTextBlock: return "text block";
		case ESceneTextColour: return "text colour";
		case ESceneFontFun: return "font fun";
		case ESceneFontIndex: return "font";
		case ESceneTextPosition: return "text position";
		case ESceneTextAlign: return "alignment";
		case ESceneTextAlign2: return "alignment 2";
		case ESceneBackground: return "background";
		case ESceneBreaker: return "end of script";
		case ESceneSomethingElse: return "something else";
		case ESceneTextRect: return "text rectangle";
		case ESceneFontDefine: return "font definition";
		case ESceneTime: return "page time";
		case ESceneTextLine: return "text line";
		case ESceneTextVAdjust: return "line gap";
		case ESceneAnimation: return "animation";
		case ESceneAnimationPlayAndContinue: return "continue after animation";
		case ESceneTextSetting: return "text setting";
		case ESceneTextSomething: return "text something";
		case ESceneTextShadow: return "text shadow";
		default: return "?";
	}
}

// Tags are two ASCII bytes, the first one low.
std::string tagName(unsigned short tag) {
	// For 0x5453 the low byte 0x53 is 'S' and the high byte 0x54 is 'T', which gives "ST".
	return std::string(1, (char)(tag & 0xFF)) + (char)(tag >> 8);
}

// The tags a manifest may use in "blocks". The two background tags are missing on purpose of the
// lookup below: they are chosen through "backgroundBlock" instead.
const unsigned short KNOWN_BLOCKS[] = {EFFAniHeader, ESquareAniHeader, ERCAniHeader, ESTAniHeader, ERRAniHeader};

// The inverse of tagName, found by comparing names, so a tag added to the list is accepted at
// once. Its data would still need handling in exportAnimation and buildAnimation.
unsigned short tagByName(const Fields& fields, const char* key, const std::string& name) {
	for (unsigned short tag : KNOWN_BLOCKS)
		if (tagName(tag) == name) return tag;
	fields.error(key, "must be one of FF, ][, RC, ST, RR");
}

// The colours to view an image in: those of the first page that shows it,
// else of the first palette, else grey.
const SDL_Color* viewingPalette(const SceneFile& scene, int index, const SDL_Color* grey) {
	// An image has no colours of its own, so a page using it must supply them. The test is for
	// hasPalette and not for the item's kind, so the palette of an animation will do as well. The
	// pointer returned leads into the scene or to grey, and is valid only as long as they are.
	for (const SceneScript& script : scene.scripts) {
		if (!script.valid || script.paletteIndex >= scene.items.size()) continue;
		const SceneItem& palette = scene.items[script.paletteIndex];
		if (!palette.hasPalette) continue;
		// The third value of a background command is the data index of the image, the same number
		// as its place in scene.items.
		for (const SceneCommand& command : script.commands)
			if (command.code == ESceneBackground && command.values[2] == index) return palette.palette;
	}
	for (const SceneItem& item : scene.items)
		if (item.kind == SI_PALETTE) return item.palette;
	return grey;
}

// The pixel vector is taken as it is, so it must hold width x height entries. The colours are
// copied into the picture.
Image picture(const std::vector<unsigned char>& pixels, int width, int height, const SDL_Color* colours) {
	Image image(width, height);
	image.pixels = pixels;
	image.setPalette(colours);
	return image;
}

// Which keys a command gets depends on its code alone, and buildCommand asks the same three
// sceneCode functions. The two must stay in step for a script to survive the round trip.
json::Value exportCommand(const SceneCommand& command) {
	json::Value object = json::Value::object();
	object.set("code", command.code);
	object.set("name", codeName(command.code));
	// Zero means a code without values and a negative count an unknown code; neither gets a
	// "values" key.
	int count = sceneCodeValues(command.code);
	if (count > 0) {
		json::Value values = json::Value::array();
		for (int v = 0; v < count; v++) values.push(json::Value(command.values[v]));
		object.set("values", values);
	}
	// Text holds glyph indices and not characters, so it goes out as numbers; a string holds a
	// name and goes out as readable text.
	if (sceneCodeHasText(command.code)) object.set("text", json::Value::bytes(command.bytes));
	if (sceneCodeHasString(command.code)) object.set("string", std::string(command.bytes.begin(), command.bytes.end()));
	return object;
}

SceneCommand buildCommand(const Fields& fields) {
	// The limits make the cast to one byte lossless.
	SceneCommand command = sceneCommand((unsigned char)fields.integer("code", 0, 255));
	int count = sceneCodeValues(command.code);
	// Refused here because the length of an unknown command cannot be told, so the commands after
	// it could not be found again.
	if (count < 0) fields.error("code", "not a script code of the format");
	if (count > 0) {
		// The range runs from the lowest signed to the highest unsigned 32-bit number, so a value
		// may be written in either form: -1 and 4294967295 are both accepted. The count must match
		// the code exactly.
		std::vector<long> values = fields.integers("values", -2147483647L - 1, 4294967295L, count, count);
		for (int v = 0; v < count; v++) command.values[v] = values[v];
	}
	if (sceneCodeHasText(command.code)) command.bytes = fields.bytes("text", 0, 255);
	if (sceneCodeHasString(command.code)) {
		std::string text = fields.string("string", 255);
		// The length limit lets a zero byte in the middle through, so it is refused separately.
		if (text.find('\0') != std::string::npos) fields.error("string", "no zero bytes");
		command.bytes.assign(text.begin(), text.end());
	}
	return command;
}

// Splits a cutscene into a manifest and pictures, and joins them again. Pages refer to data items
// by index, so both directions keep the items in file order and leave no gaps. Animations are the
// involved part: their frames are changes to the picture before, which ties them to their order.
class SceneHandler : public FormatHandler {
	public:
		const char* name() const override { return "scene"; }
		const char* title() const override { return "cutscene"; }
		const char* fileNames() const override { return "*.0SC"; }
		bool matches(const std::string& lowerName) const override { return globMatch("*.0sc", lowerName); }

		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<SceneFile> scene = readScene(input);
			out << "Cutscene: " << scene->scripts.size() << " pages, " << scene->items.size() << " data items\n";
			for (size_t i = 0; i < scene->scripts.size(); i++) {
				const SceneScript& script = scene->scripts[i];
				out << "  page " << i + 1 << ": ";
				// A page that is not a script is still listed, so that the numbers of the
				// following pages stay right.
				if (!script.valid) {
					out << "empty (not a script)\n";
					continue;
				}
				int texts = 0, backgrounds = 0, time = 0;
				// Zero is a usable data index, so -1 stands for a page without an animation.
				long animation = -1;
				// Texts and backgrounds are counted, but time and animation keep the value of the
				// last such command on the page. Only the low byte of the time is used: 0x0105 is
				// shown as 5 s.
				for (const SceneCommand& command : script.commands) {
					if (command.code == ESceneTextBlock || command.code == ESceneTextLine) texts++;
					if (command.code == ESceneBackground) backgrounds++;
					if (command.code == ESceneTime) time = (int)(command.values[0] & 0xFF);
					if (command.code == ESceneAnimation) animation = command.values[2];
				}
				out << "palette " << script.paletteIndex << ", " << backgrounds << " pictures, " << texts << " texts";
				if (animation >= 0) out << ", animation " << animation;
				if (time) out << ", " << time << " s";
				out << "\n";
			}
			for (size_t i = 0; i < scene->items.size(); i++) {
				const SceneItem& item = scene->items[i];
				out << "  item " << i << ": ";
				if (item.kind == SI_PALETTE) {
					out << "palette\n";
				} else if (item.kind == SI_IMAGE) {
					out << "image " << item.width << " x " << item.height << " (type " << item.imageType << ")\n";
				} else {
					// Each matching block adds 1. RC blocks count as frames here although
					// exportAnimation makes no picture for them, so this number can be higher than
					// the number of frame pictures.
					int frames = 0;
					for (const SceneAnimationBlock& block : item.blocks)
						frames += block.tag == EFFAniHeader || block.tag == ESquareAniHeader || block.tag == ERCAniHeader;
					out << "animation, " << frames << " frames";
					if (item.backgroundTag) out << ", background " << tagName(item.backgroundTag);
					if (!item.hasPalette) out << ", no palette";
					if (!item.soundNames.empty()) out << ", " << item.soundNames.size() << " sound names";
					out << "\n";
				}
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<SceneFile> scene = readScene(input);
			// The last resort of viewingPalette, for a scene without a palette to view its images
			// in.
			SDL_Color grey[256];
			for (int i = 0; i < 256; i++) grey[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};

			json::Value manifest = newManifest();
			// Built from a pair of pointers and not as a C string, so zero bytes within the
			// signature are kept.
			manifest.set("signature", std::string(scene->signature, scene->signature + ESignatureLength));
			json::Value scripts = json::Value::array();
			// Invalid pages are pushed as well, for the position in this array is the page number.
			for (const SceneScript& script : scene->scripts) {
				json::Value object = json::Value::object();
				object.set("valid", script.valid);
				if (script.valid) {
					object.set("id", script.id);
					object.set("palette", script.paletteIndex);
					json::Value commands = json::Value::array();
					for (const SceneCommand& command : script.commands) commands.push(exportCommand(command));
					object.set("commands", commands);
				}
				scripts.push(object);
			}
			manifest.set("scripts", scripts);

			json::Value items = json::Value::array();
			// The index goes into the file names and is the position in "items", by which scripts
			// refer to the data. Skipping an item would shift these references.
			for (size_t i = 0; i < scene->items.size(); i++) {
				const SceneItem& item = scene->items[i];
				json::Value object = json::Value::object();
				// Comes before the choice by kind because palettes and animations alike may carry
				// colours.
				if (item.hasPalette) {
					std::string name = numberedName("palette", (int)i, 3, "png");
					writePng(joinPath(outDir, name), paletteSwatch(item.palette));
					object.set("palette", name);
				}
				if (item.kind == SI_PALETTE) {
					object.set("kind", "palette");
				} else if (item.kind == SI_IMAGE) {
					object.set("kind", "image");
					object.set("type", item.imageType);
					std::string name = numberedName("image", (int)i, 3, "png");
					writePng(joinPath(outDir, name),
						picture(item.pixels, item.width, item.height, viewingPalette(*scene, (int)i, grey)));
					object.set("picture", name);
				} else {
					object.set("kind", "animation");
					exportAnimation(item, (int)i, outDir, object);
				}
				items.push(object);
			}
			manifest.set("items", items);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			SceneFile scene;
			// The limit keeps the copy below inside scene.signature. A shorter signature leaves
			// the remaining bytes as SceneFile set them up.
			std::string signature = fields.string("signature", ESignatureLength, "");
			memcpy(scene.signature, signature.data(), signature.size());

			for (const Fields& object : fields.objects("scripts", 0, 65535)) {
				SceneScript script;
				script.valid = object.boolean("valid");
				// An invalid page needs no further keys and gets zeros. A valid one may omit its
				// id, but must name its palette.
				script.id = script.valid ? (unsigned short)object.integer("id", 0, 65535, 0) : 0;
				script.paletteIndex = script.valid ? (unsigned short)object.integer("palette", 0, 65535) : 0;
				if (script.valid)
					for (const Fields& command : object.objects("commands", 0, 1000000)) script.commands.push_back(buildCommand(command));
				scene.scripts.push_back(script);
			}

			for (const Fields& object : fields.objects("items", 0, 65535)) {
				SceneItem item;
				std::string kind = object.string("kind", 16);
				// Read before the kind is acted on, since buildAnimation tests hasPalette. For a
				// palette item the key is demanded even if absent, so the error names it.
				if (object.has("palette") || kind == "palette") {
					Image colours = object.image("palette");
					requireSize(colours, 16, 16, object.where() + ".palette");
					// The colours are taken from the palette table of the PNG, while the indices
					// held by its pixels are not looked at.
					memcpy(item.palette, colours.palette, sizeof(item.palette));
					item.hasPalette = true;
				}
				if (kind == "palette") {
					item.kind = SI_PALETTE;
				} else if (kind == "image") {
					item.kind = SI_IMAGE;
					item.imageType = (int)object.integer("type", 3, 6);
					Image image = object.image("picture");
					// Type 3 alone has this limit: a picture 256 high is refused as type 3 and
					// accepted as types 4 to 6 by this test.
					if (item.imageType == 3 && image.height > 255) object.error("picture", "type 3 images are at most 255 high");
					item.width = image.width;
					item.height = image.height;
					item.pixels = image.pixels;
				} else if (kind == "animation") {
					item.kind = SI_ANIMATION;
					buildAnimation(object, item);
				} else {
					object.error("kind", "must be palette, image or animation");
				}
				scene.items.push_back(item);
			}

			ByteWriter writer(reused);
			std::string error;
			// A scene the writer refuses ends the build before the output file is written.
			if (!writeSceneFile(scene, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "palette-NNN.png: the colours of item NNN (a palette, or an animation's own),\n"
				   "  16 x 16, pixel i is colour i\n"
				   "image-NNN.png: image item NNN, in the colours of the first page showing it\n"
				   "animation-NNN.png: the background of animation item NNN (320 x 200)\n"
				   "animation-NNN-frame-MMM.png: the picture after frame block MMM (F F and ] [\n"
				   "  frames, decoded in order from the background)\n"
				   "info.json:\n"
				   "  signature: the 19 bytes the game never reads\n"
				   "  scripts: one per page, {\"valid\": false} for a page that is not a script,\n"
				   "    else {\"valid\": true, \"id\", \"palette\": data index, \"commands\": [...]}; a\n"
				   "    command is {\"code\", \"values\": [numbers in file order], \"text\": [glyph\n"
				   "    indices] (codes 64, 94), \"string\" (codes 42, 88)}; \"name\" is for reading\n"
				   "  items: by data index; {\"kind\": \"palette\", \"palette\"}, {\"kind\": \"image\",\n"
				   "    \"type\": 3..6 (3: at most 255 high), \"picture\"} or {\"kind\": \"animation\",\n"
				   "    \"palette\", \"sounds\": [names], \"background\": picture, \"backgroundBlock\":\n"
				   "    \"1L\" (compacted) or \"11\" (run-length), \"blocks\": [...]}; a block is\n"
				   "    {\"tag\": \"FF\" or \"][\", \"picture\", \"data\": [bytes]} (data is used when it\n"
				   "    still gives the picture, else the frame is encoded anew), {\"tag\": \"RC\",\n"
				   "    \"data\"}, {\"tag\": \"ST\", \"data\": [sound number, note, offset]} or\n"
				   "    {\"tag\": \"RR\"} (reverse flag)\n";
		}

	private:
		// Plays the animation once from its background, saving the picture after each FF and ][
		// block. A block is stored as a change to the picture before it, so none of them may be
		// skipped or decoded out of order.
		static void exportAnimation(const SceneItem& item, int index, const std::string& outDir, json::Value& object) {
			json::Value sounds = json::Value::array();
			for (const std::string& name : item.soundNames) sounds.push(name);
			object.set("sounds", sounds);

			// Without a background the first frame changes a picture of zeros. buildAnimation must
			// start from the same picture, or the stored data would no longer fit.
			std::vector<unsigned char> current(SCENE_PIXELS, 0);
			std::string stem = numberedName("animation", index, 3, "png");
			// Removes the four characters of ".png": "animation-007.png" becomes "animation-007",
			// from which the names of the background and the frames are made.
			stem.resize(stem.size() - 4);
			if (item.backgroundTag) {
				current = item.background;
				std::string name = stem + ".png";
				writePng(joinPath(outDir, name), picture(current, SCENE_WIDTH, SCENE_HEIGHT, item.palette));
				object.set("background", name);
				object.set("backgroundBlock", tagName(item.backgroundTag));
			}

			json::Value blocks = json::Value::array();
			for (size_t b = 0; b < item.blocks.size(); b++) {
				const SceneAnimationBlock& block = item.blocks[b];
				json::Value entry = json::Value::object();
				entry.set("tag", tagName(block.tag));
				// RR is a bare flag. The other blocks keep their stored bytes, which lets an
				// unedited frame be rebuilt byte for byte.
				if (block.tag != ERRAniHeader) entry.set("data", json::Value::bytes(block.data));
				if (block.tag == EFFAniHeader || block.tag == ESquareAniHeader) {
					// Both decoders change current in place, and it is left as it is for the next
					// block. They get a bare pointer, so current must stay SCENE_PIXELS long.
					if (block.tag == EFFAniHeader) decodeFF(block.data.data(), (int)block.data.size(), current.data());
					else decodeCompacted(block.data.data(), (int)block.data.size(), current.data());
					// b counts blocks of every tag, so frame numbers can have gaps: the blocks FF,
					// ST, FF give "-frame-000" and "-frame-002".
					std::string name = stem + numberedName("-frame", (int)b, 3, "png");
					writePng(joinPath(outDir, name), picture(current, SCENE_WIDTH, SCENE_HEIGHT, item.palette));
					entry.set("picture", name);
				}
				blocks.push(entry);
			}
			object.set("blocks", blocks);
		}

		// Rebuilds the blocks while following the same run of pictures as exportAnimation. Here
		// current is the picture a player would have on screen before the block at hand, and it is
		// what a new encoding is measured against.
		static void buildAnimation(const Fields& object, SceneItem& item) {
			// Depends on build having read the palette into item already.
			if (!item.hasPalette) object.error("palette", "an animation needs its palette");
			if (object.has("sounds")) {
				const json::Value& names = object.value("sounds");
				if (!names.isArray()) object.error("sounds", "must be an array of names");
				for (size_t i = 0; i < names.size(); i++) {
					if (!names[i].isString() || names[i].asString().size() > 255) object.error("sounds", "names are strings of at most 255 bytes");
					item.soundNames.push_back(names[i].asString());
				}
			}

			std::vector<unsigned char> current(SCENE_PIXELS, 0);
			if (object.has("background")) {
				Image background = object.image("background");
				requireSize(background, SCENE_WIDTH, SCENE_HEIGHT, object.where() + ".background");
				// Without the key the background is stored as 1L. The choice affects how it is
				// packed, not how it looks.
				std::string block = object.string("backgroundBlock", 2, "1L");
				if (block == "1L") item.backgroundTag = E1LAniHeader;
				else if (block == "11") item.backgroundTag = E11AniHeader;
				else object.error("backgroundBlock", "must be 1L or 11");
				item.background = background.pixels;
				current = background.pixels;
			}

			for (const Fields& entry : object.objects("blocks", 0, 1000000)) {
				SceneAnimationBlock block;
				block.tag = tagByName(entry, "tag", entry.string("tag", 2));
				// ST needs its three bytes: sound number, note and offset. RC may lack data and is
				// then empty, and for RR a "data" key is not read.
				if (block.tag == ESTAniHeader) block.data = entry.bytes("data", 3, 3);
				else if (block.tag == ERCAniHeader && entry.has("data")) block.data = entry.bytes("data", 0, 65535);
				if (block.tag == EFFAniHeader || block.tag == ESquareAniHeader) {
					Image image = entry.image("picture");
					requireSize(image, SCENE_WIDTH, SCENE_HEIGHT, entry.where() + ".picture");
					// The stored frame when it still gives the picture (an exact
					// round trip), else a new encoding of the change.
					bool kept = false;
					// Data without a matching picture is not trusted to be current: an edited PNG
					// wins over the stored bytes.
					if (entry.has("data")) {
						block.data = entry.bytes("data", 0, 65535);
						// Decoded into a copy, because current must still hold the previous
						// picture if the frame has to be encoded anew.
						std::vector<unsigned char> decoded = current;
						if (block.tag == EFFAniHeader) decodeFF(block.data.data(), (int)block.data.size(), decoded.data());
						else decodeCompacted(block.data.data(), (int)block.data.size(), decoded.data());
						// The whole picture must agree. If just frame 4 is edited, its data no
						// longer matches and is replaced; the data of frame 5 is then tried on the
						// edited picture and kept only if it still leads to picture 5.
						kept = decoded == image.pixels;
					}
					// Also reached when the block has no data at all, so new frames can be added
					// with a tag and a picture.
					if (!kept) {
						block.data = block.tag == EFFAniHeader ? encodeFF(current.data(), image.pixels.data())
															   : encodeCompacted(current.data(), image.pixels.data());
					}
					// Done whether the data was kept or replaced, since the next block starts from
					// this picture in both cases.
					current = image.pixels;
				}
				item.blocks.push_back(block);
			}
		}
};

// Like its counterparts it has no state, so one instance can serve several files in turn.
SceneHandler handler;

}
