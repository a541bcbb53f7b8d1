// The ".0SC" reader and writer: round trips, precise byte cases of the
// format, and damaged or hostile files.

#include "io/gfx/fontfile.h"
#include "scene/scenefixture.h"

#include "harness/damage.h"

#include "io/file.h"
#include "types.h"
#include "util.h"

#include <string.h>

using namespace scenetest;

namespace {

class SceneFileTest : public ::testing::Test {
	protected:
		std::string dir;
		SearchPath searchPath;

		void SetUp() override {
			dir = makeTempDir();
			setSearchPaths(searchPath, {dir});
		}
		void TearDown() override { searchPath.clear(); }

		// Reads a file given as bytes; 0, or ERR_FILE once logged (as a scene
		// reports it).
		int readBytesAsScene(const Bytes& bytes, SceneFile& scene) {
			writeBytes(dir + "/test.0sc", bytes);
			ByteReader file = readDataFile(searchPath, "TEST.0SC");
			std::optional<SceneFile> read = readSceneFile(file);
			if (!read) return file.damaged();
			scene = std::move(*read);
			return 0;
		}
};

Bytes written(const SceneFile& scene) {
	ByteWriter out;
	std::string error;
	EXPECT_TRUE(writeSceneFile(scene, out, error)) << error;
	return out.bytes;
}

// A container built by hand around raw script and item bytes, for byte cases
// the writer would never produce.
Bytes rawScene(const std::vector<Bytes>& scripts, const std::vector<Bytes>& items) {
	ByteWriter out;
	for (int i = 0; i < ESignatureLength; i++) out.putChar('#');
	size_t tableField = out.size();
	out.putInt(0);
	out.putShort((unsigned short)scripts.size());
	size_t scriptTable = out.size();
	for (size_t i = 0; i < scripts.size(); i++) out.putInt(0);
	std::vector<long> offsets;
	for (size_t i = 0; i < scripts.size(); i++) {
		long at = (long)out.size();
		for (int b = 0; b < 4; b++) out.bytes[scriptTable + 4 * i + b] = (unsigned char)(at >> (8 * b));
		out.putBlock(scripts[i]);
	}
	for (const Bytes& item : items) {
		offsets.push_back((long)out.size());
		out.putBlock(item);
	}
	long table = (long)out.size();
	for (int b = 0; b < 4; b++) out.bytes[tableField + b] = (unsigned char)(table >> (8 * b));
	out.putShort((unsigned short)(items.size() - 1));
	for (long offset : offsets) out.putInt(offset);
	return out.bytes;
}

void expectSameCommands(const SceneScript& a, const SceneScript& b) {
	ASSERT_EQ(a.commands.size(), b.commands.size());
	for (size_t c = 0; c < a.commands.size(); c++) {
		const SceneCommand& x = a.commands[c];
		const SceneCommand& y = b.commands[c];
		EXPECT_EQ(x.code, y.code) << "command " << c;
		for (int v = 0; v < sceneCodeValues(x.code); v++) EXPECT_EQ(x.values[v], y.values[v]) << "command " << c;
		EXPECT_EQ(x.bytes, y.bytes) << "command " << c;
	}
}

} // namespace

TEST_F(SceneFileTest, RoundTripKeepsEveryRecord) {
	SceneFile original = everyRecordScene();
	Bytes bytes = written(original);
	SceneFile read;
	ASSERT_EQ(readBytesAsScene(bytes, read), 0);

	EXPECT_EQ(0, memcmp(read.signature, original.signature, ESignatureLength));
	ASSERT_EQ(read.scripts.size(), 3u);
	EXPECT_TRUE(read.scripts[0].valid);
	EXPECT_EQ(read.scripts[0].id, 0x1234);
	expectSameCommands(read.scripts[0], original.scripts[0]);
	EXPECT_FALSE(read.scripts[1].valid);
	EXPECT_TRUE(read.scripts[2].valid);
	EXPECT_EQ(read.scripts[2].paletteIndex, 4);
	// The last script ends where the data begins.
	EXPECT_TRUE(read.scripts[2].commands.empty());

	ASSERT_EQ(read.items.size(), 5u);
	EXPECT_EQ(read.items[0].kind, SI_PALETTE);
	EXPECT_EQ(read.items[0].palette[0].r, fileColour(3));
	EXPECT_EQ(read.items[0].palette[200].b, original.items[0].palette[200].b);
	for (int i : {1, 2}) {
		EXPECT_EQ(read.items[i].kind, SI_IMAGE);
		EXPECT_EQ(read.items[i].imageType, original.items[i].imageType);
		EXPECT_EQ(read.items[i].width, original.items[i].width);
		EXPECT_EQ(read.items[i].height, original.items[i].height);
		EXPECT_EQ(read.items[i].pixels, original.items[i].pixels);
	}
	for (int i : {3, 4}) {
		const SceneItem& a = read.items[i];
		const SceneItem& b = original.items[i];
		EXPECT_EQ(a.kind, SI_ANIMATION);
		EXPECT_TRUE(a.hasPalette);
		EXPECT_EQ(a.palette[17].r, b.palette[17].r);
		EXPECT_EQ(a.soundNames, b.soundNames);
		EXPECT_EQ(a.backgroundTag, b.backgroundTag);
		EXPECT_EQ(a.background, b.background);
		ASSERT_EQ(a.blocks.size(), b.blocks.size());
		for (size_t k = 0; k < a.blocks.size(); k++) {
			EXPECT_EQ(a.blocks[k].tag, b.blocks[k].tag);
			EXPECT_EQ(a.blocks[k].data, b.blocks[k].data);
		}
	}

	// Writing what was read gives the same file again.
	EXPECT_EQ(written(read), bytes);
}

TEST_F(SceneFileTest, HeaderLayout) {
	SceneFile scene = everyRecordScene();
	Bytes bytes = written(scene);
	long table = createInt(&bytes[19]);
	EXPECT_EQ(createShort(&bytes[23]), 3);
	long firstScript = createInt(&bytes[25]);
	EXPECT_EQ(firstScript, 25 + 3 * 4);
	EXPECT_EQ(bytes[firstScript], EScriptStartTag);
	// The data table holds the item count minus one, then the offsets.
	EXPECT_EQ(createShort(&bytes[table]), 4);
	long animation = createInt(&bytes[table + 2 + 3 * 4]);
	EXPECT_EQ(createShort(&bytes[animation]), EAnimationData);
}

TEST_F(SceneFileTest, ByteCasesOfTheFormat) {
	// A palette item whose first run-length code is 4 reads as a 2 x 1 image.
	Bytes lookalike = {0x10, 0x00, 0x04, 0x02, 0x00, 0x01, 0x00, 0x82, 0x09};
	// An animation: sound list, play list, padding (two zero words), an
	// ignored block, a frame, a sound for it, then an unknown tag that ends
	// it; what follows is never read.
	ByteWriter ani;
	ani.putShort(EAnimationData);
	ani.putShort(1);
	ani.putShort(2);
	ani.putShort(0x1111);       // scanned over
	ani.putShort(ESTAniHeader); // scanned over: not a block tag here
	ani.putShort(ESoundListAniHeader);
	ani.putShort(0);
	ani.putChar(1);
	ani.putString("BOOM");
	ani.putShort(EPlayListAniHeader);
	ani.putShort(0);
	for (int i = 0; i < 768; i++) ani.putChar((unsigned char)(i % 64));
	ani.putShort(ESTAniHeader); // before the first frame: ignored by the scene
	ani.putShort(3);
	ani.putBlock(Bytes{1, 0, 0});
	ani.putShort(0);
	ani.putShort(0);
	ani.putInt(0);
	ani.putInt(0);
	ani.putShort(ERBAniHeader);
	ani.putShort(2);
	ani.putShort(0xFFFF);
	ani.putShort(EFFAniHeader);
	ani.putShort(2);
	ani.putBlock(Bytes{0x41, 0x00}); // two bytes of frame data
	ani.putShort(ESTAniHeader);
	ani.putShort(5); // longer than the three bytes read: the block end counts
	ani.putBlock(Bytes{1, 60, 0, 0xEE, 0xEE});
	ani.putShort(0x4545);
	ani.putShort(0);
	ani.putShort(EFFAniHeader);
	ani.putShort(1);
	ani.putChar(0);

	// Script 0: codes until an unknown one (7); script 1 is not a script;
	// script 2 has no end code and stops where item 0 begins, although item
	// 0 (patched below) begins with bytes that are valid codes.
	Bytes script0 = {EScriptStartTag, 1, 0, 2, 0, ESceneTime, 3, 0, 7, ESceneYesNo};
	Bytes script1 = {'X', 1, 0, 2, 0, ESceneYesNo};
	Bytes script2 = {EScriptStartTag, 3, 0, 0, 0, ESceneStopMusic};
	Bytes image = {0x23, 0x23, 0x04, 0x01, 0x00, 0x01, 0x00, 0x00, 0x05};
	Bytes bytes = rawScene({script0, script1, script2}, {image, lookalike, ani.bytes});

	SceneFile scene;
	ASSERT_EQ(readBytesAsScene(bytes, scene), 0);
	ASSERT_EQ(scene.scripts[0].commands.size(), 1u);
	EXPECT_EQ(scene.scripts[0].commands[0].code, ESceneTime);
	EXPECT_EQ(scene.scripts[0].commands[0].values[0], 3);
	EXPECT_FALSE(scene.scripts[1].valid);
	ASSERT_EQ(scene.scripts[2].commands.size(), 1u);
	EXPECT_EQ(scene.scripts[2].commands[0].code, ESceneStopMusic);

	EXPECT_EQ(scene.items[0].kind, SI_IMAGE);
	EXPECT_EQ(scene.items[0].pixels, Bytes{5});
	EXPECT_EQ(scene.items[1].kind, SI_IMAGE);
	EXPECT_EQ(scene.items[1].width, 2);
	EXPECT_EQ(scene.items[1].pixels, (Bytes{9, 9}));

	const SceneItem& a = scene.items[2];
	EXPECT_EQ(a.kind, SI_ANIMATION);
	EXPECT_EQ(a.soundNames, std::vector<std::string>{"BOOM"});
	EXPECT_EQ(a.palette[1].r, 3 * 4);
	EXPECT_EQ(a.palette[21].r, 63 * 4 + 3);
	ASSERT_EQ(a.blocks.size(), 3u);
	EXPECT_EQ(a.blocks[0].tag, ESTAniHeader);
	EXPECT_EQ(a.blocks[1].tag, EFFAniHeader);
	EXPECT_EQ(a.blocks[1].data, (Bytes{0x41, 0x00}));
	EXPECT_EQ(a.blocks[2].tag, ESTAniHeader);
	EXPECT_EQ(a.blocks[2].data, (Bytes{1, 60, 0}));
}

TEST_F(SceneFileTest, WriterRefusesWhatTheFormatCannotHold) {
	struct Case {
			const char* what;
			void (*spoil)(SceneFile&);
	};
	const Case cases[] = {
		{"8-bit height over 255", [](SceneFile& s) { s.items[1] = sceneImage(2, 256, Bytes(512)); s.items[1].imageType = 3; }},
		{"pixel count", [](SceneFile& s) { s.items[2].pixels.pop_back(); }},
		{"background size", [](SceneFile& s) { s.items[4].background.resize(100); }},
		{"long text", [](SceneFile& s) { s.scripts[0].commands.push_back(sceneText(std::string(256, 'a').c_str())); }},
		{"unknown code", [](SceneFile& s) { s.scripts[0].commands.push_back(sceneCommand(7)); }},
		{"animation without palette", [](SceneFile& s) { s.items[3].hasPalette = false; }},
	};
	for (const Case& c : cases) {
		SceneFile scene = everyRecordScene();
		c.spoil(scene);
		ByteWriter out;
		std::string error;
		EXPECT_FALSE(writeSceneFile(scene, out, error)) << c.what;
		EXPECT_FALSE(error.empty()) << c.what;
	}
}

TEST_F(SceneFileTest, DamagedFilesFailCleanly) {
	Bytes good = written(everyRecordScene());

	// Every cut: the data table is at the end, so every shorter file is damaged.
	for (size_t length : cutLengths(good.size(), 64, 32)) {
		SceneFile scene;
		Bytes cut = cutTo(good, length);
		EXPECT_EQ(readBytesAsScene(cut, scene), ERR_FILE) << "cut at " << length;
		EXPECT_TRUE(scene.scripts.empty() && scene.items.empty());
	}

	// Offsets and lengths pointing outside the file.
	long table = createInt(&good[19]);
	struct Patch {
			const char* what;
			size_t at;
			Bytes bytes;
	};
	const Patch patches[] = {
		{"data table beyond the end", 19, {0xFF, 0xFF, 0xFF, 0x00}},
		{"negative script offset", 25, {0xFF, 0xFF, 0xFF, 0xFF}},
		{"item offset beyond the end", (size_t)table + 2, {0x00, 0x00, 0x00, 0x10}},
		{"item count beyond the table", (size_t)table, {0xFF, 0x7F}},
		{"script count beyond the file", 23, {0xFF, 0xFF}},
	};
	for (const Patch& patch : patches) {
		Bytes bad = good;
		memcpy(&bad[patch.at], patch.bytes.data(), patch.bytes.size());
		SceneFile scene;
		EXPECT_EQ(readBytesAsScene(bad, scene), ERR_FILE) << patch.what;
	}

	// A frame whose length runs past the end of the file; an image of width 0.
	ByteWriter frame;
	frame.putShort(EAnimationData);
	frame.putShort(0);
	frame.putShort(0);
	frame.putShort(EPlayListAniHeader);
	frame.putShort(0);
	frame.putBlock(Bytes(768, 0));
	frame.putShort(EFFAniHeader);
	frame.putShort(0xFFF0);
	frame.putBlock(Bytes(10, 1));
	SceneFile scene;
	EXPECT_EQ(readBytesAsScene(rawScene({}, {frame.bytes}), scene), ERR_FILE);
	EXPECT_EQ(readBytesAsScene(rawScene({}, {Bytes{0, 0, 4, 0, 0, 1, 0, 0x81, 1}}), scene), ERR_FILE);
}

TEST_F(SceneFileTest, RandomDamageNeverCrashes) {
	// Under the sanitizers this shows that no corruption makes the reader
	// leave its buffers; every result is either a model or ERR_FILE.
	Bytes good = written(everyRecordScene());
	ByteDamage damage(5);
	for (int round = 0; round < 150; round++) {
		Bytes bad = damage.flipped(good, 1 + round % 8);
		SceneFile scene;
		int result = readBytesAsScene(bad, scene);
		EXPECT_TRUE(result == 0 || result == ERR_FILE);
	}
}

TEST_F(SceneFileTest, OverlappingScriptsAreRefusedNotMultiplied) {
	// 20000 pages all pointing at one script of 40000 codes: reading them all
	// would take 800 million codes. The reader gives up with ERR_FILE.
	SceneFile scene;
	SceneScript big = sceneScript(0);
	big.commands.assign(40000, sceneCommand(ESceneSomethingElse));
	scene.scripts.push_back(big);
	SceneScript none;
	none.valid = false;
	none.id = none.paletteIndex = 0;
	scene.scripts.resize(20000, none);
	Bytes bytes = written(scene);
	for (int i = 1; i < 20000; i++) memcpy(&bytes[25 + 4 * i], &bytes[25], 4);

	SceneFile read;
	testing::internal::CaptureStdout();
	EXPECT_EQ(readBytesAsScene(bytes, read), ERR_FILE);
	EXPECT_NE(testing::internal::GetCapturedStdout().find("Damaged file"), std::string::npos);

	// The same number of pages sharing one short script is a fine file.
	SceneFile shared;
	shared.scripts.push_back(sceneScript(0));
	shared.scripts[0].commands.push_back(sceneText("again"));
	shared.scripts.resize(20000, none);
	bytes = written(shared);
	for (int i = 1; i < 20000; i++) memcpy(&bytes[25 + 4 * i], &bytes[25], 4);
	ASSERT_EQ(readBytesAsScene(bytes, read), 0);
	EXPECT_EQ(read.scripts[19999].commands.size(), 1u);
}

// A text line stores font images, and a zero byte would end it early.
TEST(SceneTextWriter, SpacesBecomeTheBlankImageAndUnknownCharactersAreLeftOut) {
	SceneCommand command = sceneText("a B?#9");
	EXPECT_EQ(command.bytes, (std::vector<unsigned char>{1, FONT_FILE_SPACE_IMAGE, 28, 103, 62}));
}
