// The statement corpus (bench/statement_corpus/) read whole as the import
// sheet reads each file, graded against its truths: one benchmark for its
// development part and one for its held-out part (split by name,
// services/tests/support/statement_corpus.h). Counters: the files of the
// part and how many read right, right once their doubts are answered
// (asked), partly (the rest listed as unreadable), refused with their
// message, wrong with a word on screen (warned) and wrong without one
// (silent); the time is grading the part once.
#include <benchmark/benchmark.h>

#include <map>

#include "services/tests/support/statement_corpus.h"

namespace {

using namespace coffer::statement_corpus;

void gradePart(benchmark::State& state, Split split) {
  std::map<Grade, int> counts;
  int files = 0;
  for (auto _ : state) {
    counts.clear();
    files = 0;
    for (const Graded& file : gradeFolder(COFFER_STATEMENT_CORPUS)) {
      if (file.split != split) continue;
      ++files;
      ++counts[file.grade];
    }
  }
  state.counters["files"] = files;
  for (Grade grade : gradeAllCases) state.counters[std::string(toText(grade))] = counts[grade];
}

void BM_StatementCorpusDev(benchmark::State& state) { gradePart(state, Split::dev); }
BENCHMARK(BM_StatementCorpusDev)->Unit(benchmark::kMillisecond);

void BM_StatementCorpusHeldOut(benchmark::State& state) { gradePart(state, Split::holdout); }
BENCHMARK(BM_StatementCorpusHeldOut)->Unit(benchmark::kMillisecond);

}  // namespace
