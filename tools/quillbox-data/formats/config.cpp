// quillbox.cfg: the configuration file, read and written with the engine's
// decodeConfig/encodeConfig.

#include "../format.h"
#include "../output.h"

#include "config.h"
#include "io/bytewriter.h"
#include "io/controls.h"
#include "io/file.h"
#include "util.h"

#include <string.h>

namespace {

// Converts the game's configuration file to and from a single info.json. Reading goes through
// readConfig, which delivers a decoded ConfigData or throws; build fills a ConfigData from the
// manifest and encodes it into a block of fixed size. Controls are known by position alone: the
// same index selects the name here and the key, button, axis and direction in ConfigData. These
// names must therefore stay in the order of the engine's control numbers.
const char* const CONTROL_NAMES[CTRL_COUNT] = {
	"up", "down", "left", "right", "jump", "swim", "fire", "weapon",
	"enter", "escape", "stats", "pause", "yes", "no"};

// Controls from this index on have no key in the file. With ten stored keys, "escape" (index 9) is
// the last to have one and "stats" (index 10) the first without.
const int STORED_KEYS = CONFIG_STORED_KEYS;

ConfigData readConfig(const Input& input) {
	std::vector<unsigned char> whole = input.bytes();
	int size = (int)whole.size();
	const unsigned char* bytes = whole.data();

	ConfigData config;
	// A longer file is decoded from its first CONFIG_SIZE bytes and the rest is ignored. A shorter
	// one is passed with its real length, so that decodeConfig does not read past its end.
	bool valid = decodeConfig(bytes, size < CONFIG_SIZE ? size : CONFIG_SIZE, config);
	// An empty file has no byte 0 to read, hence the -1.
	int version = size > 0 ? bytes[0] : -1;
	if (!valid) {
		// Length is checked first, as a truncated file may still start with the right version. Any
		// other refusal is reported as a version mismatch.
		if (size < CONFIG_SIZE) fail("%s: %d bytes, a configuration file has %d", input.path.c_str(), size, CONFIG_SIZE);
		fail("%s: version %d, the game reads only version %d", input.path.c_str(), version, CONFIG_VERSION);
	}
	return config;
}

class ConfigHandler : public FormatHandler {
	public:
		const char* name() const override { return "config"; }
		const char* title() const override { return "configuration file"; }
		const char* fileNames() const override { return "QUILLBOX.CFG"; }
		bool matches(const std::string& lowerName) const override { return lowerName == "quillbox.cfg"; }

		void info(const Input& input, std::ostream& out) const override {
			ConfigData config = readConfig(input);
			out << "Configuration file, version " << CONFIG_VERSION << "\n";
			out << "Screen size: " << config.screenW << " x " << config.screenH << "\n";
			// Without the casts the stream would print these bytes as characters instead of
			// numbers.
			out << "Character: \"" << config.name << "\", colours " << (int)config.colours[0] << " "
				<< (int)config.colours[1] << " " << (int)config.colours[2] << " " << (int)config.colours[3] << "\n";
			out << "Effect volume: " << (int)config.volume << "\n";
			out << "Controls (key, joystick button, joystick axis and direction):\n";
			for (int i = 0; i < CTRL_COUNT; i++) {
				out << "  " << CONTROL_NAMES[i] << ": ";
				// The test keeps the index within the stored keys; buttons, axes and directions
				// exist for every control.
				if (i < STORED_KEYS) out << "key " << config.keys[i] << ", ";
				out << "button " << config.buttons[i] << ", axis " << config.axes[i]
					<< (config.directions[i] ? " +" : " -") << "\n";
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			ConfigData config = readConfig(input);
			json::Value manifest = newManifest();
			manifest.set("width", config.screenW);
			manifest.set("height", config.screenH);
			json::Value list = json::Value::array();
			for (int i = 0; i < CTRL_COUNT; i++) {
				json::Value control = json::Value::object();
				// The name only helps people reading the file. The build goes by position, so
				// swapping two entries swaps their controls whatever they are called.
				control.set("control", CONTROL_NAMES[i]);
				if (i < STORED_KEYS) control.set("key", config.keys[i]);
				control.set("button", config.buttons[i]);
				control.set("axis", config.axes[i]);
				control.set("positive", config.directions[i]);
				list.push(control);
			}
			manifest.set("controls", list);
			manifest.set("name", config.name);
			manifest.set("colours", json::Value::bytes(config.colours, 4));
			manifest.set("volume", (int)config.volume);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile, StoredBlocks* reused) const override {
			Fields fields = manifest.fields();
			int width = fields.integer("width", 0, 65535);
			int height = fields.integer("height", 0, 65535);
			// Exactly CTRL_COUNT entries are demanded, which makes list[i] valid throughout the
			// loop below.
			std::vector<Fields> list = fields.objects("controls", CTRL_COUNT, CTRL_COUNT);
			std::string name = fields.string("name", 32);
			std::vector<unsigned char> colours = fields.bytes("colours", 4, 4);
			// 127 is the largest value that fits the signed char it is stored in.
			int volume = fields.integer("volume", 0, 127);

			ConfigData config;
			config.screenW = width;
			config.screenH = height;
			for (int i = 0; i < CTRL_COUNT; i++) {
				const Fields& control = list[i];
				// A "key" given for a later control is not read. The bounds are those of a 32-bit
				// integer, so negative numbers pass as well.
				if (i < STORED_KEYS) config.keys[i] = control.integer("key", INT32_MIN, INT32_MAX);
				config.buttons[i] = control.integer("button", INT32_MIN, INT32_MAX);
				config.axes[i] = control.integer("axis", INT32_MIN, INT32_MAX);
				config.directions[i] = control.boolean("positive");
			}
			// Clearing the array first means that whatever a short name leaves unwritten is 0 and
			// not leftover memory.
			memset(config.name, 0, sizeof(config.name));
			copyString(config.name, name.c_str(), sizeof(config.name));
			memcpy(config.colours, colours.data(), 4);
			config.volume = (signed char)volume;
			unsigned char bytes[CONFIG_SIZE];
			encodeConfig(config, bytes);
			ByteWriter writer(reused);
			writer.putBlock(bytes, CONFIG_SIZE);
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return "info.json only (no pictures):\n"
				   "  width, height: screen size (0..65535)\n"
				   "  controls: 14 objects in the order up, down, left, right, jump, swim,\n"
				   "    fire, weapon, enter, escape, stats, pause, yes, no; each with\n"
				   "    \"control\" (its name, for people), \"key\" (SDL key code; only the\n"
				   "    first ten are stored), \"button\" (joystick button), \"axis\"\n"
				   "    (joystick axis) and \"positive\" (true: the axis's positive direction)\n"
				   "  name: the character's name (at most 32 bytes)\n"
				   "  colours: 4 numbers 0..255, fur, bandana, gun, wristband\n"
				   "  volume: effect volume 0..100 (as the game reads it)\n"
				   "The scale byte is always written as 2 (the game ignores it).\n";
		}
};

ConfigHandler handler;

}
