#include "services/importexport/csv_importer.h"

#include <cstdlib>

#include "core/dates/date_format.h"
#include "core/money/amount_text.h"
#include "services/importexport/import_duplicates.h"
#include "services/importexport/import_internal.h"

namespace coffer::CSVImporter {

namespace {

// The cell at `column` when the row has one there.
const std::string* cellAt(const std::vector<std::string>& row, std::optional<std::int64_t> column) {
  if (!column || *column < 0 || static_cast<std::size_t>(*column) >= row.size()) return nullptr;
  return &row[static_cast<std::size_t>(*column)];
}

std::optional<std::string> textAt(const std::vector<std::string>& row,
                                  std::optional<std::int64_t> column) {
  const std::string* cell = cellAt(row, column);
  return cell ? nonEmptyTrimmed(*cell) : std::nullopt;
}

// |amount|, or a reason when it has no magnitude in int64.
AmountResult magnitude(const Money& amount, const std::string& text) {
  if (amount.minorUnits == INT64_MIN) return ImportFailure::UnreadableAmount{text};
  return Money{std::llabs(amount.minorUnits), amount.currency};
}

}  // namespace

AmountResult parseAmount(std::string_view text, const CurrencyCode& currency,
                         std::optional<char> decimalSeparator) {
  try {
    return parsingMoney(text, currency, decimalSeparator, false);
  } catch (const MoneyError& e) {
    if (e.is<MoneyError::AmbiguousAmountFormat>()) {
      return ImportFailure::AmbiguousAmount{std::string(text)};
    }
    return ImportFailure::UnreadableAmount{std::string(text)};
  }
}

AmountResult readAmount(const std::vector<std::string>& row, const ImportMapping& mapping,
                        const CurrencyCode& currency) {
  if (mapping.amountColumn) {
    if (auto text = textAt(row, mapping.amountColumn)) {
      return parseAmount(*text, currency, mapping.decimalSeparator);
    }
    return ImportFailure::MissingColumn{*mapping.amountColumn};
  }
  auto debitText = textAt(row, mapping.debitColumn);
  auto creditText = textAt(row, mapping.creditColumn);
  if (debitText) {
    auto debit = parseAmount(*debitText, currency, mapping.decimalSeparator);
    if (const auto* reason = std::get_if<ImportFailure::Reason>(&debit)) return *reason;
    const Money& value = std::get<Money>(debit);
    if (value.minorUnits != 0 || !creditText) {
      auto size = magnitude(value, *debitText);
      if (auto* amount = std::get_if<Money>(&size)) amount->minorUnits = -amount->minorUnits;
      return size;
    }
  }
  if (creditText) {
    auto credit = parseAmount(*creditText, currency, mapping.decimalSeparator);
    if (const auto* reason = std::get_if<ImportFailure::Reason>(&credit)) return *reason;
    return magnitude(std::get<Money>(credit), *creditText);
  }
  return ImportFailure::UnreadableAmount{""};
}

ImportPlan plan(const CSVDocument& document, const ImportMapping& mapping, const Uuid& accountID,
                const CurrencyCode& currency, const std::vector<ImportFingerprint>& existing) {
  ImportPlan result;
  const ImportDuplicates::Index index(existing);
  detail::FreshIdentifiers identifiers;
  std::int64_t line = 1;
  for (const auto& row : document.rows) {
    ++line;
    auto fail = [&](ImportFailure::Reason reason) {
      result.failures.push_back({identifiers.next(), line, std::move(reason), false});
    };
    if (!mapping.hasAmountColumn()) {
      fail(ImportFailure::NoAmountColumn{});
      continue;
    }
    const std::string* dateCell = cellAt(row, mapping.dateColumn);
    if (!dateCell) {
      fail(ImportFailure::MissingColumn{mapping.dateColumn});
      continue;
    }
    auto date = DateFormatDetector::parseDate(*dateCell, mapping.dateFormat);
    if (!date) {
      fail(ImportFailure::UnreadableDate{*dateCell});
      continue;
    }
    auto amount = readAmount(row, mapping, currency);
    if (auto* reason = std::get_if<ImportFailure::Reason>(&amount)) {
      fail(std::move(*reason));
      continue;
    }
    ImportCandidate candidate{identifiers.next(),
                              line,
                              accountID,
                              *date,
                              textAt(row, mapping.payeeColumn),
                              std::get<Money>(std::move(amount)),
                              textAt(row, mapping.memoColumn),
                              false,
                              true};
    candidate.isDuplicate = index.isDuplicate(candidate.date, candidate.amount);
    candidate.isSelected = !candidate.isDuplicate;
    result.candidates.push_back(std::move(candidate));
  }
  return result;
}

}  // namespace coffer::CSVImporter
