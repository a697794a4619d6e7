// A real encrypted ledger for the assistant's facts about receipts, prices
// and money in and out: one EUR account, a spending and an income category,
// and builders of purchases with their receipt lines and of plans over them.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/assistant/assistant_plan.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_answer.h"
#include "services/assistant/assistant_answerer.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer::testing {

inline const CurrencyCode kEUR("EUR");
inline const CurrencyCode kUSD("USD");

struct ReceiptFactSpace : TestSpace {
  Account account = makeAccount("Current");
  Category food = makeCategory("Food");
  Category salary = makeCategory("Salary", CategoryKind::income);

  ReceiptFactSpace() : TestSpace(39) {
    write([&](Connection& db) {
      seedAccount(db, account);
      seedCategory(db, food);
      seedCategory(db, salary);
    });
  }

  Uuid payee(const std::string& name) {
    Payee payee{.id = Uuid::random(), .name = name};
    write([&](Connection& db) { seedPayee(db, payee); });
    return payee.id;
  }

  Uuid product(const std::string& name) {
    const Uuid id = Uuid::random();
    write([&](Connection& db) { seedProduct(db, id, name); });
    return id;
  }

  // Spending of `minor` on food, with these receipt lines.
  LedgerTransaction purchase(CalendarDate date, std::int64_t minor, std::optional<Uuid> at,
                             const std::vector<SeedLine>& lines = {}, bool trashed = false) {
    LedgerTransaction t = makeCategorised(account.id, food.id, -minor, date);
    t.payeeID = at;
    write([&](Connection& db) {
      seedTransaction(db, t, TransactionSeed{.trashed = trashed});
      for (const SeedLine& line : lines) seedReceiptLine(db, t.id, food.id, line);
    });
    return t;
  }

  // A product line: `quantityMilli` thousandths for `minor` EUR.
  static SeedLine bought(const Uuid& product, std::int64_t quantityMilli, std::int64_t minor,
                         std::optional<std::string> unit = std::nullopt) {
    return SeedLine{.product = product,
                    .text = "ITEM",
                    .quantityMilli = quantityMilli,
                    .unit = std::move(unit),
                    .total = minor};
  }

  AssistantAnswerer answerer() const { return AssistantAnswerer(database); }
};

// A plan over receipt lines (or movements) of this window, in EUR.
inline AssistantPlan factPlan(TransactionFilter filter, CalendarDate today, std::int64_t top = 10,
                              StatisticsUniverse universe = StatisticsUniverse::lines) {
  return AssistantPlan{.query = GroupedQuery{universe, std::move(filter), GroupDimension::none,
                                             GroupStatistic::total, kEUR, today},
                       .top = top};
}

}  // namespace coffer::testing
