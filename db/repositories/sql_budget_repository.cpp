/*
 * Keeps the amounts assigned to categories per month and adds up a month's categorised entries in
 * one base currency. The repository methods open a read or a write on the database's writer and
 * pass its connection to free functions. The scope handed to a batch of changes calls the same
 * functions, so a single assignment and one made in a batch follow the same rules. Activity is
 * worked out in two passes: the rows are collected first, then the exchange rates they need are
 * loaded and applied.
 */
#include "db/repositories/sql_budget_repository.h"

#include <algorithm>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/access/stored_time.h"
#include "db/figures/currency_rollup.h"
#include "db/records/row_reader.h"
#include "db/repositories/sql_budget_repository_internal.h"

namespace coffer {

namespace {

// By the month's own index, in the order the rows were stored: where two
// rows name one category, the later one wins.
constexpr const char* kMonthAssignments =
    "SELECT id, categoryId, assignedMinor, currency FROM budgetAssignment "
    "INDEXED BY idx_budget_month WHERE month = ?";
// Relies on month and categoryId being unique together. On a conflict the freshly bound id and
// createdAt are dropped, so a first set of 5000 followed by 7000 leaves one row with its first id
// and createdAt, amount 7000 and a new updatedAt.
constexpr const char* kUpsertAssignment =
    "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, createdAt, "
    "updatedAt) "
    "VALUES (?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (month, categoryId) DO UPDATE SET assignedMinor = excluded.assignedMinor, "
    "currency = excluded.currency, updatedAt = excluded.updatedAt";
constexpr const char* kDeleteAssignment =
    "DELETE FROM budgetAssignment WHERE month = ? AND categoryId = ?";
// Dates are stored as ISO text, year first, so the smallest text is also the earliest date.
constexpr const char* kFirstTransactionDate =
    "SELECT MIN(date) FROM ledgerTransaction WHERE deletedAt IS NULL";
constexpr const char* kFirstAssignmentMonth = "SELECT MIN(month) FROM budgetAssignment";

constexpr const char* kAssignmentTable = "budgetAssignment";
constexpr const char* kEntryTable = "entry";

// Being noreturn, it lets callers dereference the parsed optional straight after their check.
[[noreturn]] void corrupt(const char* table, std::string text, const char* field) {
  throw CofferDBError(CofferDBError::CorruptRow{table, std::move(text), field});
}

std::unordered_map<Uuid, Money> monthAssignments(Connection& db, const YearMonth& month) {
  std::unordered_map<Uuid, Money> result;
  Statement rows = db.prepare(kMonthAssignments);
  rows.bind(1, month.isoString());
  while (rows.step()) {
    RowReader read(rows, kAssignmentTable);
    std::string categoryText = read.text("categoryId");
    auto categoryID = Uuid::parse(categoryText);
    if (!categoryID) corrupt(kAssignmentTable, std::move(categoryText), "categoryId");
    // Assigning, where emplace would keep the first value, is what makes the later of two rows for
    // one category win.
    result.insert_or_assign(
        *categoryID, Money(read.int64("assignedMinor"), CurrencyCode(read.text("currency"))));
  }
  return result;
}

// Must run inside a write on the given connection.
void storeAssignment(Connection& db, const Uuid& categoryID, const YearMonth& month,
                     const Money& amount) {
  std::string monthText = month.isoString();
  std::string categoryText = categoryID.uuidString();
  // Zero is stored as the absence of a row, whatever its currency, so a category set to zero and
  // one never assigned read back alike.
  if (amount.minorUnits == 0) {
    db.prepare(kDeleteAssignment).bindAll(monthText, categoryText).run();
    return;
  }
  std::string now = storedTimestampNow();
  // The same time is bound twice, as createdAt and updatedAt, so a new row starts with both equal.
  db.prepare(kUpsertAssignment)
      .bindAll(Uuid::timeOrdered().uuidString(), monthText, categoryText, amount.minorUnits,
               amount.currency.code(), now, now)
      .run();
}

// Reads and writes through the one connection of the running transaction, so assignments() already
// sees what setAssignment() changed earlier in the same batch. It only borrows the connection.
class WriteScope final : public BudgetWriteScope {
 public:
  explicit WriteScope(Connection& db) : db_(db) {}

  std::unordered_map<Uuid, Money> assignments(const YearMonth& month) override {
    return monthAssignments(db_, month);
  }
  void setAssignment(const Uuid& categoryID, const YearMonth& month, const Money& amount) override {
    storeAssignment(db_, categoryID, month, amount);
  }

 private:
  Connection& db_;
};

}  // namespace

std::unordered_map<Uuid, Money> SqlBudgetRepository::assignments(const YearMonth& month) {
  return database_.writer().read([&](Connection& db) { return monthAssignments(db, month); });
}

void SqlBudgetRepository::setAssignment(const Uuid& categoryID, const YearMonth& month,
                                        const Money& amount) {
  database_.writer().write([&](Connection& db) { storeAssignment(db, categoryID, month, amount); });
}

void SqlBudgetRepository::changeAssignments(const std::function<void(BudgetWriteScope&)>& change) {
  database_.writer().write([&](Connection& db) {
    WriteScope scope(db);
    change(scope);
  });
}

// The statement adds up base currency amounts over the whole month but keeps other currencies
// apart by date, since each date may have its own rate. With base EUR, a category with EUR and USD
// entries on both the 3rd and the 5th comes back as one EUR row and two USD rows.
BudgetActivity SqlBudgetRepository::activity(const YearMonth& month, const CurrencyCode& base) {
  std::string first = month.firstDay().isoString();
  std::string last = month.lastDay().isoString();
  return database_.writer().read([&](Connection& db) {
    struct Row {
      Uuid categoryID;
      Money total;
      std::optional<CalendarDate> on;
    };
    // Rows are held back because the rates to load depend on the currencies and dates in `reach`,
    // which is complete only after the last row.
    std::vector<Row> rows;
    CurrencyRollup::Reach reach;

    Statement statement = db.prepare(detail::kBudgetActivitySQL);
    statement.bindAll(base.code(), first, last);
    const int categoryColumn = statement.columnIndex("categoryId");
    const int currencyColumn = statement.columnIndex("curr");
    const int bucketColumn = statement.columnIndex("rateBucket");
    const int totalColumn = statement.columnIndex("total");
    while (statement.step()) {
      std::string categoryText = statement.text(categoryColumn);
      auto categoryID = Uuid::parse(categoryText);
      if (!categoryID) corrupt(kEntryTable, std::move(categoryText), "categoryId");
      Money total(statement.int64(totalColumn), CurrencyCode(statement.text(currencyColumn)));
      std::optional<CalendarDate> on;
      // An amount already in the base currency needs no rate: its date stays unset and its bucket
      // is not parsed. Any other amount must have a readable date, or the whole read fails.
      if (total.currency != base) {
        std::string bucket = statement.text(bucketColumn);
        on = CalendarDate::fromISOString(bucket);
        if (!on) corrupt(kEntryTable, std::move(bucket), "date");
        reach.include(total.currency, *on);
      }
      rows.push_back({*categoryID, std::move(total), on});
    }

    // Only the month's currencies, from a year before it; a month held only
    // in the base currency loads none.
    CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
    std::unordered_map<Uuid, CurrencyRollup::Accumulator> sums;
    // The lookup creates a category's accumulator at its first row, so categories without entries
    // in the month are absent from the result.
    for (const Row& row : rows) rollup.add(row.total, row.on, sums[row.categoryID]);

    // A category with unconvertible amounts still gets its total; what could not be converted is
    // merged over all categories into one set.
    BudgetActivity activity;
    for (const auto& [categoryID, sum] : sums) {
      activity.byCategory.emplace(categoryID, rollup.total(sum));
      activity.unconvertible.insert(sum.unconvertible.begin(), sum.unconvertible.end());
    }
    return activity;
  });
}

std::optional<YearMonth> SqlBudgetRepository::earliestMonth() {
  return database_.writer().read([](Connection& db) -> std::optional<YearMonth> {
    std::optional<YearMonth> fromTransactions;
    if (auto text = db.queryText(kFirstTransactionDate))
      if (auto date = CalendarDate::fromISOString(*text)) fromTransactions = YearMonth::of(*date);
    std::optional<YearMonth> fromAssignments;
    if (auto text = db.queryText(kFirstAssignmentMonth))
      fromAssignments = YearMonth::fromISOString(*text);

    // With both months known the earlier wins: a first transaction on 2024-03-15 and a first
    // assignment in 2024-02 give 2024-02. With one known that one is returned, and with neither
    // the result is empty.
    if (fromTransactions && fromAssignments) return std::min(*fromTransactions, *fromAssignments);
    return fromTransactions ? fromTransactions : fromAssignments;
  });
}

}  // namespace coffer
