#ifndef QUILLBOX_BENCH_RATIO_H
#define QUILLBOX_BENCH_RATIO_H

// Speed is judged as a ratio to a baseline measured in the same run. A
// benchmark file names its pairs once (at static-initialisation time):
//   static RatioPair pair("BM_DecodeRLE", "BM_FreadSameBytes", 3.0);
// and after all benchmarks ran the report lists each ratio of real time per
// iteration, with the goal when one is given (0 means "report only").
struct RatioPair {
		RatioPair(const char* measured, const char* baseline, double goal);
};

#endif
