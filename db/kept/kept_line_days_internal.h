// The product lines of a period from their kept copies by day
// (productLineDay), for reads whose filter is the period alone: one range of
// the kept table instead of the join of the period's transactions to their
// lines. The kept rows are the lines that join finds, with the values it
// reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "db/access/connection.h"
#include "db/figures/dated_entries_internal.h"

namespace coffer::detail {

// The columns of keptLinesOfDates.
enum KeptLineColumn : int {
  keptProduct = 0,
  keptLine = 1,
  keptCurrency = 2,
  keptAmount = 3,
  keptQuantity = 4,
  keptUnit = 5,
  keptTransaction = 6,
  keptSortOrder = 7,
  keptDay = 8,
};

// The product lines of the live transactions whose day `t.date >= from AND
// t.date <= through` takes, as the columns above, in day order; nothing
// when some trigger that keeps them is not stored, so that the join must
// be read instead.
std::optional<Statement> keptLinesOfDates(Connection& db, const PlainDates& dates);

// The columns of keptLinePricesOfDates, in the kept rows' own order.
enum KeptPriceColumn : int {
  priceDay = 0,
  priceLine = 1,
  priceProduct = 2,
  priceCurrency = 3,
  priceAmount = 4,
  priceQuantity = 5,
  priceUnit = 6,
  priceTransaction = 7,
};

// The same lines as keptLinesOfDates, in the same order, with only what a
// line's price and group need: the columns above.
std::optional<Statement> keptLinePricesOfDates(Connection& db, const PlainDates& dates);

// The columns of keptLineNumbersOfDates, in the kept rows' own order.
enum KeptNumberColumn : int {
  numberDay = 0,
  numberLead = 1,
  numberLine = 2,
  numberProduct = 3,
  numberCurrency = 4,
  numberAmount = 5,
  numberQuantity = 6,
  numberUnit = 7,
};

// The same lines as keptLinePricesOfDates, without their transactions, from
// their narrow copies (productLinePrice): the day a number YYYYMMDD, the line and its product
// as numbers of their ids (KeptLineTexts), by day and within a day by the
// lead of the line's id, then its number (not its id's order where leads
// tie). Nothing when a trigger that keeps them or productLineDay is not
// stored, when a copy is not in stored form, or when a bound of `dates` is
// not a day.
std::optional<Statement> keptLineNumbersOfDates(Connection& db, const PlainDates& dates);

// The texts of keptLineNumber's numbers (the lines' and products' ids, and
// the keys of copies not in stored form), each looked up by its number.
class KeptLineTexts {
 public:
  explicit KeptLineTexts(Connection& db);
  std::optional<std::string> text(std::int64_t number);

 private:
  Statement byNumber_;
};

// A column's text as Statement::textView gives it; a text is read in place
// as its bytes (the database's texts are UTF-8), where read as text the
// engine would first copy it to end it with a zero.
inline std::string_view columnText(const Statement& row, int column) {
  sqlite3_stmt* statement = row.handle();
  const void* bytes = sqlite3_column_type(statement, column) == SQLITE_TEXT
                          ? sqlite3_column_blob(statement, column)
                          : sqlite3_column_text(statement, column);
  if (bytes == nullptr) return {};
  return {static_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// The day of the current row of keptLinesOfDates, read as a date once per
// day, as the rows come by day.
class KeptLineDay {
 public:
  const TransactionDays::Day& of(const Statement& lines) {
    const std::string_view text = columnText(lines, keptDay);
    if (!read_ || text != day_.text) {
      read_ = true;
      day_.text.assign(text);
      day_.date = CalendarDate::fromISOString(day_.text);
    }
    return day_;
  }

 private:
  bool read_ = false;
  TransactionDays::Day day_;
};

// The product lines of the live transactions of `plain`, read once from the
// line table in stored order, each with its transaction's day found among
// those transactions read before, as the columns above up to the sort
// order. Stops at the first line `each` refuses; whether none was refused.
// With `keep`, only the lines of the transactions whose id it takes.
template <typename Each>
bool eachStoredProductLine(Connection& db, const PlainDates& plain, Each&& each,
                           const std::function<bool(std::string_view)>& keep = {}) {
  TransactionDays days(db, plain, keep);
  Statement lines = db.prepare(
      "SELECT productId, id, currency, lineTotalMinor, quantityMilli, quantityUnit,\n"
      "       transactionId, sortOrder\n"
      "FROM receiptLineItem WHERE kind = 'product'");
  while (lines.step()) {
    // Only a text can equal a stored id.
    if (sqlite3_column_type(lines.handle(), keptTransaction) != SQLITE_TEXT) continue;
    const TransactionDays::Day* day = days.of(lines.textView(keptTransaction));
    if (day != nullptr && !each(lines, *day)) return false;
  }
  return true;
}

// Over a link statement of many lines at their rows, sets the kept copies'
// trigger on links aside, then gives the copies of those rows their lines'
// products in one statement instead of a trigger step per line. The
// trigger is dropped and made again from its stored text inside the
// write's transaction: a rollback brings it back.
class LineDaysLinkAside {
 public:
  // Sets the trigger aside for a link of `lines` lines when it is stored
  // and they are many.
  LineDaysLinkAside(Connection& db, std::size_t lines);
  LineDaysLinkAside(const LineDaysLinkAside&) = delete;
  LineDaysLinkAside& operator=(const LineDaysLinkAside&) = delete;
  // Makes the trigger again if it is still aside.
  ~LineDaysLinkAside();

  // After the link statement over `links`, a JSON array whose items each
  // lead with a line's rowid, which changed nothing of those lines but
  // their products: writes what the trigger would have, then makes it
  // again.
  void linked(const std::string& links);
  // The same where the link's lines are known to have been, as read, lines
  // without a product of live transactions, and each now has its product:
  // `keyed` a JSON array of [day, transaction, line, product] for the lines
  // whose days are stored text, in that order (each copy found by its key,
  // one statement walking the table forward), `links` as above for the rest.
  void linkedAt(const std::string& keyed, const std::string& links);

 private:
  Connection& db_;
  std::string stored_;
};

}  // namespace coffer::detail
