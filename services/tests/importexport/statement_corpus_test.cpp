#include "services/tests/support/statement_corpus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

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
  for (const auto& [name, grade] : recorded) {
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

}  // namespace
}  // namespace statement_corpus_test
}  // namespace coffer
