// A small ledger stored in a database and described to the in-memory
// matcher, so that what the filter conditions select can be compared with
// what `matches` says. Transactions are known by short names.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/receipts/receipt.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/repositories/transaction_filter_sql.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer::testing {

struct SeededLine {
  std::optional<Uuid> product;
  std::string text;
  std::int64_t quantityMilli;
  std::optional<std::string> unit;
  std::int64_t total;
  ReceiptLineKind kind = ReceiptLineKind::product;
};

class SeededLedger {
 public:
  static constexpr CalendarDate today{2025, 6, 15};

  AppDatabase database = AppDatabase::inMemory();
  Account a = makeAccount("A"), b = makeAccount("B"), c = makeAccount("C", "USD"),
          d = makeAccount("D", "GBP");
  Category food = makeCategory("Food"), leisure = makeCategory("Leisure"),
           salary = makeCategory("Salary", CategoryKind::income),
           valuation = makeCategory("Value", CategoryKind::valuation);
  Uuid p1 = Uuid::random(), p2 = Uuid::random(), tag1 = Uuid::random(), tag2 = Uuid::random(),
       schedule = Uuid::random(), pr1 = Uuid::random(), pr2 = Uuid::random();

  // The nine transactions T1...T9 (T7 in the trash).
  SeededLedger();

  struct Extras {
    TransactionStatus status = TransactionStatus::pending;
    std::set<Uuid> tags;
    std::optional<Uuid> schedule;
    bool deleted = false;
    std::optional<std::string> memo;
    std::vector<SeededLine> lines;
  };

  // `minor` spent in the category (negative for a refund).
  static LedgerTransaction expense(const Uuid& account, const Uuid& category, std::int64_t minor,
                                   CalendarDate date, const Uuid& payee, std::string memo,
                                   const char* currency = "EUR") {
    LedgerTransaction t;
    t.date = date;
    t.payeeID = payee;
    t.memo = std::move(memo);
    t.entries = {makeEntry(account, -minor, currency),
                 makeEntry(account, minor, currency, category)};
    return t;
  }
  static LedgerTransaction income(const Uuid& account, const Uuid& category, std::int64_t minor,
                                  CalendarDate date, const Uuid& payee, std::string memo) {
    return expense(account, category, -minor, date, payee, std::move(memo));
  }

  // Stores `t` under a new id with its extras (lines in the category food)
  // and describes it to the matcher.
  void add(const std::string& name, LedgerTransaction t, const Extras& extras);

  std::set<std::string> selectedBySql(const TransactionFilter& filter,
                                      std::optional<std::string_view> lineAlias = std::nullopt,
                                      TextLookup textLookup = TextLookup::byMatch);
  std::set<std::string> selectedInMemory(const TransactionFilter& filter) const;
  // The name of the transaction stored under `id`.
  const std::string& nameOf(const Uuid& id) const { return names.at(id.uuidString()); }

  CategoryKinds kinds;
  std::vector<FilterSubject> subjects;
  std::map<std::string, std::string> names;
};

}  // namespace coffer::testing
