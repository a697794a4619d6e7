// What a plan builder works from: the settled function and figure, the
// reading checked against the question's words, the catalogue, the pins, the
// currency and today. Also the readings the two roads need (grouped
// statistics or a plan builder) and the names of a question resolved
// against the catalogue. Pure: values in, values out; refusals are thrown
// as AssistantResolver::Declined.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/assistant_catalogue.h"
#include "core/assistant/assistant_vocabulary.h"
#include "core/assistant/names_written.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "core/wording/assistant_reading.h"
#include "core/wording/period_windows.h"
#include "core/wording/question_words.h"

namespace coffer::AssistantResolver {

// The entries found of one kind and polarity.
struct NameGroup {
  AssistantNameKind kind = AssistantNameKind::category;
  bool excluded = false;
  std::set<Uuid> ids;
  // Catalogue names, without repetition, in the order found.
  std::vector<std::string> names;
  friend bool operator==(const NameGroup&, const NameGroup&) = default;
};

// The names of a question resolved against the catalogue.
struct Names {
  // All time, the identifier sets of the groups found.
  TransactionFilter filter;
  std::vector<AssistantNamedFilter> named;
  std::vector<NameGroup> found;
  std::vector<AssistantAssumption> assumed;

  // The identifiers of the included groups of the kind.
  std::set<Uuid> includedIDs(AssistantNameKind kind) const;
  friend bool operator==(const Names&, const Names&) = default;
};

struct FunctionAndFigure {
  AssistantFunction function = AssistantFunction::total;
  std::string figure;
  // The function stands: a refusing builder is not retried as a total.
  bool settled = false;
  // The figure came from the words or the reading, not the default.
  bool figureGiven = false;
  friend bool operator==(const FunctionAndFigure&, const FunctionAndFigure&) = default;
};

struct Context {
  AssistantFunction function = AssistantFunction::total;
  std::string figure;
  AssistantReading reading;
  std::optional<std::string> question;
  std::optional<AssistantCues::Words> words;
  // Not owned: the caller's catalogue outlives the context. None: empty.
  const AssistantCatalogue* catalogue = nullptr;
  std::vector<AssistantPin> pins;
  CurrencyCode currency;
  CalendarDate today;
  // The names the question writes, when found already; else found as needed.
  std::optional<AssistantCues::QuestionNames> written;

  // The user's names: the catalogue, or an empty one.
  const AssistantCatalogue& userNames() const;

  // With words, a time word in the question; without, a period in the reading.
  bool mentionsPeriod() const;
  // mentionsPeriod with the given words left out of the question.
  bool mentionsPeriodBesides(std::span<const std::string_view> leftOut) const;
  // The reading's period when the question mentions one, else `fallback`
  // (when given); throws notUnderstood when it has no windows.
  PeriodWindows windows(const std::optional<AssistantReadingPeriod>& fallback,
                        std::span<const std::string_view> leftOut = {}) const;
  // The reading's amount bounds into the filter; throws notUnderstood for an
  // unreadable bound or a maximum below the minimum, changing nothing.
  void applyAmountBounds(TransactionFilter& filter) const;

  // The reading's names of the allowed kinds (all when absent) resolved;
  // throws the refusal.
  Names names(const std::optional<std::set<AssistantNameKind>>& allowed = std::nullopt) const;
  // names, leaving out (with `dropUnknown`) a name the catalogue lacks that
  // has no near name of its kind.
  Names namesDroppingUnknown(const std::optional<std::set<AssistantNameKind>>& allowed,
                             bool dropUnknown) const;
};

// The function the reading and the question's words ask for, and its figure.
FunctionAndFigure functionAndFigure(const AssistantReading& reading,
                                    const std::optional<AssistantCues::Words>& words);
// From the reading's comparison, grouping and measure; neither mark.
FunctionAndFigure defaultFunctionAndFigure(const AssistantReading& reading);

// The reading adjusted for the grouped-statistics road.
AssistantReading statisticsReading(const AssistantReading& reading, AssistantFunction function,
                                   std::string_view figure, bool figureGiven,
                                   const std::optional<AssistantCues::Words>& words);
// The reading's subject, amounts, top count and period checked against the
// question's words; unchanged without words.
AssistantReading builderReading(const AssistantReading& reading,
                                const std::optional<AssistantCues::Words>& words,
                                const CalendarDate& today);

// The single grouping ("product", "payee", "category", "account", "weekday")
// whose phrases occur in the padded folded text.
std::optional<std::string> groupingNamed(std::string_view text);
// A grouping named, or a breakdown phrase ("donde", "por categoria", "top").
bool asksBreakdown(std::string_view text);
// "same time last year", "por estas fechas": a comparison with a year before.
bool asksSameTimeLastYear(std::string_view text);

// An amount bound as written: none (absent or blank), an amount, or unreadable.
struct AmountBound {
  std::optional<Money> amount;
  bool unreadable = false;
  friend bool operator==(const AmountBound&, const AmountBound&) = default;
};
AmountBound amountBound(const std::optional<std::string>& text, const CurrencyCode& currency);

// The folded question contains the folded term, or a singular form of it.
bool questionMentions(std::string_view question, std::string_view term);

}  // namespace coffer::AssistantResolver
