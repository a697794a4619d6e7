/*
 * Answers from two separate reads. The first counts the movements and those covered by a receipt;
 * the second fetches the adjustment lines, which are split by sign and wording into discounts and
 * taxes and then summed. Both reads start from the plan's query, so they share its filter.
 */
#include "services/assistant/receipts_facts.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/assistant/ledger_facts.h"
#include "core/wording/question_words.h"
#include "db/figures/sql_assistant_queries.h"
#include "db/figures/sql_grouping_repository.h"

namespace coffer {
namespace {

// Folded forms, English and Spanish among others.
constexpr std::array<std::string_view, 9> kTaxWords = {
    "iva", "vat", "tax", "igic", "impuesto", "impuestos", "impost", "tva", "mwst"};

// Compares whole words, so a text with the word "tax" matches while "taxi" does not. The text is
// folded first, which is why the list must hold folded forms.
bool isTaxText(std::string_view rawText) {
  const AssistantCues::Words folded = foldQuestion(rawText);
  return std::any_of(folded.words.begin(), folded.words.end(), [](const std::string& word) {
    return std::find(kTaxWords.begin(), kTaxWords.end(), word) != kTaxWords.end();
  });
}

}  // namespace

AssistantAnswer receiptsFacts(const AssistantAnswerer& answerer, const AssistantPlan& plan) {
  const GroupedQuery& query = plan.query;
  // The grouped statistics' universe counts, without reading every movement.
  SqlGroupingRepository grouping(answerer.database);
  GroupedQuery counted = query;
  counted.statistic = GroupStatistic::count;
  // The pair is taken apart by position: all movements first, then the covered ones.
  const auto [movements, scanned] = grouping.countAndCovered(counted);

  SqlAssistantQueries queries(answerer.database);
  AggregateOutcome<std::vector<AdjustmentFigure>> lines =
      queries.adjustments(query.filter, query.today, query.currency);

  std::vector<Money> discounts;
  std::vector<Money> taxes;
  for (const AdjustmentFigure& line : lines.value) {
    // The sign is tested before the wording, so a negative line is a discount even when it names a
    // tax. It is stored positive: -150 adds 150 to the discounts. Zero lines and positive lines
    // without a tax word enter neither sum.
    if (line.amount.minorUnits < 0) {
      discounts.push_back(line.amount.multiplied(-1, 1));
    } else if (line.amount.minorUnits > 0 && isTaxText(line.rawText)) {
      taxes.push_back(line.amount);
    }
  }

  // The sums are given the currency separately, because an empty list has no amount to take it
  // from.
  AssistantReceipts facts{.scanned = scanned,
                          .movements = movements,
                          .coveredBasisPoints = AssistantReceipts::coverage(scanned, movements),
                          .discounts = Money::sum(discounts, query.currency),
                          .discountLines = static_cast<std::int64_t>(discounts.size()),
                          .tax = Money::sum(taxes, query.currency),
                          .taxLines = static_cast<std::int64_t>(taxes.size())};
  AssistantAnswer answer = AssistantAnswer::of(plan, std::move(facts));
  answer.unconvertible = std::move(lines.unconvertible);
  return answer;
}

}  // namespace coffer
