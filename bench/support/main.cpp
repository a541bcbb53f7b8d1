#include "ratio.h"

#include "benchruntime.h"
#include "io/gfx/video.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

struct Pair {
		std::string measured, baseline;
		double goal;
};

// A function's static is built on first call, so the list exists whichever file's RatioPair
// constructors run first.
std::vector<Pair>& pairs() {
	static std::vector<Pair> list;
	return list;
}

// Prints as usual and remembers the time per iteration of every run; with
// repetitions a ratio uses the median of each side.
class RatioReporter : public benchmark::ConsoleReporter {
	public:
		std::map<std::string, std::vector<double>> runTimes;
		void ReportRuns(const std::vector<Run>& runs) override {
			ConsoleReporter::ReportRuns(runs);
			for (const Run& run : runs) {
				// Aggregate rows such as mean and stddev are left out. The time is in the run's
				// own unit, so both sides of a pair must use the same one.
				if (run.run_type == Run::RT_Iteration) runTimes[nameOf(run)].push_back(run.GetAdjustedRealTime());
			}
		}
		// The name without the repetition count, so repeated runs pool.
		static std::string nameOf(const Run& run) {
			// "BM_X/repeats:3/manual_time" becomes "BM_X/manual_time".
			std::string name = run.benchmark_name();
			size_t repeats = name.find("/repeats:");
			if (repeats != std::string::npos) {
				size_t end = name.find('/', repeats + 1);
				name.erase(repeats, end == std::string::npos ? std::string::npos : end - repeats);
			}
			return name;
		}
		// Returns -1 for a name that never ran; an even count averages the middle two, so 2, 4, 5,
		// 9 gives 4.5.
		double median(const std::string& name) const {
			auto found = runTimes.find(name);
			if (found == runTimes.end() || found->second.empty()) return -1;
			std::vector<double> times = found->second;
			std::sort(times.begin(), times.end());
			size_t middle = times.size() / 2;
			return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
		}
};

} // namespace

RatioPair::RatioPair(const char* measured, const char* baseline, double goal) {
	pairs().push_back({measured, baseline, goal});
}

int main(int argc, char** argv) {
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	// A display of the picture's own size: presenting a scaled window would
	// hide what the benchmarks measure.
	benchRuntime().display.video.setScale(1);
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();

	printf("\nRatios to baselines measured in this run:\n");
	for (const Pair& pair : pairs()) {
		double measured = reporter.median(pair.measured);
		double baseline = reporter.median(pair.baseline);
		if (measured < 0 || baseline <= 0) continue;
		double ratio = measured / baseline;
		if (pair.goal > 0)
			printf("  %-40s / %-32s = %7.3f  (goal <= %.2f: %s)\n", pair.measured.c_str(), pair.baseline.c_str(), ratio,
				pair.goal, ratio <= pair.goal ? "met" : "NOT MET");
		else
			printf("  %-40s / %-32s = %7.3f\n", pair.measured.c_str(), pair.baseline.c_str(), ratio);
	}
	return 0;
}
