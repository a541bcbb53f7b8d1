#include "ratio.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Pair {
	std::string measured, baseline;
	double goal;
};

std::vector<Pair>& pairs() {
	static std::vector<Pair> list;
	return list;
}

// Prints as usual and remembers the time per iteration of every run.
class RatioReporter : public benchmark::ConsoleReporter {
	public:
		std::map<std::string, double> times;
		void ReportRuns(const std::vector<Run>& runs) override {
			ConsoleReporter::ReportRuns(runs);
			for (const Run& run : runs) {
				if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedRealTime();
			}
		}
};

}  // namespace

RatioPair::RatioPair(const char* measured, const char* baseline, double goal) {
	pairs().push_back({measured, baseline, goal});
}

int main(int argc, char** argv) {
	setenv("SDL_VIDEODRIVER", "dummy", 0);
	setenv("SDL_AUDIODRIVER", "dummy", 0);
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();

	printf("\nRatios to baselines measured in this run:\n");
	for (const Pair& pair : pairs()) {
		auto measured = reporter.times.find(pair.measured);
		auto baseline = reporter.times.find(pair.baseline);
		if (measured == reporter.times.end() || baseline == reporter.times.end() || baseline->second <= 0) continue;
		double ratio = measured->second / baseline->second;
		if (pair.goal > 0)
			printf("  %-40s / %-32s = %7.3f  (goal <= %.2f: %s)\n", pair.measured.c_str(), pair.baseline.c_str(), ratio,
				pair.goal, ratio <= pair.goal ? "met" : "NOT MET");
		else
			printf("  %-40s / %-32s = %7.3f\n", pair.measured.c_str(), pair.baseline.c_str(), ratio);
	}
	return 0;
}
