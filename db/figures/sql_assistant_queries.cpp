/*
 * Answers questions about a ledger's figures: transactions with converted totals, largest
 * expenses, receipt adjustments, product quantities, account balances, and the first date and
 * counts. Each read runs in a callback given to database_.writer().read. Several questions have
 * two routes: a quick one over kept rows or a narrow index, which reports that it does not apply
 * by an empty or false result, and a general one over the joined statement, so both must give the
 * same figures in the same order. Amounts are converted at their row's own day, and a currency
 * that cannot be converted goes into `unconvertible` while its amount is left out. Sums are
 * checked, so one that leaves the int64 range throws MoneyError instead of wrapping.
 */
#include "db/figures/sql_assistant_queries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/dated_balances_internal.h"
#include "db/figures/dated_entries_internal.h"
#include "db/kept/kept_line_days_internal.h"
#include "db/kept/kept_movements_internal.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/triggers_aside.h"
#include "db/records/account_record.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

// Then the entries the filter counts, and the filter's conditions.
constexpr const char* kAssistantQueriesMovementsHead =
    "SELECT t.id AS mid, t.date AS d, t.payeeId AS pid, p.name AS pname, e.currency AS curr,\n"
    "       SUM(e.amountMinor) AS amount\n"
    "FROM ledgerTransaction t\n"
    "JOIN entry e ON e.transactionId = t.id AND e.categoryId IS NOT NULL\n"
    "     AND e.categoryId NOT IN (SELECT id FROM category WHERE kind = 'valuation')\n"
    "     AND ";
// The LEFT JOIN keeps transactions that have no payee; an inner join would drop them from the
// figures.
constexpr const char* kAssistantQueriesMovementsBody =
    "\nLEFT JOIN payee p ON p.id = t.payeeId\n"
    "WHERE ";
// Grouping by currency gives a transaction one row per currency of its counted entries, which
// readMovements() folds back into one figure. The order by day and id is also the order of that
// method's result.
constexpr const char* kAssistantQueriesMovementsTail =
    "\nGROUP BY mid, d, pid, pname, curr\nORDER BY d, mid";

// Ends in AND, so the filter's text that follows has to hold at least one condition, or the
// statement does not parse.
constexpr const char* kAdjustmentsHead =
    "SELECT t.date AS d, l.rawText AS text, l.lineTotalMinor AS amount, l.currency AS curr\n"
    "FROM receiptLineItem l\n"
    "JOIN ledgerTransaction t ON t.id = l.transactionId\n"
    "WHERE l.kind = 'adjustment' AND ";
// The line's id comes last so that no two lines tie. plainAdjustments() rebuilds this same order
// by hand, so a change here has to be made there too.
constexpr const char* kAdjustmentsTail = "\nORDER BY d, t.id, l.sortOrder, l.id";

// The inner join on product leaves out lines whose productId matches no stored product. The quick
// route in plainQuantityLines() drops the same lines when it finds no number for the product.
constexpr const char* kQuantitiesHead =
    "SELECT pr.id AS pid, pr.name AS pname, t.date AS d, l.quantityMilli AS q,\n"
    "       l.quantityUnit AS qu, l.lineTotalMinor AS amount, l.currency AS curr\n"
    "FROM receiptLineItem l\n"
    "JOIN ledgerTransaction t ON t.id = l.transactionId\n"
    "JOIN product pr ON pr.id = l.productId\n"
    "WHERE l.kind = 'product' AND ";
// This order decides which group is met first, and so how products of equal money and equal name
// are placed. LinePlace compares the same four values.
constexpr const char* kQuantitiesTail = "\nORDER BY d, t.id, l.sortOrder, l.id";
// The same lines in any order, with what orders them.
constexpr const char* kUnorderedQuantitiesHead =
    "SELECT pr.id AS pid, pr.name AS pname, t.date AS d, l.quantityMilli AS q,\n"
    "       l.quantityUnit AS qu, l.lineTotalMinor AS amount, l.currency AS curr,\n"
    "       t.id AS tid, l.sortOrder AS so, l.id AS lid\n"
    "FROM receiptLineItem l\n"
    "JOIN ledgerTransaction t ON t.id = l.transactionId\n"
    "JOIN product pr ON pr.id = l.productId\n"
    "WHERE l.kind = 'product' AND ";

// An entry without a category is the account's side of a transaction. COALESCE turns the NULL that
// SUM gives over no rows into 0, and the days compare correctly as text because ISO dates sort by
// calendar order.
constexpr const char* kAccountMovements =
    "SELECT COALESCE(SUM(e.amountMinor), 0)\n"
    "FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId\n"
    "WHERE e.accountId = ? AND e.categoryId IS NULL AND t.deletedAt IS NULL AND t.date <= ?";

// Every account-side entry of one account, trash included, from the
// narrowest index that has them.
constexpr const char* kAccountSideTotal =
    "SELECT SUM(amountMinor) FROM entry INDEXED BY idx_entry_accountAmount "
    "WHERE accountId = ?1 AND categoryId IS NULL";

// MIN over no rows still gives one row, holding NULL, so an empty ledger has no first date rather
// than an error.
constexpr const char* kFirstDate =
    "SELECT MIN(date) FROM ledgerTransaction WHERE deletedAt IS NULL";
constexpr const char* kMovementCount =
    "SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL";
constexpr const char* kUncategorizedHead = "SELECT COUNT(*) FROM ledgerTransaction t WHERE ";
// Needs an account-side entry and fewer than two distinct accounts. A transfer between two
// accounts counts 2 and stays out; a payment that touches a single account counts 1 and stays in.
constexpr const char* kUncategorizedTail =
    "\nAND EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL)\n"
    "AND (SELECT COUNT(DISTINCT e.accountId) FROM entry e WHERE e.transactionId = t.id) < 2";

constexpr const char* kKeptUncategorized = "SELECT COUNT(*) FROM uncategorizedTransaction";

// Whether every trigger that keeps the uncategorised transactions is stored,
// so that their kept rows can stand in for the statement.
bool uncategorizedKept(Connection& db) {
  // Without one of the triggers the kept rows may have fallen behind the entries, so
  // ledgerCounts() then counts from the entries instead.
  return triggersStored(db, kept_sql::keptUncategorizedTriggers());
}

// Adds two int64 figures, or throws MoneyError carrying the total as it stood before the addition
// that failed. The order of additions therefore decides both whether a sum throws and which total
// is reported, which is why quantities() has an ordered read to fall back on.
std::int64_t plus(std::int64_t total, std::int64_t more) {
  if (auto sum = checkedAdd(total, more)) return *sum;
  throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(total)});
}

// The statement of a filtered query: the head, the filter's conditions, the
// tail, with the conditions' arguments bound.
Statement filteredStatement(Connection& db, const char* head, const SqlConditions& conditions,
                            const char* tail) {
  // Only the conditions' arguments are bound, so neither `head` nor `tail` may hold a placeholder
  // of its own.
  Statement statement = db.prepare(std::string(head) + conditions.joined() + tail);
  bindArguments(statement, conditions.arguments);
  return statement;
}

// Converts the row's amount into the rollup's currency at `on`, or records
// its currency as unconvertible.
std::optional<std::int64_t> converted(const CurrencyRollup& rollup, const Statement& row,
                                      int amountColumn, int currencyColumn, const CalendarDate& on,
                                      CurrencyCodeSet& unconvertible) {
  Money amount(row.int64(amountColumn), CurrencyCode(row.text(currencyColumn)));
  std::optional<Money> result = rollup.rates().converted(amount, on, kMaxRateAgeDays);
  if (!result) {
    // The currency goes into a set, so many lines in one currency without a rate are reported
    // once. The caller skips the row.
    unconvertible.insert(amount.currency);
    return std::nullopt;
  }
  return result->minorUnits;
}

// Chooses the unit a line is summed under. A stored litre or kilogram is taken as it is, and a
// stored "unit" gives none. With any other text, or none at all, the quantity decides: 1500
// thousandths is not a whole number and counts as kilograms, while 2000 is whole and gives no
// unit. An empty optional equals none of the three texts, so it falls through to that test.
std::optional<PackageUnit> lineUnit(std::optional<std::string_view> stored,
                                    std::int64_t quantityMilli) {
  if (stored == "litre") return PackageUnit::litre;
  if (stored == "kilogram") return PackageUnit::kilogram;
  if (stored == "unit") return std::nullopt;
  if (quantityMilli % 1000 != 0) return PackageUnit::kilogram;
  return std::nullopt;
}

// Whether a column holds a text, which alone can equal a stored id.
bool assistantQueriesIsText(const Statement& row, int column) {
  // Has to be asked before the column is read as another type, since SQLite leaves the reported
  // type undefined after a conversion.
  return sqlite3_column_type(row.handle(), column) == SQLITE_TEXT;
}

// An adjustment line of a live transaction, as the adjustments statement
// meets it.
struct PlainAdjustment {
  // Nothing for a day that is no date.
  std::optional<CalendarDate> date;
  std::string text;
  // In minor units of `currency` below, not yet converted.
  std::int64_t amount = 0;
  std::string currency;
};

// The adjustment lines with their live transactions' days, in the order of
// the lines' own index (transaction, position, line): each line's
// transaction is looked up by its id.
constexpr const char* kAdjustmentLinesWithDays =
    "SELECT l.transactionId, l.sortOrder, l.id, l.rawText, l.lineTotalMinor, l.currency, t.date\n"
    "FROM receiptLineItem AS l INDEXED BY idx_receiptLine_adjustment\n"
    "CROSS JOIN ledgerTransaction AS t INDEXED BY idx_transaction_state\n"
    "  ON t.id = l.transactionId AND t.deletedAt IS NULL\n"
    "WHERE l.kind = 'adjustment'";

// The adjustment lines of the live transactions that a filter with no
// clause but its dates selects, in the statement's order (day, transaction,
// position, line): the adjustment lines are read once through their own
// index, which orders each day's lines as the statement does, and each
// line's day found by its transaction's id. Nothing for any other filter,
// or where a stored value's type would make the engine order otherwise.
std::optional<std::vector<PlainAdjustment>> plainAdjustments(Connection& db,
                                                             const TransactionFilter& filter,
                                                             const CalendarDate& today) {
  const std::optional<detail::PlainDates> plain = detail::plainDates(filter, today);
  if (!plain) return std::nullopt;
  Statement lines = db.prepare(kAdjustmentLinesWithDays);
  // Each distinct day text once, with its date; each line's day by its
  // place among them.
  std::vector<std::pair<std::string, std::optional<CalendarDate>>> days;
  // From a day's text to its place in `days`, so that a day met again under a later transaction
  // reuses its entry.
  detail::ByText<std::uint32_t> dayAt;
  // Runs parallel to `found`: dayOf[i] is the place in `days` of the day of found[i]. Both grow in
  // the same step, and the sort below relies on their having equal length.
  std::vector<std::uint32_t> dayOf;
  std::vector<PlainAdjustment> found;
  std::string lastDay;
  // Means nothing until `days` has an entry. The test for an empty `days` below makes the first
  // line take the lookup, even if its day text equals the still empty `lastDay`.
  std::uint32_t lastAt = 0;
  while (lines.step()) {
    // Only a text can equal a stored id.
    if (!assistantQueriesIsText(lines, 0)) continue;
    const std::string_view day = lines.textView(6);
    // The statement carries no date condition, so the filter's dates are applied here, to the
    // stored text.
    if (!plain->contains(day)) continue;
    // One such line among the chosen days gives up the whole route, including the lines already
    // collected, and adjustments() then lets the ordered statement do the sorting.
    if (sqlite3_column_type(lines.handle(), 1) != SQLITE_INTEGER ||
        !assistantQueriesIsText(lines, 2))
      return std::nullopt;
    // A transaction's lines come together.
    if (days.empty() || day != lastDay) {
      // The view ends with the next step, so the text is copied before it is compared with the
      // following line's.
      lastDay.assign(day);
      auto at = dayAt.find(day);
      if (at == dayAt.end()) {
        at = dayAt.emplace(lastDay, static_cast<std::uint32_t>(days.size())).first;
        // Parsed once per distinct day. A text that is no date still gets an entry, with an empty
        // date, and adjustments() leaves its lines out.
        days.emplace_back(lastDay, CalendarDate::fromISOString(lastDay));
      }
      lastAt = at->second;
    }
    dayOf.push_back(lastAt);
    found.push_back({days[lastAt].second, lines.text(3), lines.int64(4), lines.text(5)});
  }
  // Days by their text, each day's lines kept in the index's order.
  std::vector<std::uint32_t> rank(days.size());
  {
    // Turns places in `days` into ranks. With days met in the order March, January, February,
    // `byText` becomes {1, 2, 0} and `rank` becomes {2, 0, 1}: the first day met sorts last. The
    // lines can then be ordered by comparing numbers rather than texts.
    std::vector<std::uint32_t> byText(days.size());
    for (std::uint32_t i = 0; i < byText.size(); ++i) byText[i] = i;
    std::sort(byText.begin(), byText.end(),
              [&](std::uint32_t a, std::uint32_t b) { return days[a].first < days[b].first; });
    for (std::uint32_t r = 0; r < byText.size(); ++r) rank[byText[r]] = r;
  }
  std::vector<std::uint32_t> order(found.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sort has to be stable: lines of one day compare equal here, and their present order is the
  // index's order by transaction, position and line, which the result must keep.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return rank[dayOf[a]] < rank[dayOf[b]];
  });
  std::vector<PlainAdjustment> sorted;
  sorted.reserve(found.size());
  // `order` holds each place exactly once, so no line is moved from twice.
  for (std::uint32_t i : order) sorted.push_back(std::move(found[i]));
  return sorted;
}

}  // namespace

namespace {

// movements() over `db`, with `extra` among the transaction's conditions.
AggregateOutcome<std::vector<MovementFigure>> readMovements(
    Connection& db, const TransactionFilter& filter, const CalendarDate& today,
    const CurrencyCode& currency, std::optional<SqlCondition> extra = std::nullopt) {
  // One transaction's sum over its currency rows, in the asked currency.
  struct Running {
    std::string id;
    CalendarDate date;
    std::optional<std::string> payeeID;
    std::optional<std::string> payeeName;
    std::int64_t total = 0;
    // Tells a total that really is 0, such as a purchase cancelled by its refund, from one where
    // no row could be converted.
    bool converted = false;
  };
  // The filter is used twice: here for which transactions are selected, and in `counted` below for
  // which of their entries are summed.
  SqlConditions conditions = sqlConditions(filterForEntrySums(filter), today, std::nullopt, "t");
  if (extra) {
    // Text and arguments are both added at the end, because placeholders are bound by position and
    // the two lists have to stay in step.
    conditions.conditions.push_back(std::move(extra->text));
    for (SqlArgument& argument : extra->arguments)
      conditions.arguments.push_back(std::move(argument));
  }
  const SqlCondition counted = categorisedEntryCondition(filter, "e");
  Statement rows = db.prepare(std::string(kAssistantQueriesMovementsHead) + counted.text +
                              kAssistantQueriesMovementsBody + conditions.joined() +
                              kAssistantQueriesMovementsTail);
  // The inner call runs first and binds the arguments of `counted`, whose text stands earlier in
  // the statement; its result tells the outer call where to go on. Swapping the two would put the
  // values under the wrong placeholders.
  bindArguments(rows, conditions.arguments, bindArguments(rows, counted.arguments));
  const int mid = rows.columnIndex("mid"), d = rows.columnIndex("d"), pid = rows.columnIndex("pid"),
            pname = rows.columnIndex("pname"), curr = rows.columnIndex("curr"),
            amount = rows.columnIndex("amount");
  CurrencyRollup rollup = CurrencyRollup::load(db, currency);
  AggregateOutcome<std::vector<MovementFigure>> outcome;
  std::vector<Running> order;
  std::unordered_map<std::string, std::size_t> positions;
  while (rows.step()) {
    std::string id = rows.text(mid);
    std::optional<CalendarDate> date = CalendarDate::fromISOString(rows.text(d));
    // A day that cannot be parsed stops the whole read here, whereas the receipt line reads in
    // adjustments() and the quantity methods pass over such a row.
    if (!date) throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", id, "date"});
    // The new position is the size of `order` before the push, so the push below has to follow at
    // once for the number to point at its own element.
    auto [at, added] = positions.try_emplace(id, order.size());
    if (added)
      order.push_back({id, *date, rows.optionalText(pid), rows.optionalText(pname), 0, false});
    std::optional<std::int64_t> minor =
        converted(rollup, rows, amount, curr, *date, outcome.unconvertible);
    // The transaction keeps its place even when this row is skipped. If one row converts to 1000
    // and another has no rate, the total stays 1000 and the second currency shows up in
    // `unconvertible`.
    if (!minor) continue;
    Running& running = order[at->second];
    running.total = plus(running.total, *minor);
    running.converted = true;
  }
  for (const Running& running : order) {
    std::optional<Uuid> id = Uuid::parse(running.id);
    // Leaves out a transaction none of whose rows could be converted, and one whose stored id is
    // not a UUID.
    if (!running.converted || !id) continue;
    // A payee id that does not parse gives no id, but the payee's name is still passed on.
    outcome.value.push_back({*id, running.date,
                             running.payeeID ? Uuid::parse(*running.payeeID) : std::nullopt,
                             running.payeeName, Money(running.total, currency)});
  }
  return outcome;
}

constexpr const char* kPayeeName = "SELECT name FROM payee WHERE id = ?";

// Which expense entries a spending filter's flows (expense, refund or
// both) count; nothing for other flows.
std::optional<detail::ExpenseSign> spendingSign(const TransactionFilter& filter) {
  using F = LedgerFlow;
  // The sets have to match exactly: an empty set, or one with any further flow, falls through to
  // nothing.
  if (filter.flows == std::set<F>{F::expense, F::refund}) return detail::ExpenseSign::any;
  if (filter.flows == std::set<F>{F::expense}) return detail::ExpenseSign::spent;
  if (filter.flows == std::set<F>{F::refund}) return detail::ExpenseSign::refunded;
  return std::nullopt;
}

// The dates of a spending filter with no other clause.
std::optional<detail::PlainDates> spendingDates(const TransactionFilter& filter,
                                                const CalendarDate& today) {
  if (!spendingSign(filter)) return std::nullopt;
  // The flows are judged by spendingSign(), so they are cleared in a copy before datesAlone()
  // checks that nothing but dates is left.
  TransactionFilter clauses = filter;
  clauses.flows.clear();
  return detail::datesAlone(clauses, today);
}

}  // namespace

// Gives one figure per selected transaction, in order of day and then id, with its currencies
// merged. It reads the entries every time and has no kept route.
AggregateOutcome<std::vector<MovementFigure>> SqlAssistantQueries::movements(
    const TransactionFilter& filter, const CalendarDate& today, const CurrencyCode& currency) {
  return database_.writer().read(
      [&](Connection& db) { return readMovements(db, filter, today, currency); });
}

// Lists the `top` largest or smallest totals and counts all that qualify. Candidates come from
// three sources: kept totals in the asked currency, kept totals of transactions in other
// currencies, and transactions with a valuation entry. Nothing removes duplicates, so the three
// must not overlap, or a transaction would be listed and counted twice. An empty result means that
// this route cannot answer, and the caller has to get the figures another way.
std::optional<AggregateOutcome<LargestMovements>> SqlAssistantQueries::largestExpenses(
    const TransactionFilter& filter, const CalendarDate& today, const CurrencyCode& currency,
    bool descending, std::int64_t top) {
  const std::optional<detail::PlainDates> dates = spendingDates(filter, today);
  if (!dates) return std::nullopt;
  return database_.writer().read(
      [&](Connection& db) -> std::optional<AggregateOutcome<LargestMovements>> {
        struct Ranked {
          // The stored id as text, used to settle ties in the sort.
          std::string id;
          MovementFigure figure;
          // A payee whose name is read once the row is shown.
          std::optional<std::string> unnamedPayee;
        };
        std::vector<Ranked> ranked;
        // A negative `top` is taken as 0: nothing is listed, but the count is still worked out.
        const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(top, 0));
        Statement payee = db.prepare(kPayeeName);
        auto payeeName = [&payee](const std::string& id) {
          // One statement serves all names, and SQLite refuses to bind a statement that has been
          // stepped and not reset.
          payee.reset();
          payee.bind(1, id);
          return payee.step() ? payee.optionalText(0) : std::nullopt;
        };
        // Has a value at this point, because spendingDates() gives nothing when there is no sign.
        const detail::ExpenseSign sign = *spendingSign(filter);
        // The callback keeps the first `wanted` usable rows and then ends the walk by returning
        // false. That is enough only if the walk hands over totals in the asked direction with
        // ties ordered as in the sort below: with `top` at 3, the fourth row is never compared.
        const bool kept = detail::eachKeptExpenseByTotal(
            db, *dates, currency.code(), sign, descending, [&](const detail::KeptMovement& m) {
              if (ranked.size() >= wanted) return false;
              std::optional<Uuid> id = Uuid::parse(m.transactionID);
              // A row that cannot be shown is passed over without using up one of the wanted
              // places.
              if (!id) return true;
              std::optional<CalendarDate> date = CalendarDate::fromISOString(m.day);
              if (!date) return true;
              std::optional<std::string> name;
              if (m.payeeID) name = payeeName(std::string(*m.payeeID));
              ranked.push_back({std::string(m.transactionID),
                                {*id, *date, m.payeeID ? Uuid::parse(*m.payeeID) : std::nullopt,
                                 std::move(name), Money(m.amount, currency)},
                                std::nullopt});
              return true;
            });
        if (!kept) return std::nullopt;
        std::optional<detail::KeptExpenseTally> tally =
            detail::keptExpenseTally(db, *dates, currency.code(), sign);
        if (!tally) return std::nullopt;
        AggregateOutcome<LargestMovements> outcome;
        // The walk above stops at `wanted`, so the count has to come from the tally and not from
        // the size of the list.
        outcome.value.n = tally->alone;
        // The transactions in other currencies from their kept totals, each
        // converted on its day as a read of its entries would.
        CurrencyRollup rollup = CurrencyRollup::load(db, currency);
        for (detail::KeptMixedMovement& mixed : tally->mixed) {
          std::optional<Uuid> id = Uuid::parse(mixed.transactionID);
          std::optional<CalendarDate> date = CalendarDate::fromISOString(mixed.day);
          if (!id || !date) continue;
          std::int64_t total = 0;
          bool converted = false;
          for (const auto& [code, amount] : mixed.totals) {
            const Money stored(amount, CurrencyCode(code));
            std::optional<Money> result = rollup.rates().converted(stored, *date, kMaxRateAgeDays);
            if (!result) {
              // Only this currency's part is left out. The rest of the transaction still counts,
              // just as readMovements() adds up the rows that convert.
              outcome.unconvertible.insert(stored.currency);
              continue;
            }
            total = plus(total, result->minorUnits);
            converted = true;
          }
          // With nothing converted, the transaction is neither listed nor counted.
          if (!converted) continue;
          outcome.value.n += 1;
          // Parsed before the stored text is moved into the new element below.
          std::optional<Uuid> payeeID = mixed.payeeID ? Uuid::parse(*mixed.payeeID) : std::nullopt;
          ranked.push_back({std::move(mixed.transactionID),
                            {*id, *date, payeeID, std::nullopt, Money(total, currency)},
                            std::move(mixed.payeeID)});
        }
        // The transactions with a valuation entry, read from their entries.
        AggregateOutcome<std::vector<MovementFigure>> valued =
            readMovements(db, filter, today, currency, detail::keptValuedTransactions("t"));
        // readMovements() has already left out transactions with nothing converted, so its size
        // counts by the same rule as the loop above.
        outcome.value.n += static_cast<std::int64_t>(valued.value.size());
        outcome.unconvertible.insert(valued.unconvertible.begin(), valued.unconvertible.end());
        for (MovementFigure& figure : valued.value) {
          std::string id = figure.id.uuidString();
          ranked.push_back({std::move(id), std::move(figure), std::nullopt});
        }
        // `descending` turns only the comparison of amounts. Among equal amounts the later day
        // comes first in both directions, and then the smaller id. Two expenses of 5000 therefore
        // show the newer one first whether the largest or the smallest are asked for.
        std::sort(ranked.begin(), ranked.end(), [descending](const Ranked& a, const Ranked& b) {
          const std::int64_t x = a.figure.amount.minorUnits, y = b.figure.amount.minorUnits;
          if (x != y) return descending ? x > y : x < y;
          if (a.figure.date != b.figure.date) return a.figure.date > b.figure.date;
          return a.id < b.id;
        });
        // `ranked` can hold more than `wanted`, since the second and third sources were added
        // without a limit. The cut is right only after the sort.
        const std::size_t shown = std::min(ranked.size(), wanted);
        outcome.value.largest.reserve(shown);
        for (std::size_t i = 0; i < shown; ++i) {
          // Read only for rows that made the cut, which spares a lookup for each mixed transaction
          // that did not.
          if (ranked[i].unnamedPayee)
            ranked[i].figure.payeeName = payeeName(*ranked[i].unnamedPayee);
          outcome.value.largest.push_back(std::move(ranked[i].figure));
        }
        return outcome;
      });
}

// Tries plainAdjustments() first and runs the joined statement only when that gives nothing. An
// empty list is an answer too and does not lead to the second read.
AggregateOutcome<std::vector<AdjustmentFigure>> SqlAssistantQueries::adjustments(
    const TransactionFilter& filter, const CalendarDate& today, const CurrencyCode& currency) {
  return database_.writer().read([&](Connection& db) {
    CurrencyRollup rollup = CurrencyRollup::load(db, currency);
    AggregateOutcome<std::vector<AdjustmentFigure>> outcome;
    if (std::optional<std::vector<PlainAdjustment>> plain = plainAdjustments(db, filter, today)) {
      for (PlainAdjustment& line : *plain) {
        // The joined read below passes over the same lines when their day does not parse.
        if (!line.date) continue;
        const Money amount(line.amount, CurrencyCode(line.currency));
        std::optional<Money> result = rollup.rates().converted(amount, *line.date, kMaxRateAgeDays);
        if (!result) {
          outcome.unconvertible.insert(amount.currency);
          continue;
        }
        outcome.value.push_back(
            {*line.date, std::move(line.text), Money(result->minorUnits, currency)});
      }
      return outcome;
    }
    // "l" and "t" are the aliases that the adjustments statement gives the line and the
    // transaction, and the conditions refer to them.
    SqlConditions conditions = sqlConditions(filter, today, "l", "t");
    Statement rows = filteredStatement(db, kAdjustmentsHead, conditions, kAdjustmentsTail);
    const int d = rows.columnIndex("d"), text = rows.columnIndex("text"),
              amount = rows.columnIndex("amount"), curr = rows.columnIndex("curr");
    while (rows.step()) {
      std::optional<CalendarDate> date = CalendarDate::fromISOString(rows.text(d));
      if (!date) continue;
      std::optional<std::int64_t> minor =
          converted(rollup, rows, amount, curr, *date, outcome.unconvertible);
      if (!minor) continue;
      outcome.value.push_back({*date, rows.text(text), Money(*minor, currency)});
    }
    return outcome;
  });
}

namespace {

// The order of quantity figures: most spent first, then by name.
bool bySpentThenName(const QuantityFigure& a, const QuantityFigure& b) {
  // Both amounts are already in the asked currency, so their minor units compare directly. Figures
  // equal in money and name come out as neither before the other, so callers sort stably and ties
  // keep the order of the groups' first lines.
  if (a.spent.minorUnits != b.spent.minorUnits) return a.spent.minorUnits > b.spent.minorUnits;
  return a.name < b.name;
}

// Where a line stands in the order the ordered quantities read meets it.
struct LinePlace {
  std::string date;
  std::string transaction;
  std::int64_t sortOrder = 0;
  std::string line;

  friend bool operator<(const LinePlace& a, const LinePlace& b) {
    // Compares in the order of kQuantitiesTail: day, transaction, position, line. The two have to
    // change together.
    return std::tie(a.date, a.transaction, a.sortOrder, a.line) <
           std::tie(b.date, b.transaction, b.sortOrder, b.line);
  }
};

// One product and unit being summed from lines met in any order.
struct QuantityGroup {
  std::string product;
  std::optional<PackageUnit> unit;
  std::string name;
  std::int64_t quantityMilli = 0;
  // Stays 0 for a group whose lines all lacked a rate; unorderedQuantities() removes such groups.
  std::int64_t lines = 0;
  // In minor units of the asked currency.
  std::int64_t spent = 0;
  // Its first line in the order read, which orders groups of equal money
  // and name.
  LinePlace first;
};

// One product line with its product's name and its transaction's date, as
// the quantities read meets it.
struct QuantityLine {
  // The views point into the current row and end with the next step, so whatever outlives the
  // visit has to be copied.
  std::string_view product;
  std::string_view name;
  std::string_view date;
  std::int64_t quantityMilli = 0;
  std::optional<std::string> unit;
  std::int64_t amount = 0;
  std::string_view currency;
  std::string_view transaction;
  std::int64_t sortOrder = 0;
  std::string_view line;
};

// A line in another currency than the question's, kept until the rates
// are loaded.
struct ForeignQuantity {
  // A place in `groups` rather than a pointer, because that vector still grows while foreign lines
  // are being collected.
  std::size_t group;
  CalendarDate date;
  LinePlace place;
  std::int64_t quantityMilli;
  Money amount;
};

// Adds a line in the question's currency to its group, which keeps the
// first line in the order the ordered read meets them.
void addQuantity(QuantityGroup& group, std::int64_t quantityMilli, std::int64_t minor,
                 std::string_view date, std::string_view transaction, std::int64_t sortOrder,
                 std::string_view line) {
  // A throw from either sum leaves the group half updated, which does no harm because the
  // exception abandons the whole read and its groups.
  group.quantityMilli = plus(group.quantityMilli, quantityMilli);
  group.spent = plus(group.spent, minor);
  const LinePlace& first = group.first;
  // The first line takes the place whatever the default one holds. Later lines are compared
  // through views, and strings are built only when a line comes before the present first.
  if (group.lines++ == 0 ||
      std::tie(date, transaction, sortOrder, line) <
          std::tuple<std::string_view, std::string_view, std::int64_t, std::string_view>(
              first.date, first.transaction, first.sortOrder, first.line))
    group.first =
        LinePlace{std::string(date), std::string(transaction), sortOrder, std::string(line)};
}

// The product lines of live transactions that a filter with no clause but
// its dates selects, as the quantities statement joins them, added into
// `groups` (or kept in `foreign`), each line's product and group found by
// number: over a long period the line table is read once, each line's day
// found by its transaction's id among the live transactions read before;
// over a short one the kept lines of its days are read. False, reading
// nothing, for any other filter, or a short period whose kept lines cannot
// be trusted.
bool plainQuantityLines(Connection& db, const TransactionFilter& filter, const CalendarDate& today,
                        const CurrencyCode& currency, std::vector<QuantityGroup>& groups,
                        std::vector<ForeignQuantity>& foreign, CurrencyRollup::Reach& reach) {
  const std::optional<detail::PlainDates> dates = detail::datesAlone(filter, today);
  if (!dates) return false;
  const std::optional<detail::PlainDates> plain = detail::plainDates(filter, today);
  // Over a short period, the lines the filtered statement joins from their
  // kept copies by day.
  std::optional<Statement> kept = plain ? std::nullopt : detail::keptLinesOfDates(db, *dates);
  // Nothing has been added to `groups`, `foreign` or `reach` yet, so the caller can fill the same
  // containers from the joined statement.
  if (!plain && !kept) return false;
  // Each product's number, and its groups by number and unit: none, litre,
  // kilogram.
  const detail::NumberedProducts numbered(db);
  const auto& productAt = numbered.numberOf;
  const auto& products = numbered.byNumber;
  constexpr std::size_t kUnits = 3;
  // A flat table with three slots per product, where -1 means no group yet. Product number 4 in
  // litres has slot 4 * 3 + 1 = 13, which holds the group's place in `groups`.
  std::vector<std::int64_t> groupAt(products.size() * kUnits, -1);
  // Whatever is not litre shares slot 2, so a further unit would need a slot of its own and a
  // larger kUnits.
  auto unitSlot = [](const std::optional<PackageUnit>& unit) -> std::size_t {
    if (!unit) return 0;
    return *unit == PackageUnit::litre ? 1 : 2;
  };
  // The last currency text met, its code and whether it is the question's.
  std::unordered_map<std::string, CurrencyCode> currencies;
  std::string currencyText;
  // Points into `currencies`. Elements of an unordered_map stay where they are when it grows, so
  // the pointer outlasts later insertions.
  const CurrencyCode* code = nullptr;
  bool isBase = false;

  // Columns as keptLinesOfDates gives them.
  auto add = [&](const Statement& lines, const detail::TransactionDays::Day& day) {
    // Leaves out lines whose day is no date, as the joined read does, and those whose product id
    // cannot match a stored one. The type is checked before the column is read as text.
    if (!day.date || !assistantQueriesIsText(lines, 0)) return;
    auto product = productAt.find(detail::columnText(lines, 0));
    if (product == productAt.end()) return;
    const std::int64_t quantityMilli = lines.int64(4);
    const std::optional<PackageUnit> unit =
        lineUnit(lines.isNull(5) ? std::nullopt : std::optional(detail::columnText(lines, 5)),
                 quantityMilli);
    // The reference stays good while a group is added, since that grows `groups` and not
    // `groupAt`.
    std::int64_t& at = groupAt[product->second * kUnits + unitSlot(unit)];
    if (at < 0) {
      const auto& [id, name] = *products[product->second];
      // The group is made before it is known whether the line can be converted, so it may end up
      // without a line.
      at = static_cast<std::int64_t>(groups.size());
      groups.push_back({id, unit, name});
    }
    const std::string_view currencyView = detail::columnText(lines, 2);
    // Lines in a run of one currency skip the lookup. The null test covers the first line, when no
    // code has been found yet.
    if (code == nullptr || currencyView != currencyText) {
      currencyText.assign(currencyView);
      auto known = currencies.find(currencyText);
      if (known == currencies.end())
        known = currencies.emplace(currencyText, CurrencyCode(currencyText)).first;
      code = &known->second;
      isBase = *code == currency;
    }
    const auto group = static_cast<std::size_t>(at);
    if (isBase) {
      addQuantity(groups[group], quantityMilli, lines.int64(3), day.text,
                  detail::columnText(lines, 6), lines.int64(7), detail::columnText(lines, 1));
    } else {
      // Notes the currency and day, so that the rates loaded afterwards cover the lines put aside.
      reach.include(*code, *day.date);
      foreign.push_back({group, *day.date,
                         LinePlace{day.text, std::string(detail::columnText(lines, 6)),
                                   lines.int64(7), std::string(detail::columnText(lines, 1))},
                         quantityMilli, Money(lines.int64(3), *code)});
    }
  };
  if (kept) {
    detail::KeptLineDay day;
    while (kept->step()) add(*kept, day.of(*kept));
    return true;
  }
  // The callback returns true to go on to the next line. A false result makes the caller read the
  // same lines again through the joined statement, so it must mean that none were added here.
  return detail::eachStoredProductLine(
      db, *plain, [&](const Statement& lines, const detail::TransactionDays::Day& day) {
        add(lines, day);
        return true;
      });
}

// The quantity figures summed from the lines in whatever order the engine
// reads them cheapest. The sums are the same in any order unless one
// leaves the int64 range, so that throws MoneyError and the caller reads
// in order.
AggregateOutcome<std::vector<QuantityFigure>> unorderedQuantities(Connection& db,
                                                                  const TransactionFilter& filter,
                                                                  const CalendarDate& today,
                                                                  const CurrencyCode& currency) {
  // When the kept figures answer the question in full, no line is read. They have to arrive in the
  // order of the groups' first lines, since the caller's stable sort leaves ties as it finds them.
  if (std::optional<AggregateOutcome<std::vector<QuantityFigure>>> kept =
          detail::keptQuantities(db, filter, today, currency))
    return std::move(*kept);
  AggregateOutcome<std::vector<QuantityFigure>> outcome;
  std::vector<QuantityGroup> groups;
  std::unordered_map<SqlAssistantQueries::Key, std::size_t> positions;
  std::unordered_map<std::string, CurrencyCode> currencies;
  std::vector<ForeignQuantity> foreign;
  CurrencyRollup::Reach reach;
  // Reused for each line, as is `currencyText`, so that a lookup does not need a new string every
  // time.
  SqlAssistantQueries::Key key;
  std::string currencyText;

  auto placeOf = [](const QuantityLine& l) {
    return LinePlace{std::string(l.date), std::string(l.transaction), l.sortOrder,
                     std::string(l.line)};
  };
  auto add = [&](std::size_t at, std::int64_t quantity, std::int64_t minor, const QuantityLine& l) {
    addQuantity(groups[at], quantity, minor, l.date, l.transaction, l.sortOrder, l.line);
  };
  auto visit = [&](const QuantityLine& l) {
    const std::optional<CalendarDate> date = CalendarDate::fromISOString(l.date);
    if (!date) return;
    key.product.assign(l.product);
    key.unit = lineUnit(l.unit, l.quantityMilli);
    auto found = positions.find(key);
    if (found == positions.end()) {
      // The new group's place is the size of `groups` before the push, so the push has to come
      // right after.
      found = positions.emplace(key, groups.size()).first;
      groups.push_back({key.product, key.unit, std::string(l.name)});
    }
    currencyText.assign(l.currency);
    auto code = currencies.find(currencyText);
    if (code == currencies.end())
      code = currencies.emplace(currencyText, CurrencyCode(currencyText)).first;
    const Money stored(l.amount, code->second);
    if (stored.currency == currency) {
      add(found->second, l.quantityMilli, stored.minorUnits, l);
    } else {
      reach.include(stored.currency, *date);
      // Only the group's place and copies of the line's values are kept, because the row is gone
      // by the time the rates are loaded.
      foreign.push_back({found->second, *date, placeOf(l), l.quantityMilli, stored});
    }
  };

  if (!plainQuantityLines(db, filter, today, currency, groups, foreign, reach)) {
    // The empty tail leaves the lines unsorted; the three extra columns of this head let the first
    // line of each group be found all the same.
    Statement rows =
        filteredStatement(db, kUnorderedQuantitiesHead, sqlConditions(filter, today, "l", "t"), "");
    const int pid = rows.columnIndex("pid"), pname = rows.columnIndex("pname"),
              d = rows.columnIndex("d"), q = rows.columnIndex("q"), qu = rows.columnIndex("qu"),
              amount = rows.columnIndex("amount"), curr = rows.columnIndex("curr"),
              tid = rows.columnIndex("tid"), so = rows.columnIndex("so"),
              lid = rows.columnIndex("lid");
    while (rows.step())
      visit(QuantityLine{rows.textView(pid), rows.textView(pname), rows.textView(d), rows.int64(q),
                         rows.optionalText(qu), rows.int64(amount), rows.textView(curr),
                         rows.textView(tid), rows.int64(so), rows.textView(lid)});
  }
  // When all lines are in the asked currency, no rates are loaded.
  if (!foreign.empty()) {
    const CurrencyRollup rollup = CurrencyRollup::load(db, currency, reach);
    for (ForeignQuantity& f : foreign) {
      std::optional<Money> result = rollup.rates().converted(f.amount, f.date, kMaxRateAgeDays);
      if (!result) {
        outcome.unconvertible.insert(f.amount.currency);
        continue;
      }
      QuantityGroup& group = groups[f.group];
      group.quantityMilli = plus(group.quantityMilli, f.quantityMilli);
      group.spent = plus(group.spent, result->minorUnits);
      // The same rule as in addQuantity(): the first line counted sets the place, and an earlier
      // one replaces it. Lines without a rate never get this far, so they do not affect the order.
      if (group.lines++ == 0 || f.place < group.first) group.first = std::move(f.place);
    }
  }

  // The ordered read makes a group only once a line has been converted, so groups without a
  // counted line have to go for the two results to agree.
  std::erase_if(groups, [](const QuantityGroup& g) { return g.lines == 0; });
  // Puts the groups in the order in which the ordered read would first meet them. The stable sort
  // in quantities() then leaves groups of equal money and name in the same order on both routes.
  std::sort(groups.begin(), groups.end(),
            [](const QuantityGroup& a, const QuantityGroup& b) { return a.first < b.first; });
  for (QuantityGroup& group : groups) {
    std::optional<Uuid> id = Uuid::parse(group.product);
    if (!id) continue;
    outcome.value.push_back({*id, std::move(group.name), group.unit, group.quantityMilli,
                             group.lines, Money(group.spent, currency)});
  }
  return outcome;
}

}  // namespace

AggregateOutcome<std::vector<QuantityFigure>> SqlAssistantQueries::quantities(
    const TransactionFilter& filter, const CalendarDate& today, const CurrencyCode& currency) {
  // The two routes add in different orders, so one may overflow where the other does not. With the
  // int64 maximum, 1 and -1, adding the 1 first throws, while adding the -1 first stays in range.
  // The ordered read therefore decides whether the question fails.
  try {
    AggregateOutcome<std::vector<QuantityFigure>> fast = database_.writer().read(
        [&](Connection& db) { return unorderedQuantities(db, filter, today, currency); });
    // Stable, so that figures equal in money and name keep the order of their first lines.
    std::stable_sort(fast.value.begin(), fast.value.end(), bySpentThenName);
    return fast;
  } catch (const MoneyError&) {
    // Read in order below, which overflows where the sums first leave the range.
  }
  return orderedQuantities(filter, today, currency);
}

// There is no second route here: an empty result from the kept rows goes back to the caller as it
// is.
std::optional<AggregateOutcome<std::vector<ObservationSpan>>> SqlAssistantQueries::keptProductSpans(
    const GroupedQuery& query) {
  query.validated();
  return database_.writer().read(
      [&](Connection& db) { return detail::keptProductSpans(db, query); });
}

// The reference for quantities(): one pass over the lines in their fixed order, converting each as
// it is met. A MoneyError raised here reaches the caller.
AggregateOutcome<std::vector<QuantityFigure>> SqlAssistantQueries::orderedQuantities(
    const TransactionFilter& filter, const CalendarDate& today, const CurrencyCode& currency) {
  struct Group {
    Key key;
    std::string name;
    std::int64_t quantityMilli = 0;
    std::int64_t lines = 0;
    std::int64_t spent = 0;
  };
  return database_.writer().read([&](Connection& db) {
    SqlConditions conditions = sqlConditions(filter, today, "l", "t");
    Statement rows = filteredStatement(db, kQuantitiesHead, conditions, kQuantitiesTail);
    const int pid = rows.columnIndex("pid"), pname = rows.columnIndex("pname"),
              d = rows.columnIndex("d"), q = rows.columnIndex("q"), qu = rows.columnIndex("qu"),
              amount = rows.columnIndex("amount"), curr = rows.columnIndex("curr");
    // Loaded before the lines are read, so no reach of currencies and days can be given to narrow
    // it.
    CurrencyRollup rollup = CurrencyRollup::load(db, currency);
    AggregateOutcome<std::vector<QuantityFigure>> outcome;
    std::vector<Group> groups;
    std::unordered_map<Key, std::size_t> positions;
    while (rows.step()) {
      std::optional<CalendarDate> date = CalendarDate::fromISOString(rows.text(d));
      if (!date) continue;
      const std::int64_t quantity = rows.int64(q);
      Key key{rows.text(pid), lineUnit(rows.optionalText(qu), quantity)};
      std::optional<std::int64_t> minor =
          converted(rollup, rows, amount, curr, *date, outcome.unconvertible);
      // Skipped before the group is looked up, so a product whose lines all lack a rate gets no
      // group.
      if (!minor) continue;
      auto [at, added] = positions.try_emplace(key, groups.size());
      // Takes the product's name from the first line counted; the sums start at 0.
      if (added) groups.push_back({key, rows.text(pname)});
      Group& group = groups[at->second];
      group.quantityMilli = plus(group.quantityMilli, quantity);
      group.lines += 1;
      group.spent = plus(group.spent, *minor);
    }
    for (const Group& group : groups) {
      std::optional<Uuid> id = Uuid::parse(group.key.product);
      if (!id) continue;
      outcome.value.push_back({*id, group.name, group.key.unit, group.quantityMilli, group.lines,
                               Money(group.spent, currency)});
    }
    std::stable_sort(outcome.value.begin(), outcome.value.end(), bySpentThenName);
    return outcome;
  });
}

// Adds the opening balance to what the account's live entries moved up to and including `date`.
// Nothing for an unknown account.
std::optional<Money> SqlAssistantQueries::accountBalance(const Uuid& accountID,
                                                         const CalendarDate& date) {
  return database_.writer().read([&](Connection& db) -> std::optional<Money> {
    std::optional<AccountRecord> record = AccountRecord::fetchOne(db, accountID.uuidString());
    if (!record) return std::nullopt;
    const Account account = record->toModel();
    Statement sum = db.prepare(kAccountMovements);
    // In the order of the statement's placeholders: the account, then the day.
    sum.bindAll(account.id.uuidString(), date.isoString());
    std::int64_t total = sum.step() ? sum.int64(0) : 0;
    // The opening balance counts from the opening day itself. With 10000 opened on the 5th and
    // -2500 moved on the 6th, the balance is 0 on the 4th, 10000 on the 5th and 7500 on the 6th.
    if (date >= account.openingDate) total = plus(total, account.openingBalance.minorUnits);
    return Money(total, account.currency);
  });
}

// Gives one balance per asked id, in the order asked, and an empty one for an unknown account. The
// figures follow the rule of accountBalance(), but the entries are read once for all accounts
// together.
std::vector<std::optional<Money>> SqlAssistantQueries::accountBalances(
    const std::vector<Uuid>& accountIDs, const CalendarDate& date) {
  return database_.writer().read([&](Connection& db) {
    // Per stored id: the account and what its live transactions moved up to
    // the day, wide enough that only the balance itself can overflow.
    struct Slot {
      Account account;
      __int128 moved = 0;
    };
    std::unordered_map<std::string, Slot> slots;
    for (const Uuid& id : accountIDs) {
      std::string key = id.uuidString();
      // An id asked for twice shares one slot, so its entries are added once and both answers read
      // the same sum.
      if (slots.contains(key)) continue;
      if (std::optional<AccountRecord> record = AccountRecord::fetchOne(db, key))
        slots.emplace(std::move(key), Slot{record->toModel()});
    }
    const std::string day = date.isoString();
    // From the kept day sums, where they can be trusted: each account's
    // days up to the day, no entry read.
    bool kept = false;
    if (!slots.empty()) {
      std::vector<std::string> ids;
      std::vector<__int128> moved(slots.size());
      ids.reserve(slots.size());
      // `ids` and `moved` share their positions: the callback's account number is a place in
      // `ids`.
      for (const auto& [id, slot] : slots) ids.push_back(id);
      kept = detail::eachKeptAccountDay(
          db, ids, day,
          [&](std::size_t account, std::string_view, std::string_view, std::int64_t total,
              std::int64_t) { moved[account] += total; });
      // The sums are gathered apart and taken over only on success, so a walk that gives up
      // partway leaves the slots at 0 for the entry read below.
      if (kept)
        for (std::size_t i = 0; i < ids.size(); ++i) slots.at(ids[i]).moved = moved[i];
    }
    if (!slots.empty() && !kept) {
      // For a late day it is shorter to start from each account's whole total and take off what
      // does not belong: a total of 900 with 200 after the day gives 700. The total includes
      // trash, so this walk must hand over trashed entries of any day as well, or they would stay
      // in the balance.
      const bool afterDay = detail::inLaterHalf(db, date);
      if (afterDay) {
        Statement all = db.prepare(kAccountSideTotal);
        for (auto& [id, slot] : slots) {
          all.bind(1, id);
          // SUM over no entries is NULL, and the slot then stays at 0.
          if (all.step() && !all.isNull(0)) slot.moved = all.int64(0);
          // Needed before the next account's id can be bound to the same statement.
          all.reset();
        }
      }
      std::string last;
      bool looked = false;
      Slot* into = nullptr;
      detail::eachAccountSideEntry(
          db, day, afterDay, [&](std::string_view account, std::int64_t amount) {
            // A transaction's entries mostly share one account.
            if (!looked || account != last) {
              // Marks that a lookup has been made, so that the first entry is looked up even if
              // its account text equals the still empty `last`.
              looked = true;
              last.assign(account);
              auto found = slots.find(last);
              // Null for an account nobody asked about, which is remembered too, so a run of its
              // entries is looked up once. The pointer holds because no slot is added during the
              // walk.
              into = found == slots.end() ? nullptr : &found->second;
            }
            // Widened before the sign is turned, since the negative of the smallest int64 does not
            // fit in an int64.
            if (into != nullptr) into->moved += afterDay ? -__int128{amount} : __int128{amount};
          });
    }

    std::vector<std::optional<Money>> balances;
    balances.reserve(accountIDs.size());
    for (const Uuid& id : accountIDs) {
      auto found = slots.find(id.uuidString());
      if (found == slots.end()) {
        balances.emplace_back();
        continue;
      }
      const Account& account = found->second.account;
      __int128 total = found->second.moved;
      if (date >= account.openingDate) total += account.openingBalance.minorUnits;
      // Only the finished balance has to fit. Partial sums may pass the int64 range and come back,
      // which accountBalance() would not allow when it adds the opening balance.
      if (!fitsInt64(total)) throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(total)});
      balances.emplace_back(Money(static_cast<std::int64_t>(total), account.currency));
    }
    return balances;
  });
}

// Nothing for a ledger without live transactions, or when the earliest stored text is no date.
std::optional<CalendarDate> SqlAssistantQueries::firstMovementDate() {
  return database_.writer().read([](Connection& db) -> std::optional<CalendarDate> {
    if (std::optional<std::string> first = db.queryText(kFirstDate))
      return CalendarDate::fromISOString(*first);
    return std::nullopt;
  });
}

LedgerCounts SqlAssistantQueries::ledgerCounts() {
  return database_.writer().read([&](Connection& db) {
    LedgerCounts counts;
    if (std::optional<std::string> first = db.queryText(kFirstDate))
      counts.firstDate = CalendarDate::fromISOString(*first);
    counts.movements = db.queryInt64(kMovementCount).value_or(0);
    // With the triggers in place, the kept rows give the count directly and the entries are not
    // examined.
    if (uncategorizedKept(db)) {
      counts.uncategorized = db.queryInt64(kKeptUncategorized).value_or(0);
      return counts;
    }
    TransactionFilter uncategorized;
    uncategorized.missing = {MissingDimension::category};
    // The filter sets only `missing`, so a fixed day fills the argument for today.
    SqlConditions conditions =
        sqlConditions(uncategorized, CalendarDate{2000, 1, 1}, std::nullopt, "t");
    Statement count = filteredStatement(db, kUncategorizedHead, conditions, kUncategorizedTail);
    counts.uncategorized = count.step() && !count.isNull(0) ? count.int64(0) : 0;
    return counts;
  });
}

}  // namespace coffer
