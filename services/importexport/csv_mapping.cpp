/*
 * Works out a column mapping in two passes: the rules run in a fixed order, each fed by what
 * earlier ones decided, then the running balance judges the readings they left open. What the
 * balance does not settle goes out as alternatives built from the settled mapping. The sign
 * question can also be asked of a finished mapping, without running the rules again. The last two
 * functions move or compare one choice between mappings and leave the other fields alone.
 */
#include "services/importexport/csv_mapping.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/support/unicode_text.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping {

Proposal propose(const CSVDocument& document, const CalendarDate& today) {
  using namespace detail;
  const Sheet sheet = readSheet(document, today);
  Proposal result;
  result.firstLineIsData = sheet.firstLineIsData;
  ImportMapping& mapping = result.mapping;

  // Without a date column the mapping keeps its default column and date format, since the order
  // rule then gives no order.
  const DateColumn dates = dateColumnRule(sheet);
  if (dates.column) {
    mapping.dateColumn = *dates.column;
    mapping.blankDateIsPending = dates.blankDateIsPending;
  }
  const DateOrder order = dateOrderRule(sheet, dates.column);
  if (order.order) mapping.dateFormat = *order.order;
  const Amount amount = amountRule(sheet);
  mapping.amountColumn = amount.amountColumn;
  mapping.debitColumn = amount.debitColumn;
  mapping.creditColumn = amount.creditColumn;
  mapping.directionColumn = directionRule(sheet, amount);
  mapping.statusColumn = statusRule(sheet);
  mapping.payeeColumn = payeeRule(sheet);
  mapping.memoColumn = memoRule(sheet, mapping.payeeColumn);
  mapping.decimalSeparator = decimalSeparatorRule(sheet, amount);
  // Runs last of the rules because it needs the direction column and the separator found above.
  const Sign sign = signRule(sheet, amount, mapping.directionColumn, mapping.decimalSeparator);
  mapping.chargesPositive = sign.chargesPositive;

  // The readings left open, each differing from the first in its own
  // choice only; the file's running balance may settle them.
  Readings readings{.proposed = mapping};
  if (sign.asked) {
    readings.otherSign = mapping;
    readings.otherSign->chargesPositive = !mapping.chargesPositive;
  }
  if (amount.pairAsked) {
    readings.otherPair = mapping;
    std::swap(readings.otherPair->debitColumn, readings.otherPair->creditColumn);
  }
  if (amount.otherAmount) {
    readings.otherAmount = mapping;
    readings.otherAmount->amountColumn = amount.otherAmount;
  }
  if (mapping.debitColumn && mapping.creditColumn)
    readings.bothFilledSample =
        bothFilledSample(sheet, *mapping.debitColumn, *mapping.creditColumn);
  // Only a pair with a row filling both sides by amounts other than zero gets here; otherwise
  // gross and net give the same figures and there is nothing to ask.
  if (readings.bothFilledSample) {
    readings.otherBoth = mapping;
    readings.otherBoth->netOfBothFilled = true;
  }
  readings.otherOrder = order.other;
  const BalanceJudgement balance = balanceRule(sheet, amount, readings, dates.column);
  // This replaces the whole mapping with a copy taken before the balance was judged, so the
  // balance column and date order must be set after it or they would be lost.
  if (balance.reading) mapping = *balance.reading;
  mapping.balanceColumn = balance.column;
  if (balance.order) mapping.dateFormat = *balance.order;

  auto& alternatives = result.alternatives;
  // Alternatives start from the settled mapping, not from the copies in `readings`, which may lack
  // what the balance has just decided.
  if (order.other && !balance.order) {
    ImportMapping other = mapping;
    other.dateFormat = *order.other;
    alternatives.push_back({Choice::dateOrder, other, order.sample});
  }
  if (readings.otherPair && !balance.pairSettled) {
    ImportMapping swapped = mapping;
    std::swap(swapped.debitColumn, swapped.creditColumn);
    alternatives.push_back({Choice::debitCreditOrder, swapped});
  }
  // A sign doubted because of a type column is still asked when the balance has settled it.
  if (readings.otherSign && (!balance.signSettled || sign.byType)) {
    ImportMapping other = mapping;
    other.chargesPositive = !mapping.chargesPositive;
    alternatives.push_back({Choice::chargeSign, other, sign.sample});
  }
  // Skipped when the sign was already open, so the sign is offered at most once. Relies on an
  // amount column being set whenever `signAsked` is.
  if (balance.signAsked && !readings.otherSign) {
    alternatives.push_back(
        {Choice::chargeSign, *balance.signAsked,
         firstPositiveText(sheet, *mapping.amountColumn, mapping.decimalSeparator)});
  }
  if (readings.otherBoth && !balance.bothSettled) {
    ImportMapping other = mapping;
    other.netOfBothFilled = !mapping.netOfBothFilled;
    alternatives.push_back({Choice::bothFilled, other, *readings.bothFilledSample});
  }
  if (readings.otherAmount && !balance.amountSettled) {
    ImportMapping other = mapping;
    other.amountColumn = amount.otherAmount;
    alternatives.push_back({Choice::amountColumn, other});
  }
  // Compares dates in the final date order, so it must follow the balance's choice. The pending
  // flag was worked out for the first column's blanks and is cleared for the other.
  if (const auto column = otherDateColumn(sheet, dates, mapping.dateFormat)) {
    ImportMapping other = mapping;
    other.dateColumn = *column;
    other.blankDateIsPending = false;
    alternatives.push_back({Choice::dateColumn, other});
  }
  return result;
}

std::optional<Alternative> signQuestion(const CSVDocument& document, const ImportMapping& mapping) {
  if (!mapping.amountColumn || mapping.directionColumn) return std::nullopt;
  const std::int64_t column = *mapping.amountColumn;
  // Only the rows are filled in, pointing into `document`; `columns` stays empty, so helpers that
  // look up a column cannot be used on this sheet.
  detail::Sheet sheet;
  for (const auto& row : document.rows) sheet.rows.push_back(&row);
  const detail::Figures& amounts = detail::figuresOf(sheet, column, mapping.decimalSeparator);
  // One negative amount shows that the file writes signs: -12.50 beside 40.00 ends the question,
  // while 12.50 beside 40.00 goes on.
  if (std::any_of(amounts.begin(), amounts.end(),
                  [](const auto& amount) { return amount && *amount < 0; }))
    return std::nullopt;
  const std::string sample = detail::firstPositiveText(sheet, column, mapping.decimalSeparator);
  // With no negatives and no positive either, the readable amounts are all zero and turning them
  // changes nothing.
  if (sample.empty()) return std::nullopt;
  for (std::size_t i = 0; i < document.headers.size(); ++i) {
    const detail::Name name{text::alphanumericWords(text::folded(document.headers[i]))};
    // Tests whether the balance gives an answer, not which one: a result of false (it follows the
    // amounts turned) settles the sign as well.
    if (static_cast<std::int64_t>(i) != column && detail::isBalance(name) &&
        detail::signByBalance(sheet, column, static_cast<std::int64_t>(i),
                              mapping.decimalSeparator))
      return std::nullopt;
  }
  ImportMapping asWritten = mapping;
  asWritten.chargesPositive = false;
  ImportMapping other = asWritten;
  // The reading offered is the turned one even if the mapping already has it; `readsAs` tells
  // which is in force.
  other.chargesPositive = true;
  return Alternative{Choice::chargeSign, other, sample};
}

ImportMapping withReading(const ImportMapping& current, const ImportMapping& reading,
                          Choice choice) {
  ImportMapping result = current;
  // There is no default case: a choice not handled here would return `current` unchanged, and
  // `readsAs` would then report a match.
  switch (choice) {
    case Choice::dateOrder:
      result.dateFormat = reading.dateFormat;
      break;
    case Choice::debitCreditOrder:
      result.debitColumn = reading.debitColumn;
      result.creditColumn = reading.creditColumn;
      break;
    case Choice::chargeSign:
      result.chargesPositive = reading.chargesPositive;
      break;
    case Choice::dateColumn:
      result.dateColumn = reading.dateColumn;
      // Travels with the date column, because whether a blank means pending depends on which
      // column is read.
      result.blankDateIsPending = reading.blankDateIsPending;
      break;
    case Choice::amountColumn:
      result.amountColumn = reading.amountColumn;
      break;
    case Choice::bothFilled:
      result.netOfBothFilled = reading.netOfBothFilled;
      break;
  }
  return result;
}

bool readsAs(const ImportMapping& current, const ImportMapping& reading, Choice choice) {
  // Comparing whole mappings is enough, as the fields outside the choice come from `current`: with
  // `chargesPositive` false in `current` and true in `reading`, only that field differs and the
  // result is false.
  return withReading(current, reading, choice) == current;
}

}  // namespace coffer::CSVMapping
