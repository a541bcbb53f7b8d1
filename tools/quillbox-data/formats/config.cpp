// quillbox.cfg: the configuration file, read and written with the engine's
// decodeConfig/encodeConfig (which work on the program's globals).

#include "../format.h"
#include "../output.h"

#include "config.h"
#include "globals.h"
#include "io/bytewriter.h"
#include "io/controls.h"
#include "io/file.h"
#include "util.h"

#include <string.h>

namespace {

const char* const CONTROL_NAMES[CTRL_COUNT] = {
	"up", "down", "left", "right", "jump", "swim", "fire", "weapon",
	"enter", "escape", "stats", "pause", "yes", "no"
};

// Keys of controls 0..9 are stored; the rest keep their defaults.
const int STORED_KEYS = 10;

struct Config {
	int width, height;
	int keys[STORED_KEYS];
	int buttons[CTRL_COUNT];
	int axes[CTRL_COUNT];
	bool directions[CTRL_COUNT];
	char name[33];
	unsigned char colours[4];
	int volume;
};

// The globals decodeConfig/encodeConfig work on are saved around each use so
// that the tool (and the tests running it in-process) keep their own.
class GlobalsScope {
	public:
		GlobalsScope() : savedName(characterName), savedVolume(soundsVolume) {
			memcpy(savedColours, characterCols, 4);
			for (int i = 0; i < CTRL_COUNT; i++) {
				savedKeys[i] = controls.getKey(i);
				savedButtons[i] = controls.getButton(i);
				savedAxes[i] = controls.getAxis(i);
				savedDirections[i] = controls.getAxisDirection(i) != 0;
			}
			characterName = nameBuffer;
			memset(nameBuffer, 0, sizeof(nameBuffer));
		}
		~GlobalsScope() {
			characterName = savedName;
			soundsVolume = savedVolume;
			memcpy(characterCols, savedColours, 4);
			for (int i = 0; i < CTRL_COUNT; i++) {
				controls.setKey(i, savedKeys[i]);
				controls.setButton(i, savedButtons[i]);
				controls.setAxis(i, savedAxes[i], savedDirections[i]);
			}
		}
	private:
		char nameBuffer[33];
		char* savedName;
		signed char savedVolume;
		unsigned char savedColours[4];
		int savedKeys[CTRL_COUNT], savedButtons[CTRL_COUNT], savedAxes[CTRL_COUNT];
		bool savedDirections[CTRL_COUNT];
};

Config readConfig(const Input& input) {
	File* file = input.open();
	int size = file->getSize();
	unsigned char* bytes = file->loadBlock(size < CONFIG_SIZE ? size : CONFIG_SIZE);
	delete file;
	if (!bytes) fail("%s: cannot be read", input.path.c_str());

	Config config;
	GlobalsScope scope;
	bool valid = decodeConfig(bytes, size < CONFIG_SIZE ? size : CONFIG_SIZE, &config.width, &config.height);
	int version = size > 0 ? bytes[0] : -1;
	delete[] bytes;
	if (!valid) {
		if (size < CONFIG_SIZE) fail("%s: %d bytes, a configuration file has %d", input.path.c_str(), size, CONFIG_SIZE);
		fail("%s: version %d, the game reads only version %d", input.path.c_str(), version, CONFIG_VERSION);
	}
	for (int i = 0; i < STORED_KEYS; i++) config.keys[i] = controls.getKey(i);
	for (int i = 0; i < CTRL_COUNT; i++) {
		config.buttons[i] = controls.getButton(i);
		config.axes[i] = controls.getAxis(i);
		config.directions[i] = controls.getAxisDirection(i) != 0;
	}
	copyString(config.name, characterName, sizeof(config.name));
	memcpy(config.colours, characterCols, 4);
	config.volume = soundsVolume;
	return config;
}

class ConfigHandler : public FormatHandler {
	public:
		const char* name() const override { return "config"; }
		const char* title() const override { return "configuration file"; }
		const char* fileNames() const override { return "QUILLBOX.CFG"; }
		bool matches(const std::string& lowerName) const override { return lowerName == "quillbox.cfg"; }

		void info(const Input& input, std::ostream& out) const override {
			Config config = readConfig(input);
			out << "Configuration file, version " << CONFIG_VERSION << "\n";
			out << "Screen size: " << config.width << " x " << config.height << "\n";
			out << "Character: \"" << config.name << "\", colours " << (int)config.colours[0] << " "
				<< (int)config.colours[1] << " " << (int)config.colours[2] << " " << (int)config.colours[3] << "\n";
			out << "Effect volume: " << config.volume << "\n";
			out << "Controls (key, joystick button, joystick axis and direction):\n";
			for (int i = 0; i < CTRL_COUNT; i++) {
				out << "  " << CONTROL_NAMES[i] << ": ";
				if (i < STORED_KEYS) out << "key " << config.keys[i] << ", ";
				out << "button " << config.buttons[i] << ", axis " << config.axes[i]
					<< (config.directions[i] ? " +" : " -") << "\n";
			}
		}

		void exportFile(const Input& input, const std::string& outDir) const override {
			Config config = readConfig(input);
			json::Value manifest = newManifest();
			manifest.set("width", config.width);
			manifest.set("height", config.height);
			json::Value list = json::Value::array();
			for (int i = 0; i < CTRL_COUNT; i++) {
				json::Value control = json::Value::object();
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
			manifest.set("volume", config.volume);
			writeJson(joinPath(outDir, "info.json"), manifest);
		}

		void build(const Manifest& manifest, const std::string& outFile) const override {
			Fields fields = manifest.fields();
			int width = fields.integer("width", 0, 65535);
			int height = fields.integer("height", 0, 65535);
			std::vector<Fields> list = fields.objects("controls", CTRL_COUNT, CTRL_COUNT);
			std::string name = fields.string("name", 32);
			std::vector<unsigned char> colours = fields.bytes("colours", 4, 4);
			int volume = fields.integer("volume", 0, 127);

			unsigned char bytes[CONFIG_SIZE];
			{
				GlobalsScope scope;
				for (int i = 0; i < CTRL_COUNT; i++) {
					const Fields& control = list[i];
					if (i < STORED_KEYS) controls.setKey(i, control.integer("key", INT32_MIN, INT32_MAX));
					controls.setButton(i, control.integer("button", INT32_MIN, INT32_MAX));
					controls.setAxis(i, control.integer("axis", INT32_MIN, INT32_MAX), control.boolean("positive"));
				}
				copyString(characterName, name.c_str(), 33);
				memcpy(characterCols, colours.data(), 4);
				soundsVolume = (signed char)volume;
				encodeConfig(bytes);
			}
			// encodeConfig takes the size from the open display; the tool has none,
			// so the two size fields (offsets 1 and 3) are filled in here.
			bytes[1] = width & 0xFF;
			bytes[2] = width >> 8;
			bytes[3] = height & 0xFF;
			bytes[4] = height >> 8;
			ByteWriter writer;
			writer.putBlock(bytes, CONFIG_SIZE);
			saveFile(writer, outFile);
		}

		const char* help() const override {
			return
				"info.json only (no pictures):\n"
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
