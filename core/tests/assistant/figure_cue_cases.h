// Tables of questions and the figure cue a reader should give them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "core/assistant/figure_cues.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantCues {

inline void PrintTo(const FigureCue& cue, std::ostream* out) {
  *out << toText(cue.function) << "/" << cue.figure.value_or("(none)");
}

namespace testing {

struct CueCase {
  const char* question;
  // Absent: the reader gives no cue.
  std::optional<AssistantFunction> function;
  // Null: the cue carries no figure.
  const char* figure = nullptr;
};

using CueReader = std::function<std::optional<FigureCue>(const Words&)>;

inline void expectCues(const CueReader& read, std::span<const CueCase> cases) {
  for (const CueCase& c : cases) {
    std::optional<FigureCue> want;
    if (c.function)
      want = FigureCue{*c.function, c.figure ? std::optional<std::string>(c.figure) : std::nullopt};
    const std::optional<FigureCue> got = read(foldQuestion(c.question));
    EXPECT_EQ(got, want) << c.question;
    // Every figure a reader gives is one its function reports.
    if (got && got->figure) {
      EXPECT_TRUE(AssistantFunctions::chooseFigure(got->figure, got->function) == got->figure)
          << c.question;
    }
  }
}

}  // namespace testing
}  // namespace coffer::AssistantCues
