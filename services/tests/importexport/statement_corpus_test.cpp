#include "services/tests/support/statement_corpus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace coffer {
namespace statement_corpus_test {
namespace {

using namespace statement_corpus;

const std::filesystem::path kCorpus = COFFER_STATEMENT_CORPUS;

// Every file of both parts reads at least as well as grades.txt records,
// and none reads wrong without a word.
TEST(StatementCorpus, NoFileReadsWorseThanRecorded) {
  const std::vector<Graded> graded = gradeFolder(kCorpus);
  const std::map<std::string, Grade> recorded = recordedGrades(kCorpus / "grades.txt");
  ASSERT_FALSE(graded.empty());
  std::map<Split, std::map<Grade, int>> counts;
  for (const Graded& file : graded) {
    ++counts[file.split][file.grade];
    const auto before = recorded.find(file.name);
    if (before == recorded.end()) {
      ADD_FAILURE() << file.name << " has no grade in grades.txt; it reads " << toText(file.grade);
      continue;
    }
    EXPECT_GE(file.grade, before->second)
        << file.name << " (" << toText(file.split) << ") reads " << toText(file.grade)
        << ", recorded " << toText(before->second);
    EXPECT_NE(file.grade, Grade::silent) << file.name << " reads wrong without a word";
  }
  for (const auto& entry : recorded) {
    const auto& name = entry.first;
    EXPECT_TRUE(std::any_of(graded.begin(), graded.end(),
                            [&](const Graded& file) { return file.name == name; }))
        << "grades.txt names " << name << ", which the corpus does not hold";
  }
  for (Split split : {Split::dev, Split::holdout}) {
    std::cout << "statement corpus, " << toText(split) << ":";
    for (Grade grade : gradeAllCases)
      std::cout << " " << toText(grade) << " " << counts[split][grade];
    std::cout << "\n";
  }
}

std::optional<std::string> acceptedPlan(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file's plan (accounts, rows, amounts, dates, payees, questions) is
// the one NAME.plan holds. A change is accepted by running this test with
// COFFER_ACCEPT_PLANS=1, which writes the plans as they read now for the
// diff to show, file by file, what the change moved.
TEST(StatementCorpus, EveryPlanIsTheAcceptedOne) {
  const bool accepting = std::getenv("COFFER_ACCEPT_PLANS") != nullptr;
  const std::vector<Planned> planned = planFolder(kCorpus);
  ASSERT_FALSE(planned.empty());
  std::map<Split, std::pair<int, int>> moved;  // files, of them changed
  for (const Planned& file : planned) {
    const std::filesystem::path path = kCorpus / (file.name + ".plan");
    const std::optional<std::string> accepted = acceptedPlan(path);
    auto& [files, changed] = moved[file.split];
    ++files;
    if (accepted == file.plan) continue;
    ++changed;
    if (accepting) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << file.plan;
      continue;
    }
    ADD_FAILURE() << file.name << " (" << toText(file.split) << ") plans otherwise than accepted\n"
                  << "accepted:\n"
                  << accepted.value_or("(none)\n") << "now:\n"
                  << file.plan;
  }
  for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".plan") continue;
    const std::string name = entry.path().stem().string();
    EXPECT_TRUE(std::any_of(planned.begin(), planned.end(),
                            [&](const Planned& file) { return file.name == name; }))
        << entry.path().filename() << " is the plan of no file of the corpus";
  }
  for (Split split : {Split::dev, Split::holdout}) {
    std::cout << "statement plans, " << toText(split) << ": " << moved[split].first << " files, "
              << moved[split].second << (accepting ? " written" : " changed") << "\n";
  }
}

}  // namespace
}  // namespace statement_corpus_test
}  // namespace coffer
