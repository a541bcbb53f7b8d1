// Whole demo levels replayed from checked-in recordings: the frame dump of
// each run must stay byte for byte what it was when the golden copy was
// made, so that moving code around cannot change what is played.
//
// After an intended change of behaviour, write the golden dumps again with
//   QUILLBOX_UPDATE_GOLDEN=1 ./build/tests/quillbox_tests --gtest_filter='GoldenDump.*'
// and review the difference (zcat tests/replay/golden/NAME.jsonl.gz).

#include "startup.h"

#include "clock.h"
#include "io/atomicfile.h"

#include "harness/harness.h"
#include "harness/programrun.h"

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

std::string goldenDir() {
	return std::string(QUILLBOX_SOURCE_DIR) + "/tests/replay/golden";
}

// The golden dumps are kept gzip-compressed: a dump repeats itself a lot.
std::vector<unsigned char> gzipped(const std::string& text) {
	z_stream stream = z_stream();
	std::vector<unsigned char> out;
	if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return out;
	out.resize(deflateBound(&stream, text.size()) + 32);
	stream.next_in = (Bytef*)text.data();
	stream.avail_in = (uInt)text.size();
	stream.next_out = out.data();
	stream.avail_out = (uInt)out.size();
	int status = deflate(&stream, Z_FINISH);
	out.resize(status == Z_STREAM_END ? stream.total_out : 0);
	deflateEnd(&stream);
	return out;
}

bool gunzipped(const std::vector<unsigned char>& bytes, std::string& text) {
	z_stream stream = z_stream();
	if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
	stream.next_in = (Bytef*)bytes.data();
	stream.avail_in = (uInt)bytes.size();
	text.clear();
	int status = Z_OK;
	unsigned char chunk[65536];
	while (status == Z_OK) {
		stream.next_out = chunk;
		stream.avail_out = sizeof(chunk);
		status = inflate(&stream, Z_NO_FLUSH);
		text.append((const char*)chunk, sizeof(chunk) - stream.avail_out);
	}
	inflateEnd(&stream);
	return status == Z_STREAM_END;
}

std::string fileText(const std::string& path) {
	std::vector<unsigned char> bytes = readBytes(path);
	return std::string(bytes.begin(), bytes.end());
}

// Where two dumps first part: the line, and both versions of it.
std::string firstDifference(const std::string& golden, const std::string& now) {
	size_t at = 0;
	while (at < golden.size() && at < now.size() && golden[at] == now[at]) at++;
	size_t start = golden.rfind('\n', at ? at - 1 : 0);
	start = start == std::string::npos || at == 0 ? 0 : start + 1;
	int line = 1;
	for (size_t i = 0; i < start; i++) line += golden[i] == '\n';
	auto lineOf = [start](const std::string& text) {
		if (start >= text.size()) return std::string("(end of dump)");
		std::string rest = text.substr(start, text.find('\n', start) - start);
		return rest.size() > 600 ? rest.substr(0, 600) + "..." : rest;
	};
	return "first difference on line " + std::to_string(line) + " (byte " + std::to_string(at - start + 1) +
		")\n golden: " + lineOf(golden) + "\n    now: " + lineOf(now) +
		"\nIf the change is intended, run the test again with QUILLBOX_UPDATE_GOLDEN=1 and review the result.";
}

class GoldenDump : public ProgramTest {
	protected:
		std::string timedemo(const std::string& recording, std::string& err) {
			std::string out;
			int status = runProgram({demoDataDir(), "--timedemo=" + recording, "--dump=run.jsonl"}, out, err);
			EXPECT_EQ(status, 0) << err;
			return fileText("run.jsonl");
		}
};

TEST_F(GoldenDump, WholeDemoLevelsReplayAsTheyDidWhenRecorded) {
	struct {
			const char* name;
			const char* end; // how the level was left, so that a golden run cannot quietly stop short
	} runs[] = {
		{"meadow", "\"result\":1,\"next\":\"LEVEL1.000\""},
		{"lake", "\"result\":1,\"next\":\"LEVEL0.001\""},
		{"bonus", "\"result\":1,\"next\":null"},
		{"castle", "\"result\":1,\"next\":\"LEVEL0.000\""},
	};
	bool update = getenv("QUILLBOX_UPDATE_GOLDEN") && *getenv("QUILLBOX_UPDATE_GOLDEN");
	for (const auto& run : runs) {
		SCOPED_TRACE(run.name);
		std::string base = goldenDir() + "/" + run.name;
		std::string err;
		std::string now = timedemo(base + ".txt", err);
		ASSERT_NE(now.find(run.end), std::string::npos) << "the recording no longer reaches the level's end\n"
														<< err;
		if (update) {
			std::vector<unsigned char> packed = gzipped(now);
			ASSERT_FALSE(packed.empty());
			ASSERT_TRUE(writeFileAtomically((base + ".jsonl.gz").c_str(), packed.data(), packed.size()));
			continue;
		}
		std::string golden;
		ASSERT_TRUE(gunzipped(readBytes(base + ".jsonl.gz"), golden)) << base << ".jsonl.gz cannot be read";
		if (now != golden) ADD_FAILURE() << run.name << ": the dump differs from the golden one; " << firstDifference(golden, now);
	}
}

} // namespace
