// Planning the import of a read CSV statement into one account: one
// candidate per readable row, one failure per row that is not, and every
// candidate flagged when the account already holds its movement. Changes
// nothing and throws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/money/money.h"
#include "core/support/uuid.h"
#include "services/importexport/csv_document.h"
#include "services/importexport/import_records.h"

namespace coffer::CSVImporter {

using AmountResult = std::variant<Money, ImportFailure::Reason>;

// Rows in order; row i is line i + 2 (the header is line 1). A header row
// that reads as a movement under the mapping (a date and an amount) is one,
// on line 1: the file has no header. A row the mapping marks pending (by its
// status, or by a blank date where the mapping says so) is left out and
// counted. Two-digit years are read against `today`. A total that is the
// last row and names a balance is the file's closing balance: listed as one,
// and the plan's closing balance where no running balance gives it.
ImportPlan plan(const CSVDocument& document, const ImportMapping& mapping, const Uuid& accountID,
                const CurrencyCode& currency, const std::vector<ImportFingerprint>& existing,
                const CalendarDate& today);

// Whether a status cell says the movement is not booked yet ("PENDING",
// "Pendiente", "vorgemerkt", "En attente", ...), letter case and accents
// ignored.
bool isPendingStatus(std::string_view text);

// Whether a direction cell says money out (true) or money in (false): "DR",
// "Debit", "Cargo", "Soll", "S", "Af", "Lastschrift", "Purchase", "-" and
// their kin, or "CR", "Credit", "Abono", "Haben", "H", "Bij", "Gutschrift",
// "Refund", "+"; letter case and accents ignored. None for any other text.
std::optional<bool> directionOf(std::string_view text);

// Whether a cell, whole, names a total or a closing balance ("Total",
// "Totals", "Subtotal", "Saldo final", "Summe", "Gesamt", "Totale",
// "Closing balance", ...); letter case and accents ignored.
bool isTotalText(std::string_view text);
// Whether a cell, whole, names the balance the account holds ("Closing
// balance", "Ending balance", "Saldo final", "Saldo", "Balance",
// "Kontostand", ...): the total words that name a closing balance.
bool isBalanceText(std::string_view text);

// Picks out the rows of a file that total the rows above them rather than
// move money, read in file order: a row with a total word in a cell that is
// the file's last row, has no date, or sums the movements since the last
// total; or a row whose payee cell is blank and whose amount is that sum of
// two movements or more.
class TotalRows {
 public:
  // Whether the row is a total; a total starts the next group. `amount` is
  // what the row reads in minor units.
  bool isTotal(const std::vector<std::string>& row, std::int64_t amount,
               std::optional<std::int64_t> payeeColumn, bool dated, bool last);
  // The same where whether the row names a total is known (namesTotal).
  bool isTotal(const std::vector<std::string>& row, bool named, std::int64_t amount,
               std::optional<std::int64_t> payeeColumn, bool dated, bool last);
  // Whether a cell of the row is a total word.
  static bool namesTotal(const std::vector<std::string>& row);
  // Whether a cell of the row names a balance (isBalanceText).
  static bool namesBalance(const std::vector<std::string>& row);
  // A movement of the group.
  void add(std::int64_t amount);

 private:
  std::int64_t sum_ = 0;
  std::size_t count_ = 0;
  bool known_ = true;
};

// The row's signed amount: the amount column as written (turned when the
// mapping says charges are positive, or set by the direction column), or a
// debit (always leaving the account) or else a credit (always entering it).
// A debit that reads as zero beside a credit text counts as absent, so a
// statement that writes 0,00 in its debit column for every credit keeps its
// credits. With a direction column, an amount other than zero whose
// direction cell is blank or says no direction is unreadable.
AmountResult readAmount(const std::vector<std::string>& row, const ImportMapping& mapping,
                        const CurrencyCode& currency);

// One row of a file with a running balance: its amount as read (none where
// the row gives none) and the balance it writes (none where blank).
struct BalanceRow {
  std::int64_t line = 0;
  std::optional<std::int64_t> amount;
  std::optional<std::int64_t> balance;
  // The row's day (days since the epoch), where known.
  std::optional<std::int64_t> day;
};

// The amounts against the balance, the rows read oldest first and newest
// first. A row's balance must be the balance before it moved by the amounts
// since (a row without one is summed into the next that has one); a row
// without an amount starts the check again from the next balance. Where
// every row has a day, amount and balance, the rows of one day may run
// either way whichever way the days run.
struct BalanceCheck {
  // Balances compared, and whether the amounts between any two moved.
  std::size_t compared = 0;
  bool moved = false;
  // The lines where the balance does not move by the amounts, each way.
  std::vector<std::int64_t> oldestFirst, newestFirst;

  // Every row adds up read one way or the other.
  bool addsUp() const { return oldestFirst.empty() || newestFirst.empty(); }
  // The balance moves, and by the amounts exactly one way: it shows which
  // way time runs down the file (true: oldest first).
  std::optional<bool> timeRunsDown() const;
  // The breaks of the way with fewer of them.
  const std::vector<std::int64_t>& breaks() const;
};
BalanceCheck checkBalance(const std::vector<BalanceRow>& rows);
// The same with the day of row i asked of `dayOf` as the check needs it.
using DayOf = std::function<std::optional<std::int64_t>(std::size_t)>;
BalanceCheck checkBalance(const std::vector<BalanceRow>& rows, const DayOf& dayOf);
// The same with each row in its place.
BalanceCheck checkBalanceInFileOrder(const std::vector<BalanceRow>& rows);

// The money parser, not strict, its ambiguous-format error told apart. A
// three-letter currency code before or after the amount ("-50,00EUR",
// "1,234.56 USD") is dropped when it is `currency`'s; another ISO code puts
// the amount in another currency.
AmountResult parseAmount(std::string_view text, const CurrencyCode& currency,
                         std::optional<char> decimalSeparator);

}  // namespace coffer::CSVImporter
