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
#include "core/support/unicode_text.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping_rules_internal.h"

namespace coffer::CSVMapping::detail {

// Compares the change between neighbouring balance figures with the amounts in the same rows, to
// learn which sign, which column and which row order the amounts have. The widest test builds one
// Cells for the sheet, runs the proposed mapping and its rivals through againstBalance, and stops
// at the first balance column that settles a reading. Cells keeps the amounts it has read, so
// trying a mapping on a second balance column does not read them again. A narrower test weighs one
// amount column against one balance column, and a separate search finds a row that fills debit and
// credit at once.
std::optional<bool> signByBalance(const Sheet& sheet, std::int64_t amountColumn,
                                  std::int64_t balanceColumn, std::optional<char> separator) {
  // This reference is still used after the next figuresOf call, so figuresOf must keep earlier
  // results in place.
  const Figures& amounts = figuresOf(sheet, amountColumn, separator);
  // One unread amount breaks the chain of changes, so there is no verdict. The check also makes
  // the plain dereferences further down valid.
  if (std::find(amounts.begin(), amounts.end(), std::nullopt) != amounts.end()) return std::nullopt;
  const Figures& balances = figuresOf(sheet, balanceColumn, separator);
  if (std::find(balances.begin(), balances.end(), std::nullopt) != balances.end())
    return std::nullopt;
  const std::size_t count = amounts.size();
  // An empty list must not be stepped past its end, hence the 0. If all amounts after the first
  // are zero, a turned sign reads the same and nothing can be told.
  const bool moves = std::any_of(amounts.begin() + (count == 0 ? 0 : 1), amounts.end(),
                                 [](const auto& amount) { return *amount != 0; });
  if (count < 2 || !moves) return std::nullopt;
  // Both readings in one pass, each way, each given up at its first break;
  // the changes wrap as 64-bit figures.
  const auto figure = [](const std::optional<std::int64_t>& value) {
    return static_cast<std::uint64_t>(*value);
  };
  bool written[2] = {true, true}, turned[2] = {true, true};  // oldest, newest first
  for (std::size_t i = 1; i < count && (written[0] || written[1] || turned[0] || turned[1]); ++i) {
    // With the oldest row first, a row's amount leads from the balance above to its own: 100 then
    // 70 needs -30 in the second row. With the newest first, 70 then 100 needs -30 in the first
    // row.
    const std::uint64_t down = figure(balances[i]) - figure(balances[i - 1]);
    const std::uint64_t up = figure(balances[i - 1]) - figure(balances[i]);
    written[0] = written[0] && down == figure(amounts[i]);
    written[1] = written[1] && up == figure(amounts[i - 1]);
    // Negating as an unsigned difference is defined for INT64_MIN too, where a signed minus would
    // overflow.
    turned[0] = turned[0] && down == 0 - figure(amounts[i]);
    turned[1] = turned[1] && up == 0 - figure(amounts[i - 1]);
  }
  const bool asWritten = written[0] || written[1], asTurned = turned[0] || turned[1];
  // Equal flags mean that neither sign fits or that both do. Balances 100, 150 with amounts 50, 50
  // fit as written with the oldest first and turned with the newest first, so the sign stays open.
  if (asWritten == asTurned) return std::nullopt;
  return asWritten;
}

// Returns the cells' own text from the first row where both columns hold a non-zero figure, such
// as "12.00 / 5.00". A zero counts as unfilled, because some rows put 0 in the unused column.
std::optional<std::string> bothFilledSample(const Sheet& sheet, std::int64_t debit,
                                            std::int64_t credit) {
  const Figures& outs = figuresOf(sheet, debit, std::nullopt);
  const Figures& ins = figuresOf(sheet, credit, std::nullopt);
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    if (!outs[i] || !ins[i] || *outs[i] == 0 || *ins[i] == 0) continue;
    const std::vector<std::string>& row = *sheet.rows[i];
    // A totals row fills both columns by its nature, so it is no evidence that ordinary rows do.
    if (CSVImporter::TotalRows::namesTotal(row)) continue;
    return *textAt(row, debit) + " / " + *textAt(row, credit);
  }
  return std::nullopt;
}

namespace {

// The cells the readings are checked by, each read once: whether a row
// names a total, the amounts a mapping reads (the same for the sign turned)
// and a balance column's figures.
class Cells {
 public:
  explicit Cells(const Sheet& sheet) : sheet_(sheet) {
    named_.reserve(sheet.rows.size());
    for (const auto* row : sheet.rows) named_.push_back(CSVImporter::TotalRows::namesTotal(*row));
  }

  const Sheet& sheet() const { return sheet_; }
  bool named(std::size_t row) const { return named_[row]; }

  // Per row, the amount `mapping` reads; none where it reads none.
  Figures amounts(const ImportMapping& mapping) {
    // The sign setting matters only for a single signed column; with a direction column or a debit
    // and credit pair it is dropped and changes nothing.
    const bool turns = mapping.chargesPositive && mapping.amountColumn && !mapping.directionColumn;
    ImportMapping written = mapping;
    // The entry is stored and looked up with the sign setting cleared, so a mapping and its turned
    // twin share one reading.
    written.chargesPositive = false;
    auto found = std::find_if(amounts_.begin(), amounts_.end(),
                              [&](const auto& entry) { return entry.first == written; });
    if (found == amounts_.end()) {
      Figures read;
      if (written.amountColumn && !written.directionColumn) {
        // One column as written: its cells' own figures.
        read = figuresOf(sheet_, *written.amountColumn, written.decimalSeparator);
      } else {
        read.reserve(sheet_.rows.size());
        for (const auto* row : sheet_.rows) {
          // Only the minor units are kept from the euro amount; a cell that gives no Money leaves
          // an empty entry, so positions still match the sheet's rows.
          const auto amount = CSVImporter::readAmount(*row, written, CurrencyCode::eur());
          const auto* money = std::get_if<Money>(&amount);
          read.push_back(money ? std::optional<std::int64_t>(money->minorUnits) : std::nullopt);
        }
      }
      amounts_.emplace_back(written, std::move(read));
      found = std::prev(amounts_.end());
    }
    // A copy, since turning the signs in place would spoil the stored reading for the next caller.
    Figures result = found->second;
    if (turns)
      for (auto& amount : result)
        if (amount) amount = *amount == INT64_MIN ? std::nullopt : std::optional(-*amount);
    return result;
  }

  // Per row, the figure of the balance column.
  const Figures& balances(std::int64_t column, std::optional<char> separator) {
    return figuresOf(sheet_, column, separator);
  }

 private:
  // Held by reference: the sheet must outlive this object, and its rows must not change, as named_
  // is indexed by their positions.
  const Sheet& sheet_;
  std::vector<bool> named_;
  std::vector<std::pair<ImportMapping, Figures>> amounts_;
};

// The amounts `mapping` reads against the balance in `balance`, the rows
// it leaves out as pending and the file's totals set aside.
std::pair<CSVImporter::BalanceCheck, std::vector<std::optional<std::int64_t>>> againstBalance(
    Cells& cells, const ImportMapping& mapping, std::int64_t balance) {
  const Sheet& sheet = cells.sheet();
  const std::vector<std::optional<std::int64_t>> read = cells.amounts(mapping);
  const std::vector<std::optional<std::int64_t>>& figures =
      cells.balances(balance, mapping.decimalSeparator);
  std::vector<CSVImporter::BalanceRow> rows;
  // Maps a position among the kept rows back to its row in the sheet; the two drift apart as soon
  // as one row is skipped.
  std::vector<std::size_t> at;
  std::vector<std::optional<std::int64_t>> amounts;
  rows.reserve(sheet.rows.size());
  at.reserve(sheet.rows.size());
  CSVImporter::TotalRows totals;
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    const std::vector<std::string>& row = *sheet.rows[i];
    if (mapping.statusColumn) {
      const auto status = textAt(row, *mapping.statusColumn);
      if (status && CSVImporter::isPendingStatus(*status)) continue;
    }
    // A negative column becomes a huge index here, so it counts as undated just as a row too short
    // to reach the column does.
    const auto date = static_cast<std::size_t>(mapping.dateColumn);
    const bool dated = date < row.size() && !text::trimmed(row[date]).empty();
    if (mapping.blankDateIsPending && !dated) continue;
    CSVImporter::BalanceRow line{.line = static_cast<std::int64_t>(i) + 1};
    if (read[i]) {
      // The row is tested before it is added, so the sum holds the rows above it, and a total that
      // is recognised never enters the sum.
      if (totals.isTotal(row, cells.named(i), *read[i], mapping.payeeColumn, dated,
                         i + 1 == sheet.rows.size()))
        continue;
      totals.add(*read[i]);
      line.amount = read[i];
    }
    line.balance = figures[i];
    // Rows without a readable amount stay in as empty entries, so two results are equal only if
    // they agree on unread rows as well.
    amounts.push_back(line.amount);
    rows.push_back(line);
    at.push_back(i);
  }
  // The rows of one day may stand in either order; their dates are read
  // only where the rows in file order do not add up.
  const CSVImporter::BalanceCheck check =
      CSVImporter::checkBalance(rows, [&](std::size_t i) -> std::optional<std::int64_t> {
        const auto cell = textAt(*sheet.rows[at[i]], mapping.dateColumn);
        if (!cell) return std::nullopt;
        const auto date =
            DateFormatDetector::parseExportDate(*cell, mapping.dateFormat, sheet.today);
        if (!date) return std::nullopt;
        return date->daysSinceEpoch();
      });
  return {check, std::move(amounts)};
}

// Equal neighbours are in order both ways: 1, 1, 3 May passes only as oldest first, while a column
// with a single day passes either way.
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
  // Added last, so columns recognised by name are tried before it.
  if (amount.balanceColumn) balances.push_back(*amount.balanceColumn);
  if (balances.empty()) return result;

  const ImportMapping& proposed = readings.proposed;
  Cells cells(sheet);
  // The other readings of the amounts: those left open, the amounts
  // without the direction column, and each other column of amounts alone,
  // as written and turned.
  std::vector<ImportMapping> others;
  for (const auto* other :
       {&readings.otherSign, &readings.otherPair, &readings.otherAmount, &readings.otherBoth})
    if (*other) others.push_back(**other);
  // Clears the pair and direction columns so that nothing but the given column is read, then
  // queues it with both signs.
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
    const CSVImporter::BalanceCheck check = againstBalance(cells, proposed, balance).first;
    // Holds a value only if the proposal fits this balance; true means the oldest row comes first.
    // It is local to the pass, so a column that fails leaves nothing behind.
    std::optional<bool> time = check.timeRunsDown();
    auto settlesAgainst = [&](const std::optional<ImportMapping>& other) {
      // A question is settled if there was no rival reading, or if the rival fails against the
      // same balance.
      return !other || !againstBalance(cells, *other, balance).first.addsUp();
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
        auto [otherCheck, otherAmounts] = againstBalance(cells, other, balance);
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
      // If only the sign differs and the column mixes negative and positive figures, the turned
      // reading is handed back as a question. The early return leaves column and order unset.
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
      // A hint's position in kHints selects its list of parsed dates, so both hints must be listed
      // there.
      const auto at = [](DateFormatHint hint) {
        return static_cast<std::size_t>(std::find(kHints.begin(), kHints.end(), hint) -
                                        kHints.begin());
      };
      const bool first = inTime(dates.dates[at(proposed.dateFormat)], *time);
      const bool other = inTime(dates.dates[at(*readings.otherOrder)], *time);
      // Just one order must keep time. Cells 05/01 then 03/02 with the oldest first rise as 5
      // January, 3 February but fall as 1 May, 2 March, so day first stays. If both or neither
      // fit, order is left unset.
      if (first != other) result.order = first ? proposed.dateFormat : *readings.otherOrder;
    }
    return result;
  }
  // No column settled a reading: the first candidate is still reported, with the other results at
  // their defaults.
  result.column = balances.front();
  return result;
}

}  // namespace coffer::CSVMapping::detail
