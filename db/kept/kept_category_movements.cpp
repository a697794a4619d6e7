// The grouped movements' parts read from the kept movements by category
// (categoryMovement) in place of every categorised entry.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "db/figures/report_figures_internal.h"
#include "db/kept/kept_movements_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/triggers_aside.h"

namespace coffer::detail {

namespace {

constexpr const char* kCategoryMovementDoubt =
    "SELECT 1 FROM categoryMovement WHERE kind = 1 LIMIT 1";
// Entries whose transaction id is a number or a blob: the triggers find no
// transaction for them, where the entries' read matching ids as texts would.
constexpr const char* kUntextedTransactionEntries =
    "SELECT 1 FROM entry INDEXED BY idx_entry_transaction WHERE transactionId < '' LIMIT 1";
constexpr const char* kBlobTransactionEntries =
    "SELECT 1 FROM entry INDEXED BY idx_entry_transaction WHERE transactionId >= x'' LIMIT 1";
// ?1 and ?2 the first and last day.
constexpr const char* kCategoryMovements =
    "SELECT day, transactionId, currency, categoryId, payeeId, total, magnitude\n"
    "FROM categoryMovement WHERE kind = 0 AND day >= ?1 AND day <= ?2\n"
    "  ORDER BY day, transactionId, currency, categoryId";

bool anyRow(Connection& db, const char* sql) { return db.prepare(sql).step(); }

// A group's key as the entries' read makes it.
GroupKey groupKeyOf(std::string id, std::optional<std::string> label,
                    std::optional<std::int64_t> colour, std::optional<std::string> symbol) {
  GroupKey key;
  key.id = std::move(id);
  key.label = std::move(label);
  if (!key.label) key.token = key.id;
  key.colorIndex = colour;
  key.symbolName = std::move(symbol);
  return key;
}

struct KnownCategory {
  std::optional<std::uint32_t> group;
  bool valuation = false;
  GroupKey key;
};

}  // namespace

std::optional<MovementParts> keptMovementParts(Connection& db, const GroupedQuery& query) {
  using D = GroupDimension;
  const D dimension = query.dimension;
  if (dimension != D::category && dimension != D::payee && dimension != D::month &&
      dimension != D::none)
    return std::nullopt;
  const std::optional<PlainDates> dates = datesAlone(query.filter, query.today);
  if (!dates) return std::nullopt;
  if (!triggersStored(db, kept_sql::categoryMovementTriggers()) ||
      anyRow(db, kCategoryMovementDoubt) || anyRow(db, kUntextedTransactionEntries) ||
      anyRow(db, kBlobTransactionEntries))
    return std::nullopt;

  const bool byCategory = dimension == D::category;
  ByText<KnownCategory> categories;
  {
    Statement rows =
        db.prepare("SELECT id, name, colorIndex, symbolName, kind = 'valuation' FROM category");
    while (rows.step())
      categories.emplace(rows.text(0),
                         KnownCategory{std::nullopt, rows.int64(4) == 1,
                                       groupKeyOf(rows.text(0), rows.optionalText(1),
                                                  rows.optionalInt64(2), rows.optionalText(3))});
  }
  ByText<GroupKey> payees;
  if (dimension == D::payee) {
    Statement rows = db.prepare("SELECT id, name FROM payee");
    while (rows.step())
      payees.emplace(rows.text(0), groupKeyOf(rows.text(0), rows.optionalText(1), {}, {}));
  }

  MovementParts parts;
  InternedTexts currencies, groups;
  auto groupOf = [&](std::string_view id, auto&& key) {
    const std::size_t known = groups.size();
    const std::uint32_t at = groups.of(id);
    if (groups.size() > known) parts.keys.push_back(key());
    return at;
  };
  const std::uint32_t whole = groupOf("-", [] { return groupKeyOf("-", {}, {}, {}); });

  // The sums of the transaction and currency being read: the whole's, and
  // the transaction's group's when it does not depend on the category.
  struct Running {
    std::uint32_t transaction = 0;
    std::uint32_t currency = 0;
    std::uint32_t group = 0;
    std::int64_t sum = 0;
    __int128 magnitude = 0;
    bool any = false;
  } running;
  constexpr __int128 kMost = std::numeric_limits<std::int64_t>::max();
  auto flush = [&] {
    if (!running.any) return;
    parts.whole.push_back({running.transaction, running.currency, whole, running.sum});
    if (!byCategory)
      parts.grouped.push_back({running.transaction, running.currency, running.group, running.sum});
    running.any = false;
  };

  auto typeOf = [](const Statement& row, int column) {
    return sqlite3_column_type(row.handle(), column);
  };
  Statement rows = db.prepare(kCategoryMovements);
  rows.bind(1, dates->from);
  rows.bind(2, dates->through.value_or("9999-99-99"));
  std::string lastTransaction, lastDay;
  std::optional<std::uint32_t> transaction, currency;
  std::string lastCurrency;
  std::uint32_t transactionGroup = whole;
  while (rows.step()) {
    // A sum whose sizes add up to an integer is exact in any order.
    if (typeOf(rows, 5) != SQLITE_INTEGER || typeOf(rows, 6) != SQLITE_INTEGER) return std::nullopt;
    const std::string_view day = rows.textView(0);
    const std::string_view id = rows.textView(1);
    const bool newTransaction = !transaction || id != lastTransaction || day != lastDay;
    if (newTransaction) {
      flush();
      lastTransaction.assign(id);
      lastDay.assign(day);
      // Kept days are dates in their stored form.
      parts.days.push_back(*CalendarDate::fromISOString(day));
      transaction = static_cast<std::uint32_t>(parts.days.size() - 1);
      if (dimension == D::payee) {
        const auto payee =
            typeOf(rows, 4) == SQLITE_TEXT ? payees.find(rows.textView(4)) : payees.end();
        transactionGroup =
            payee == payees.end() ? whole : groupOf(payee->first, [&] { return payee->second; });
      } else if (dimension == D::month) {
        const std::string month = lastDay.substr(0, 7);
        transactionGroup = groupOf(month, [&] { return groupKeyOf(month, {}, {}, {}); });
      }
    }
    const std::string_view currencyText = rows.textView(2);
    if (newTransaction || currencyText != lastCurrency) {
      flush();
      lastCurrency.assign(currencyText);
      currency = currencies.of(currencyText);
    }
    const auto category = categories.find(rows.textView(3));
    if (category != categories.end() && category->second.valuation) continue;
    const std::int64_t total = rows.int64(5);
    if (byCategory && category != categories.end()) {
      KnownCategory& known = category->second;
      if (!known.group) known.group = groupOf(category->first, [&] { return known.key; });
      parts.grouped.push_back({*transaction, *currency, *known.group, total});
    }
    if (!running.any) running = {*transaction, *currency, transactionGroup, 0, 0, true};
    running.magnitude += rows.int64(6);
    if (running.magnitude > kMost) return std::nullopt;
    running.sum += total;
  }
  flush();

  parts.currencies = currencies.texts();
  parts.currencyRanks = currencies.ranks();
  parts.groupRanks = groups.ranks();
  return parts;
}

}  // namespace coffer::detail
