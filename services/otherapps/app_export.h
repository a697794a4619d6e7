// The CSV transaction exports of other budgeting apps, read into rows whose
// cells stay text, and the facts of a whole export: its amounts as money,
// its decimal separator, the date orders that fit every date, its accounts.
//
// Reading never stops at one bad row: a row without account or date that
// still holds an amount becomes an ImportFailure at its line; everything
// else (unreadable dates, amounts, currencies) stays in the row as text and
// is judged by the planner.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/dates/date_format.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "services/importexport/import_records.h"

namespace coffer {

enum class AppExportSource { ynab, monarch, spendee, budgetBakers, mint, other };

// The case name, which the import stores as its source.
std::string_view toText(AppExportSource source);
std::optional<AppExportSource> appExportSourceFromText(std::string_view text);

struct AppExportRow {
  // How the amount cells are written.
  struct Amount {
    // One column whose sign tells the direction.
    struct Signed {
      std::string text;
      bool operator==(const Signed&) const = default;
    };
    // Separate outflow and inflow columns, each a magnitude.
    struct OutIn {
      std::optional<std::string> outflow;
      std::optional<std::string> inflow;
      bool operator==(const OutIn&) const = default;
    };
    // A magnitude and a direction column.
    struct Unsigned {
      std::string text;
      bool isOutflow = false;
      bool operator==(const Unsigned&) const = default;
    };

    std::variant<Signed, OutIn, Unsigned> shape;

    // Only number characters and . , - + ( ) kept, in order.
    static std::string cleaned(std::string_view text);
    // One amount text in `currency`: the money, or MissingAmount,
    // UnreadableAmount or AmbiguousAmount carrying `text` as passed in.
    static std::variant<Money, ImportFailure::Reason> parse(std::string_view text,
                                                            const CurrencyCode& currency,
                                                            std::optional<char> separator);
    // The signed amount of the row: inflow minus outflow for two columns,
    // the direction's sign on the magnitude for an unsigned amount.
    std::variant<Money, ImportFailure::Reason> money(const CurrencyCode& currency,
                                                     std::optional<char> separator) const;
    // Its texts: the one text, or the outflow then the inflow when present.
    std::vector<std::string> texts() const;
    // Its texts joined by one space.
    std::string joinedText() const;

    bool operator==(const Amount&) const = default;
  };

  struct Transfer {
    struct None {
      bool operator==(const None&) const = default;
    };
    // The row names the other account.
    struct To {
      std::string account;
      bool operator==(const To&) const = default;
    };
    // The other account is to be found among the other rows.
    struct Unnamed {
      bool operator==(const Unnamed&) const = default;
    };
    std::variant<None, To, Unnamed> value;

    bool isTransfer() const { return !std::holds_alternative<None>(value); }
    // The named account of a To transfer.
    const std::string* target() const;

    bool operator==(const Transfer&) const = default;
  };

  // A part of a split transaction: 1 <= index <= count.
  struct SplitMark {
    std::int64_t index = 0;
    std::int64_t count = 0;
    bool operator==(const SplitMark&) const = default;
  };

  // The header is line 1; the n-th data row (from 0) is line n + 2.
  std::int64_t line = 0;
  // The date part of the date cell.
  std::string rawDate;
  std::string account;
  std::optional<std::string> payee;
  std::optional<std::string> group;
  std::optional<std::string> category;
  std::optional<std::string> memo;
  Amount amount;
  std::optional<std::string> currency;
  Transfer transfer;
  bool isPending = false;
  std::vector<std::string> tags;
  std::optional<SplitMark> split;
  bool isOpeningBalance = false;
  // The export's own word that the row is income (true) or spending (false).
  std::optional<bool> isIncome;

  bool operator==(const AppExportRow&) const = default;
};

struct AppExport {
  AppExportSource source = AppExportSource::other;
  std::vector<AppExportRow> rows;
  std::vector<ImportFailure> skipped;

  // The decimal separator guessed over amount texts: '.' or ',', or none when
  // nothing votes or both are voted for.
  static std::optional<char> guessSeparator(const std::vector<std::string>& texts);
  // The guess over every row's amount texts.
  std::optional<char> decimalSeparator() const;
  // The orders (iso, dayFirst, monthFirst) under which every row's date reads.
  static std::vector<DateFormatHint> dateOrders(const std::vector<AppExportRow>& rows);
  std::vector<DateFormatHint> dateOrders() const { return dateOrders(rows); }
  // The rows' accounts and named transfer targets, first-seen order, one per
  // folded name, spelled as first seen.
  static std::vector<std::string> accountNames(const std::vector<AppExportRow>& rows);
  std::vector<std::string> accountNames() const { return accountNames(rows); }

  bool operator==(const AppExport&) const = default;
};

// The columns of an export's header.
struct Columns {
  enum class Field {
    date,
    account,
    payee,
    statement,
    group,
    category,
    groupAndCategory,
    memo,
    amount,
    outflow,
    inflow,
    direction,
    currency,
    type,
    transfer,
    cleared,
    tags
  };
  static constexpr std::size_t kFieldCount = 17;

  std::array<std::optional<std::size_t>, kFieldCount> indices{};
  // The folded text of every header cell.
  std::set<std::string> headers;

  explicit Columns(const std::vector<std::string>& headerCells);

  bool has(Field field) const { return indices[static_cast<std::size_t>(field)].has_value(); }
  std::optional<AppExportSource> source() const;
  // The cell trimmed, none when blank or missing, cut to 200 characters.
  std::optional<std::string> cell(Field field, const std::vector<std::string>& cells) const;

  // Folded header texts of each role.
  static const std::array<std::vector<std::string>, kFieldCount>& synonyms();
};

namespace AppExportReader {

inline constexpr std::size_t kRowLimit = 100000;

// Throws the CSV reader's ImportError, TooManyRecords with the number of
// data rows beyond the limit, NotAStatement when the columns are no export's.
AppExport read(std::string_view text);

// None when the row has no account or no date.
std::optional<AppExportRow> row(const std::vector<std::string>& cells, const Columns& columns,
                                std::int64_t line, AppExportSource source);

// The date part of a date cell: the first ten characters of an ISO stamp,
// else the first blank-separated word.
std::string dateText(std::string_view cell);

// "Transfer : Savings" gives "Savings".
std::optional<std::string> transferTarget(std::string_view payee);
// "Split (2/3) Rent" gives 2 of 3 and the rest of the memo.
std::optional<std::pair<AppExportRow::SplitMark, std::optional<std::string>>> splitMark(
    std::string_view memo);
// "Bills: Rent" gives group and category; otherwise the whole as category.
std::pair<std::optional<std::string>, std::optional<std::string>> groupAndCategory(
    std::string_view cell);
AppExportRow::Amount amount(const std::vector<std::string>& cells, const Columns& columns);
std::vector<std::string> tags(const std::optional<std::string>& cell, AppExportSource source);

// Folded category texts that mark a transfer where no transfer column is.
const std::set<std::string>& transferCategories();

}  // namespace AppExportReader

// The text cut at every blank, '-', '/' and '.'.
std::vector<std::string> splitAtDateSeparators(std::string_view text, std::size_t maxSplits,
                                               bool omitEmpty);

}  // namespace coffer
