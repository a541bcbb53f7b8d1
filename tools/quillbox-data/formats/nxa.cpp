// The second-format animation library (ANIMS.NXA), read and written with the
// engine's readNvxAnimFile/writeNvxAnimFile.

#include "../format.h"
#include "../output.h"
#include "../png.h"

#include "io/bytewriter.h"
#include "io/file.h"
#include "nvxlevel/nvxanimfile.h"

#include <stdio.h>

#include <memory>

namespace {

// Fails with the reader's reason or returns a library, so callers needn't test for NULL. The
// result is moved out of the optional to spare a copy of the frames.
std::unique_ptr<NvxAnimFile> readAnims(const Input& input) {
	ByteReader file = input.open();
	std::string reason;
	std::optional<NvxAnimFile> anims = readNvxAnimFile(file, reason);
	if (!anims) fail("%s: damaged animation library (%s)", input.path.c_str(), reason.c_str());
	return std::unique_ptr<NvxAnimFile>(new NvxAnimFile(std::move(*anims)));
}

// Numbers count from 0 and match the positions in info.json: set 12, animation 3, frame 0 give
// "set-012-anim-003-frame-000.png". Three digits is a minimum; larger numbers widen the name, and
// the buffer has room for three full ints.
std::string frameName(size_t set, size_t anim, size_t frame) {
	char name[64];
	snprintf(name, sizeof(name), "set-%03d-anim-%03d-frame-%03d.png", (int)set, (int)anim, (int)frame);
	return name;
}

class NxaHandler : public FormatHandler {
	public:
		const char* name() const override { return "nxa"; }
		const char* title() const override { return "second-format animation library"; }
		const char* fileNames() const override { return "ANIMS.NXA"; }
		// One exact name and no pattern, compared in small letters.
		bool matches(const std::string& lowerName) const override { return lowerName == "anims.nxa"; }

		void info(const Input& input, std::ostream& out) const override {
			std::unique_ptr<NvxAnimFile> anims = readAnims(input);
			out << "Animation library: " << anims->sets.size() << " sets, " << anims->frames() << " frames\n";
			for (size_t i = 0; i < anims->sets.size(); i++) {
				const NvxAnimSet& set = anims->sets[i];
				// Empty sets are left out of the list but still counted, so the printed numbers
				// can have gaps and agree with those in the exported file names.
				if (set.anims.empty()) continue;
				int frames = 0;
				for (const NvxAnimation& anim : set.anims) frames += (int)anim.frames.size();
				out << "  set " << i << ": " << set.anims.size() << " animations, " << frames << " frames\n";
			}
		}

		// Walks sets, animations and frames in order and writes each picture as it comes to it,
		// then info.json at the end. Empty sets and animations stay in the arrays, because build
		// takes an entry's position as its number.
		void exportFile(const Input& input, const std::string& outDir) const override {
			std::unique_ptr<NvxAnimFile> anims = readAnims(input);
			// The library has no palette: frames show their indices as grey.
			SDL_Color grey[256];
			// The grey level equals the index, so index 37 shows as (37, 37, 37) and can be read
			// off in an image editor.
			for (int i = 0; i < 256; i++) grey[i] = {(Uint8)i, (Uint8)i, (Uint8)i, 0};
			json::Value manifest = newManifest();
			json::Value sets = json::Value::array();
			for (size_t s = 0; s < anims->sets.size(); s++) {
				json::Value set = json::Value::object();
				json::Value list = json::Value::array();
				for (size_t a = 0; a < anims->sets[s].anims.size(); a++) {
					json::Value frames = json::Value::array();
					const NvxAnimation& anim = anims->sets[s].anims[a];
					for (size_t f = 0; f < anim.frames.size(); f++) {
						const NvxFrame& frame = anim.frames[f];
						json::Value item = json::Value::object();
						item.set("xOffset", frame.xOffset);
						item.set("yOffset", frame.yOffset);
						// A frame without area has no picture, but its offsets are kept. build
						// reads the lack of "image" as such an empty frame.
						if (frame.width && frame.height) {
							Image image(frame.width, frame.height, 0);
							image.pixels = frame.pixels;
							image.setPalette(grey);
							image.transparent = 0;
							std::string fileName = frameName(s, a, f);
							writePng(joinPath(outDir, fileName), image);
							item.set("image", fileName);
						}
						frames.push(item);
					}
					json::Value entry = json::Value::object();
					entry.set("frames", frames);
					list.push(entry);
				}
				set.set("anims", list);
				sets.push(set);
			}
			manifest.set("sets", sets);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		// The reverse of exportFile, driven by info.json: a picture is read just when a frame
		// names it, and file names needn't follow the pattern export uses.
		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			std::unique_ptr<NvxAnimFile> anims(new NvxAnimFile);
			std::vector<Fields> sets = fields.objects("sets", 0, NVXA_MAX_SETS);
			// Each level is resized once, before it is filled, so the references taken into it
			// below stay valid.
			anims->sets.resize(sets.size());
			for (size_t s = 0; s < sets.size(); s++) {
				std::vector<Fields> list = sets[s].objects("anims", 0, 255);
				anims->sets[s].anims.resize(list.size());
				for (size_t a = 0; a < list.size(); a++) {
					std::vector<Fields> frames = list[a].objects("frames", 0, 223);
					std::vector<NvxFrame>& out = anims->sets[s].anims[a].frames;
					out.resize(frames.size());
					for (size_t f = 0; f < frames.size(); f++) {
						NvxFrame& frame = out[f];
						// The offsets span a signed 16-bit number and count as 0 when absent.
						frame.xOffset = frames[f].integer("xOffset", -32768, 32767, 0);
						frame.yOffset = frames[f].integer("yOffset", -32768, 32767, 0);
						// Comes after the offsets, so an empty frame keeps them; its size and
						// pixels stay as a new NvxFrame has them.
						if (!frames[f].has("image")) continue;
						Image image = frames[f].image("image");
						// Checked before the size is handed to the frame, so an oversized picture
						// is reported against its own "image" field.
						if (image.width > 0xFFFF || image.height > 0xFFFF) frames[f].error("image", "at most 65535 pixels a side");
						frame.width = image.width;
						frame.height = image.height;
						// Just the indices are taken over. The picture's palette isn't used here,
						// so recolouring it without changing indices has no effect on the library.
						frame.pixels = image.pixels;
					}
				}
			}
			ByteWriter writer(reused);
			std::string error;
			// Encodes into memory first; a library the writer refuses fails here, before saveFile
			// touches the output.
			if (!writeNvxAnimFile(*anims, writer, error)) fail("%s: %s", manifest.path().c_str(), error.c_str());
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "set-SSS-anim-AAA-frame-FFF.png: frame FFF of animation AAA of set SSS, its\n"
				   "  indices shown as grey (the library has no palette); 0 is see-through\n"
				   "info.json: sets, each with anims, each with frames: xOffset, yOffset and\n"
				   "  image (no image: an empty frame)\n";
		}
};

NxaHandler handler;

}
