// What the product-line reads share (grouping_product_lines.cpp and
// gathered_product_lines.cpp): the lines as the statement gives them, read
// for a plain query, and the helpers that measure them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/money/exchange_rate.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/dated_entries_internal.h"
#include "db/figures/flow_transactions_internal.h"
#include "db/figures/grouped_movements.h"
#include "db/figures/grouping_internal.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/text_numbers_internal.h"
#include "db/kept/kept_line_days_internal.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer::detail::grouping {

// A line in a foreign currency, kept until the rates are loaded.
struct ForeignLine {
  std::size_t span;
  CalendarDate date;
  std::string dateText;
  std::string line;
  CurrencyCode currency;
  std::int64_t amount;
  std::int64_t quantityMilli;
  std::optional<std::string> unit;
};

// One product line as linesStatement gives it, its product numbered as in
// NumberedProducts.
struct StatementLine {
  // Among NumberedProducts::byNumber, or its size for a line without a
  // known product ("-").
  std::size_t product = 0;
  std::string_view gid;
  // The product's name; nothing without a product.
  const std::string* label = nullptr;
  std::string_view dateText;
  // Nothing for a date text that is no date.
  const std::optional<CalendarDate>* date = nullptr;
  std::int64_t quantityMilli = 0;
  std::string_view currency;
  std::int64_t amount = 0;
  std::string_view line;
  std::optional<std::string_view> unit;
};

// A value's text as Statement::textView gives a column's. A text is read
// in place as its bytes (the database's texts are UTF-8): read as text, the
// engine would first copy it to end it with a zero.
inline std::string_view valueText(sqlite3_value* value) {
  const void* bytes = sqlite3_value_type(value) == SQLITE_TEXT ? sqlite3_value_blob(value)
                                                               : sqlite3_value_text(value);
  if (bytes == nullptr) return {};
  return {reinterpret_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_value_bytes(value))};
}

// The price per unit of a line of `stored` minor units over `quantityMilli`
// (above zero), rounded as roundedQuotient rounds, in 64 bits; nothing when
// the scaled amount would leave them.
inline std::optional<std::int64_t> unitPrice(std::int64_t stored, std::int64_t quantityMilli) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max() / 1000;
  static_assert(ReceiptLineItem::unitMilli == 1000);
  if (stored > kLargest || stored < -kLargest) return std::nullopt;
  const std::int64_t scaled = stored * ReceiptLineItem::unitMilli;
  const auto n = static_cast<std::uint64_t>(scaled < 0 ? -scaled : scaled);
  const auto d = static_cast<std::uint64_t>(quantityMilli);
  std::uint64_t q = n / d;
  const std::uint64_t r = n - q * d;
  if (r > d - r || (r == d - r && (q & 1) != 0)) ++q;
  return scaled < 0 ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
}

// The payee of every live transaction, for lines grouped by payee as the
// statement's join finds it (a payee not stored is none); numbered in the
// order met.
struct TransactionPayees {
  std::vector<std::string> transactions;
  // By transaction, its payee's number, or payees.size() for none.
  std::vector<std::size_t> payeeOf;
  std::vector<std::pair<std::string, std::optional<std::string>>> payees;
  detail::TextNumbers byTransaction;

  // Nothing when an id or a name is not a text, which the statement reads
  // otherwise.
  static std::optional<TransactionPayees> read(Connection& db) {
    TransactionPayees read;
    std::unordered_map<std::string, std::size_t> payeeAt;
    std::vector<std::optional<std::string>> payeeOfText;
    Statement rows = db.prepare(
        "SELECT t.id, p.id, p.name FROM ledgerTransaction t LEFT JOIN payee p ON p.id = "
        "t.payeeId WHERE t.deletedAt IS NULL");
    sqlite3_stmt* row = rows.handle();
    while (rows.step()) {
      const int payeeType = sqlite3_column_type(row, 1);
      const int nameType = sqlite3_column_type(row, 2);
      if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
          (payeeType != SQLITE_TEXT && payeeType != SQLITE_NULL) ||
          (nameType != SQLITE_TEXT && nameType != SQLITE_NULL))
        return std::nullopt;
      read.transactions.emplace_back(detail::columnText(rows, 0));
      if (payeeType == SQLITE_NULL) {
        read.payeeOf.push_back(std::numeric_limits<std::size_t>::max());
        continue;
      }
      auto [at, fresh] =
          payeeAt.try_emplace(std::string(detail::columnText(rows, 1)), read.payees.size());
      if (fresh)
        read.payees.emplace_back(at->first,
                                 nameType == SQLITE_NULL
                                     ? std::nullopt
                                     : std::optional<std::string>(detail::columnText(rows, 2)));
      read.payeeOf.push_back(at->second);
    }
    for (std::size_t& payee : read.payeeOf) payee = std::min(payee, read.payees.size());
    std::vector<std::string_view> ids(read.transactions.begin(), read.transactions.end());
    read.byTransaction = detail::TextNumbers(std::move(ids));
    return read;
  }
};

// A line's stored total and the price it measures, each converted by
// `convert` where given, with the price's unit; nothing when either does
// not convert.
struct PricedLine {
  Money total;
  Money price;
  std::optional<PackageUnit> unit;
};
std::optional<PricedLine> pricedLine(const Money& stored, std::int64_t quantityMilli,
                                     std::optional<std::string_view> unitText, bool perItem,
                                     const CalendarDate& date, const Converter* convert);

// The product lines of linesStatement by product, for a query with no
// clause but its dates, in no particular order: over a long period the line
// table is read once in stored order and each line's day found among the
// live transactions read before; over a short one the kept lines of its
// days are read or, when they cannot be trusted, the period's transactions
// by date and each one's lines by its transaction, without the statement's
// join of products and its sort. False, visiting
// nothing, for any other query; stops at the first visit that is false.
template <class Visit>
bool eachPlainProductLine(Connection& db, const GroupedQuery& query, Visit&& visit, bool& stopped) {
  stopped = false;
  if (query.dimension != GroupDimension::product) return false;
  std::optional<detail::PlainDates> dates = detail::datesAlone(query.filter, query.today);
  std::optional<detail::PlainDates> plain;
  // A filter of its dates and flows alone: the lines read as for its dates,
  // with the flows of the transactions read once from their entries in
  // place of the flow condition on each.
  std::optional<detail::PlainFlows> flows;
  if (dates) {
    plain = detail::plainDates(query.filter, query.today);
  } else if ((flows = detail::plainFlows(db, query.filter, query.today))) {
    dates = flows->dates;
    if (flows->whole) plain = flows->dates;
  } else {
    return false;
  }
  const detail::NumberedProducts products(db);
  const std::size_t unnamed = products.byNumber.size();
  StatementLine line;
  // Columns 0 to 5 as both statements give them, each read through its
  // value, as Statement reads a column but with one call into the engine.
  auto fill = [&](Statement& lines) {
    sqlite3_stmt* row = lines.handle();
    sqlite3_value* productId = sqlite3_column_value(row, 0);
    // Only a text can equal a stored id.
    const std::optional<std::size_t> product = sqlite3_value_type(productId) == SQLITE_TEXT
                                                   ? products.find(valueText(productId))
                                                   : std::nullopt;
    line.product = product.value_or(unnamed);
    if (line.product < unnamed) {
      line.gid = products.byNumber[line.product]->first;
      line.label = &products.byNumber[line.product]->second;
    } else {
      line.gid = "-";
      line.label = nullptr;
    }
    line.line = valueText(sqlite3_column_value(row, 1));
    line.currency = valueText(sqlite3_column_value(row, 2));
    line.amount = sqlite3_value_int64(sqlite3_column_value(row, 3));
    line.quantityMilli = sqlite3_value_int64(sqlite3_column_value(row, 4));
    sqlite3_value* unit = sqlite3_column_value(row, 5);
    line.unit =
        sqlite3_value_type(unit) == SQLITE_NULL ? std::nullopt : std::optional(valueText(unit));
  };
  if (plain) {
    std::function<bool(std::string_view)> keep;
    if (flows) keep = flows->keep();
    stopped = !detail::eachStoredProductLine(
        db, *plain,
        [&](Statement& lines, const detail::TransactionDays::Day& day) {
          fill(lines);
          line.dateText = day.text;
          line.date = &day.date;
          return visit(line);
        },
        keep);
    return true;
  }
  if (std::optional<Statement> kept = detail::keptLinesOfDates(db, *dates)) {
    detail::KeptLineDay day;
    while (kept->step()) {
      if (flows &&
          !flows->transactions.contains(detail::columnText(*kept, detail::keptTransaction)))
        continue;
      const detail::TransactionDays::Day& read = day.of(*kept);
      fill(*kept);
      line.dateText = read.text;
      line.date = &read.date;
      if (!visit(line)) {
        stopped = true;
        return true;
      }
    }
    return true;
  }
  // The statement's own conditions, so that it picks the same lines.
  const SqlConditions conditions = sqlConditions(query.filter, query.today, "l", "t");
  Statement lines = db.prepare(
      "SELECT l.productId, l.id, l.currency, l.lineTotalMinor, l.quantityMilli,\n"
      "       l.quantityUnit, t.date\n"
      "FROM receiptLineItem l\n"
      "JOIN ledgerTransaction t ON t.id = l.transactionId\n"
      "WHERE l.kind = 'product' AND " +
      conditions.joined());
  bindArguments(lines, conditions.arguments);
  // The last day read, as a transaction's lines come together.
  std::string dayText;
  std::optional<CalendarDate> day;
  bool dayRead = false;
  while (lines.step()) {
    const std::string_view text = lines.textView(6);
    if (!dayRead || text != dayText) {
      dayRead = true;
      dayText.assign(text);
      day = CalendarDate::fromISOString(dayText);
    }
    fill(lines);
    line.dateText = dayText;
    line.date = &day;
    if (!visit(line)) {
      stopped = true;
      return true;
    }
  }
  return true;
}

}  // namespace coffer::detail::grouping
