/*
 * Groups the categorised entries of a set of live transactions in one read, in memory, then
 * inserts the groups into temporary tables of movements, category uses and tax months. The inserts
 * start only after the last row is read. A row that cannot be grouped exactly ends the work with
 * false; by then the set-up statements have run, but no group has been inserted. Doubtful days,
 * payees, rates or amounts don't stop it: they mark a movement unsure or are counted apart.
 */
#include "db/kept/bulk_delete_gone_groups.h"

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "db/access/connection.h"
#include "db/kept/gone_rows_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/stored_day.h"

namespace coffer::detail {

namespace {

constexpr const char* kMovementGroup =
    "INSERT INTO temp.keptMovementsGone (day, transactionId, currency, n, sure) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kUseGroup =
    "INSERT INTO temp.keptUsesGone (categoryId, day, uses) VALUES (?1, ?2, ?3)";
constexpr const char* kTaxGroup =
    "INSERT INTO temp.keptTaxMonthsGone (kind, month, categoryId, currency, vat, total, "
    "magnitude, n) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// Indexes into the select list of entriesOf, so both must keep the same order.
enum Column { kDay, kTaxDay, kTransaction, kPayee, kVat, kCategory, kCurrency, kAmount };

std::string entriesOf(const std::string& transactions) {
  // The tax day falls back to the transaction's own day when there is no invoice date.
  return "SELECT t.date, coalesce(t.invoiceDate, t.date), t.id, t.payeeId, t.vatRate, "
         "e.categoryId, e.currency, e.amountMinor FROM entry AS e JOIN ledgerTransaction AS t "
         "ON t.id = e.transactionId WHERE e.transactionId IN (" +
         transactions + ") AND t.deletedAt IS NULL AND e.categoryId IS NOT NULL";
}

int typeOf(sqlite3_stmt* row, int column) { return sqlite3_column_type(row, column); }

// Whether each day text read is in the stored form, judged once a day.
class StoredDays {
 public:
  bool operator()(std::string_view day) {
    key_.assign(day);
    auto [at, added] = known_.try_emplace(key_, false);
    if (added) at->second = isStoredDay(day);
    return at->second;
  }

 private:
  std::string key_;
  std::unordered_map<std::string, bool> known_;
};

// Groups by a key of texts joined by a byte no stored text of these holds
// apart from the engine's own (a NUL), each group made once with its parts.
template <class Group>
class Groups {
 public:
  template <class... Parts>
  Group& at(const Parts&... parts) {
    // Each part is closed by its NUL, so "ab","c" and "a","bc" make different keys. The returned
    // reference survives later insertions, as a rehash does not move the map's elements.
    key_.clear();
    ((key_.append(parts), key_.push_back('\0')), ...);
    auto [found, added] = groups_.try_emplace(key_);
    if (added) found->second.parts = {std::string(parts)...};
    return found->second;
  }
  void reserve(std::size_t n) { groups_.reserve(n); }
  const auto& all() const { return groups_; }

 private:
  std::string key_;
  std::unordered_map<std::string, Group> groups_;
};

struct Movement {
  std::array<std::string, 3> parts;  // day, transaction, currency
  std::int64_t n = 0;
  bool sure = true;
};

struct Use {
  std::array<std::string, 2> parts;  // category, day
  std::int64_t n = 0;
};

struct TaxSums {
  std::array<std::string, 3> parts;  // month, category, currency
  std::int64_t total = 0;
  // Sum of absolute amounts: 500 and -300 give a total of 200 and a magnitude of 800.
  std::int64_t magnitude = 0;
  std::int64_t n = 0;
};

}  // namespace

bool groupGoneUsesInMemory(Connection& db, const std::string& transactions) {
  for (const auto& made : {kept_sql::keptMovementsOfGoneTransactionsMade(),
                           kept_sql::categoryUsesOfGoneTransactionsMade(),
                           kept_sql::taxMonthTotalsOfGoneTransactionsMade()})
    for (const std::string& sql : made) db.exec(sql);

  // A transaction's day is its own: its movements group by it and currency.
  Groups<Movement> movements;
  Groups<Use> uses;
  // Each transaction counts once in a category's day.
  std::unordered_set<std::string> usedBy;
  std::string usedKey;
  // The taxable months by rate too; NULL (none) is -1 as the triggers key it.
  std::map<std::int64_t, Groups<TaxSums>> taxes;
  std::int64_t unsureTaxes = 0;
  StoredDays storedDays;

  // Only sizes the tables ahead. The text is used here as a subquery and in entriesOf inside IN,
  // so it must be a select of one column of ids.
  const auto listed = static_cast<std::size_t>(
      db.queryInt64("SELECT COUNT(*) FROM (" + transactions + ")").value_or(0));
  movements.reserve(listed);
  usedBy.reserve(listed);
  Statement gone = db.prepare(entriesOf(transactions));
  sqlite3_stmt* row = gone.handle();
  while (gone.step()) {
    // The statements group keys of other types than text as the engine
    // compares them, and texts holding a NUL past it.
    for (const int column : {kDay, kTransaction, kCategory, kCurrency})
      if (typeOf(row, column) != SQLITE_TEXT ||
          goneText(row, column).find('\0') != std::string_view::npos)
        return false;
    const std::string_view day = goneText(row, kDay);
    const std::string_view transaction = goneText(row, kTransaction);
    const std::string_view category = goneText(row, kCategory);
    const std::string_view currency = goneText(row, kCurrency);
    // The smallest 64-bit integer is refused too, because negating it for the magnitude below
    // would overflow.
    const bool integer =
        typeOf(row, kAmount) == SQLITE_INTEGER &&
        sqlite3_column_int64(row, kAmount) > std::numeric_limits<std::int64_t>::min();
    const std::int64_t amount = integer ? sqlite3_column_int64(row, kAmount) : 0;

    Movement& movement = movements.at(day, transaction, currency);
    // Doubtful entries are counted as well; one of them makes the whole group unsure, and nothing
    // sets it back.
    ++movement.n;
    const int payee = typeOf(row, kPayee);
    if (!integer || !storedDays(day) || (payee != SQLITE_TEXT && payee != SQLITE_NULL))
      movement.sure = false;

    usedKey.assign(category);
    usedKey.push_back('\0');
    usedKey.append(transaction);
    // A transaction with two entries in one category and one in another adds one use to each.
    if (usedBy.insert(usedKey).second) ++uses.at(category, day).n;

    const int vat = typeOf(row, kVat);
    // A negative rate must not pass: a stored -1 would fall into the group that stands for no
    // rate.
    const bool vatStored =
        vat == SQLITE_NULL || (vat == SQLITE_INTEGER && sqlite3_column_int64(row, kVat) >= 0);
    // The day was proved to be text above, but an invoice date may be of another type.
    const bool taxDayText = typeOf(row, kTaxDay) == SQLITE_TEXT;
    const std::string_view taxDay = taxDayText ? goneText(row, kTaxDay) : std::string_view();
    if (integer && vatStored && taxDayText && storedDays(taxDay)) {
      const std::int64_t rate = vat == SQLITE_NULL ? -1 : sqlite3_column_int64(row, kVat);
      TaxSums& sums = taxes[rate].at(taxDay.substr(0, 7), category, currency);
      const std::int64_t size = amount < 0 ? -amount : amount;
      // Compared by subtraction so that the check itself cannot overflow. The magnitude stays
      // below the bound, and so does the total, which is never larger in absolute value.
      if (size >= kGoneExactBound - sums.magnitude) return false;
      sums.total += amount;
      sums.magnitude += size;
      ++sums.n;
    } else {
      ++unsureTaxes;
    }
  }

  Statement addMovement = db.prepare(kMovementGroup);
  for (const auto& [key, movement] : movements.all()) {
    // The engine refuses new bindings on a statement that has been stepped until it is reset.
    addMovement.reset();
    addMovement.bindAll(movement.parts[0], movement.parts[1], movement.parts[2], movement.n,
                        movement.sure ? 1 : 0);
    addMovement.run();
  }
  Statement addUse = db.prepare(kUseGroup);
  for (const auto& [key, use] : uses.all()) {
    addUse.reset();
    addUse.bindAll(use.parts[0], use.parts[1], use.n);
    addUse.run();
  }
  Statement addTax = db.prepare(kTaxGroup);
  for (const auto& [rate, groups] : taxes)
    for (const auto& [key, sums] : groups.all()) {
      addTax.reset();
      addTax.bindAll(0, sums.parts[0], sums.parts[1], sums.parts[2], rate, sums.total,
                     sums.magnitude, sums.n);
      addTax.run();
    }
  // Entries left out of the sums become one row of kind 2, with their number in n.
  if (unsureTaxes > 0) {
    addTax.reset();
    addTax.bindAll(2, "", "", "", 0, 0, 0, unsureTaxes);
    addTax.run();
  }
  return true;
}

}  // namespace coffer::detail
