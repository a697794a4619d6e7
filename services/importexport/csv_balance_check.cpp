// The file's running balance as the judge of the readings of its amounts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/dates/date_format.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping::detail {

std::optional<bool> signByBalance(const std::vector<const std::vector<std::string>*>& rows,
                                  std::int64_t amountColumn, std::int64_t balanceColumn,
                                  std::optional<char> separator) {
  std::vector<std::pair<std::int64_t, std::int64_t>> read;  // amount, balance
  for (const auto* row : rows) {
    const auto amount = cellAmount(*row, amountColumn, separator);
    const auto balance = cellAmount(*row, balanceColumn, separator);
    if (!amount || !balance) return std::nullopt;
    read.emplace_back(amount->first, balance->first);
  }
  const bool moves = std::any_of(read.begin() + (read.empty() ? 0 : 1), read.end(),
                                 [](const auto& r) { return r.first != 0; });
  if (read.size() < 2 || !moves) return std::nullopt;
  const auto follows = [&](std::int64_t sign) {
    bool oldestFirst = true, newestFirst = true;
    for (std::size_t i = 1; i < read.size(); ++i) {
      oldestFirst = oldestFirst && read[i].second - read[i - 1].second == sign * read[i].first;
      newestFirst = newestFirst && read[i - 1].second - read[i].second == sign * read[i - 1].first;
    }
    return oldestFirst || newestFirst;
  };
  const bool written = follows(1), turned = follows(-1);
  if (written == turned) return std::nullopt;
  return written;
}

std::optional<std::string> bothFilledSample(const Sheet& sheet, std::int64_t debit,
                                            std::int64_t credit) {
  for (const auto* row : sheet.rows) {
    if (CSVImporter::TotalRows::namesTotal(*row)) continue;
    const auto out = cellAmount(*row, debit, std::nullopt);
    const auto in = cellAmount(*row, credit, std::nullopt);
    if (out && in && out->first != 0 && in->first != 0) return out->second + " / " + in->second;
  }
  return std::nullopt;
}

namespace {

// The amounts `mapping` reads against the balance in `balance`, the rows
// it leaves out as pending and the file's totals set aside.
std::pair<CSVImporter::BalanceCheck, std::vector<std::optional<std::int64_t>>> againstBalance(
    const Sheet& sheet, const ImportMapping& mapping, std::int64_t balance) {
  std::vector<CSVImporter::BalanceRow> rows;
  std::vector<const std::vector<std::string>*> cells;
  std::vector<std::optional<std::int64_t>> amounts;
  rows.reserve(sheet.rows.size());
  cells.reserve(sheet.rows.size());
  CSVImporter::TotalRows totals;
  std::int64_t line = 0;
  for (const auto* row : sheet.rows) {
    ++line;
    if (mapping.statusColumn) {
      const auto status = textAt(*row, *mapping.statusColumn);
      if (status && CSVImporter::isPendingStatus(*status)) continue;
    }
    if (mapping.blankDateIsPending && !textAt(*row, mapping.dateColumn)) continue;
    CSVImporter::BalanceRow read{.line = line};
    const auto amount = CSVImporter::readAmount(*row, mapping, CurrencyCode::eur());
    if (const auto* money = std::get_if<Money>(&amount)) {
      const bool dated = textAt(*row, mapping.dateColumn).has_value();
      if (totals.isTotal(*row, money->minorUnits, mapping.payeeColumn, dated,
                         row == sheet.rows.back()))
        continue;
      totals.add(money->minorUnits);
      read.amount = money->minorUnits;
    }
    if (const auto cell = cellAmount(*row, balance, mapping.decimalSeparator))
      read.balance = cell->first;
    amounts.push_back(read.amount);
    rows.push_back(read);
    cells.push_back(row);
  }
  // The rows of one day may stand in either order; their dates are read
  // only where the rows in file order do not add up.
  const CSVImporter::BalanceCheck check =
      CSVImporter::checkBalance(rows, [&](std::size_t i) -> std::optional<std::int64_t> {
        const auto cell = textAt(*cells[i], mapping.dateColumn);
        if (!cell) return std::nullopt;
        const auto date =
            DateFormatDetector::parseExportDate(*cell, mapping.dateFormat, sheet.today);
        if (!date) return std::nullopt;
        return date->daysSinceEpoch();
      });
  return {check, std::move(amounts)};
}

bool inTime(const std::vector<CalendarDate>& dates, bool oldestFirst) {
  return oldestFirst ? std::is_sorted(dates.begin(), dates.end())
                     : std::is_sorted(dates.rbegin(), dates.rend());
}

}  // namespace

BalanceJudgement balanceRule(const Sheet& sheet, const Amount& amount, const Readings& readings,
                             std::optional<std::int64_t> dateColumn) {
  BalanceJudgement result;
  const std::vector<std::int64_t> amountColumns = amount.columns();
  std::vector<std::int64_t> balances;
  for (const auto& c : sheet.columns) {
    if (isBalance(c.name) && c.filled > 0 && c.amounts == c.filled &&
        std::find(amountColumns.begin(), amountColumns.end(), c.index) == amountColumns.end())
      balances.push_back(c.index);
  }
  if (amount.balanceColumn) balances.push_back(*amount.balanceColumn);
  if (balances.empty()) return result;

  const ImportMapping& proposed = readings.proposed;
  // The other readings of the amounts: those left open, the amounts
  // without the direction column, and each other column of amounts alone,
  // as written and turned.
  std::vector<ImportMapping> others;
  for (const auto* other :
       {&readings.otherSign, &readings.otherPair, &readings.otherAmount, &readings.otherBoth})
    if (*other) others.push_back(**other);
  auto alone = [&](std::optional<std::int64_t> column) {
    ImportMapping single = proposed;
    single.amountColumn = column;
    single.debitColumn.reset();
    single.creditColumn.reset();
    single.directionColumn.reset();
    for (bool turned : {false, true}) {
      single.chargesPositive = turned;
      others.push_back(single);
    }
  };
  if (proposed.directionColumn) alone(proposed.amountColumn);
  for (const auto& c : sheet.columns) {
    if (c.role == Role::excluded || c.role == Role::date || c.role == Role::status ||
        c.filled == 0 || c.amounts != c.filled || c.isDate() ||
        std::find(balances.begin(), balances.end(), c.index) != balances.end() ||
        std::find(amountColumns.begin(), amountColumns.end(), c.index) != amountColumns.end())
      continue;
    alone(c.index);
  }

  for (std::int64_t balance : balances) {
    const CSVImporter::BalanceCheck check = againstBalance(sheet, proposed, balance).first;
    std::optional<bool> time = check.timeRunsDown();
    auto settlesAgainst = [&](const std::optional<ImportMapping>& other) {
      return !other || !againstBalance(sheet, *other, balance).first.addsUp();
    };
    if (time) {
      result.column = balance;
      result.signSettled = settlesAgainst(readings.otherSign);
      result.pairSettled = settlesAgainst(readings.otherPair);
      result.amountSettled = settlesAgainst(readings.otherAmount);
      result.bothSettled = settlesAgainst(readings.otherBoth);
    } else {
      // The readings that add up where the proposal's does not; one, or
      // several that read the same amounts, settles it.
      std::optional<ImportMapping> found;
      std::vector<std::optional<std::int64_t>> foundAmounts;
      bool apart = false;
      for (const ImportMapping& other : others) {
        auto [otherCheck, otherAmounts] = againstBalance(sheet, other, balance);
        if (!otherCheck.timeRunsDown()) continue;
        if (!found) {
          found = other;
          foundAmounts = std::move(otherAmounts);
          time = otherCheck.timeRunsDown();
        } else if (otherAmounts != foundAmounts) {
          apart = true;
        }
      }
      if (!found || apart) continue;
      ImportMapping turned = proposed;
      turned.chargesPositive = !turned.chargesPositive;
      if (*found == turned && proposed.amountColumn &&
          columnAt(sheet, *proposed.amountColumn).negatives > 0 &&
          columnAt(sheet, *proposed.amountColumn).positives > 0) {
        result.signAsked = turned;
        return result;
      }
      result.column = balance;
      result.reading = found;
      result.signSettled = result.pairSettled = result.amountSettled = result.bothSettled = true;
    }
    // The balance shows which way time runs down the rows: a date order
    // that goes back in it is ruled out.
    if (readings.otherOrder && dateColumn) {
      const Column& dates = columnAt(sheet, *dateColumn);
      const auto at = [](DateFormatHint hint) {
        return static_cast<std::size_t>(std::find(kHints.begin(), kHints.end(), hint) -
                                        kHints.begin());
      };
      const bool first = inTime(dates.dates[at(proposed.dateFormat)], *time);
      const bool other = inTime(dates.dates[at(*readings.otherOrder)], *time);
      if (first != other) result.order = first ? proposed.dateFormat : *readings.otherOrder;
    }
    return result;
  }
  result.column = balances.front();
  return result;
}

}  // namespace coffer::CSVMapping::detail
