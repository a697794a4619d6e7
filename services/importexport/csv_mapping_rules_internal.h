// The rules of a CSV statement's first mapping, one per decision: the booked
// date column, its date order, the amount (one signed column or a debit and
// credit pair), the column that says which way amounts go, the status, payee
// and memo columns, the decimal separator and the sign. Each reads the file's
// columns as `readSheet` found them and the earlier decisions it is given;
// `propose` applies them in that order. Below them, the readings of names
// and cells the rules share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_format.h"
#include "services/importexport/csv_document.h"

namespace coffer::CSVMapping::detail {

// The most cells of a column that may fail to read, as dates or as a
// direction, without the column failing: a fifth of `filled`, at most
// kFewMost.
inline constexpr std::size_t kFewMost = 3;
std::size_t few(std::size_t filled);

// The date orders a column is read in, in the order of its readings.
inline constexpr std::array<DateFormatHint, 3> kHints = dateFormatHintAllCases;

// A header name's words, folded; a key matches a word exactly, or a word's
// part when the key starts with '*' (German compounds: "Buchungstag").
struct Name {
  std::vector<std::string> words;

  bool has(std::initializer_list<std::string_view> keys) const;
};

// What a column's name says it holds.
enum class Role { none, excluded, status, date, debit, credit, amount, payee, memo };

Role roleOf(const Name& n);
// How strongly a payee name says it is the counterparty rather than a text.
int payeeRank(const Name& n);
// A date column's claim to be the booked date: the booking, posting or
// completion beats the value date and the start.
int bookedScore(const Name& n);
bool isCardWord(const Name& n);
bool isPaymentOrRefund(std::string_view text);
bool isBalance(const Name& n);
// A column saying whether a row was cleared or reconciled, never which way
// it went ("C" and blanks).
bool isClearing(const Name& n);
// A name that says its column tells which way amounts go.
bool isDirectionName(const Name& n);

struct Column {
  std::int64_t index = 0;
  Name name;
  Role role = Role::none;
  std::size_t filled = 0;
  // Cells that read as money, and of them the negative and positive ones.
  std::size_t amounts = 0, negatives = 0, positives = 0;
  // Cells that read as digits only (references, card numbers).
  std::size_t numbers = 0;
  // Per date order (of dateFormatHintAllCases): whether every filled cell
  // reads as a plausible date, the filled cells that do not (counted up to
  // one more than kFewMost), and the dates read, in row order.
  std::array<bool, 3> readsAs{};
  std::array<std::size_t, 3> unread{};
  std::array<std::vector<CalendarDate>, 3> dates;

  // The order reads all but a few of the filled cells (few(filled)).
  bool readsMost(std::size_t order) const;
  bool isDate() const { return filled > 0 && (readsMost(0) || readsMost(1) || readsMost(2)); }
  bool isAmount() const { return filled > 0 && amounts == filled && !isDate(); }
  bool allNonNegative() const { return negatives == 0; }
};

// Per row of a sheet, the amount one column's cell reads as with one
// separator (cellAmount's minor units); none where it reads none.
using Figures = std::vector<std::optional<std::int64_t>>;

// A file as the rules read it: its columns (the header's and the first rows',
// at most 256; `columns[i].index` is i) and its data rows, which point into
// the document read.
struct Sheet {
  std::vector<Column> columns;
  std::vector<const std::vector<std::string>*> rows;
  // The first line holds a date and an amount: it is a row, and no column
  // has a name.
  bool firstLineIsData = false;
  CalendarDate today;
  // The figures read so far, by column and separator (figuresOf).
  mutable std::map<std::pair<std::int64_t, std::optional<char>>, Figures> figures;
};

// `document` must outlive the sheet.
Sheet readSheet(const CSVDocument& document, const CalendarDate& today);

const Column& columnAt(const Sheet& sheet, std::int64_t index);
// A row's cell, trimmed; none where it is missing or empty.
std::optional<std::string> textAt(const std::vector<std::string>& row, std::int64_t column);
// The amount a cell reads as, in minor units, with its text; nothing for a
// cell that is missing, empty or no amount.
std::optional<std::pair<std::int64_t, std::string>> cellAmount(const std::vector<std::string>& row,
                                                               std::int64_t column,
                                                               std::optional<char> separator);
// Per row of `sheet`, the amount cellAmount reads at `column` with
// `separator`; each column is read once per separator, a cell the file
// writes alike for every separator once in all.
const Figures& figuresOf(const Sheet& sheet, std::int64_t column, std::optional<char> separator);

// The first amount of `column` above zero, as written; empty where none is.
std::string firstPositiveText(const Sheet& sheet, std::int64_t column,
                              std::optional<char> separator);

struct DateColumn {
  // The booked date column; none where no column reads as dates.
  std::optional<std::int64_t> column;
  // Blank booked dates where another date column has one: pending rows.
  bool blankDateIsPending = false;
  // Every column that may be the booked date, in the file's order.
  std::vector<std::int64_t> candidates;
};

// The columns named as dates whose cells read as dates, else the unnamed
// ones; of them the one whose name says booked, then the fullest, then the
// first.
DateColumn dateColumnRule(const Sheet& sheet);

// The other date column to offer: the next candidate, where no name says
// which is booked and its dates, read in `order`, differ on some row.
std::optional<std::int64_t> otherDateColumn(const Sheet& sheet, const DateColumn& dates,
                                            DateFormatHint order);

struct DateOrder {
  // None where there is no date column.
  std::optional<DateFormatHint> order;
  // Another order that reads the dates as well, to other days: the other
  // reading, with the first date the two read apart.
  std::optional<DateFormatHint> other;
  std::string sample;
};

// The order alone that reads every date of `dateColumn` plausibly; of
// several, one shown first and the other asked: the one alone that keeps
// the rows in order within two months, else the one alone that keeps them
// in order, else day first. Where none reads every date, the one that reads the most
// of those that read all but a few (the rest are unreadable rows), asked
// where another reads all but a few too.
DateOrder dateOrderRule(const Sheet& sheet, std::optional<std::int64_t> dateColumn);

struct Amount {
  // One signed column, or a debit and credit pair, or a debit or credit
  // alone.
  std::optional<std::int64_t> amountColumn, debitColumn, creditColumn;
  // The amount column is a lone column named for charges: its negatives are
  // payments.
  bool chargesColumn = false;
  // The pair is twin columns no name tells apart: which is the debit is
  // asked.
  bool pairAsked = false;
  // Another unnamed column that may be the amount, nothing telling them
  // apart.
  std::optional<std::int64_t> otherAmount;
  // An unnamed column that is the running balance of the amount.
  std::optional<std::int64_t> balanceColumn;

  // The columns whose cells are amounts.
  std::vector<std::int64_t> columns() const;
};

// Columns named money out and money in (debit and credit, paid out and paid
// in, outflow and inflow, withdrawals and deposits, Retiros and Depósitos,
// Lastschrift and Gutschrift, Retrait and Dépôt, in several languages) pair; else twin neighbours
// of non-negative amounts never both filled pair; else the column named an
// amount, else the unnamed column with both signs. Fee, tax, balance, rate
// and refunded columns are never the amount, nor a column of dates (the
// booked date's among them).
Amount amountRule(const Sheet& sheet);

// A column beside unsigned amounts that says which way each amount goes (DR
// and CR, Debit and Credit, Cargo and Abono, Purchase and Refund) in every
// row with an amount; or, where its name says so (Dr/Cr, Type, Af Bij), in
// most of them, the others then unreadable rows. A column named for
// clearing or a status is none, whatever it holds.
std::optional<std::int64_t> directionRule(const Sheet& sheet, const Amount& amount);

// The first filled status column.
std::optional<std::int64_t> statusRule(const Sheet& sheet);
// The column its name says most surely is the counterparty, else the first
// unnamed column of texts.
std::optional<std::int64_t> payeeRule(const Sheet& sheet);
// The first filled memo column, else a filled payee-like column that is not
// `payee`.
std::optional<std::int64_t> memoRule(const Sheet& sheet, std::optional<std::int64_t> payee);

// The separator every decimal amount of the amount's columns writes, when
// they all agree.
std::optional<char> decimalSeparatorRule(const Sheet& sheet, const Amount& amount);

struct Sign {
  // Charges are written positive: the amounts are turned.
  bool chargesPositive = false;
  // Nothing settles the sign: the other reading turns it, with the first
  // positive amount as written.
  bool asked = false;
  // Asked because a type column says the other way of every written sign:
  // a running balance does not settle it (a balance held or owed).
  bool byType = false;
  std::string sample;
};

// The sign of a single amount column: settled by its name (charges; money
// in), by a direction column or by a running balance; else a card export's
// charges positive where its payments and refunds are negative or a card is
// named, asked; else amounts without any sign read as written, asked. Signed
// amounts whose type column says the other way in every row stay as
// written, the type's reading asked.
Sign signRule(const Sheet& sheet, const Amount& amount, std::optional<std::int64_t> direction,
              std::optional<char> separator);

// The readings of the amounts the proposal leaves open (the sign, which of
// a pair is the debit, which column is the amount, the date order), each as
// a whole mapping; the proposal's own first.
struct Readings {
  ImportMapping proposed;
  std::optional<ImportMapping> otherSign, otherPair, otherAmount, otherBoth;
  // The first row's money out and money in, as written, where a row fills
  // both.
  std::optional<std::string> bothFilledSample;
  std::optional<DateFormatHint> otherOrder;
};

// "money out / money in" of the first row that fills both with amounts
// other than zero; none where no row does.
std::optional<std::string> bothFilledSample(const Sheet& sheet, std::int64_t debit,
                                            std::int64_t credit);

// Whether a running balance moves by the amounts as written (true) or by
// them turned (false), the rows oldest or newest first; none when it follows
// them neither way or both.
std::optional<bool> signByBalance(const Sheet& sheet, std::int64_t amountColumn,
                                  std::int64_t balanceColumn, std::optional<char> separator);

struct BalanceJudgement {
  // The running balance the amounts are checked against.
  std::optional<std::int64_t> column;
  // The reading of the amounts that moves the balance row by row where the
  // proposal's does not and no other does to other amounts: the sign, the
  // direction column, the pair or the column (net over gross) it settles.
  std::optional<ImportMapping> reading;
  // The readings left open that the balance rules out.
  bool signSettled = false, pairSettled = false, amountSettled = false, bothSettled = false;
  // The date order that keeps the rows in the time the balance runs in,
  // where the other order does not.
  std::optional<DateFormatHint> order;
  // The balance moves by the written signs turned: a balance owed, or the
  // signs wrong. The signs stay as written and the turned reading is asked.
  std::optional<ImportMapping> signAsked;
};

// The file's own running balance (a column named so, or `amount`'s unnamed
// one) as the judge of the readings: a reading adds up where each row's
// amount is the balance's change, the rows oldest first or newest first.
// Amounts written with both signs are never turned by it: a balance that
// follows them turned asks.
BalanceJudgement balanceRule(const Sheet& sheet, const Amount& amount, const Readings& readings,
                             std::optional<std::int64_t> dateColumn);

}  // namespace coffer::CSVMapping::detail
