// Ready questions offered with a refusal: a near name for a name not found,
// every candidate of an ambiguous name at once, a rephrased question, or the
// list of what the assistant can answer. Each is resolved before it is
// offered.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_outcome.h"
#include "core/assistant/assistant_plan.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/wording/assistant_reading.h"

namespace coffer {

struct AssistantSuggestion {
  // Use this catalogue entry for the name that was not found.
  struct Name {
    AssistantNameKind kind = AssistantNameKind::category;
    AssistantCandidate candidate;
    friend bool operator==(const Name&, const Name&) = default;
  };
  // Take every candidate of an ambiguous name together.
  struct AllOf {
    AssistantNameKind kind = AssistantNameKind::category;
    std::vector<AssistantCandidate> candidates;
    friend bool operator==(const AllOf&, const AllOf&) = default;
  };
  // Ask this rephrased question; its plan and reading say what.
  struct Question {
    friend bool operator==(const Question&, const Question&) = default;
  };
  // Show what the assistant can answer.
  struct Help {
    friend bool operator==(const Help&, const Help&) = default;
  };
  using Kind = std::variant<Name, AllOf, Question, Help>;

  Kind kind = Help{};
  // The name as the user wrote it, for Name and AllOf.
  std::optional<std::string> term;
  // Absent for Help.
  std::optional<AssistantPlan> plan;
  // What the plan was resolved from.
  AssistantReading reading;
  // The pins the plan was resolved with, the suggestion's own included.
  std::vector<AssistantPin> pins;
  // The plan was resolved with the question's words, not the reading alone.
  bool withQuestion = false;

  // Tells suggestions apart on the screen.
  std::string id() const;

  friend bool operator==(const AssistantSuggestion&, const AssistantSuggestion&) = default;
};

// The suggestions for the outcome `resolveQuestion` gave with these inputs;
// none for a plan or a how-to question. Never throws.
std::vector<AssistantSuggestion> makeSuggestions(
    const AssistantOutcome& outcome, const std::optional<AssistantReading>& reading,
    const std::optional<std::string>& question, const std::optional<AssistantPrevious>& previous,
    const AssistantCatalogue& catalogue, std::span<const AssistantPin> pins,
    const CurrencyCode& currency, const CalendarDate& today);

namespace AssistantSuggestions {

// The reading with only what can be trusted: known function, figure,
// subject, grouping, measure and order, a top count of 1 to 20, a period
// with windows, names the question mentions that are not generic; no
// amount bounds, off-topic or continues marks.
AssistantReading sanitisedReading(const AssistantReading& reading,
                                  const std::optional<std::string>& question);

// The readings tried for a rephrased question, in order: by weekday for a
// time-of-day question, the sanitised reading, a plain total, a breakdown.
std::vector<AssistantReading> alternativeReadings(const AssistantReading& reading,
                                                  const std::optional<std::string>& question);

// The names the question mentions that are not generic phrases, in order.
std::optional<std::vector<std::string>> namesInQuestion(
    const std::optional<std::vector<std::string>>& names,
    const std::optional<std::string>& question);

}  // namespace AssistantSuggestions

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantSuggestion> {
  std::size_t operator()(const coffer::AssistantSuggestion& s) const;
};
